// An emulated headset opened through the real HID layer, with its device attributes:
// the starting point of the usage-model tests. Closes what it opened.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "emu/EmulatedDevice.h"
#include "hid/DeviceAttributes.h"
#include "hid/hidal.h"

namespace usagetest {

inline emu::DeviceSpec specOf(std::vector<uint8_t> descriptor)
{
    emu::DeviceSpec spec;
    spec.descriptor = std::move(descriptor);
    return spec;
}

struct OpenedDevice {
    explicit OpenedDevice(std::vector<uint8_t> descriptor) : emulated(specOf(std::move(descriptor)))
    {
        const std::string path = emulated.hidrawSyspath();
        device = KRVHID::hidal_open(std::wstring(path.begin(), path.end()).c_str());
        if (device)
            attributes.reset(new KRVHID::DeviceAttributes(device));
    }
    ~OpenedDevice()
    {
        attributes.reset();
        if (device)
            KRVHID::hidal_close(device);
    }
    OpenedDevice(const OpenedDevice&) = delete;
    OpenedDevice& operator=(const OpenedDevice&) = delete;

    emu::EmulatedDevice emulated;
    KRVHID::HIDAL_Device* device = nullptr;
    std::unique_ptr<KRVHID::DeviceAttributes> attributes;
};

} // namespace usagetest
