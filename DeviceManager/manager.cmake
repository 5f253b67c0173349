# Device manager: devices, the manager singleton, family choice, hot-plug tasks.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CallerIdTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceManagerHotPlug.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceReaper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FamilyChoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ManagerLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NotificationTasks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetUpThreads.cpp
)
