# Lifecycle and threads: releases, attaches and exceptions on the library's own threads.
list(APPEND TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/lifecycle_test.cpp
)
set(TEST_EMULATED ON)
