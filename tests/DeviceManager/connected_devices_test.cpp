// Headsets behind a simulated HID-2.0 base, through the manager, the base's reader and
// the HID-2.0 family: announcement with their own paths and sessions, disconnects,
// removal with the base, refused addresses and hostile packet fragments.
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/QVDevicesData.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "manager_test_support.h"
#include "packet/QVDeviceSettings.h"

namespace {

using namespace dmtest;
using emu::SimElement;
using emu::SimKind;
using Bytes = std::vector<uint8_t>;

constexpr uint16_t kProductNameSetting = 0x0A18;
constexpr uint16_t kUsbPidSetting = 0x0A02;
constexpr uint16_t kGuidSetting = 0x0A1E;
constexpr uint16_t kWearingEvent = 0x0200;
constexpr uint16_t kConnectedEvent = 0x0C00;
constexpr uint16_t kDisconnectedEvent = 0x0C02;

TEST(QVAddressLess, OrdersByLengthThenFirstDifferingByte)
{
    auto address = [](Bytes bytes) {
        auto a = boost::shared_ptr<QVAddress>(new QVType1Address());
        a->setAddressBytes(bytes);
        return a;
    };
    const boost::shared_ptr<QVAddress> none;
    struct Case {
        boost::shared_ptr<QVAddress> left, right;
        bool less;
    };
    const Case cases[] = {
        {none, none, false},
        {none, address({0, 0, 0, 0}), true},
        {address({0, 0, 0, 0}), none, false},
        {address({0x10, 0, 0, 0}), address({0x20, 0, 0, 0}), true},
        {address({0x12, 0, 0, 0}), address({0x21, 0, 0, 0}), true},
        {address({0x21, 0, 0, 0}), address({0x12, 0, 0, 0}), false},
        {address({0x21, 0, 0, 0}), address({0x21, 0, 0, 1}), true},
        {address({0xFF, 0xFF, 0xFF}), address({0x10, 0, 0, 0}), true},
        {address({0x10, 0, 0, 0}), address({0x10, 0, 0, 0}), false},
    };
    const KRVDeviceManager::QVAddressLess less;
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(less(cases[i].left, cases[i].right), cases[i].less) << "case " << i;
}

// Wearing-state events of one device.
class WearingRecorder final : public IDeviceEventsExtCallback {
public:
    void onBatteryLevelChanged(const BatteryLevelEventArgs&) override {}
    void onHeadsetStateChanged(const HeadsetStateEventArgs& args) override
    {
        (args.state == HEADSET_STATE_DON ? don : doff)++;
    }
    std::atomic<int> don{0};
    std::atomic<int> doff{0};
};

class ConnectedDevicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!emu::Testbed::preloaded())
            GTEST_SKIP() << "needs the umockdev preload";
        useSessionTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300),
                           std::chrono::milliseconds(2000));
        m_sim.emplace(emu::SimHid2Spec::base());
        m_manager.emplace();
        ASSERT_EQ((*m_manager)->registerCallback(&m_callback), DM_RESULT_SUCCESS);
        ASSERT_EQ((*m_manager)->getDevice(basePath().c_str(), &m_base), DM_RESULT_SUCCESS);
    }

    void TearDown() override
    {
        if (m_manager)
            (*m_manager)->unregisterCallback(&m_callback);
        if (m_base)
            m_base->Release();
        m_manager.reset();
        m_sim.reset();
        QVDeviceSettings::setDefaultTimeouts(QVSessionTimeouts());
    }

    emu::SimHid2& sim() { return *m_sim; }
    IDeviceManager* manager() { return m_manager->get(); }
    std::wstring basePath() { return pathOf(m_sim->device()); }
    // The path of the device whose address starts with `firstByte`.
    std::wstring pathAt(uint8_t firstByte) { return basePath() + std::to_wstring(firstByte) + L"000"; }

    IDevice* tableDevice(const std::wstring& path)
    {
        IDevice* device = nullptr;
        return manager()->getDevice(path.c_str(), &device) == DM_RESULT_SUCCESS ? device : nullptr;
    }
    // An event from any address, the way the base's link carries it.
    void sendEvent(const emu::SimAddress& from, uint16_t id, uint8_t port)
    {
        sim().sendPacket(emu::makeSimPacket(emu::simmsg::kPacketRouted, emu::simmsg::kEvent,
                                            {SimElement::u16(id), SimElement::u8(port)}, from));
    }

    std::optional<emu::SimHid2> m_sim;
    std::optional<ScopedManager> m_manager;
    RecordingCallback m_callback;
    IDevice* m_base = nullptr;
};

