// Headsets behind a simulated base that are slow or miss an answer during their set-up:
// an application's call on one waits for its own time-out at most, whatever the set-up
// is doing, and a headset whose identity could not be read at once is identified,
// announced and listed once it answers.
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
using Clock = std::chrono::steady_clock;

constexpr uint16_t kUsbPidSetting = 0x0A02;
constexpr uint16_t kGuidSetting = 0x0A1E;
constexpr uint16_t kConnectedEvent = 0x0C00;
// What a loaded machine (a second suite beside this one) may add to a wait that ends
// on time; far below any time-out a faulty wait would sit out on top.
constexpr auto kSlack = std::chrono::milliseconds(3000);
constexpr auto kBound = std::chrono::seconds(20);

// A fault of one kind of request of a headset.
struct HeadsetFault {
    SimKind kind;
    uint16_t id;
    SimFaultSpec spec;
};

class HeadsetsBehindABase : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!emu::Testbed::preloaded())
            GTEST_SKIP() << "needs the umockdev preload";
    }
    void TearDown() override
    {
        if (manager) {
            EXPECT_EQ((*manager)->unregisterCallback(&callback), DM_RESULT_SUCCESS);
            if (baseDevice)
                baseDevice->Release();
        }
        // The manager's release ends the set-ups still waiting, before the base goes.
        manager.reset();
        base.reset();
        QVDeviceSettings::setDefaultTimeouts(QVSessionTimeouts());
    }

    void start(const QVSessionTimeouts& timeouts)
    {
        QVDeviceSettings::setDefaultTimeouts(timeouts);
        base.emplace(emu::SimHid2Spec::base());
        manager.emplace();
        ASSERT_EQ((*manager)->registerCallback(&callback), DM_RESULT_SUCCESS);
        ASSERT_EQ((*manager)->getDevice(pathOf(base->device()).c_str(), &baseDevice), DM_RESULT_SUCCESS);
    }

    // A headset on `port` with its own product ID and serial, its faults in place before
    // the base tells the host it is there.
    void connect(unsigned port, const emu::SimEndpointSpec& spec, const std::vector<HeadsetFault>& faults)
    {
        base->serveHeadset(port, spec);
        base->setSetting(kUsbPidSetting, {SimElement::u16(productOf(port))}, port);
        std::vector<uint8_t> guid(16, 0);
        guid[15] = static_cast<uint8_t>(port);
        base->setSetting(kGuidSetting, {SimElement::byteArray(guid)}, port);
        for (const HeadsetFault& fault : faults) {
            if (fault.kind == SimKind::Version || fault.kind == SimKind::Metadata)
                base->fault(fault.kind, fault.spec, port);
            else
                base->fault(fault.kind, fault.id, fault.spec, port);
        }
        base->sendPacket(emu::makeSimPacket(emu::simmsg::kPacketRouted, emu::simmsg::kEvent,
                                            {SimElement::u16(kConnectedEvent), SimElement::u8(uint8_t(port))}));
    }

    static uint16_t productOf(unsigned port) { return static_cast<uint16_t>(0x0A40 + port); }
    std::wstring headsetPath(unsigned port)
    {
        return pathOf(base->device()) + std::to_wstring(port << 4) + L"000";
    }
    IDevice* tableDevice(const std::wstring& path)
    {
        IDevice* device = nullptr;
        return (*manager)->getDevice(path.c_str(), &device) == DM_RESULT_SUCCESS ? device : nullptr;
    }
    bool listed(IDevice* wanted)
    {
        IDeviceGroup* group = nullptr;
        if ((*manager)->getDevices(&group) != DM_RESULT_SUCCESS)
            return false;
        bool found = false;
        while (IDevice* device = group->getNextDevice()) {
            found = found || device == wanted;
            device->Release();
        }
        group->Release();
        return found;
    }
    bool foundByProduct(IDevice* wanted, uint16_t productId)
    {
        IDevice* device = nullptr;
        if ((*manager)->getDevice(0x0D7A, productId, &device) != DM_RESULT_SUCCESS)
            return false;
        device->Release();
        return device == wanted;
    }
    std::optional<uint16_t> announcedProduct(const std::wstring& path)
    {
        for (const RecordingCallback::Event& event : callback.events()) {
            if (event.added && event.path == path)
                return event.productId;
        }
        return std::nullopt;
    }

    std::optional<emu::SimHid2> base;
    std::optional<ScopedManager> manager;
    RecordingCallback callback;
    IDevice* baseDevice = nullptr;
};

SimFaultSpec always(SimFault fault)
{
    SimFaultSpec spec{fault};
    spec.times = 0;
    return spec;
}

SimFaultSpec late(std::chrono::milliseconds delay)
{
    SimFaultSpec spec{SimFault::Late};
    spec.delay = delay;
    return spec;
}

