// The one record every listener callback receives, and its makers. Built on the
// firing thread; every field is set (codes not carried are 0, the ATD state -1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "DeviceManager/DMExport.h"

struct DeviceListenerEventArgs {
    static constexpr size_t MAX_DEVICE_PATH = 256;

    int32_t kind = 0;                 // 1 headset button, 2 headset state, 3 base button, 4 base state, 6 ATD state
    int32_t headsetButton = 0;        // eHeadsetButton, kind 1
    int32_t headsetStateChange = 0;   // eHeadsetStateChange, kind 2
    int32_t baseButton = 0;           // eBaseButton, kind 3
    int32_t reserved = 0;
    int32_t baseStateChange = 0;      // eBaseStateChange, kind 4
    int32_t atdStateChange = -1;      // eATDStateChange, kind 6; ATD_STATE_CHANGE_UNKNOWN otherwise
    wchar_t devicePath[MAX_DEVICE_PATH] = {};
};

// Fills devicePath with the first 255 characters of path, terminated.
DM_EXPORT void UpdateDevListenerDevPath(DeviceListenerEventArgs& args, const std::wstring& path);

// Codes are plain 32-bit numbers: values without a name pass through unchanged.
DM_EXPORT DeviceListenerEventArgs makeHeadsetButtonEventArgs(int kind, int32_t code, const std::wstring& path);
DM_EXPORT DeviceListenerEventArgs makeHeadsetStateChangeEventArgs(int kind, int32_t code, const std::wstring& path);
DM_EXPORT DeviceListenerEventArgs makeBaseButtonEventArgs(int kind, int32_t code, const std::wstring& path);
DM_EXPORT DeviceListenerEventArgs makeBaseStateChangeEventArgs(int kind, int32_t code, const std::wstring& path);
DM_EXPORT DeviceListenerEventArgs makeATDStateChangeEventArgs(int kind, int32_t code, const std::wstring& path);
