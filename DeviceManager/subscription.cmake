# Shared by both device families: how a listener holds on to its device's event
# source, the listeners' mute throttle and the command objects' output writers.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ListenerSubscription.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MuteThrottle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputWriterEntry.cpp
)
