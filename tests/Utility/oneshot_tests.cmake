# The one-shot timer thread.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/OneShotTimer_test.cpp)
