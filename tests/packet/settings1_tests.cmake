# Packet settings tests: the value conventions, request shapes and phone lines against
# the simulated HID-2.0 headset.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qv_settings_test.cpp)
set(TEST_EMULATED ON)
