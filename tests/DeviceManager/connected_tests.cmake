# Devices behind a simulated HID-2.0 base, on emulated nodes.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/connected_devices_test.cpp
)
set(TEST_EMULATED ON)
