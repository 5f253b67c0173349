# The simulated HID-2.0 device's vendor usages in reports of their own.
list(APPEND EMU_DEVICE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/SimHid2Usages.cpp)