TEST_F(ConnectedDevicesTest, HeadsetIsADeviceOfItsOwnUntilItDisconnects)
{
    sim().setSetting(kProductNameSetting, {SimElement::string("Base")});
    // Its identity is in place before the base announces it: its set-up reads it.
    sim().serveHeadset(1);
    sim().setSetting(kProductNameSetting, {SimElement::string("Headset One")}, 1);
    sim().setSetting(kUsbPidSetting, {SimElement::u16(0x0ABC)}, 1);
    sim().setSetting(kGuidSetting, {SimElement::byteArray({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                                           0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE})}, 1);
    sendEvent(emu::kSimRoot, kConnectedEvent, 1);
    const std::wstring path = basePath() + L"16000";
    ASSERT_TRUE(m_callback.waitFor(true, path));
    IDevice* headset = tableDevice(path);
    ASSERT_NE(headset, nullptr);

    // Its own session, negotiated on its own address.
    EXPECT_EQ(sim().requests(SimKind::Version, std::nullopt, 1u).size(), 1u);
    EXPECT_EQ(headset->getParentDevice(), m_base);
    EXPECT_EQ(headset->getVendorID(), 0x0D7A);
    EXPECT_EQ(headset->getProductID(), 0x0ABC);
    WearingRecorder headsetEvents, baseEvents;
    EXPECT_EQ(headset->registerDeviceCallback(nullptr), DM_RESULT_FAIL);
    wchar_t text[256] = {};
    ASSERT_EQ(headset->getDevicePath(text, 256), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text), path);
    ASSERT_EQ(headset->getProductName(text, 256), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"Headset One");
    EXPECT_EQ(sim().requests(SimKind::Setting, kProductNameSetting, 0u).size(), 0u);
    // The serial text takes 32 digits and its end: a buffer one short gets nothing.
    EXPECT_EQ(headset->getSerialNumberText(text, 32), DM_RESULT_BUFFER_TOO_SMALL);
    ASSERT_EQ(headset->getSerialNumberText(text, 33), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"0123456789abcdef1032547698badcfe");
    // What a device without a node of its own answers.
    IDeviceAttributes* attributes = nullptr;
    EXPECT_EQ(headset->getDeviceAttributes(&attributes), DM_RESULT_FAIL);
    EXPECT_FALSE(headset->supportsUsage(0x00BE));
    EXPECT_EQ(headset->detach(), 0);
    EXPECT_FALSE(headset->isAttached());
    uint32_t codes = 4;
    int32_t featureCodes[4] = {};
    EXPECT_EQ(headset->getFeatureCodes(&codes, featureCodes), DM_RESULT_FAIL);
    EXPECT_EQ(headset->getDeviceManager(), manager());

    // Its events reach its own events object, the base's reach the base's.
    IDeviceEvents* events = nullptr;
    ASSERT_EQ(headset->getDeviceEvents(&events), DM_RESULT_SUCCESS);
    auto* headsetExt = dynamic_cast<IDeviceEventsExt*>(events);
    ASSERT_EQ(m_base->getDeviceEvents(&events), DM_RESULT_SUCCESS);
    auto* baseExt = dynamic_cast<IDeviceEventsExt*>(events);
    ASSERT_TRUE(headsetExt && baseExt);
    ASSERT_EQ(headsetExt->regCbDeviceEventsExt(&headsetEvents), DM_RESULT_SUCCESS);
    ASSERT_EQ(baseExt->regCbDeviceEventsExt(&baseEvents), DM_RESULT_SUCCESS);
    sim().raiseEvent(kWearingEvent, {SimElement::boolean(true)}, 1);
    sim().raiseEvent(kWearingEvent, {SimElement::boolean(false)}, 0);
    EXPECT_TRUE(eventually([&] { return headsetEvents.don == 1 && baseEvents.doff == 1; }));
    EXPECT_EQ(headsetEvents.doff, 0);
    EXPECT_EQ(baseEvents.don, 0);
    headsetExt->unregCbDeviceEventsExt(&headsetEvents);
    baseExt->unregCbDeviceEventsExt(&baseEvents);

    sim().disconnectHeadset(1);
    ASSERT_TRUE(m_callback.waitFor(false, path));
    EXPECT_EQ(tableDevice(path), nullptr);
    EXPECT_EQ(m_callback.count(true, path), 1);
    headset->Release();
}

