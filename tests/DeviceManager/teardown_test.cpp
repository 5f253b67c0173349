// The manager released from its own work queue, inside an announcement: the teardown
// runs on the reaper while that announcement is still running. The queue stops first,
// so the running task may still enumerate through the monitors; a dropped task releases
// the device it carries; the announced device, already out of the table, goes with the
// running task's own end. Every wait is bounded: a hang fails and ends the process.
#include <atomic>
#include <cstdlib>
#include <future>
#include <string>

#include <gtest/gtest.h>

#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/DeviceReaper.h"
#include "daemon/FakeDevice.h"
#include "emu/Testbed.h"
#include "manager_test_support.h"

namespace {

using namespace dmtest;
using namespace KRVDeviceManager;

constexpr uint16_t kMaker = 0x0D7A;

// A device reached through a packet link, known only by its release.
class ReleaseWatch final : public daemon_test::FakeDevice {
public:
    ReleaseWatch() : FakeDevice(0x0300) {}
    void Release() override { released = true; }
    std::atomic<bool> released{false};
};

// In the announcement of the first device: takes the device out of the table so that
// only the running task still holds it, queues a task carrying `watch`, releases the
// manager (from the worker, so the teardown is deferred), and once the teardown has
// dropped the queued task looks at the manager and enumerates through it.
class TeardownDuringAnnouncement final : public IDeviceManagerCallback {
public:
    TeardownDuringAnnouncement(DeviceManager* manager, ReleaseWatch& watch) : m_manager(manager), m_watch(watch) {}

    void onDeviceAdded(IDevice* device, const wchar_t* path) override
    {
        if (m_once.exchange(true)) {
            device->Release();
            return;
        }
        removed = m_manager->removeDevice(path);
        queued = m_manager->HandleQVDeviceNotification(DEVICE_ADDED, &m_watch, L"/packet-link/1");
        m_manager->Release();
        dropped = eventually([&] { return m_watch.released.load(); });
        stillLinked = device->getDeviceManager() != nullptr;
        IDeviceGroup* group = nullptr;
        enumerated = m_manager->getDevices(&group);
        if (group != nullptr) {
            while (group->getRemainingCount() > 0) {
                if (IDevice* found = group->getNextDevice())
                    found->Release();
            }
            group->Release();
        }
        device->Release();   // the task's reference is now the last
        done = true;
    }
    void onDeviceRemoved(const wchar_t*) override {}
    void onSystemSuspending() override {}
    void onSystemResuming() override {}

    std::atomic<DMResult> removed{DM_RESULT_FAIL}, queued{DM_RESULT_FAIL}, enumerated{DM_RESULT_FAIL};
    std::atomic<bool> dropped{false}, stillLinked{false}, done{false};

private:
    DeviceManager* m_manager;
    ReleaseWatch& m_watch;
    std::atomic<bool> m_once{false};
};

TEST(Teardown, DeferredTeardownStopsTheWorkQueueFirstAndReleasesWhatItsTasksHold)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    IDeviceManager* manager = nullptr;
    ASSERT_EQ(getDeviceManagerInstance(&manager), DM_RESULT_SUCCESS);
    ReleaseWatch watch;
    TeardownDuringAnnouncement callback(static_cast<DeviceManager*>(manager), watch);
    ASSERT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);
    emu::EmulatedDevice emulated(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()));

    if (!eventually([&] { return callback.done.load(); }, 20s)) {
        ADD_FAILURE() << "the announcement never ended";
        std::_Exit(1);
    }
    auto drained = std::async(std::launch::async, [] { DeviceReaper::drain(); });
    if (drained.wait_for(20s) != std::future_status::ready) {
        ADD_FAILURE() << "the teardown hangs";
        std::_Exit(1);
    }
    {
        std::lock_guard<std::mutex> lock(DeviceManager::s_instanceMutex);
        EXPECT_EQ(DeviceManager::s_instance, nullptr);
    }
    EXPECT_EQ(callback.removed.load(), DM_RESULT_SUCCESS);
    EXPECT_EQ(callback.queued.load(), DM_RESULT_SUCCESS);
    EXPECT_TRUE(callback.dropped) << "the queued task did not release the device it carried";
    EXPECT_TRUE(callback.stillLinked) << "the work queue was stopped after the link was severed";
    EXPECT_EQ(callback.enumerated.load(), DM_RESULT_SUCCESS);
}

}  // namespace
