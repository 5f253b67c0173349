# The descriptor benchmark parses the headset descriptors the tests build.
if(TARGET emu_descriptors)
  target_link_libraries(bench_descriptor PRIVATE emu_descriptors)
else()
  set_target_properties(bench_descriptor PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
