// Hot-plug events meeting a device's opening or set-up, one interleaving per case, on
// emulated devices. Whatever a device's set-up waits for, a removal is handled at once,
// no listing waits for it, every device is announced once, and none is lost. The
// set-up waits are far longer than any bound the cases wait for what they check, so a
// case that sits one out fails.
#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceManager/DeviceManager.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "manager_test_support.h"
#include "packet/QVDeviceSettings.h"

namespace {

using namespace dmtest;
using emu::SimElement;
using emu::SimFault;
using emu::SimFaultSpec;
using emu::SimKind;

constexpr auto kBound = 10s;
constexpr uint16_t kUsbPidSetting = 0x0A02;
constexpr uint16_t kGuidSetting = 0x0A1E;
constexpr uint16_t kConnectedEvent = 0x0C00;
constexpr uint16_t kHeadsetProduct = 0x0ABC;

template <typename T>
bool within(std::future<T>& future)
{
    return future.wait_for(kBound) == std::future_status::ready;
}

std::future<IDevice*> openLater(IDeviceManager* manager, const std::wstring& path)
{
    return std::async(std::launch::async, [manager, path] {
        IDevice* device = nullptr;
        return manager->getDevice(path.c_str(), &device) == DM_RESULT_SUCCESS ? device : nullptr;
    });
}

// The devices one listing hands out, released again.
std::future<std::vector<IDevice*>> listLater(IDeviceManager* manager)
{
    return std::async(std::launch::async, [manager] {
        std::vector<IDevice*> listed;
        IDeviceGroup* group = nullptr;
        if (manager->getDevices(&group) == DM_RESULT_SUCCESS) {
            while (IDevice* device = group->getNextDevice()) {
                listed.push_back(device);
                device->Release();   // only compared, never used
            }
            group->Release();
        }
        return listed;
    });
}

bool lists(const std::vector<IDevice*>& listed, IDevice* device)
{
    return std::find(listed.begin(), listed.end(), device) != listed.end();
}

// The paths of the listed devices, read while the listing holds them.
std::future<std::vector<std::wstring>> listPathsLater(IDeviceManager* manager)
{
    return std::async(std::launch::async, [manager] {
        std::vector<std::wstring> paths;
        IDeviceGroup* group = nullptr;
        if (manager->getDevices(&group) == DM_RESULT_SUCCESS) {
            while (IDevice* device = group->getNextDevice()) {
                wchar_t path[1024] = {};
                if (device->getUniquePath(path, 1024) == DM_RESULT_SUCCESS)
                    paths.push_back(path);
                device->Release();
            }
            group->Release();
        }
        return paths;
    });
}

class HotPlugInterleavings;

struct Interleaving {
    const char* name;
    std::function<void(HotPlugInterleavings&)> run;
};

// Names a case in failure messages.
void PrintTo(const Interleaving& interleaving, std::ostream* out)
{
    *out << interleaving.name;
}

class HotPlugInterleavings : public ::testing::TestWithParam<Interleaving> {
public:
    // The manager with the recording callback registered. Cases start it once the
    // devices that must not be seen arriving are in place.
    void startManager()
    {
        manager.emplace();
        ASSERT_EQ((*manager)->registerCallback(&callback), DM_RESULT_SUCCESS);
    }
    IDeviceManager* dm() { return manager->get(); }
    IDevice* tableDevice(const std::wstring& path)
    {
        IDevice* device = nullptr;
        return dm()->getDevice(path.c_str(), &device) == DM_RESULT_SUCCESS ? device : nullptr;
    }
    // The announcements of one path, in order ('+' added, '-' removed).
    std::string story(const std::wstring& path)
    {
        std::string text;
        for (const auto& event : callback.events()) {
            if (event.path == path)
                text += event.added ? '+' : '-';
        }
        return text;
    }

