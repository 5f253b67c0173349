# The packet session: the settings object, its transactions and its set-up, and the
# settings operations not built yet.
target_sources(devicemanager PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QVFragmentAssembler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVSessionSetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVTransactions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVSettingsStubs.cpp)
