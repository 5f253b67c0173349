// A device's opening and session set-up beside the manager's other callers: the set-up
// waits for its device's answers, and nothing else waits for it (listing and opening
// other nodes, removals, announcements, the manager's own teardown); a node that goes
// meanwhile ends the set-up at once and never enters the table. The set-up waits are
// far longer here than any bound the tests wait for what they check.
#include <future>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "manager_test_support.h"
#include "packet/QVDeviceSettings.h"

namespace {

using namespace dmtest;
using emu::SimFault;
using emu::SimFaultSpec;
using emu::SimKind;

constexpr auto kBound = 10s;

// Set-up waits that a test never sits out: a set-up that ends within kBound was ended.
class OpeningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!emu::Testbed::preloaded())
            GTEST_SKIP() << "needs the umockdev preload";
        useSlowSessionTimeouts(30s);
    }
    void TearDown() override { QVDeviceSettings::setDefaultTimeouts(QVSessionTimeouts()); }

    // Connects a headset on `port` whose version answers are held back; true once its
    // set-up waits for them.
    static bool connectSilentHeadset(emu::SimHid2& base, uint8_t port)
    {
        base.serveHeadset(port);
        base.fault(SimKind::Version, SimFaultSpec::heldForEver(), port);
        base.sendPacket(emu::makeSimPacket(emu::simmsg::kPacketRouted, emu::simmsg::kEvent,
                                           {emu::SimElement::u16(0x0C00), emu::SimElement::u8(port)}, emu::kSimRoot));
        return base.waitForRequests(SimKind::Version, std::nullopt, 1, kBound, unsigned(port));
    }

    static std::future<IDevice*> openLater(IDeviceManager* manager, const std::wstring& path)
    {
        return std::async(std::launch::async, [manager, path] {
            IDevice* device = nullptr;
            return manager->getDevice(path.c_str(), &device) == DM_RESULT_SUCCESS ? device : nullptr;
        });
    }

    template <typename T>
    static bool within(std::future<T>& future, std::chrono::milliseconds bound = kBound)
    {
        return future.wait_for(bound) == std::future_status::ready;
    }
};

// Two callers opening one HID-2.0 node whose set-up waits: its version answers are held.
class TwoCallersOfASlowNode : public OpeningTest {
protected:
    void SetUp() override
    {
        OpeningTest::SetUp();
        if (IsSkipped())
            return;
        slow.emplace();
        slow->fault(SimKind::Version, SimFaultSpec::heldForEver());
        manager.emplace();
        ASSERT_EQ((*manager)->registerCallback(&callback), DM_RESULT_SUCCESS);
        path = pathOf(slow->device());
        first = openLater(manager->get(), path);
        ASSERT_TRUE(slow->waitForRequests(SimKind::Version, std::nullopt, 1, kBound));
        second = openLater(manager->get(), path);
    }
    // The callers end before the manager goes, whatever the test left them doing.
    void TearDown() override
    {
        if (slow) {
            slow->clearFaults();
            slow->releaseHeld();
        }
        for (std::future<IDevice*>* caller : {&first, &second}) {
            if (caller->valid()) {
                if (IDevice* device = caller->get())
                    device->Release();
            }
        }
        if (manager) {
            EXPECT_EQ((*manager)->unregisterCallback(&callback), DM_RESULT_SUCCESS);
        }
        manager.reset();
        OpeningTest::TearDown();
    }

    std::optional<emu::SimHid2> slow;
    RecordingCallback callback;
    std::optional<ScopedManager> manager;
    std::wstring path;
    std::future<IDevice*> first;
    std::future<IDevice*> second;
};

TEST_F(TwoCallersOfASlowNode, OtherCallersGoOnWhileADeviceIsBeingSetUp)
{
    // Another node opens, is announced and goes, all while the set-up waits.
    auto other = std::make_unique<emu::EmulatedDevice>(headset(0x0D7A, 0x0111, emu::hid1HeadsetDescriptor()));
    const std::wstring otherPath = pathOf(*other);
    auto opened = openLater(manager->get(), otherPath);
    ASSERT_TRUE(within(opened)) << "opening another node waited for the set-up";
    IDevice* otherDevice = opened.get();
    ASSERT_NE(otherDevice, nullptr);
    EXPECT_TRUE(callback.waitFor(true, otherPath));
    other->unplug();
    EXPECT_TRUE(callback.waitFor(false, otherPath));
    otherDevice->Release();
    EXPECT_EQ(first.wait_for(0s), std::future_status::timeout);

    // Once answered, both callers of the slow node get its one device.
    slow->clearFaults();
    slow->releaseHeld();
    ASSERT_TRUE(within(first));
    ASSERT_TRUE(within(second));
    IDevice* device = first.get();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(second.get(), device);
    device->Release();
    device->Release();
}

