# The packet session: the settings object, its transactions and its set-up.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QVFragmentAssembler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVSessionSetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QVTransactions.cpp)
