# The simulated HID-2.0 device's own checks: its codec against golden bytes, and the
# device answering through its emulated node without the library.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sim_packet_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim_hid2_test.cpp)
set(TEST_EMULATED ON)
