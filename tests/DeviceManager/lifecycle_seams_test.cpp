// Where one device's life meets another's, or the manager's, on emulated devices: a base
// that never enters the table with a headset found behind it, connect events racing a
// base's removal, listings racing each other at start-up, a manager replaced from its
// own callback, and a callback registered while a removal is on its way. What the
// application hears is checked, and so is what is left once it lets go.
#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "DeviceManager/ConnectedDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/DeviceReaper.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "manager_test_support.h"

namespace {

using namespace dmtest;
using emu::SimFault;
using emu::SimFaultSpec;
using emu::SimKind;

constexpr auto kBound = 10s;

// The library's reaper and the emulation's reclaimer of unplugged nodes live as long as
// the process: started here, so that they are counted in every "before".
void startTheReaper()
{
    KRVDeviceManager::DeviceReaper::defer([] {});
    KRVDeviceManager::DeviceReaper::drain();
    emu::EmulatedDevice(headset(0x1234, 0x0001, emu::hid1HeadsetDescriptor())).unplug();
}

// Descriptors the library holds on the node. Under the preload a descriptor reads back
// as the node's FIFO in the testbed folder, marked "(deleted)" once the node has gone;
// the emulation keeps one of its own until it lets the node go.
int libraryDescriptorsOn(const emu::EmulatedDevice& device)
{
    const std::string fifo = emu::Testbed::instance().rootDir() + device.devnode();
    const std::map<std::string, int> byNode = hidrawDescriptorsByNode();
    int open = 0;
    for (const std::string& name : {fifo, fifo + " (deleted)"}) {
        auto it = byNode.find(name);
        if (it != byNode.end())
            open += it->second;
    }
    return std::max(open - 1, 0);
}

// Whatever holds a descriptor on the node is counted, the library or not: one left open
// on purpose is seen while the node is plugged, after it went, and no longer once closed.
TEST(LifecycleSeams, TheDescriptorCheckCountsADescriptorLeftOpen)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice device(headset(0x0D7A, 0x0111, emu::hid1HeadsetDescriptor()));
    EXPECT_EQ(libraryDescriptorsOn(device), 0) << describeDescriptors();
    const int leaked = open(device.devnode().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(leaked, 0);
    EXPECT_EQ(libraryDescriptorsOn(device), 1) << describeDescriptors();
    device.unplug();
    EXPECT_EQ(libraryDescriptorsOn(device), 1) << "on the node that went\n" << describeDescriptors();
    close(leaked);
    EXPECT_EQ(libraryDescriptorsOn(device), 0) << describeDescriptors();
}

// ---- a base that never enters the table, with a headset parked behind it ----------------

struct EndOfAnOpening {
    const char* name;
    // Ends the base's opening; the manager is released afterwards either way.
    std::function<void(emu::SimHid2& base, ScopedManager& manager)> end;
};

void PrintTo(const EndOfAnOpening& row, std::ostream* out)
{
    *out << row.name;
}

class ParkedHeadset : public ::testing::TestWithParam<EndOfAnOpening> {
protected:
    void SetUp() override
    {
        if (!emu::Testbed::preloaded())
            GTEST_SKIP() << "needs the umockdev preload";
        useSlowSessionTimeouts(30s);
        startTheReaper();
    }
    void TearDown() override { QVDeviceSettings::setDefaultTimeouts(QVSessionTimeouts()); }
};

TEST_P(ParkedHeadset, LeavesNothingBehindWhenItsBaseIsNeverEntered)
{
    emu::SimHid2 base(emu::SimHid2Spec::base());
    base.fault(SimKind::Version, SimFaultSpec::heldForEver());
    const int threadsBefore = threadCount();
    ScopedManager manager;
    const std::wstring basePath = pathOf(base.device());
    auto opening = std::async(std::launch::async, [&manager, basePath] {
        IDevice* device = nullptr;
        return manager->getDevice(basePath.c_str(), &device) == DM_RESULT_SUCCESS ? device : nullptr;
    });
    ASSERT_TRUE(base.waitForRequests(SimKind::Version, std::nullopt, 1, kBound, 0u));
    base.connectHeadset(1);
    // The headset's connect event is dealt with on the manager's worker; a marker
    // removal queued behind it on the same worker says when.
    RecordingCallback heard;
    ASSERT_EQ(manager->registerCallback(&heard), DM_RESULT_SUCCESS);
    const std::wstring marker = L"/sys/devices/virtual/after-the-connect";
    IDeviceManagerInternal* internal = nullptr;
    ASSERT_EQ(getDeviceManagerInternalInstance(&internal), DM_RESULT_SUCCESS);
    ASSERT_TRUE(eventually([&] {
        internal->notifyDeviceRemoved(marker.c_str());
        return heard.count(false, marker) > 0;
    }));

    GetParam().end(base, manager);
    ASSERT_EQ(opening.wait_for(kBound), std::future_status::ready) << "the opening outlived its end";
    if (IDevice* device = opening.get())
        device->Release();
    if (manager.get()) {
        EXPECT_EQ(manager->unregisterCallback(&heard), DM_RESULT_SUCCESS);
        manager.release();
    }
    KRVDeviceManager::DeviceReaper::drain();

    // The base and the headset each held the other: nothing may be left of either.
    EXPECT_TRUE(eventually([&] { return libraryDescriptorsOn(base.device()) == 0; }))
        << "the base's node is still open\n" << describeDescriptors();
    EXPECT_TRUE(eventually([&] { return threadCount() == threadsBefore; }))
        << threadCount() << " threads against " << threadsBefore << " before the manager";
}

const EndOfAnOpening kEnds[] = {
    {"UdevRemoval", [](emu::SimHid2& base, ScopedManager&) { base.device().sendHidrawUevent("remove"); }},
    {"Unplug", [](emu::SimHid2& base, ScopedManager&) { base.device().unplug(); }},
    {"ManagerRelease", [](emu::SimHid2&, ScopedManager& manager) { manager.release(); }},
};

INSTANTIATE_TEST_SUITE_P(Ends, ParkedHeadset, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<EndOfAnOpening>& info) { return info.param.name; });

