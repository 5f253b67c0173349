# The simulated HID-2.0 device: its own packet codec and protocol tables (pure data,
# no umockdev) and the simulator on an emulated node.
list(APPEND EMU_DESCRIPTOR_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SimPacket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimTables.cpp)
list(APPEND EMU_DEVICE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SimHid2.cpp)