// A headset behind a base is set up off the manager's worker: one that does not answer
// holds up neither the announcement of another headset nor that of another node.
TEST_F(OpeningTest, AHeadsetsSetUpHoldsUpNoOtherAnnouncement)
{
    emu::SimHid2 base(emu::SimHid2Spec::base());
    RecordingCallback callback;
    ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);
    IDevice* baseDevice = nullptr;
    ASSERT_EQ(manager->getDevice(pathOf(base.device()).c_str(), &baseDevice), DM_RESULT_SUCCESS);
    const std::wstring silentPath = pathOf(base.device()) + L"16000";
    const std::wstring answeringPath = pathOf(base.device()) + L"32000";

    ASSERT_TRUE(connectSilentHeadset(base, 1));

    base.connectHeadset(2);
    EXPECT_TRUE(callback.waitFor(true, answeringPath, 1, kBound));
    emu::EmulatedDevice other(headset(0x0D7A, 0x0111, emu::hid1HeadsetDescriptor()));
    EXPECT_TRUE(callback.waitFor(true, pathOf(other), 1, kBound));
    EXPECT_EQ(callback.count(true, silentPath), 0);

    base.clearFaults();
    base.releaseHeld();
    EXPECT_TRUE(callback.waitFor(true, silentPath, 1, kBound));
    baseDevice->Release();
    EXPECT_EQ(manager->unregisterCallback(&callback), DM_RESULT_SUCCESS);
}

TEST_F(TwoCallersOfASlowNode, ANodeRemovedDuringItsSetUpEndsItAndNeverEntersTheTable)
{
    slow->device().unplug();

    ASSERT_TRUE(within(first)) << "the set-up outlived its node";
    ASSERT_TRUE(within(second));
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_TRUE(callback.waitFor(false, path, 1, kBound));
    IDevice* gone = nullptr;
    EXPECT_EQ((*manager)->getDevice(path.c_str(), &gone), DM_RESULT_FAIL);
    EXPECT_EQ(callback.count(true, path), 0);
}

// A base that goes takes everything behind it at once: a headset's set-up in progress, an
// application's request to another headset, and the announcements of all three.
TEST_F(OpeningTest, ABaseGoesAtOnceWhateverItsHeadsetsAreDoing)
{
    constexpr uint16_t kGuidSetting = 0x0A1E;
    emu::SimHid2 base(emu::SimHid2Spec::base());
    RecordingCallback callback;
    ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);
    const std::wstring basePath = pathOf(base.device());
    IDevice* baseDevice = nullptr;
    ASSERT_EQ(manager->getDevice(basePath.c_str(), &baseDevice), DM_RESULT_SUCCESS);
    const std::wstring answeringPath = basePath + L"16000";
    const std::wstring silentPath = basePath + L"32000";

    base.connectHeadset(1);
    ASSERT_TRUE(callback.waitFor(true, answeringPath, 1, kBound));
    IDevice* answering = nullptr;
    ASSERT_EQ(manager->getDevice(answeringPath.c_str(), &answering), DM_RESULT_SUCCESS);
    // Its serial text is read over the link.
    base.fault(SimKind::Setting, kGuidSetting, SimFaultSpec::heldForEver(), 1);
    auto request = std::async(std::launch::async, [answering] {
        wchar_t serial[64] = {};
        return answering->getSerialNumberText(serial, 64);
    });
    ASSERT_TRUE(base.waitForRequests(SimKind::Setting, kGuidSetting, 1, kBound, 1u));

    ASSERT_TRUE(connectSilentHeadset(base, 2));

    base.device().unplug();
    EXPECT_TRUE(callback.waitFor(false, basePath, 1, kBound));
    EXPECT_TRUE(callback.waitFor(false, answeringPath, 1, kBound));
    EXPECT_TRUE(callback.waitFor(false, silentPath, 1, kBound));
    ASSERT_TRUE(within(request)) << "a request outlived the base";
    EXPECT_EQ(request.get(), DM_RESULT_FAIL);
    wchar_t serial[64] = {};
    EXPECT_EQ(answering->getSerialNumberText(serial, 64), DM_RESULT_FAIL);   // and every later one
    answering->Release();
    baseDevice->Release();
    EXPECT_EQ(manager->unregisterCallback(&callback), DM_RESULT_SUCCESS);
}

// The manager's teardown does not sit out a headset's set-up.
TEST_F(OpeningTest, ReleaseEndsTheSetUpsInProgress)
{
    emu::SimHid2 base(emu::SimHid2Spec::base());
    std::optional<ScopedManager> manager;
    manager.emplace();
    IDevice* baseDevice = nullptr;
    ASSERT_EQ((*manager)->getDevice(pathOf(base.device()).c_str(), &baseDevice), DM_RESULT_SUCCESS);
    ASSERT_TRUE(connectSilentHeadset(base, 1));
    baseDevice->Release();

    auto released = std::async(std::launch::async, [&manager] { manager.reset(); });
    EXPECT_TRUE(within(released)) << "the manager's Release waited for the set-up";
}

}  // namespace
