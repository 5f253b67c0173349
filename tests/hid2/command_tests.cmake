# The HID-2.0 host command against the simulated HID-2.0 headset.
list(APPEND TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_test.cpp)
set(TEST_EMULATED ON)
