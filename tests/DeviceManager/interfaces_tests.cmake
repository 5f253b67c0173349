# Public interfaces: records, query objects, device helpers, and the all-headers check.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/interfaces_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_records_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/public_headers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_order_test.cpp
)
