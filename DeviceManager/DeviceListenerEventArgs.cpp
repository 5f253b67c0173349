// Makers of the listener record. The path is the listener's own device path; it is
// cut to the record's field rather than trusted to fit.
#include "DeviceManager/DeviceListenerEventArgs.h"

#include <algorithm>

namespace {

DeviceListenerEventArgs makeArgs(int kind, int32_t DeviceListenerEventArgs::*field, int32_t code,
                                 const std::wstring& path)
{
    DeviceListenerEventArgs args;
    args.kind = kind;
    args.*field = code;
    UpdateDevListenerDevPath(args, path);
    return args;
}

}  // namespace

void UpdateDevListenerDevPath(DeviceListenerEventArgs& args, const std::wstring& path)
{
    const size_t n = std::min(path.size(), DeviceListenerEventArgs::MAX_DEVICE_PATH - 1);
    std::copy_n(path.data(), n, args.devicePath);
    args.devicePath[n] = L'\0';
}

DeviceListenerEventArgs makeHeadsetButtonEventArgs(int kind, int32_t code, const std::wstring& path)
{
    return makeArgs(kind, &DeviceListenerEventArgs::headsetButton, code, path);
}

DeviceListenerEventArgs makeHeadsetStateChangeEventArgs(int kind, int32_t code, const std::wstring& path)
{
    return makeArgs(kind, &DeviceListenerEventArgs::headsetStateChange, code, path);
}

DeviceListenerEventArgs makeBaseButtonEventArgs(int kind, int32_t code, const std::wstring& path)
{
    return makeArgs(kind, &DeviceListenerEventArgs::baseButton, code, path);
}

DeviceListenerEventArgs makeBaseStateChangeEventArgs(int kind, int32_t code, const std::wstring& path)
{
    return makeArgs(kind, &DeviceListenerEventArgs::baseStateChange, code, path);
}

DeviceListenerEventArgs makeATDStateChangeEventArgs(int kind, int32_t code, const std::wstring& path)
{
    return makeArgs(kind, &DeviceListenerEventArgs::atdStateChange, code, path);
}
