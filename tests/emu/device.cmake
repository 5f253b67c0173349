# umockdev-backed emulated USB HID devices and the process's testbed.
list(APPEND EMU_DEVICE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Testbed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EmulatedDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FailedOpens.cpp)
