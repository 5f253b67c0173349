# Packet settings: identity, battery and status, commands, and the plain forms of the
# settings interfaces.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QVIdentity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVForwarders.cpp)
