// Application patterns that run on the library's own threads: the manager released from
// a report callback while a device is being removed or the system suspends, a device
// detached and attached again from its own callback, aliases of one node, and callbacks
// that throw. Each waits with a bound: a hang fails the test and ends the process.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <future>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "DeviceManager/Device.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/DeviceReaper.h"
#include "DeviceManager/ReportDataEventArgs.h"
#include "emu/Testbed.h"
#include "manager_test_support.h"

namespace {

using namespace dmtest;
using namespace KRVDeviceManager;

constexpr uint16_t kMaker = 0x0D7A;

bool noManager()
{
    std::lock_guard<std::mutex> lock(DeviceManager::s_instanceMutex);
    return DeviceManager::s_instance == nullptr;
}

// A blocked thread cannot be joined: a hang ends the process with a failure.
template <typename T>
void mustFinish(std::future<T>& future, const char* what, std::chrono::seconds bound = 20s)
{
    if (future.wait_for(bound) != std::future_status::ready) {
        ADD_FAILURE() << what;
        std::_Exit(1);
    }
}

// Whether the thread `tid` of this process sleeps (blocked in a wait) right now.
bool sleeping(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

// A report subscriber that runs an action on its device's reader thread.
class ReportAction final : public IDeviceCallback {
public:
    explicit ReportAction(std::function<void()> action) : m_action(std::move(action)) {}
    void onDeviceReport(const ReportDataEventArgs&) override
    {
        ++reports;
        if (m_action)
            m_action();
    }
    std::atomic<int> reports{0};

private:
    std::function<void()> m_action;
};

// The manager released from a report callback while the monitor thread removes that
// very device: the removal waits for the delivery, so the release must not wait for
// the removal (or for the monitor thread that runs it).
TEST(Lifecycle, ManagerReleasedFromAReportDuringUnplug)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice emulated(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()));
    const std::wstring path = pathOf(emulated);
    IDeviceManager* manager = nullptr;
    ASSERT_EQ(getDeviceManagerInstance(&manager), DM_RESULT_SUCCESS);
    IDevice* device = nullptr;
    ASSERT_EQ(manager->getDevice(path.c_str(), &device), DM_RESULT_SUCCESS);

    RecordingCallback heard;
    ASSERT_EQ(manager->registerCallback(&heard), DM_RESULT_SUCCESS);
    std::promise<void> entered;
    std::atomic<bool> released{false};
    // Only the table holds the device: its removal destroys it, waiting for the delivery.
    ReportAction action([&] {
        entered.set_value();
        // The removal has begun once it is announced. (Asked of udev instead, the
        // emulation's uevent sender may lose the removal beside the test's reads.)
        ASSERT_TRUE(heard.waitFor(false, path, 1, 10s));
        manager->unregisterCallback(&heard);
        manager->Release();
        released = true;
    });
    ASSERT_EQ(device->registerDeviceCallback(&action), DM_RESULT_SUCCESS);
    device->Release();
    ASSERT_TRUE(emulated.pushInput({1, 0x01, 0x00}));
    auto inCallback = entered.get_future();
    mustFinish(inCallback, "no report arrived");
    auto unplugged = std::async(std::launch::async, [&] { emulated.unplug(); });
    mustFinish(unplugged, "unplug hangs");
    ASSERT_TRUE(eventually([&] { return released.load(); }, 20s)) << "Release from the report callback hangs";
    ASSERT_TRUE(eventually(noManager));
    DeviceReaper::drain();   // the device and the manager are gone before `action`
}

// The same during suspend: the suspend handling detaches every device (waiting for the
// delivery in progress) while it holds the manager.
TEST(Lifecycle, ManagerReleasedFromAReportDuringSuspend)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice emulated(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()));
    IDeviceManager* manager = nullptr;
    ASSERT_EQ(getDeviceManagerInstance(&manager), DM_RESULT_SUCCESS);
    IDevice* device = nullptr;
    ASSERT_EQ(manager->getDevice(pathOf(emulated).c_str(), &device), DM_RESULT_SUCCESS);

    std::atomic<pid_t> suspender{0};
    std::atomic<bool> released{false};
    ReportAction action([&] {
        // Wait until the suspending thread is blocked: it waits for this delivery.
        ASSERT_TRUE(eventually([&] { return suspender != 0; }));
        int asleep = 0;
        ASSERT_TRUE(eventually([&] { return (asleep = sleeping(suspender) ? asleep + 1 : 0) >= 20; }, 10s));
        manager->Release();
        released = true;
    });
    ASSERT_EQ(device->registerDeviceCallback(&action), DM_RESULT_SUCCESS);
    ASSERT_TRUE(emulated.pushInput({1, 0x01, 0x00}));
    ASSERT_TRUE(eventually([&] { return action.reports > 0; }));
    auto suspended = std::async(std::launch::async, [&] {
        suspender = static_cast<pid_t>(syscall(SYS_gettid));
        DeviceManager::HandleHidDeviceNotification(SYSTEM_SUSPEND, nullptr);
    });
    mustFinish(suspended, "suspend hangs while the manager is released from a report callback");
    ASSERT_TRUE(eventually([&] { return released.load(); }));
    ASSERT_TRUE(eventually(noManager));
    DeviceReaper::drain();
    EXPECT_FALSE(device->isAttached());
    device->unregisterDeviceCallback(&action);
    device->Release();
}

