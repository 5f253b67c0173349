// The copy rule of the device text getters. Writes nothing unless the whole text and
// its terminator fit.
#include "DeviceManager/copyWideString.h"

#include <algorithm>
#include <cwchar>

namespace KRVDeviceManager {

namespace {

DMResult copyText(const wchar_t* text, size_t length, wchar_t* buffer, int capacity)
{
    if (capacity < 0)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    if (buffer == nullptr)
        return DM_RESULT_FAIL;
    if (size_t(capacity) <= length)
        return DM_RESULT_BUFFER_TOO_SMALL;
    std::copy_n(text, length, buffer);
    buffer[length] = L'\0';
    return DM_RESULT_SUCCESS;
}

}  // namespace

DMResult copyWideString(const std::wstring& text, wchar_t* buffer, int capacity)
{
    return copyText(text.data(), text.size(), buffer, capacity);
}

DMResult copyWideString(const wchar_t* text, wchar_t* buffer, int capacity)
{
    if (text == nullptr)
        text = L"";
    return copyText(text, std::wcslen(text), buffer, capacity);
}

}  // namespace KRVDeviceManager
