# Shared by both device families: how a listener holds on to its device's event source.
target_sources(devicemanager PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ListenerSubscription.cpp
)
