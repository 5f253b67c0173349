# The HID-2.0 device settings against the simulated HID-2.0 headset.
list(APPEND TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp)
set(TEST_EMULATED ON)