// A callback that detaches its device and attaches it again: the device goes on
// delivering, and each call answers what it did.
TEST(Lifecycle, DetachAndAttachInsideTheDevicesOwnCallback)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice emulated(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()));
    ScopedManager manager;
    IDevice* device = nullptr;
    ASSERT_EQ(manager->getDevice(pathOf(emulated).c_str(), &device), DM_RESULT_SUCCESS);
    std::atomic<int> detached{-1}, attached{-1}, again{-1};
    std::atomic<bool> once{false};
    ReportAction action([&] {
        if (once.exchange(true))
            return;
        detached = device->detach();
        attached = device->attach();
        again = device->attach();
    });
    ASSERT_EQ(device->registerDeviceCallback(&action), DM_RESULT_SUCCESS);
    ASSERT_TRUE(emulated.pushInput({1, 0x01, 0x00}));
    ASSERT_TRUE(eventually([&] { return again != -1; }));
    EXPECT_EQ(detached, 1);
    EXPECT_EQ(attached, 1);
    EXPECT_EQ(again, 0);   // already attached, and said so
    EXPECT_TRUE(device->isAttached());
    ASSERT_TRUE(emulated.pushInput({1, 0x02, 0x00}));
    EXPECT_TRUE(eventually([&] { return action.reports >= 2; })) << "the device went deaf";
    device->unregisterDeviceCallback(&action);
    device->Release();
}

// The class path, the path with a trailing "/" and the canonical path name one node:
// one device, one reader; after the unplug none of them is left in the table.
TEST(Lifecycle, AliasesOfOneNodeFindOneDevice)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice emulated(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()));
    const std::wstring path = pathOf(emulated);
    const std::wstring node = path.substr(path.rfind(L'/') + 1);
    RecordingCallback callback;
    ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);
    const std::wstring aliases[] = {path, path + L"/", L"/sys/class/hidraw/" + node};
    IDevice* devices[3] = {};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(manager->getDevice(aliases[i].c_str(), &devices[i]), DM_RESULT_SUCCESS)
            << std::string(aliases[i].begin(), aliases[i].end());
        EXPECT_EQ(devices[i], devices[0]);
    }
    wchar_t unique[DeviceManager::PATH_CAPACITY] = {};
    ASSERT_EQ(devices[0]->getUniquePath(unique, DeviceManager::PATH_CAPACITY), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(unique), path);

    emulated.unplug();
    ASSERT_TRUE(callback.waitFor(false, path));
    for (const std::wstring& alias : aliases) {
        IDevice* stale = nullptr;
        EXPECT_EQ(manager->getDevice(alias.c_str(), &stale), DM_RESULT_FAIL);
    }
    for (IDevice* device : devices)
        device->Release();
    EXPECT_EQ(manager->unregisterCallback(&callback), DM_RESULT_SUCCESS);
}

// An application callback that throws on a report or an announcement ends neither the
// process nor the thread: the next report and the next announcement still arrive.
TEST(Lifecycle, ThrowingCallbacksEndNeitherTheProcessNorTheThread)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    RecordingCallback callback;
    callback.whenAdded = [] { throw std::runtime_error("application fault"); };
    ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);
    emu::EmulatedDevice first(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()));
    ASSERT_TRUE(callback.waitFor(true, pathOf(first)));
    emu::EmulatedDevice second(headset(kMaker, 0x0112, emu::hid1HeadsetDescriptor()));
    ASSERT_TRUE(callback.waitFor(true, pathOf(second)));

    IDevice* device = nullptr;
    ASSERT_EQ(manager->getDevice(pathOf(first).c_str(), &device), DM_RESULT_SUCCESS);
    ReportAction action([] { throw std::bad_alloc(); });
    ASSERT_EQ(device->registerDeviceCallback(&action), DM_RESULT_SUCCESS);
    ASSERT_TRUE(first.pushInput({1, 0x01, 0x00}));
    ASSERT_TRUE(first.pushInput({1, 0x02, 0x00}));
    EXPECT_TRUE(eventually([&] { return action.reports >= 2; }));
    device->unregisterDeviceCallback(&action);
    device->Release();
    EXPECT_EQ(manager->unregisterCallback(&callback), DM_RESULT_SUCCESS);
}

}  // namespace
