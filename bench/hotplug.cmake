# The hot-plug benchmark plugs emulated devices: it links the test emulation, and is
# left out of the build when the tests (and so the emulation) are not built.
if(TARGET bench_hotplug)
  if(TARGET emu_devices)
    target_link_libraries(bench_hotplug PRIVATE emu_devices)
  else()
    set_target_properties(bench_hotplug PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
