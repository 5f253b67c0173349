# Device attributes, capability records and usage objects.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Capabilities.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceAttributes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceUsage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UsageChanges.cpp)
