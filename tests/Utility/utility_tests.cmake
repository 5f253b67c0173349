list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DMEnums_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Log_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Executor_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Observable_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DMUtility_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EmbeddTimer_test.cpp
)
