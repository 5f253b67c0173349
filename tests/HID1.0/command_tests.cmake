# The HID-1.0 command object against the simulated HID-1.0 headset.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sim_hid1_test.cpp)
set(TEST_EMULATED ON)
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/host_command_core_test.cpp)
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/host_command_calls_test.cpp)
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/host_command_info_test.cpp)
