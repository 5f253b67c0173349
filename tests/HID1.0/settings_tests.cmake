# The HID-1.0 settings and the product variants against the simulated headset.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp)
set(TEST_EMULATED ON)
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/variants_test.cpp)