    RecordingCallback callback;
    std::optional<ScopedManager> manager;

protected:
    void SetUp() override
    {
        if (!emu::Testbed::preloaded())
            GTEST_SKIP() << "needs the umockdev preload";
        useSlowSessionTimeouts(30s);
    }
    void TearDown() override
    {
        if (manager) {
            EXPECT_EQ((*manager)->unregisterCallback(&callback), DM_RESULT_SUCCESS);
            manager.reset();
        }
        QVDeviceSettings::setDefaultTimeouts(QVSessionTimeouts());
    }
};

// A base that never answers the version offer arrives while another device goes: the
// monitor sees the removal, a listing goes by without the base, and the base's own
// removal ends its set-up at once.
void silentBaseArrivesWhileAnotherGoes(HotPlugInterleavings& t)
{
    t.startManager();
    auto other = std::make_unique<emu::EmulatedDevice>(headset(0x0D7A, 0x0111, emu::hid1HeadsetDescriptor()));
    const std::wstring otherPath = pathOf(*other);
    ASSERT_TRUE(t.callback.waitFor(true, otherPath, 1, kBound));

    emu::SimHid2Spec spec = emu::SimHid2Spec::base();
    spec.root.answerVersion = false;
    emu::SimHid2 silent(spec);
    const std::wstring silentPath = pathOf(silent.device());
    ASSERT_TRUE(silent.waitForRequests(SimKind::Version, std::nullopt, 1, kBound));

    other->unplug();
    EXPECT_TRUE(t.callback.waitFor(false, otherPath, 1, kBound)) << "the removal waited for the base's set-up";
    auto listing = listPathsLater(t.dm());
    ASSERT_TRUE(within(listing)) << "a listing waited for the base's set-up";
    const std::vector<std::wstring> listed = listing.get();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), silentPath), 0);

    // An application asking for the base waits for its set-up, which its removal ends.
    auto opening = openLater(t.dm(), silentPath);
    silent.device().unplug();
    ASSERT_TRUE(within(opening)) << "the set-up outlived its node";
    EXPECT_EQ(opening.get(), nullptr);
    EXPECT_TRUE(t.callback.waitFor(false, silentPath, 1, kBound));
    EXPECT_EQ(t.tableDevice(silentPath), nullptr);
    EXPECT_EQ(t.story(silentPath), "-");
}

// A headset the base reports while the base's set-up still waits is set up once the
// base is entered; one that left meanwhile is not.
void headsetConnectedDuringItsBasesOpening(HotPlugInterleavings& t)
{
    emu::SimHid2 base(emu::SimHid2Spec::base());
    base.fault(SimKind::Version, SimFaultSpec::heldForEver());
    t.startManager();
    const std::wstring basePath = pathOf(base.device());
    auto opening = openLater(t.dm(), basePath);
    ASSERT_TRUE(base.waitForRequests(SimKind::Version, std::nullopt, 1, kBound, 0u));

    base.connectHeadset(1);
    base.connectHeadset(2);
    base.disconnectHeadset(2);
    // The base's reader hands over the three events in order, and the manager's worker
    // runs what they queue in order: once the disconnect is announced, the connect of
    // port 1 was dealt with while the base was still being opened.
    const std::wstring keptPath = basePath + L"16000";
    const std::wstring leftPath = basePath + L"32000";
    ASSERT_TRUE(t.callback.waitFor(false, leftPath, 1, kBound));

    base.clearFaults();
    base.releaseHeld();
    ASSERT_TRUE(within(opening));
    IDevice* baseDevice = opening.get();
    ASSERT_NE(baseDevice, nullptr);
    EXPECT_TRUE(t.callback.waitFor(true, keptPath, 1, kBound)) << "the headset was dropped with its base unentered";
    EXPECT_EQ(base.requests(SimKind::Version, std::nullopt, 1u).size(), 1u);
    IDevice* kept = t.tableDevice(keptPath);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getParentDevice(), baseDevice);
    kept->Release();
    EXPECT_EQ(t.tableDevice(leftPath), nullptr);
    EXPECT_EQ(t.story(leftPath), "-");
    EXPECT_TRUE(base.requests(SimKind::Version, std::nullopt, 2u).empty());
    baseDevice->Release();
}