// ---- connect events racing the end of their base -----------------------------------------

// A base the application does not hold goes while it reports headsets: a connect event
// that reaches the base while it is being destroyed must not take it up again. Run
// under the address sanitizer, a revived base is a use after free.
TEST(LifecycleSeams, ConnectEventsRacingTheirBasesEndNeverReviveIt)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    startTheReaper();
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        emu::SimHid2 base(emu::SimHid2Spec::base());
        const int threadsBefore = threadCount();
        RecordingCallback heard;
        std::optional<ScopedManager> manager(std::in_place);
        ASSERT_EQ((*manager)->registerCallback(&heard), DM_RESULT_SUCCESS);
        const std::wstring path = pathOf(base.device());
        IDevice* device = nullptr;
        ASSERT_EQ((*manager)->getDevice(path.c_str(), &device), DM_RESULT_SUCCESS);
        device->Release();   // the table's reference is the last

        std::atomic<bool> stop{false};
        std::thread reporting([&] {
            for (unsigned port = 1; !stop; port = port % 15 + 1)
                base.connectHeadset(port);
        });
        if (round % 2 == 0) {
            base.device().sendHidrawUevent("remove");   // the node stays
            EXPECT_TRUE(heard.waitFor(false, path, 1, kBound)) << "round " << round;
        } else {
            EXPECT_EQ((*manager)->unregisterCallback(&heard), DM_RESULT_SUCCESS);
            manager.reset();
        }
        stop = true;
        reporting.join();
        if (manager) {
            EXPECT_EQ((*manager)->unregisterCallback(&heard), DM_RESULT_SUCCESS);
            manager.reset();
        }
        KRVDeviceManager::DeviceReaper::drain();
        EXPECT_TRUE(eventually([&] { return libraryDescriptorsOn(base.device()) == 0; }))
            << "round " << round << ": the base's node is still open\n" << describeDescriptors();
        EXPECT_TRUE(eventually([&] { return threadCount() == threadsBefore; }))
            << "round " << round << ": " << threadCount() << " threads against " << threadsBefore;
    }
}

// ---- listings at start-up ------------------------------------------------------------------

