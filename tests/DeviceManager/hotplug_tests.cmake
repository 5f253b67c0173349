# Hot-plug events meeting openings and set-ups, case by case, on emulated devices.
list(APPEND TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/hotplug_interleavings_test.cpp)
set(TEST_EMULATED ON)
