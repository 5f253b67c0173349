# The packet-session benchmark drives the simulated HID-2.0 headset of the tests.
if(TARGET emu_devices)
  target_link_libraries(bench_packet_session PRIVATE emu_devices)
else()
  set_target_properties(bench_packet_session PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
