# Hot-plug churn of simulated devices of both families under application threads.
list(APPEND TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/stress_test.cpp)
set(TEST_EMULATED ON)
