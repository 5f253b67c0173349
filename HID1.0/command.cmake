# The HID-1.0 host command: core, usage primitives, writers, pipe, calls, state,
# registration and capabilities; the settings come from settings.cmake.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BaseHostCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseHostCommandUsages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseHostCommandWriters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseHostCommandPipe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseHostCommandCalls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseHostCommandState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseHostCommandInfo.cpp
)
