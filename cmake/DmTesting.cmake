# Test helpers shared by every test folder.
#
# Tests that reach emulated devices must run under the umockdev preload; with a
# sanitizer build its runtime has to come first in LD_PRELOAD.

set(DM_UMOCKDEV_PRELOAD "libumockdev-preload.so.0")
if(DM_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE _dm_asan OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(DM_TEST_PRELOAD "${_dm_asan}:${DM_UMOCKDEV_PRELOAD}")
elseif(DM_TSAN)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libtsan.so
                  OUTPUT_VARIABLE _dm_tsan OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(DM_TEST_PRELOAD "${_dm_tsan}:${DM_UMOCKDEV_PRELOAD}")
else()
  set(DM_TEST_PRELOAD "${DM_UMOCKDEV_PRELOAD}")
endif()

set(DM_TSAN_OPTIONS "suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp second_deadlock_stack=1")

# dm_add_gtest(<target> [EMULATED])
# Registers every GoogleTest case of <target> with CTest, each in its own process.
# EMULATED runs them under the umockdev preload.
function(dm_add_gtest target)
  cmake_parse_arguments(ARG "EMULATED" "" "" ${ARGN})
  set(env "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
          "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
          "TSAN_OPTIONS=${DM_TSAN_OPTIONS}")
  if(ARG_EMULATED)
    list(APPEND env "LD_PRELOAD=${DM_TEST_PRELOAD}")
  endif()
  # The environment goes through env(1) as the test's launcher: a list-valued
  # ENVIRONMENT property does not survive test discovery intact.
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR /usr/bin/env ${env})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
endfunction()

# dm_add_test_folder(<target>)
# One test executable for the calling test folder. Each piece owns one fragment
# (*.cmake) in that folder that appends its sources to TEST_SOURCES (and sets
# TEST_EMULATED ON when its cases use emulated devices).
function(dm_add_test_folder target)
  set(TEST_SOURCES)
  set(TEST_EMULATED OFF)
  file(GLOB _fragments CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  foreach(fragment ${_fragments})
    include(${fragment})
  endforeach()
  if(NOT TEST_SOURCES)
    return()
  endif()
  add_executable(${target} ${TEST_SOURCES})
  target_link_libraries(${target} PRIVATE devicemanager_internal emu_devices dm_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  if(TEST_EMULATED)
    dm_add_gtest(${target} EMULATED)
  else()
    dm_add_gtest(${target})
  endif()
endfunction()
