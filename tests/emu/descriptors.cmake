list(APPEND EMU_DESCRIPTOR_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DescriptorBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeadsetDescriptors.cpp)