// Two application threads list while a base present before the manager is still being
// set up: the one that left the base out hears of it once it is entered, and only once.
TEST(LifecycleSeams, ABaseALeftOutOfAListingIsAnnouncedOnce)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    useSlowSessionTimeouts(30s);
    emu::SimHid2 base(emu::SimHid2Spec::base());
    base.fault(SimKind::Version, SimFaultSpec::heldForEver());
    RecordingCallback heard;
    ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&heard), DM_RESULT_SUCCESS);
    const std::wstring path = pathOf(base.device());

    auto listed = [&manager, &path] {
        IDeviceGroup* group = nullptr;
        bool found = false;
        if (manager->getDevices(&group) == DM_RESULT_SUCCESS) {
            while (IDevice* device = group->getNextDevice()) {
                wchar_t listedPath[1024] = {};
                found = found || (device->getUniquePath(listedPath, 1024) == DM_RESULT_SUCCESS && path == listedPath);
                device->Release();
            }
            group->Release();
        }
        return found;
    };
    auto first = std::async(std::launch::async, listed);
    ASSERT_TRUE(base.waitForRequests(SimKind::Version, std::nullopt, 1, kBound, 0u));
    auto second = std::async(std::launch::async, listed);
    ASSERT_EQ(second.wait_for(kBound), std::future_status::ready) << "a listing waited for another's set-up";
    EXPECT_FALSE(second.get());

    base.clearFaults();
    base.releaseHeld();
    ASSERT_EQ(first.wait_for(kBound), std::future_status::ready);
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(heard.waitFor(true, path, 1, kBound)) << "the base left out of a listing was never announced";
    // Anything still queued for the base is behind this marker.
    const std::wstring marker = L"/sys/devices/virtual/after-the-listings";
    IDeviceManagerInternal* internal = nullptr;
    ASSERT_EQ(getDeviceManagerInternalInstance(&internal), DM_RESULT_SUCCESS);
    internal->notifyDeviceRemoved(marker.c_str());
    ASSERT_TRUE(heard.waitFor(false, marker, 1, kBound));
    EXPECT_EQ(heard.count(true, path), 1);
    EXPECT_EQ(manager->unregisterCallback(&heard), DM_RESULT_SUCCESS);
    QVDeviceSettings::setDefaultTimeouts(QVSessionTimeouts());
}

// ---- a manager replaced from its own callback -----------------------------------------------

// The old manager's teardown waits on the reaper, and its monitors run until then: the
// removal they see is the new manager's to tell, once.
TEST(LifecycleSeams, AManagerReplacedFromItsCallbackTellsEachRemovalOnce)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    startTheReaper();
    // The first announcement releases the manager and registers with a new one.
    RecordingCallback heard;
    GenericRecorder generic;
    IDeviceManager* current = nullptr;
    testwait::Gate replaced;
    std::atomic<bool> once{false};
    heard.whenAdded = [&] {
        if (once.exchange(true))
            return;
        IDeviceManager* old = nullptr;
        if (getDeviceManagerInstance(&old) == DM_RESULT_SUCCESS) {
            old->unregisterCallback(&heard);
            old->unregisterCallback(&generic);
            old->Release();
        }
        if (getDeviceManagerInstance(&current) == DM_RESULT_SUCCESS) {
            current->registerCallback(&heard);
            current->registerCallback(&generic);
        }
        replaced.open();
    };
    IDeviceManager* first = nullptr;
    ASSERT_EQ(getDeviceManagerInstance(&first), DM_RESULT_SUCCESS);
    ASSERT_EQ(first->registerCallback(&heard), DM_RESULT_SUCCESS);
    ASSERT_EQ(first->registerCallback(&generic), DM_RESULT_SUCCESS);
    // The reaper is kept busy, so the old manager stays torn down halfway.
    testwait::Gate reaperMayGo;
    KRVDeviceManager::DeviceReaper::defer([&reaperMayGo] { reaperMayGo.wait(); });

    emu::EmulatedDevice trigger(headset(0x0D7A, 0x0111, emu::hid1HeadsetDescriptor()));
    ASSERT_TRUE(replaced.wait(kBound));
    ASSERT_NE(current, nullptr);
    emu::EmulatedDevice watched(headset(0x0D7A, 0x0112, emu::hid1HeadsetDescriptor()));
    const std::wstring path = pathOf(watched);
    const std::wstring usbPath = wide(watched.usbSyspath());
    ASSERT_TRUE(heard.waitFor(true, path, 1, kBound));
    watched.unplug();
    ASSERT_TRUE(heard.waitFor(false, path, 1, kBound));
    const auto usbRemovals = [&] {
        const std::vector<std::wstring> lines = generic.linesAbout({usbPath});
        return std::count(lines.begin(), lines.end(), L"removed " + usbPath);
    };
    ASSERT_TRUE(eventually([&] { return usbRemovals() > 0; }, kBound));
    // A second removal would be queued right behind the first: a marker after it says
    // when both have been told.
    const std::wstring marker = L"/sys/devices/virtual/after-the-unplug";
    IDeviceManagerInternal* internal = nullptr;
    ASSERT_EQ(getDeviceManagerInternalInstance(&internal), DM_RESULT_SUCCESS);
    internal->notifyDeviceRemoved(marker.c_str());
    ASSERT_TRUE(heard.waitFor(false, marker, 1, kBound));
    EXPECT_EQ(heard.count(false, path), 1) << "the removal was told twice";
    // The raw USB device's removal is handed on by each monitor thread itself: the
    // marker's wait has given the old manager's all the time it needs.
    EXPECT_EQ(usbRemovals(), 1) << "the USB device's removal was told twice";

    reaperMayGo.open();
    EXPECT_EQ(current->unregisterCallback(&heard), DM_RESULT_SUCCESS);
    EXPECT_EQ(current->unregisterCallback(&generic), DM_RESULT_SUCCESS);
    current->Release();
    KRVDeviceManager::DeviceReaper::drain();
}