// The node an application is opening goes and comes back: the application's opening
// ends, and the arrival that follows opens the node and announces it.
void nodeRemovedAndAddedDuringAnOpening(HotPlugInterleavings& t)
{
    emu::SimHid2 slow;
    slow.fault(SimKind::Version, SimFaultSpec::heldForEver());
    t.startManager();
    const std::wstring path = pathOf(slow.device());
    auto opening = openLater(t.dm(), path);
    ASSERT_TRUE(slow.waitForRequests(SimKind::Version, std::nullopt, 1, kBound));

    slow.clearFaults();
    slow.device().sendHidrawUevent("remove");
    slow.device().sendHidrawUevent("add");
    ASSERT_TRUE(within(opening));
    if (IDevice* stale = opening.get())
        stale->Release();
    EXPECT_TRUE(t.callback.waitFor(true, path, 1, kBound)) << "the node came back unannounced";
    EXPECT_EQ(t.story(path), "-+");
    IDevice* device = t.tableDevice(path);
    EXPECT_NE(device, nullptr);
    if (device)
        device->Release();
}

// A listing while a headset's set-up waits goes by without the headset; a request the
// application made to the headset meanwhile is answered once the set-up is over, and
// the listing then has the headset with the product ID its set-up read.
void listingDuringAHeadsetsSetUp(HotPlugInterleavings& t)
{
    emu::SimHid2 base(emu::SimHid2Spec::base());
    t.startManager();
    const std::wstring basePath = pathOf(base.device());
    IDevice* baseDevice = t.tableDevice(basePath);
    ASSERT_NE(baseDevice, nullptr);
    base.serveHeadset(1);
    base.setSetting(kUsbPidSetting, {SimElement::u16(kHeadsetProduct)}, 1);
    base.setSetting(kGuidSetting, {SimElement::byteArray({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x10,
                                                          0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE})}, 1);
    base.fault(SimKind::Version, SimFaultSpec::heldForEver(), 1);
    base.raiseEvent(kConnectedEvent, {SimElement::u8(1)});
    ASSERT_TRUE(base.waitForRequests(SimKind::Version, std::nullopt, 1, kBound, 1u));
    const std::wstring headsetPath = basePath + L"16000";
    IDevice* headsetDevice = t.tableDevice(headsetPath);
    ASSERT_NE(headsetDevice, nullptr);

    auto named = std::async(std::launch::async, [headsetDevice] {
        wchar_t name[64] = {};
        return headsetDevice->getProductName(name, 64);
    });
    auto listing = listLater(t.dm());
    ASSERT_TRUE(within(listing)) << "a listing waited for the headset's set-up";
    const std::vector<IDevice*> during = listing.get();
    EXPECT_TRUE(lists(during, baseDevice));
    EXPECT_FALSE(lists(during, headsetDevice));
    auto byProduct = std::async(std::launch::async, [&t] {
        IDevice* device = nullptr;
        return t.dm()->getDevice(0x0D7A, kHeadsetProduct, &device);
    });
    ASSERT_TRUE(within(byProduct)) << "getDevice by product waited for the headset's set-up";
    EXPECT_EQ(byProduct.get(), DM_RESULT_NOT_FOUND);

    base.clearFaults();
    base.releaseHeld();
    ASSERT_TRUE(within(named));
    EXPECT_EQ(named.get(), DM_RESULT_SUCCESS) << "the request judged the headset by the metadata before its set-up";
    ASSERT_TRUE(t.callback.waitFor(true, headsetPath, 1, kBound));
    auto after = listLater(t.dm());
    ASSERT_TRUE(within(after));
    EXPECT_TRUE(lists(after.get(), headsetDevice));
    IDevice* found = nullptr;
    ASSERT_EQ(t.dm()->getDevice(0x0D7A, kHeadsetProduct, &found), DM_RESULT_SUCCESS);
    EXPECT_EQ(found, headsetDevice);
    found->Release();
    headsetDevice->Release();
    baseDevice->Release();
}

