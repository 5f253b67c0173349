// An emulated headset opened through the real HID layer, with its device attributes:
// the starting point of the usage-model tests. Closes what it opened.
#pragma once

#include <memory>
#include <vector>

#include "hid/DeviceAttributes.h"
#include "hid_test_support.h"

namespace usagetest {

struct OpenedDevice : hidtest::OpenDevice {
    explicit OpenedDevice(std::vector<uint8_t> descriptor)
        : hidtest::OpenDevice(hidtest::headsetSpec(std::move(descriptor)))
    {
        if (device)
            attributes.reset(new KRVHID::DeviceAttributes(device));
    }

    // Destroyed before the base closes the device the attributes read from.
    std::unique_ptr<KRVHID::DeviceAttributes> attributes;
};

} // namespace usagetest
