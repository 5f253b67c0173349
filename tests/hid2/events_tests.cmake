# The HID-2.0 event source and listener against the simulated HID-2.0 headset.
list(APPEND TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/events_test.cpp)
set(TEST_EMULATED ON)
