# Device manager: devices, the manager singleton, family choice, hot-plug tasks.
target_sources(devicemanager PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DeviceConfig.cpp
)