// A headset's text getters refuse what the copy rule refuses before anything goes over
// the link, and answer the same once the link is gone.
TEST_F(ConnectedDevicesTest, TextGettersCheckTheirArgumentsBeforeAskingTheHeadset)
{
    sim().connectHeadset(1);
    const std::wstring path = pathAt(0x10);
    ASSERT_TRUE(m_callback.waitFor(true, path));
    IDevice* headset = tableDevice(path);
    ASSERT_NE(headset, nullptr);
    using Getter = DMResult (IDevice::*)(wchar_t*, int);
    const Getter getters[] = {&IDevice::getDeviceTypeName, &IDevice::getProductName, &IDevice::getManufacturerName,
                              &IDevice::getSerialNumberText};
    wchar_t text[64] = {};
    sim().clearRequests();
    for (Getter getter : getters) {
        EXPECT_EQ((headset->*getter)(text, -1), DM_RESULT_ILLEGAL_ARGUMENT);
        EXPECT_EQ((headset->*getter)(nullptr, -1), DM_RESULT_ILLEGAL_ARGUMENT);
        EXPECT_EQ((headset->*getter)(nullptr, 64), DM_RESULT_FAIL);
    }
    EXPECT_TRUE(sim().requests().empty());

    sim().device().unplug();
    ASSERT_TRUE(m_callback.waitFor(false, path));
    for (Getter getter : getters)
        EXPECT_EQ((headset->*getter)(text, -1), DM_RESULT_ILLEGAL_ARGUMENT);
    headset->Release();
}

TEST_F(ConnectedDevicesTest, UnpluggingTheBaseRemovesItsHeadsets)
{
    sim().connectHeadset(1);
    sim().connectHeadset(2);
    ASSERT_TRUE(m_callback.waitFor(true, pathAt(0x10)));
    ASSERT_TRUE(m_callback.waitFor(true, pathAt(0x20)));

    const std::wstring base = basePath();
    sim().device().unplug();
    ASSERT_TRUE(m_callback.waitFor(false, pathAt(0x10)));
    ASSERT_TRUE(m_callback.waitFor(false, pathAt(0x20)));
    std::vector<std::wstring> removed;
    for (const auto& event : m_callback.events()) {
        if (!event.added)
            removed.push_back(event.path);
    }
    ASSERT_EQ(removed.size(), 3u);
    EXPECT_EQ(removed[0], base);
    EXPECT_EQ(tableDevice(pathAt(0x10)), nullptr);
}

// A headset's session set-up waits for replies that the base's reader delivers; a
// disconnect that reader handles meanwhile must not wait for the set-up to end.
TEST_F(ConnectedDevicesTest, ADisconnectDuringAnotherSetUpKeepsTheReaderGoing)
{
    sim().connectHeadset(2);
    ASSERT_TRUE(m_callback.waitFor(true, pathAt(0x20)));
    // Waits long enough that the held answer, once the reader delivers it, is taken.
    QVSessionTimeouts patient;
    patient.version = std::chrono::seconds(5);
    QVDeviceSettings::setDefaultTimeouts(patient);
    sim().serveHeadset(1);
    sim().fault(SimKind::Version, emu::SimFaultSpec{emu::SimFault::Hold}, 1);
    sendEvent(emu::kSimRoot, kConnectedEvent, 1);
    // The answer and the metadata after it are held: the set-up waits for them.
    ASSERT_TRUE(eventually([&] { return sim().heldCount() > 0; }));

    // On the node the disconnect comes before the held answer.
    sim().disconnectHeadset(2);
    sim().releaseHeld();
    EXPECT_TRUE(m_callback.waitFor(true, pathAt(0x10)));
    EXPECT_TRUE(m_callback.waitFor(false, pathAt(0x20)));
}

TEST_F(ConnectedDevicesTest, RefusedAddressesYieldNoDevice)
{
    struct Case {
        const char* name;
        emu::SimAddress from;   // as the base sends it
        uint8_t port;
        const wchar_t* digits;  // of the path such a device would have
    };
    const Case cases[] = {
        {"virtual 21", {0x02, 0, 0, 0}, 1, L"33000"},
        {"virtual 24", {0x02, 0, 0, 0}, 4, L"36000"},
        {"virtual 23 10", {0x02, 0x30, 0, 0}, 1, L"351600"},
        {"virtual 22 10", {0x02, 0x20, 0, 0}, 1, L"341600"},
        {"port 0", emu::kSimRoot, 0, L"0000"},
        {"port 16", emu::kSimRoot, 16, L"0000"},
        {"eighth hop", {0x11, 0x11, 0x11, 0x10}, 1, L"17171717"},
    };
    for (const Case& c : cases)
        sendEvent(c.from, kConnectedEvent, c.port);
    // Tasks run in order: once a real headset is announced, any device made above
    // would have been entered before it.
    sim().connectHeadset(3);
    ASSERT_TRUE(m_callback.waitFor(true, pathAt(0x30)));
    for (const Case& c : cases)
        EXPECT_EQ(tableDevice(basePath() + c.digits), nullptr) << c.name;
    EXPECT_EQ(m_callback.events().size(), 1u);   // port 3 alone
}