// A second connect event for an address replaces the device: a request on the old
// object ends at once, and its removal is announced before the new object is.
void secondConnectEventForOneAddress(HotPlugInterleavings& t)
{
    emu::SimHid2 base(emu::SimHid2Spec::base());
    t.startManager();
    const std::wstring basePath = pathOf(base.device());
    IDevice* baseDevice = t.tableDevice(basePath);
    ASSERT_NE(baseDevice, nullptr);
    const std::wstring headsetPath = basePath + L"16000";
    base.connectHeadset(1);
    ASSERT_TRUE(t.callback.waitFor(true, headsetPath, 1, kBound));
    IDevice* first = t.tableDevice(headsetPath);
    ASSERT_NE(first, nullptr);

    base.clearRequests();
    base.fault(SimKind::Setting, kGuidSetting, SimFaultSpec{SimFault::Hold}, 1);
    auto request = std::async(std::launch::async, [first] {
        wchar_t serial[64] = {};
        return first->getSerialNumberText(serial, 64);
    });
    ASSERT_TRUE(base.waitForRequests(SimKind::Setting, kGuidSetting, 1, kBound, 1u));

    base.connectHeadset(1);
    ASSERT_TRUE(within(request)) << "a request on the replaced device sat out its time-out";
    EXPECT_EQ(request.get(), DM_RESULT_FAIL);
    EXPECT_TRUE(t.callback.waitFor(true, headsetPath, 2, kBound));
    EXPECT_EQ(t.story(headsetPath), "+-+");
    IDevice* second = t.tableDevice(headsetPath);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    second->Release();
    first->Release();
    baseDevice->Release();
}

const Interleaving kInterleavings[] = {
    {"SilentBaseArrivesWhileAnotherDeviceGoes", silentBaseArrivesWhileAnotherGoes},
    {"HeadsetConnectedDuringItsBasesOpening", headsetConnectedDuringItsBasesOpening},
    {"NodeRemovedAndAddedDuringAnApplicationsOpening", nodeRemovedAndAddedDuringAnOpening},
    {"ListingDuringAHeadsetsSetUp", listingDuringAHeadsetsSetUp},
    {"SecondConnectEventForOneAddress", secondConnectEventForOneAddress},
};

TEST_P(HotPlugInterleavings, EveryDeviceIsSeenOnceAndNothingWaitsForAnother)
{
    GetParam().run(*this);
}

INSTANTIATE_TEST_SUITE_P(Cases, HotPlugInterleavings, ::testing::ValuesIn(kInterleavings),
                         [](const ::testing::TestParamInfo<Interleaving>& info) { return info.param.name; });

// A removed path is refused until its node arrives again, and the manager remembers
// no more than a bounded number of them: re-plugged devices get new paths.
TEST(RemovedPaths, RefusedUntilTheyArriveAgainAndBoundedInNumber)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    RecordingCallback callback;
    ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);
    KRVDeviceManager::DeviceManager* implementation = KRVDeviceManager::DeviceManager::getInstance();
    ASSERT_EQ(implementation, manager.get());

    emu::EmulatedDevice churned(headset(0x0D7A, 0x0112, emu::hid1HeadsetDescriptor()));
    for (int cycle = 0; cycle < 10; ++cycle) {
        const std::wstring path = pathOf(churned);
        ASSERT_TRUE(callback.waitFor(true, path, 1, kBound));
        churned.unplug();
        ASSERT_TRUE(callback.waitFor(false, path, 1, kBound));
        churned.replug();
    }
    const size_t bound = KRVDeviceManager::DeviceManager::MAX_REMOVED_PATHS;
    for (size_t i = 0; i < bound + 50; ++i) {
        const std::wstring path = L"/sys/devices/virtual/never-listed-" + std::to_wstring(i);
        KRVDeviceManager::DeviceManager::HandleHidDeviceNotification(DEVICE_REMOVED, path.c_str());
    }
    EXPECT_EQ(implementation->removedPathCount(), bound);

    // The removal of a node udev still lists (told before the node goes) is kept.
    emu::EmulatedDevice listed(headset(0x0D7A, 0x0111, emu::hid1HeadsetDescriptor()));
    const std::wstring listedPath = pathOf(listed);
    ASSERT_TRUE(callback.waitFor(true, listedPath, 1, kBound));
    listed.sendHidrawUevent("remove");
    ASSERT_TRUE(callback.waitFor(false, listedPath, 1, kBound));
    IDevice* device = nullptr;
    EXPECT_EQ(manager->getDevice(listedPath.c_str(), &device), DM_RESULT_FAIL);
    EXPECT_EQ(implementation->removedPathCount(), bound);
    listed.sendHidrawUevent("add");
    EXPECT_TRUE(callback.waitFor(true, listedPath, 2, kBound));
    EXPECT_EQ(manager->unregisterCallback(&callback), DM_RESULT_SUCCESS);
}

