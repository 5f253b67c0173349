# File transfer: the file operations of the packet session and their two transports.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QVFileTransfer.cpp)
