# The demo's host program (scripts/demo.sh): simulated headsets, dmconsole on the
# terminal, control commands over a unix socket; and its test.
add_executable(dm_demo_host ${CMAKE_CURRENT_LIST_DIR}/demo_host.cpp)
target_link_libraries(dm_demo_host PRIVATE emu_devices)
list(APPEND TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/demo_host_test.cpp)
