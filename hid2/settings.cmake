# The HID-2.0 device settings by vendor usage or by packet.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BaseHostCommand2Settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseHostCommand2SettingsPacked.cpp
)