TEST_F(ConnectedDevicesTest, ABaseServesAtMostSixteenDevices)
{
    // 15 ports of the root and two behind port 3: the seventeenth connect is refused.
    for (uint8_t port = 1; port <= 15; ++port)
        sim().connectHeadset(port);
    sendEvent({0x03, 0, 0, 0}, kConnectedEvent, 1);
    sendEvent({0x03, 0, 0, 0}, kConnectedEvent, 2);
    // A disconnect's announcement is queued behind every entering task before it.
    sendEvent({0x03, 0, 0, 0}, kDisconnectedEvent, 1);
    ASSERT_TRUE(m_callback.waitFor(false, pathAt(0x31)));
    for (uint8_t port = 1; port <= 15; ++port) {
        IDevice* device = tableDevice(pathAt(static_cast<uint8_t>(port << 4)));
        ASSERT_NE(device, nullptr) << int(port);
        device->Release();
    }
    EXPECT_EQ(tableDevice(pathAt(0x31)), nullptr);
    EXPECT_EQ(tableDevice(pathAt(0x32)), nullptr);
}

// Fragments that do not continue a packet in order are dropped: none of them may glue
// a connect event for port 5, which each case carries somewhere.
TEST_F(ConnectedDevicesTest, HostileFragmentsNeverMakeAPacket)
{
    const uint8_t id = sim().spec().packetReportId;
    // Type 1, length 7, root address with message type 10, event 0x0C00, port 5.
    const Bytes connect5{0x10, 0x07, 0x00, 0x00, 0x00, 0x0A, 0x0C, 0x00, 0x05};
    auto fragment = [&](uint8_t index, uint8_t count, const Bytes& payload) {
        Bytes report{id, index, count};
        report.insert(report.end(), payload.begin(), payload.end());
        report.resize(sim().spec().reportLength, 0);
        return report;
    };
    std::vector<Bytes> endless{fragment(1, 2, connect5)};
    for (int i = 0; i < 300; ++i)
        endless.push_back(fragment(3, 2, connect5));
    endless.push_back(fragment(2, 2, {}));
    const std::vector<Bytes> cases[] = {
        {fragment(2, 2, connect5)},                           // lost first fragment
        {fragment(1, 3, connect5), fragment(3, 3, {})},       // lost middle fragment
        {fragment(1, 3, connect5), fragment(2, 2, {})},       // count changed
        endless,                                              // past the count, then its end
    };
    for (const auto& reports : cases) {
        for (const Bytes& report : reports)
            sim().pushReport(report);
    }
    sim().connectHeadset(4);
    ASSERT_TRUE(m_callback.waitFor(true, pathAt(0x40)));
    EXPECT_EQ(tableDevice(pathAt(0x50)), nullptr);
}

// What the emulated node cannot carry: reports of other lengths than its own.
TEST(QVDevicesData, ShortAndOverlongFragmentsBreakThePacket)
{
    using R = QVFragmentAssembler::Result;
    struct Case {
        const char* name;
        std::vector<Bytes> reports;
        R last;
    };
    const Case cases[] = {
        {"in order", {{7, 1, 2, 1, 2}, {7, 2, 2, 3, 4}}, R::Complete},
        {"short report", {{7, 1, 2, 1, 2}, {7, 2}, {7, 2, 2, 3, 4}}, R::Dropped},
        {"longer than the first", {{7, 1, 2, 1, 2}, {7, 2, 2, 3, 4, 5}}, R::Dropped},
    };
    for (const Case& c : cases) {
        KRVDeviceManager::QVDevicesData data;
        Bytes packet;
        R result = R::Incomplete;
        for (const Bytes& report : c.reports)
            result = data.addFragment(report.data(), report.size(), packet);
        EXPECT_EQ(result, c.last) << c.name;
    }
}

}  // namespace
