# Report-descriptor parser and the parsed-report access functions: pure data, no devices.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/hid_parser_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hidal_parser_test.cpp)
