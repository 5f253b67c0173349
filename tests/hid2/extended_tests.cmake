# The HID-2.0 extended settings, extended information and packet-only operations
# against the simulated HID-2.0 headset.
list(APPEND TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/extended_test.cpp)
set(TEST_EMULATED ON)
