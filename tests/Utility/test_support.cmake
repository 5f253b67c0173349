list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ResultPrinter_test.cpp
)