// Counts the removals it is told of in a counter that outlives it.
class CountingCallback final : public IDeviceManagerCallback {
public:
    explicit CountingCallback(std::atomic<int>& removals) : m_removals(removals) {}
    void onDeviceAdded(IDevice* device, const wchar_t*) override
    {
        if (device)
            device->Release();
    }
    void onDeviceRemoved(const wchar_t*) override { ++m_removals; }
    void onSystemSuspending() override {}
    void onSystemResuming() override {}

private:
    std::atomic<int>& m_removals;
};

// Holds the manager's worker inside the first removal it hears of until let go.
class SlowRemovalCallback final : public IDeviceManagerCallback {
public:
    void onDeviceAdded(IDevice* device, const wchar_t*) override
    {
        if (device)
            device->Release();
        added.open();
    }
    void onDeviceRemoved(const wchar_t* path) override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_removed.push_back(path);
        }
        if (!m_held.exchange(true)) {
            inRemoval.open();
            mayReturn.wait(kBound);
        }
    }
    void onSystemSuspending() override {}
    void onSystemResuming() override {}
    std::vector<std::wstring> removed()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_removed;
    }

    testwait::Gate added;
    testwait::Gate inRemoval;
    testwait::Gate mayReturn;

private:
    std::mutex m_lock;
    std::vector<std::wstring> m_removed;
    std::atomic<bool> m_held{false};
};

// An application unregisters and deletes a callback while another callback is slow in
// onDeviceRemoved: the removal still queued for the deleted one is not delivered.
TEST(QueuedRemoval, SkipsACallbackUnregisteredBeforeItIsDelivered)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    SlowRemovalCallback slow;
    std::atomic<int> removalsOfDeleted{0};
    auto deleted = std::make_unique<CountingCallback>(removalsOfDeleted);
    ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&slow), DM_RESULT_SUCCESS);
    ASSERT_EQ(manager->registerCallback(deleted.get()), DM_RESULT_SUCCESS);
    emu::EmulatedDevice device(headset(0x0D7A, 0x0111, emu::hid1HeadsetDescriptor()));
    ASSERT_TRUE(slow.added.wait(kBound));

    device.unplug();
    ASSERT_TRUE(slow.inRemoval.wait(kBound));
    ASSERT_EQ(manager->unregisterCallback(deleted.get()), DM_RESULT_SUCCESS);
    deleted.reset();
    slow.mayReturn.open();

    // Queued after the removal meant for the deleted callback: once the slow one hears
    // of it, that removal has been dealt with.
    const std::wstring marker = L"/sys/devices/virtual/after-the-removal";
    KRVDeviceManager::DeviceManager::HandleHidDeviceNotification(DEVICE_REMOVED, marker.c_str());
    EXPECT_TRUE(testwait::eventually([&] {
        const std::vector<std::wstring> removed = slow.removed();
        return std::find(removed.begin(), removed.end(), marker) != removed.end();
    }, kBound));
    EXPECT_EQ(removalsOfDeleted.load(), 0);
    EXPECT_EQ(manager->unregisterCallback(&slow), DM_RESULT_SUCCESS);
}

}  // namespace
