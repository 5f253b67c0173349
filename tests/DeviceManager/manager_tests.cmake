# Device manager, devices, family choice and hot-plug handling, on emulated devices.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/device_config_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/device_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/device_manager_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/connected_entry_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manager_edges_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/opening_test.cpp
)
set(TEST_EMULATED ON)
