# The HID-2.0 host command: core, usage primitives and writers, calls, device
# information; the settings slots come from their own file.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BaseHostCommand2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseHostCommand2Usages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseHostCommand2Calls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseHostCommand2Info.cpp
)
