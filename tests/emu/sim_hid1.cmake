# The simulated HID-1.0 headset on an emulated node.
list(APPEND EMU_DEVICE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SimHid1.cpp)
