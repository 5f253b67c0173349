// The one copy rule of every text getter of the devices: a caller's wide buffer with
// its capacity in characters. A buffer too small is left untouched, never cut.
#pragma once

#include <string>

#include "DeviceManager/DMExport.h"
#include "Utility/DMResult.h"

namespace KRVDeviceManager {

// Negative capacity: DM_RESULT_ILLEGAL_ARGUMENT (whatever the buffer); null buffer:
// DM_RESULT_FAIL; a text of n characters with capacity <= n: DM_RESULT_BUFFER_TOO_SMALL;
// otherwise the n characters and a terminating 0 are written: DM_RESULT_SUCCESS.
DM_EXPORT DMResult copyWideString(const std::wstring& text, wchar_t* buffer, int capacity);

// A null text counts as the empty text.
DM_EXPORT DMResult copyWideString(const wchar_t* text, wchar_t* buffer, int capacity);

}  // namespace KRVDeviceManager
