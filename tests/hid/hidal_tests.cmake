# HID layer, report readers, hot-plug monitor and the emulated device under them.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/emulated_device_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hidal_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/device_notification_test.cpp)
set(TEST_EMULATED ON)
