# Packet codec tests: golden bytes, element and address rules, tables and the
# checked readers. No emulated devices.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qv_element_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qv_address_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qv_packet_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qv_codec_tables_test.cpp)
