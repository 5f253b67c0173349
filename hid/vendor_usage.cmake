# Vendor-usage steps shared by the command objects of both device families.
target_sources(devicemanager_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VendorUsageAccess.cpp)
