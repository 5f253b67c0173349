# Packet session tests: reassembly and helpers without a device, and the session
# against the simulated HID-2.0 headset through the real library threads.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qv_session_parts_test.cpp)
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qv_session_test.cpp)
set(TEST_EMULATED ON)