// ---- a callback registered while a removal is on its way -------------------------------------

// Holds the worker inside the first removal it hears of until let go.
class HoldingCallback final : public IDeviceManagerCallback {
public:
    void onDeviceAdded(IDevice* device, const wchar_t*) override
    {
        if (device)
            device->Release();
    }
    void onDeviceRemoved(const wchar_t*) override
    {
        if (!m_held.exchange(true)) {
            inRemoval.open();
            mayReturn.wait(kBound);
        }
    }
    void onSystemSuspending() override {}
    void onSystemResuming() override {}

    testwait::Gate inRemoval;
    testwait::Gate mayReturn;

private:
    std::atomic<bool> m_held{false};
};

TEST(LifecycleSeams, ACallbackRegisteredWhileARemovalIsOnItsWayHearsIt)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    HoldingCallback holding;
    RecordingCallback late;
    ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&holding), DM_RESULT_SUCCESS);
    IDeviceManagerInternal* internal = nullptr;
    ASSERT_EQ(getDeviceManagerInternalInstance(&internal), DM_RESULT_SUCCESS);
    internal->notifyDeviceRemoved(L"/sys/devices/virtual/first");
    ASSERT_TRUE(holding.inRemoval.wait(kBound));

    emu::EmulatedDevice device(headset(0x0D7A, 0x0111, emu::hid1HeadsetDescriptor()));
    const std::wstring path = pathOf(device);
    const size_t removedBefore = static_cast<KRVDeviceManager::DeviceManager*>(manager.get())->removedPathCount();
    IDevice* held = nullptr;
    ASSERT_EQ(manager->getDevice(path.c_str(), &held), DM_RESULT_SUCCESS);
    held->Release();
    device.unplug();
    // The monitor has dealt with the removal once the manager remembers the path as
    // removed (asked without reading udev, which the emulation's uevents compete with).
    auto* implementation = static_cast<KRVDeviceManager::DeviceManager*>(manager.get());
    ASSERT_TRUE(eventually([&] { return implementation->removedPathCount() > removedBefore; }));
    ASSERT_EQ(manager->registerCallback(&late), DM_RESULT_SUCCESS);
    holding.mayReturn.open();
    EXPECT_TRUE(late.waitFor(false, path, 1, kBound)) << "registered before the removal was told, it never heard it";
    EXPECT_EQ(manager->unregisterCallback(&late), DM_RESULT_SUCCESS);
    EXPECT_EQ(manager->unregisterCallback(&holding), DM_RESULT_SUCCESS);
}

// ---- a base and its headsets leaving by paths other than a removal ----------------------

constexpr uint16_t kUsbPidSetting = 0x0A02;

