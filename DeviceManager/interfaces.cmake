# Public interfaces: records, makers, query objects and the text and feature-code helpers.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DeviceEventRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceListenerEventArgs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InterfaceQueries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/copyWideString.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FeatureCodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceObservables.cpp
)
