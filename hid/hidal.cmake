# HID layer: enumeration, open table, transfers, report readers, hot-plug monitor.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/hidal_init.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hidal_enumerate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hidal_open.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hidal_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hidal_dump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hidal_factories.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReportReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinuxReportReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceNotification.cpp
  ${PROJECT_SOURCE_DIR}/DeviceManager/ReportDataEventArgs.cpp)
