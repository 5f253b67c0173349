# Identity, battery and status, commands and the plain forms, against the simulated
# HID-2.0 headset.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qv_identity_commands_test.cpp)
set(TEST_EMULATED ON)
