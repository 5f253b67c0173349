# Uevents the hot-plug monitor lost, made up for from udev's list, on emulated devices.
list(APPEND TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/lost_uevents_test.cpp)
set(TEST_EMULATED ON)
