# Where one device's life meets another's, or the manager's, on emulated devices.
list(APPEND TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/lifecycle_seams_test.cpp)
set(TEST_EMULATED ON)
