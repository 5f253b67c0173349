# Devices behind a HID-2.0 base: the per-base packet store and the connected device.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ConnectedDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVDevicesData.cpp
)
