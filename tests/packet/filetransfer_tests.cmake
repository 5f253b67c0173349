# File transfer against the simulated HID-2.0 device's file system.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qv_file_transfer_test.cpp)
set(TEST_EMULATED ON)
