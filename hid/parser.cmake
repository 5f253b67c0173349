target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/hid_parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hid_parser_caps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hid_parser_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hid_parser_dump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hidal_parser.cpp)
