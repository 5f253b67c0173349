# Device attributes, capability records and usage objects on emulated headsets.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/device_attributes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/device_usage_test.cpp)
set(TEST_EMULATED ON)
