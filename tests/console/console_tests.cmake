list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ConsoleProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/console_e2e_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/console_hid2_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value_texts_test.cpp)
