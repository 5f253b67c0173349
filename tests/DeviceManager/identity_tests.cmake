# Headsets behind a simulated base that are slow or miss an answer during their set-up.
list(APPEND TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/headset_identity_test.cpp)
set(TEST_EMULATED ON)
