# The HID-1.0 event side: event source, display decoder and listener.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/events_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_decoder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listener_test.cpp)
set(TEST_EMULATED ON)