// A base with one headset behind it, announced, and the manager that holds both.
class BaseWithAHeadset : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!emu::Testbed::preloaded())
            GTEST_SKIP() << "needs the umockdev preload";
        startTheReaper();
    }
    void TearDown() override { QVDeviceSettings::setDefaultTimeouts(QVSessionTimeouts()); }

    // Plugs the base, starts the manager and has it hold the base; the headset is
    // connected by the test.
    void start()
    {
        m_base.emplace(emu::SimHid2Spec::base());
        threadsBefore = threadCount();
        manager.emplace();
        ASSERT_EQ((*manager)->registerCallback(&heard), DM_RESULT_SUCCESS);
        basePath = pathOf(m_base->device());
        headsetPath = basePath + L"16000";
        IDevice* device = nullptr;
        ASSERT_EQ((*manager)->getDevice(basePath.c_str(), &device), DM_RESULT_SUCCESS);
        device->Release();   // the table's reference is the last
    }
    emu::SimHid2& base() { return *m_base; }
    IDevice* headset()
    {
        IDevice* device = nullptr;
        return (*manager)->getDevice(headsetPath.c_str(), &device) == DM_RESULT_SUCCESS ? device : nullptr;
    }
    // Once the manager is gone, nothing of the base or its headsets may be left.
    void expectNothingLeft()
    {
        if (manager) {
            EXPECT_EQ((*manager)->unregisterCallback(&heard), DM_RESULT_SUCCESS);
            manager.reset();
        }
        KRVDeviceManager::DeviceReaper::drain();
        EXPECT_TRUE(eventually([&] { return libraryDescriptorsOn(m_base->device()) == 0; }))
            << "the base's node is still open\n" << describeDescriptors();
        EXPECT_TRUE(eventually([&] { return threadCount() == threadsBefore; }))
            << threadCount() << " threads against " << threadsBefore << " before the manager";
    }

    std::optional<ScopedManager> manager;
    RecordingCallback heard;
    std::wstring basePath;
    std::wstring headsetPath;
    int threadsBefore = 0;

private:
    std::optional<emu::SimHid2> m_base;
};

// removeDevice on a base takes the headsets behind it along, without a word to the
// application, and lets go of the base's store: base and headset held each other.
TEST_F(BaseWithAHeadset, RemoveDeviceTakesTheHeadsetsAlongUnannounced)
{
    start();
    base().connectHeadset(1);
    ASSERT_TRUE(heard.waitFor(true, headsetPath, 1, kBound));

    IDeviceManagerInternal* internal = nullptr;
    ASSERT_EQ(getDeviceManagerInternalInstance(&internal), DM_RESULT_SUCCESS);
    ASSERT_EQ(internal->removeDevice(basePath.c_str()), DM_RESULT_SUCCESS);
    EXPECT_EQ(headset(), nullptr) << "the headset outlived its base in the table";

    // Announcements run in queue order: once a marker queued now is told, anything the
    // removal had queued was told before it.
    const std::wstring marker = L"/sys/devices/virtual/after-the-removal";
    internal->notifyDeviceRemoved(marker.c_str());
    ASSERT_TRUE(heard.waitFor(false, marker, 1, kBound));
    EXPECT_EQ(heard.count(false, basePath), 0);
    EXPECT_EQ(heard.count(false, headsetPath), 0);
    expectNothingLeft();
}

// A headset whose metadata came after its set-up stopped waiting reads its identity on
// its event worker. The manager's Release ends that read's waits rather than waiting
// them out (the response time-out here is far longer than the bound).
TEST_F(BaseWithAHeadset, ReleaseEndsALateIdentityRead)
{
    useSessionTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300), std::chrono::seconds(30));
    start();
    emu::SimEndpointSpec withoutMetadata;
    withoutMetadata.sendMetadata = false;
    base().connectHeadset(1, withoutMetadata);
    IDevice* device = nullptr;
    ASSERT_TRUE(eventually([&] {
        if (device == nullptr)
            device = headset();
        auto* connected = dynamic_cast<KRVDeviceManager::ConnectedDevice*>(device);
        return connected != nullptr && connected->identity().setUpOver;
    }, kBound)) << "the headset's set-up never ended";
    device->Release();

    emu::SimFaultSpec unanswered{SimFault::Silent};
    unanswered.times = 0;
    base().fault(SimKind::Setting, kUsbPidSetting, unanswered, 1);
    base().sendMetadata(1);
    ASSERT_TRUE(base().waitForRequests(SimKind::Setting, kUsbPidSetting, 1, kBound, 1u))
        << "the late identity read never asked";

    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ((*manager)->unregisterCallback(&heard), DM_RESULT_SUCCESS);
    manager.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, kBound) << "Release waited for the headset's answer";
    expectNothingLeft();
}

}  // namespace
