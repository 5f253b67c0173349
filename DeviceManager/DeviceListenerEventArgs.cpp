// Makers of the listener record. The path is the listener's own device path; it is
// cut to the record's field rather than trusted to fit.
#include "DeviceManager/DeviceListenerEventArgs.h"

#include "DeviceManager/RecordText.h"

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
    KRVDeviceManager::copyTextCut(args.devicePath, path);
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
