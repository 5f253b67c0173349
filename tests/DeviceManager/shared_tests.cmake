# What both device families share: the listeners' mute throttle.
list(APPEND TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/mute_throttle_test.cpp)
