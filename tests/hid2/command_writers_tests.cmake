# The HID-2.0 command object's persistent output writers: sign-ons and threads.
list(APPEND TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_writers_test.cpp)
set(TEST_EMULATED ON)
