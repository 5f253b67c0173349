# HID-1.0 event side: the event source with its usage tables, the display decoder
# and the listener.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BaseDeviceEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseDeviceEventsUsages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HidPipeDataDecode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseDeviceListener.cpp
)
