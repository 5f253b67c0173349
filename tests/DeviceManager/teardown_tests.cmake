# The manager's teardown on the reaper while its work queue still runs a task.
list(APPEND TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/teardown_test.cpp)
set(TEST_EMULATED ON)
