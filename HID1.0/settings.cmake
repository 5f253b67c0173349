# HID-1.0 settings by vendor usage (the shapes' rows and the device-state getters) and
# what the product variants share.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BaseHostCommandSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseHostCommandStateGetters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VariantSettings.cpp
)