// With the shipped time-outs, a headset's set-up holds its session for many seconds.
// A call made meanwhile through the headset's path answers as its own time-out would,
// once that has passed; the product ID answers what the set-up has read, at once.
TEST_F(HeadsetsBehindABase, ACallDuringASlowSetUpWaitsOnlyItsOwnTimeOut)
{
    const QVSessionTimeouts shipped;
    start(shipped);
    if (HasFailure())
        return;
    emu::SimEndpointSpec silent;
    silent.answerVersion = false;
    emu::SimEndpointSpec withoutMetadata;
    withoutMetadata.sendMetadata = false;
    // Later than two of the call's time-outs: a call that waits for the set-up shows.
    const auto lateAnswer = late(2 * shipped.response + std::chrono::seconds(2));
    struct Case {
        const char* name;
        emu::SimEndpointSpec spec;
        std::vector<HeadsetFault> faults;
    };
    const Case cases[] = {
        {"never answers the version", silent, {}},
        {"answers the version late, sends no metadata", withoutMetadata, {{SimKind::Version, 0, lateAnswer}}},
        {"answers the version late, identity unanswered", {},
         {{SimKind::Version, 0, lateAnswer},
          {SimKind::Setting, kUsbPidSetting, always(SimFault::Silent)},
          {SimKind::Setting, kGuidSetting, always(SimFault::Silent)}}},
    };
    std::vector<IDevice*> headsets;
    for (unsigned i = 0; i < std::size(cases); ++i) {
        const unsigned port = i + 1;
        connect(port, cases[i].spec, cases[i].faults);
        ASSERT_TRUE(base->waitForRequests(SimKind::Version, std::nullopt, 1, kBound, port)) << cases[i].name;
        IDevice* headset = tableDevice(headsetPath(port));
        ASSERT_NE(headset, nullptr) << cases[i].name;
        headsets.push_back(headset);
        const auto asked = Clock::now();
        EXPECT_EQ(headset->getProductID(), 0) << cases[i].name;
        EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(200)) << cases[i].name;
    }

    struct Call {
        DMResult result;
        Clock::duration took;
    };
    std::vector<std::future<Call>> calls;
    for (IDevice* headset : headsets) {
        calls.push_back(std::async(std::launch::async, [headset] {
            wchar_t name[64] = {};
            const auto begun = Clock::now();
            const DMResult result = headset->getProductName(name, 64);
            return Call{result, Clock::now() - begun};
        }));
    }
    for (size_t i = 0; i < calls.size(); ++i) {
        ASSERT_EQ(calls[i].wait_for(shipped.response + kSlack), std::future_status::ready)
            << cases[i].name << ": the call waited for the set-up";
        const Call call = calls[i].get();
        EXPECT_LE(call.took, shipped.response + kSlack) << cases[i].name;
        EXPECT_EQ(call.result, DM_RESULT_FAIL) << cases[i].name;
    }
    for (IDevice* headset : headsets)
        headset->Release();
}

// A headset whose product ID or serial went unanswered once, or whose metadata came
// after its set-up stopped waiting, is announced with its product ID and found by
// listings and by its product, as one without faults is.
TEST_F(HeadsetsBehindABase, AnIdentityMissedOnceIsReadAgainBeforeTheAnnouncement)
{
    QVSessionTimeouts quick;
    quick.version = std::chrono::milliseconds(2000);
    quick.metadata = std::chrono::milliseconds(2000);
    quick.response = std::chrono::milliseconds(2000);
    start(quick);
    if (HasFailure())
        return;
    struct Case {
        const char* name;
        std::vector<HeadsetFault> faults;
    };
    const Case cases[] = {
        {"without faults", {}},
        {"product ID unanswered once", {{SimKind::Setting, kUsbPidSetting, SimFaultSpec{SimFault::Silent}}}},
        {"serial unanswered once", {{SimKind::Setting, kGuidSetting, SimFaultSpec{SimFault::Silent}}}},
        {"metadata later than the set-up's wait", {{SimKind::Metadata, 0, late(quick.metadata * 2)}}},
    };
    for (unsigned i = 0; i < std::size(cases); ++i)
        connect(i + 1, {}, cases[i].faults);

    for (unsigned i = 0; i < std::size(cases); ++i) {
        const unsigned port = i + 1;
        const std::wstring path = headsetPath(port);
        ASSERT_TRUE(callback.waitFor(true, path, 1, kBound)) << cases[i].name;
        EXPECT_EQ(announcedProduct(path), productOf(port)) << cases[i].name;
        IDevice* headset = tableDevice(path);
        ASSERT_NE(headset, nullptr) << cases[i].name;
        EXPECT_EQ(headset->getProductID(), productOf(port)) << cases[i].name;
        EXPECT_TRUE(eventually([&] { return listed(headset); }, kBound)) << cases[i].name;
        EXPECT_TRUE(eventually([&] { return foundByProduct(headset, productOf(port)); }, kBound)) << cases[i].name;
        headset->Release();
    }
}

}  // namespace
