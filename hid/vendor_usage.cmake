# Vendor-usage steps shared by the command objects of both device families.
target_sources(devicemanager PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VendorUsageAccess.cpp)
