// Settings operations of the packet session that are not built yet: each answers
// DM_RESULT_NOT_SUPPORTED (or false, 0, an empty text) and sends nothing. Operations
// move out of this file into their own units as they are built; nothing else lives here.
#include "packet/QVDeviceSettings.h"

// clang-format off
DMResult QVDeviceSettings::unsupportedFileOperationA(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::unsupportedFileOperationB(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::unsupportedFileOperationC(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
// clang-format on
