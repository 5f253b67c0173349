# HID-1.0 device family: host commands, event sources and listeners.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GulmCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThuvarosCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GulmEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThuvarosEvent.cpp
)
