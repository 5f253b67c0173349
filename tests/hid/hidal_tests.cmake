# HID layer, report readers, hot-plug monitor and the emulated device under them.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/emulated_device_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hidal_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/device_notification_test.cpp)
set(TEST_EMULATED ON)

# gtest_discover_tests splits every list it is handed, so only the first entry of the
# environment given to dm_add_gtest reaches the tests and LD_PRELOAD is lost. Until the
# shared helper sets it another way, a script that CTest runs after the discovered
# cases are defined gives them the whole environment.
set(_hid_env "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
             "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
             "TSAN_OPTIONS=${DM_TSAN_OPTIONS}"
             "LD_PRELOAD=${DM_TEST_PRELOAD}")
set(_hid_env_script "${CMAKE_CURRENT_BINARY_DIR}/hid_tests_environment.cmake")
file(WRITE "${_hid_env_script}"
  "foreach(_case IN LISTS hid_tests_TESTS)\n"
  "  set_tests_properties(\"\${_case}\" PROPERTIES ENVIRONMENT [==[${_hid_env}]==])\n"
  "endforeach()\n")
cmake_language(DEFER CALL set_property DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_hid_env_script}")
