// The manager's teardown while its work queue is still inside an announcement: the
// queue stops first, so the running task may still enumerate through the monitors; a
// dropped task releases the device it carries; a removed device whose last reference
// goes with the running task's end is not destroyed on the worker the teardown joins.
// Every wait is bounded: a hang fails and ends the process.
#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/DeviceReaper.h"
#include "DeviceManager/ReportDataEventArgs.h"
#include "daemon/FakeDevice.h"
#include "emu/Testbed.h"
#include "manager_test_support.h"

namespace {

using namespace dmtest;
using namespace KRVDeviceManager;

constexpr uint16_t kMaker = 0x0D7A;

template <typename T>
void mustFinish(std::future<T>& future, const char* what)
{
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << what;
        std::_Exit(1);
    }
}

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
    mustFinish(drained, "the teardown hangs");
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

// An application that releases the manager while holding a lock its report callback
// wants. The announcement running on the worker takes its device out of the table and
// lets go of it, so the task's end drops the last reference, while a report of that
// device waits for the application's lock. Destroying the device there would wait for
// that report, the report for the lock, and the lock's holder for the worker.
TEST(Teardown, ARemovedDevicesLastReferenceLeavingWithATaskDoesNotHoldUpTheTeardown)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    IDeviceManager* manager = nullptr;
    ASSERT_EQ(getDeviceManagerInstance(&manager), DM_RESULT_SUCCESS);
    std::mutex applicationLock;
    std::atomic<bool> lockHeld{false}, reportWaiting{false}, announced{false};
    std::unique_ptr<emu::EmulatedDevice> emulated;
    std::atomic<emu::EmulatedDevice*> node{nullptr};

    struct ReportWantsTheLock final : IDeviceCallback {
        std::function<void()> action;
        void onDeviceReport(const ReportDataEventArgs&) override { action(); }
    } report;
    report.action = [&] {
        reportWaiting = true;
        std::lock_guard<std::mutex> lock(applicationLock);
    };
    struct Announcement final : IDeviceManagerCallback {
        std::function<void(IDevice*, const wchar_t*)> added;
        void onDeviceAdded(IDevice* device, const wchar_t* path) override { added(device, path); }
        void onDeviceRemoved(const wchar_t*) override {}
        void onSystemSuspending() override {}
        void onSystemResuming() override {}
    } announcement;
    announcement.added = [&](IDevice* device, const wchar_t* path) {
        EXPECT_TRUE(eventually([&] { return lockHeld.load() && node.load() != nullptr; }));
        EXPECT_EQ(device->registerDeviceCallback(&report), DM_RESULT_SUCCESS);
        EXPECT_EQ(static_cast<DeviceManager*>(manager)->removeDevice(path), DM_RESULT_SUCCESS);
        EXPECT_TRUE(node.load()->pushInput({1, 0x01, 0x00}));
        EXPECT_TRUE(eventually([&] { return reportWaiting.load(); }));
        // The application is inside Release, holding its lock.
        EXPECT_TRUE(eventually([] {
            std::lock_guard<std::mutex> lock(DeviceManager::s_instanceMutex);
            return DeviceManager::s_instance == nullptr;
        }));
        device->Release();
        announced = true;
    };
    ASSERT_EQ(manager->registerCallback(&announcement), DM_RESULT_SUCCESS);

    auto released = std::async(std::launch::async, [&] {
        std::lock_guard<std::mutex> lock(applicationLock);
        lockHeld = true;
        if (eventually([&] { return reportWaiting.load(); }))
            manager->Release();
    });
    emulated.reset(new emu::EmulatedDevice(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor())));
    node = emulated.get();
    mustFinish(released, "the manager's teardown hangs");
    auto drained = std::async(std::launch::async, [] { DeviceReaper::drain(); });
    mustFinish(drained, "the device's destruction hangs");
    EXPECT_TRUE(announced);
}

}  // namespace
