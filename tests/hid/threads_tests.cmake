# The HID layer's threads: callbacks that throw, stops and unregisters racing a call in
# progress, refused starts, and a node replaced at the same address.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/threads_test.cpp)
set(TEST_EMULATED ON)
