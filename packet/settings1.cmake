# Packet settings: the shared request shapes, the settings catalogue and the phone lines.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QVSettingRequests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVSettingsCatalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVPhoneLines.cpp)
