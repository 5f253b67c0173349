# The packet codec: typed elements, addresses, payloads, packets and codec tables.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QVAddress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVCodecTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVConvert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVElement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVPacket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVPayloads.cpp)
