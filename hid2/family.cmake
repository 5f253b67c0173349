# HID-2.0 device family: host command, event source and listener.
target_sources(devicemanager PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BaseDeviceEvents2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseDeviceListener2.cpp
)
