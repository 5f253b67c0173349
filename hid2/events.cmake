# HID-2.0 event source and listener.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BaseDeviceEvents2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseDeviceEvents2Usages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseDeviceEvents2Packets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseDeviceListener2.cpp
)
