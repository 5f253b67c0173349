# The HID-2.0 extended settings, the extended device information and the host
# command's own packet-only operations.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BaseHostCommand2Extended.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseHostCommand2ExtendedInfo.cpp
)
