# Where a HID-2.0 call's reply wait begins, against a simulated base and headset.
list(APPEND TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/reply_wait_test.cpp)
set(TEST_EMULATED ON)
