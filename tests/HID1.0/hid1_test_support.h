// Helpers of the HID-1.0 tests: the simulated headset opened through the device
// manager, with the command object and its facets at hand.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"
#include "DeviceManager/manager_test_support.h"
#include "HID1.0/BaseHostCommand.h"
#include "emu/SimHid1.h"
#include "emu/Testbed.h"

namespace hid1test {

using namespace std::chrono_literals;

// A simulated headset, the manager and the device the manager made of it. Check ok()
// (or ASSERT_TRUE(open())) before use.
class OpenedSim {
public:
    explicit OpenedSim(emu::SimHid1Options options = emu::SimHid1Options()) : sim(std::move(options)) {}
    ~OpenedSim()
    {
        if (device)
            device->Release();
    }
    OpenedSim(const OpenedSim&) = delete;
    OpenedSim& operator=(const OpenedSim&) = delete;

    // Finds the device through the manager and fetches its command object.
    bool open()
    {
        if (!emu::Testbed::preloaded())
            return false;
        const std::wstring path = sim.path();
        if (!dmtest::eventually([&] { return manager->getDevice(path.c_str(), &device) == DM_RESULT_SUCCESS; }))
            return false;
        if (device->getHostCommand(&command) != DM_RESULT_SUCCESS || command == nullptr)
            return false;
        // No test waits out the command object's pauses; it counts them instead.
        if (KRVDeviceManager::BaseHostCommand* b = base())
            b->setSleeper([this](unsigned) { ++pauses; });
        return true;
    }

    // The command object as the HID-1.0 class; null for another family.
    KRVDeviceManager::BaseHostCommand* base() const
    {
        return dynamic_cast<KRVDeviceManager::BaseHostCommand*>(command);
    }

    // The facet the event side uses; reached by a run-time cast, as the event side does.
    IHostCommandInternal* internal() const { return dynamic_cast<IHostCommandInternal*>(command); }

    // The output buttons set in each report of the button report id, oldest first.
    std::vector<std::vector<uint16_t>> buttonWrites() const
    {
        std::vector<std::vector<uint16_t>> writes;
        for (const auto& report : sim.outputReportsWithId(sim.options().outputButtonsId))
            writes.push_back(sim.outputButtonsSet(report));
        return writes;
    }

    // A facet of the command object through its query object; null when it has none.
    template <class I>
    I* facet()
    {
        I* out = nullptr;
        IHostCommandQuery* query = command ? command->getQuery() : nullptr;
        if (query)
            query->query(&out);
        return out;
    }

    emu::SimHid1 sim;
    dmtest::ScopedManager manager;
    IDevice* device = nullptr;
    IHostCommand* command = nullptr;
    std::atomic<int> pauses{0};
};

}  // namespace hid1test
