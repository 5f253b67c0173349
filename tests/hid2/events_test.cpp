// The HID-2.0 event source and listener against a simulated HID-2.0 headset, through the
// device manager's attach and the library's own reader thread: button reports, the
// call-control and version reports, packet events on the source's worker, replies that
// must not wait behind a slow event callback, hostile packet fragments, the listener's
// mapping tables, its mute throttle and its teardown during a delivery.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DeviceManager/IDeviceManager.h"
#include "emu/DescriptorBuilder.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "hid/hid_test_support.h"
#include "hid2/BaseDeviceEvents2.h"
#include "hid2/BaseDeviceListener2.h"
#include "hid2/BaseHostCommand2.h"
#include "packet/QVDeviceSettings.h"
#include "packet/QVEncoder.h"

using namespace std::chrono_literals;
using KRVDeviceManager::BaseDeviceEvents2;
using KRVDeviceManager::BaseDeviceListener2;
using KRVDeviceManager::BaseHostCommand2;
using emu::SimElement;
using hidtest::eventually;
using emu::SimHid2;
using Report = emu::EmulatedDevice::Report;

namespace {

constexpr uint8_t kInputTag = 8;
constexpr uint8_t kOutputTag = 9;
constexpr uint8_t kFeatureTag = 11;

constexpr uint8_t kButtons = 1;       // buttons in kButtonBits order, then the dial-pad value 0x9B
constexpr uint8_t kCallControl = 3;   // 0x8C state, one more byte
constexpr uint8_t kVersions = 4;      // 0x84, 0x85, 0x86, 0x91 of 16 bits, 0x8D of 24 bits
constexpr uint8_t kMuteFeature = 5;   // 0xB5 of 8 bits
constexpr uint8_t kPacket = 7;
constexpr uint8_t kMoreButtons = 8;   // 0xB1 alone, in a report of its own

constexpr uint16_t kWearingEvent = 0x0200;
constexpr uint16_t kBattery = 0x0A1A;

// The order of the button bits of report kButtons.
const uint16_t kButtonBits[] = {0x60, 0xB7, 0xB1, 0xB3, 0x8F, 0xA0, 0xA1, 0x82, 0xD1, 0xD3, 0x21, 0xDD, 0x9D, 0x9C};

std::vector<uint8_t> eventsDescriptor()
{
    emu::DescriptorBuilder b;
    b.usagePage(0xFFA2).usage(0x01).collection(emu::kApplication);
    b.reportId(kButtons)
        .buttons(kInputTag, {0x60, 0xB7, 0xB1, 0xB3, 0x8F, 0xA0, 0xA1, 0x82, 0xD1, 0xD3, 0x21, 0xDD, 0x9D, 0x9C})
        .value(kInputTag, 0x9B, 8);
    b.reportId(kCallControl).value(kInputTag, 0x8C, 8).value(kInputTag, 0x8E, 8);
    b.reportId(kVersions)
        .value(kInputTag, 0x84, 16)
        .value(kInputTag, 0x85, 16)
        .value(kInputTag, 0x86, 16)
        .value(kInputTag, 0x91, 16)
        .value(kInputTag, 0x8D, 24);
    b.reportId(kMuteFeature).value(kFeatureTag, 0xB5, 8);
    b.reportId(kPacket).byteArray(kInputTag, 0xBE, 63).byteArray(kOutputTag, 0xBE, 63);
    b.reportId(kMoreButtons).buttons(kInputTag, {0xB1});
    b.endCollection();
    return b.build();
}

// Report kButtons with the given buttons held and dial-pad value `key`.
Report buttons(std::initializer_list<uint16_t> held, uint8_t key = 0)
{
    uint16_t bits = 0;
    for (uint16_t usage : held) {
        for (size_t i = 0; i < sizeof(kButtonBits) / sizeof(kButtonBits[0]); ++i) {
            if (kButtonBits[i] == usage)
                bits |= uint16_t(1u << i);
        }
    }
    return {kButtons, uint8_t(bits & 0xFF), uint8_t(bits >> 8), key};
}

// One listener record: its kind and the code of that kind.
struct Heard {
    int32_t kind;
    int32_t code;
    bool operator==(const Heard& o) const { return kind == o.kind && code == o.code; }
};

std::ostream& operator<<(std::ostream& out, const Heard& h)
{
    return out << "{" << h.kind << ", " << h.code << "}";
}

const Heard kDon{2, HS_STATE_CHANGE_DON};
const Heard kDoff{2, HS_STATE_CHANGE_DOFF};

// Holds the first call that passes it until open(): keeps a worker busy in a callback.
// A test that fails early opens it on its way out, so teardown never waits for it.
class Gate {
public:
    ~Gate() { open(); }
    void pass()
    {
        if (m_first.exchange(false)) {
            std::shared_future<void> go = m_go;
            m_entered.set_value();
            go.wait();
        }
    }
    bool entered() { return m_enteredSeen.wait_for(5s) == std::future_status::ready; }
    void open()
    {
        if (!m_opened.exchange(true))
            m_proceed.set_value();
    }

private:
    std::atomic<bool> m_first{true};
    std::atomic<bool> m_opened{false};
    std::promise<void> m_entered;
    std::future<void> m_enteredSeen = m_entered.get_future();
    std::promise<void> m_proceed;
    std::shared_future<void> m_go = m_proceed.get_future().share();
};

// What the application hears from a listener, with the thread of each call. The hook
// runs after a record is taken, outside the recorder's lock (a test may block in it).
class ListenerRecorder : public IDeviceListenerCallback {
public:
    void onHeadsetButtonPressed(const DeviceListenerEventArgs& a) override { add({1, a.headsetButton}, a); }
    void onHeadsetStateChange(const DeviceListenerEventArgs& a) override { add({2, a.headsetStateChange}, a); }
    void onBaseButtonPressed(const DeviceListenerEventArgs& a) override { add({3, a.baseButton}, a); }
    void onBaseStateChange(const DeviceListenerEventArgs& a) override { add({4, a.baseStateChange}, a); }
    void onATDStateChange(const DeviceListenerEventArgs& a) override { add({6, a.atdStateChange}, a); }

    bool waitFor(size_t count, std::chrono::milliseconds timeout = 5s)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, timeout, [&] { return m_heard.size() >= count; });
    }
    std::vector<Heard> take()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<Heard> taken;
        taken.swap(m_heard);
        return taken;
    }
    std::vector<std::thread::id> threads() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_threads;
    }
    std::wstring lastPath() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_path;
    }

    void setHook(std::function<void(const Heard&)> hook)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_hook = std::move(hook);
    }

private:
    void add(Heard heard, const DeviceListenerEventArgs& args)
    {
        std::function<void(const Heard&)> hook;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (heard.kind != args.kind)
                heard.kind = -args.kind;   // shows up as a mismatch
            m_heard.push_back(heard);
            m_threads.push_back(std::this_thread::get_id());
            m_path = args.devicePath;
            hook = m_hook;
        }
        m_changed.notify_all();
        if (hook)
            hook(heard);
    }

    std::function<void(const Heard&)> m_hook;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Heard> m_heard;
    std::vector<std::thread::id> m_threads;
    std::wstring m_path;
};

// Keeps the reports the device delivered (after its event source had them) and
// remembers the reader thread.
class ReportCounter : public IDeviceCallback {
public:
    void onDeviceReport(const ReportDataEventArgs& report) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_reader = std::this_thread::get_id();
        m_reports.emplace_back(report.data, report.data + std::max(report.length, 0));
    }
    std::thread::id reader() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_reader;
    }
    size_t count() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_reports.size();
    }
    // Whether a report from index `from` on begins with `head` (the reader pads a
    // report to its full length).
    bool seen(size_t from, const Report& head) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (size_t i = from; i < m_reports.size(); ++i) {
            const Report& r = m_reports[i];
            if (r.size() >= head.size() && std::equal(head.begin(), head.end(), r.begin()))
                return true;
        }
        return false;
    }

private:
    mutable std::mutex m_lock;
    std::thread::id m_reader;
    std::vector<Report> m_reports;
};

class MocRecorder : public IMOCEventsCallback {
public:
    void onMOCStateChanged(const MOCEventArgs& args) override { onMOCEvent(MOCEventArgs(-1, args.value)); }
    void onMOCHookChanged(const MOCEventArgs& args) override { onMOCEvent(MOCEventArgs(-2, args.value)); }
    void onMOCEvent(const MOCEventArgs& args) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_heard.push_back({args.type, args.value});
    }
    std::vector<std::pair<int32_t, int>> take()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<std::pair<int32_t, int>> taken;
        taken.swap(m_heard);
        return taken;
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<int32_t, int>> m_heard;
};

// Headset states as the event source fires them; `hook` runs outside the lock.
class StateRecorder : public IDeviceEventsExtCallback {
public:
    void onBatteryLevelChanged(const BatteryLevelEventArgs&) override {}
    void onHeadsetStateChanged(const HeadsetStateEventArgs& args) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_states.push_back(args.state);
        }
        m_changed.notify_all();
        if (hook)
            hook();
    }
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, 5s, [&] { return m_states.size() >= count; });
    }
    size_t count() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_states.size();
    }

    std::function<void()> hook;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<eHeadsetState> m_states;
};

// Counts the devices the manager announces to its clients.
class AnnouncementCounter : public IDeviceManagerCallback {
public:
    void onDeviceAdded(IDevice* device, const wchar_t* path) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_paths.push_back(path);
        }
        device->Release();
    }
    void onDeviceRemoved(const wchar_t* path) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_removed.push_back(path);
    }
    void onSystemSuspending() override {}
    void onSystemResuming() override {}
    std::vector<std::wstring> paths() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_paths;
    }
    bool removed(const std::wstring& path) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return std::find(m_removed.begin(), m_removed.end(), path) != m_removed.end();
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::wstring> m_paths;
    std::vector<std::wstring> m_removed;
};

class Hid2EventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!emu::Testbed::preloaded())
            GTEST_SKIP() << "needs the umockdev preload";
        emu::SimHid2Spec spec;
        spec.device.descriptor = eventsDescriptor();
        m_sim.reset(new SimHid2(spec));
        ASSERT_EQ(getDeviceManagerInstance(&m_manager), DM_RESULT_SUCCESS);
        const std::string path = m_sim->device().hidrawSyspath();
        const std::wstring widePath(path.begin(), path.end());
        ASSERT_EQ(m_manager->getDevice(widePath.c_str(), &m_device), DM_RESULT_SUCCESS);
        ASSERT_NE(m_device, nullptr);
        ASSERT_EQ(m_device->registerDeviceCallback(&m_reports), DM_RESULT_SUCCESS);
        IHostCommand* command = nullptr;
        m_device->getHostCommand(&command);
        m_command = dynamic_cast<BaseHostCommand2*>(command);
        ASSERT_NE(m_command, nullptr);
        m_device->getDeviceEvents(&m_events);
        ASSERT_NE(m_events, nullptr);
        m_device->getDeviceListener(&m_listener);
        ASSERT_NE(m_listener, nullptr);
        ASSERT_EQ(m_listener->subscribe(&m_heard), DM_RESULT_SUCCESS);
    }

    void TearDown() override
    {
        if (m_device) {
            m_heard.setHook(nullptr);
            if (m_listener)
                m_listener->cancel_subscription(&m_heard);
            m_device->unregisterDeviceCallback(&m_reports);
            m_device->Release();
        }
        if (m_manager)
            m_manager->Release();
    }

    // Sends one input report and returns once the device has handed it on (other
    // reports may still come from the session's set-up).
    void deliver(const Report& report)
    {
        const size_t before = m_reports.count();
        m_sim->pushReport(report);
        ASSERT_TRUE(eventually([&] { return m_reports.seen(before, report); }));
    }

    // Hands a packet to an event source the way the reader would, fragment by fragment.
    void feed(IDeviceEvents* events, const emu::SimPacket& packet)
    {
        for (const Report& report : m_sim->fragments(emu::encodePacket(packet)))
            ASSERT_EQ(events->setInputReport(report.data(), int32_t(report.size())), DM_RESULT_SUCCESS);
    }

    static emu::SimPacket wearing(bool worn)
    {
        return emu::makeSimPacket(emu::simmsg::kPacketRouted, emu::simmsg::kEvent,
                                  {SimElement::u16(kWearingEvent), SimElement::boolean(worn)});
    }

    // A one-fragment wearing event: the mark after which earlier packets are done.
    void wearingMark(bool worn, size_t heardBefore)
    {
        m_sim->raiseEvent(kWearingEvent, {SimElement::boolean(worn)});
        ASSERT_TRUE(m_heard.waitFor(heardBefore + 1));
    }

    std::unique_ptr<SimHid2> m_sim;
    IDeviceManager* m_manager = nullptr;
    IDevice* m_device = nullptr;
    BaseHostCommand2* m_command = nullptr;
    IDeviceEvents* m_events = nullptr;
    IDeviceListener* m_listener = nullptr;
    ReportCounter m_reports;
    ListenerRecorder m_heard;
};

// ---- button reports ---------------------------------------------------------------------

// One input report and the listener records it must give.
struct Step {
    const char* name;
    Report report;
    std::vector<Heard> expected;
};

TEST_F(Hid2EventsTest, ButtonReportsBecomeListenerEvents)
{
    m_sim->device().setFeatureReport({kMuteFeature, 2});
    const Step steps[] = {
        {"base PSTN talk", buttons({0x60}), {{3, BASE_BUTTON_PSTN_TALK}}},
        {"held: nothing the second time", buttons({0x60}), {}},
        {"its release is silent", buttons({}), {}},
        {"talk", buttons({0xB7}), {{1, HEADSET_BUTTON_TALK}}},
        {"volume up beside it", buttons({0xB7, 0xB1}), {{1, HEADSET_BUTTON_VOLUME_UP}}},
        {"volume up held", buttons({0xB3}), {{1, HEADSET_BUTTON_VOLUME_UP_HELD}}},
        {"a button no row names", buttons({0x8F}), {{1, HEADSET_BUTTON_UNKNOWN}}},
        {"RF link down pressed: a plain button", buttons({0xA0}), {{1, HEADSET_BUTTON_UNKNOWN}}},
        {"RF link down released", buttons({}), {{2, HS_STATE_CHANGE_MONO_OFF}}},
        {"RF link up", buttons({0xA1}), {{2, HS_STATE_CHANGE_MONO_ON}}},
        {"RF link up released: silent", buttons({}), {}},
        {"in range", buttons({0x82}), {{2, HS_STATE_CHANGE_IN_RANGE}}},
        {"pressed before released", buttons({0xD1}),
         {{6, ATD_STATE_CHANGE_PSTN_INCOMING_CALL_RING_ON}, {2, HS_STATE_CHANGE_OUT_OF_RANGE}}},
        {"held: nothing", buttons({0xD1}), {}},
        {"ring off", buttons({}), {{6, ATD_STATE_CHANGE_PSTN_INCOMING_CALL_RING_OFF}}},
        {"two at once, in report order", buttons({0xD3, 0x21}),
         {{4, BASE_STATE_CHANGE_PSTN_LINK_ESTABLISHED}, {4, BASE_STATE_CHANGE_INTERFACE_STATE_CHANGED}}},
        {"interface again on its release", buttons({0xD3}), {{4, BASE_STATE_CHANGE_INTERFACE_STATE_CHANGED}}},
        {"reject", buttons({0xDD}), {{1, HEADSET_BUTTON_REJECT}}},
        {"mute changed: read back from the device", buttons({0x9C}), {{2, HS_STATE_CHANGE_MUTE_ON}}},
        {"dial pad while not exclusive: only the mute release", buttons({0x9D}, 12), {{2, HS_STATE_CHANGE_MUTE_ON}}},
    };
    for (const Step& step : steps) {
        deliver(step.report);
        EXPECT_EQ(m_heard.take(), step.expected) << step.name;
    }
    for (std::thread::id thread : m_heard.threads())
        EXPECT_EQ(thread, m_reports.reader());
    wchar_t path[1024] = {};
    ASSERT_EQ(m_device->getUniquePath(path, 1024), DM_RESULT_SUCCESS);
    EXPECT_EQ(m_heard.lastPath(), std::wstring(path));
}

// A report holds only its own buttons: one of another id leaves the held ones held.
TEST_F(Hid2EventsTest, HeldButtonsStayHeldAcrossReportsOfAnotherId)
{
    const Step steps[] = {
        {"talk", buttons({0xB7}), {{1, HEADSET_BUTTON_TALK}}},
        {"the other report, nothing in it", {kMoreButtons, 0x00}, {}},
        {"talk still held", buttons({0xB7}), {}},
        {"the other report's own button", {kMoreButtons, 0x01}, {{1, HEADSET_BUTTON_VOLUME_UP}}},
        {"talk held, and the other button too", buttons({0xB7}), {}},
        {"the other button still held", {kMoreButtons, 0x01}, {}},
    };
    for (const Step& step : steps) {
        deliver(step.report);
        EXPECT_EQ(m_heard.take(), step.expected) << step.name;
    }
}

TEST_F(Hid2EventsTest, DialPadKeysAreCachedOnlyWhileExclusive)
{
    m_command->setRegistration(REGISTRATION_CALLMANAGER);
    struct Case {
        uint8_t key;
        uint32_t cached;
    };
    const Case cases[] = {{12, 10}, {10, 0}, {17, 25}, {5, 5}};
    for (const Case& c : cases) {
        deliver(buttons({}));
        deliver(buttons({0x9D}, c.key));
        EXPECT_EQ(m_heard.take(), (std::vector<Heard>{{3, BASE_BUTTON_DIAL_PAD}})) << int(c.key);
        uint32_t key = 0;
        ASSERT_EQ(m_command->retrieveDialedKey(key), DM_RESULT_SUCCESS);
        EXPECT_EQ(key, c.cached) << int(c.key);
    }
    // A key of 0 is no key.
    deliver(buttons({}));
    deliver(buttons({0x9D}, 0));
    EXPECT_TRUE(m_heard.take().empty());
}

TEST_F(Hid2EventsTest, CallControlAndVersionReports)
{
    auto* moc = dynamic_cast<IMOCEvents*>(m_events);
    ASSERT_NE(moc, nullptr);
    MocRecorder heard;
    ASSERT_EQ(moc->regCbMOCEvents(&heard), DM_RESULT_SUCCESS);
    struct Case {
        Report report;
        std::vector<std::pair<int32_t, int>> expected;
    };
    const Case cases[] = {
        {{kCallControl, 9, 1}, {{1, 1}}},  {{kCallControl, 23, 0}, {{2, 0}}}, {{kCallControl, 24, 7}, {{4, 1}}},
        {{kCallControl, 30, 1}, {{8, 1}}}, {{kCallControl, 32, 1}, {{32, 1}}}, {{kCallControl, 42, 1}, {{16, 1}}},
        {{kCallControl, 5, 1}, {{0, 1}}},
    };
    for (const Case& c : cases) {
        deliver(c.report);
        EXPECT_EQ(heard.take(), c.expected) << int(c.report[1]);
    }
    EXPECT_EQ(moc->unregCbMOCEvents(&heard), DM_RESULT_SUCCESS);

    auto version = [&](DMResult (BaseHostCommand2::*get)(wchar_t*, uint32_t*)) {
        wchar_t text[32] = {};
        uint32_t length = 32;
        return (m_command->*get)(text, &length) == DM_RESULT_SUCCESS ? std::wstring(text) : std::wstring(L"?");
    };
    // Values are little-endian: base 3, remote 0x1234, PIC 0xABCD, Bluetooth 0x10, tuning 0x12345.
    deliver({kVersions, 0x03, 0x00, 0x34, 0x12, 0xCD, 0xAB, 0x10, 0x00, 0x45, 0x23, 0x01});
    EXPECT_EQ(version(&BaseHostCommand2::getBaseVersion), L"0003");
    EXPECT_EQ(version(&BaseHostCommand2::getRemoteVersion), L"1234");
    EXPECT_EQ(version(&BaseHostCommand2::getPICVersion), L"abcd");
    wchar_t text[32] = {};
    ASSERT_EQ(m_command->getVersion(VERSION_TYPE_BLUETOOTH, text, 32), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"0010");
    ASSERT_EQ(m_command->getVersion(VERSION_TYPE_TUNING, text, 32), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"12345");
}

// The reader hands on whole input reports; a report handed in directly (as a base
// forwards one for its connected device) may be cut anywhere and is read only as far as
// it goes.
TEST_F(Hid2EventsTest, ShortReportsAreReadOnlyAsFarAsTheyGo)
{
    auto* moc = dynamic_cast<IMOCEvents*>(m_events);
    ASSERT_NE(moc, nullptr);
    MocRecorder mocHeard;
    ASSERT_EQ(moc->regCbMOCEvents(&mocHeard), DM_RESULT_SUCCESS);
    deliver(buttons({0xD1}));
    ASSERT_EQ(m_heard.take().size(), 1u);

    struct Case {
        const char* name;
        Report report;
        DMResult result;
    };
    const Case cases[] = {
        {"nothing at all", {}, DMResult(1)},
        {"a button report id alone", {kButtons}, DMResult(1)},
        {"a button report without its second byte", {kButtons, 0x00}, DMResult(1)},
        {"a call-control report without its value", {kCallControl, 9}, DM_RESULT_SUCCESS},
        {"a packet report without its fragment count", {kPacket, 1}, DM_RESULT_SUCCESS},
    };
    for (const Case& c : cases) {
        // An exact-size copy: a read past its end is a fault the sanitizers see.
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[c.report.size() + 1]);
        std::copy(c.report.begin(), c.report.end(), bytes.get());
        EXPECT_EQ(m_events->setInputReport(c.report.empty() ? nullptr : bytes.get(), int32_t(c.report.size())),
                  c.result)
            << c.name;
    }
    EXPECT_TRUE(m_heard.take().empty());
    EXPECT_TRUE(mocHeard.take().empty());
    EXPECT_EQ(moc->unregCbMOCEvents(&mocHeard), DM_RESULT_SUCCESS);
    // The ring button is still held: its release is heard once.
    deliver(buttons({}));
    EXPECT_EQ(m_heard.take(), (std::vector<Heard>{{6, ATD_STATE_CHANGE_PSTN_INCOMING_CALL_RING_OFF}}));

    // A version report cut after the base version: the other texts become empty.
    const std::vector<uint8_t> cut = {kVersions, 0x07, 0x00};
    EXPECT_EQ(m_events->setInputReport(cut.data(), int32_t(cut.size())), DM_RESULT_SUCCESS);
    wchar_t text[32] = {};
    uint32_t length = 32;
    ASSERT_EQ(m_command->getBaseVersion(text, &length), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"0007");
    length = 32;
    ASSERT_EQ(m_command->getRemoteVersion(text, &length), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"");
}

// ---- packet events ----------------------------------------------------------------------

TEST_F(Hid2EventsTest, PacketEventsReachTheListenerOnTheSourcesWorker)
{
    deliver(buttons({0x60}));   // a report event, on the reader thread
    ASSERT_TRUE(m_heard.waitFor(1));
    ASSERT_EQ(m_heard.take().size(), 1u);

    using emu::SimPacket;
    namespace msg = emu::simmsg;
    m_sim->raiseEvent(kWearingEvent, {SimElement::boolean(true)});
    m_sim->raiseEvent(kWearingEvent, {SimElement::boolean(false)});
    m_sim->raiseEvent(0x0A0A, {SimElement::boolean(true)});   // an event nothing turns into a record
    m_sim->connectHeadset(1);
    m_sim->disconnectHeadset(1);
    m_sim->raiseEvent(kWearingEvent, {SimElement::boolean(true)});
    const std::vector<Heard> expected = {kDon, kDoff, {4, 18}, {4, 19}, kDon};
    ASSERT_TRUE(m_heard.waitFor(expected.size()));
    EXPECT_EQ(m_heard.take(), expected);

    const auto threads = m_heard.threads();
    ASSERT_EQ(threads.size(), 1 + expected.size());
    EXPECT_EQ(threads[0], m_reports.reader());
    for (size_t i = 1; i < threads.size(); ++i) {
        EXPECT_EQ(threads[i], threads[1]);
        EXPECT_NE(threads[i], m_reports.reader());
        EXPECT_NE(threads[i], std::this_thread::get_id());
    }
}

TEST_F(Hid2EventsTest, RepliesReachTheSessionWhileEventsWait)
{
    Gate gate;
    m_heard.setHook([&](const Heard& heard) {
        if (heard == kDon)
            gate.pass();
    });
    m_sim->raiseEvent(kWearingEvent, {SimElement::boolean(true)});
    ASSERT_TRUE(gate.entered());
    for (int i = 0; i < 3; ++i)
        m_sim->raiseEvent(kWearingEvent, {SimElement::boolean(false)});

    // The worker is held in the callback; requests and report events still go through.
    QVPacket request;
    request.setMessageType(QV_SETTING_REQUEST_MSG);
    request.addPayloadElement(makeQVValueElement(kBattery));
    const DMResult answered = m_command->getQVSettings().Response(request);
    deliver(buttons({0xDD}));
    const std::vector<Heard> whileHeld = m_heard.take();
    gate.open();

    EXPECT_EQ(answered, DM_RESULT_SUCCESS);
    EXPECT_EQ(whileHeld, (std::vector<Heard>{kDon, {1, HEADSET_BUTTON_REJECT}}));
    ASSERT_TRUE(m_heard.waitFor(3));
    EXPECT_EQ(m_heard.take(), (std::vector<Heard>{kDoff, kDoff, kDoff}));
}

// Each case ends with a one-fragment mark event: once the mark is heard, everything sent
// before it has been taken, and only `expected` may have come of it.
TEST_F(Hid2EventsTest, HostileFragmentsAreDropped)
{
    using emu::SimPacket;
    namespace msg = emu::simmsg;
    const std::vector<uint8_t> worn = emu::encodePacket(emu::makeSimPacket(
        msg::kPacketRouted, msg::kEvent,
        {SimElement::u16(kWearingEvent), SimElement::boolean(true), SimElement::byteArray(std::vector<uint8_t>(80, 0xEE))}));
    const std::vector<Report> two = m_sim->fragments(worn);
    ASSERT_EQ(two.size(), 2u);
    Report wrongCount = two[1];
    wrongCount[2] = 3;
    Report countZero = two[0];
    countZero[2] = 0;
    std::vector<Report> endless;
    for (unsigned i = 1; i <= 254; ++i) {
        Report r(64, uint8_t(i));
        r[0] = kPacket;
        r[1] = uint8_t(i);
        r[2] = 255;
        endless.push_back(r);
    }
    const Report undecodable = {kPacket, 1, 1, 0xF0, 0x10, 0xFF, 0xFF};

    struct Case {
        const char* name;
        std::vector<Report> reports;
        std::vector<Heard> expected;
    };
    const Case cases[] = {
        {"both fragments", {two[0], two[1]}, {kDon}},
        {"first fragment lost", {two[1]}, {}},
        {"the last fragment again after a complete packet", {two[0], two[1], two[1]}, {kDon}},
        {"a different count", {two[0], wrongCount}, {}},
        {"a stray report between", {two[0], Report{kPacket, 2}, two[1]}, {}},
        {"a fragment count of 0", {countZero, two[1]}, {}},
        {"a header that does not decode", {undecodable}, {}},
        {"fragments that never end", endless, {}},
        {"a first fragment starts afresh", {two[0], two[0], two[1]}, {kDon}},
    };
    for (const Case& c : cases) {
        for (const Report& report : c.reports)
            m_sim->pushReport(report);
        wearingMark(false, c.expected.size());
        std::vector<Heard> expected = c.expected;
        expected.push_back(kDoff);
        EXPECT_EQ(m_heard.take(), expected) << c.name;
    }
    EXPECT_EQ(m_sim->sendFailures(), 0u);
}

// ---- listener ---------------------------------------------------------------------------

TEST_F(Hid2EventsTest, ListenerMapsEachEventToItsRecord)
{
    auto* listener = dynamic_cast<BaseDeviceListener2*>(m_listener);
    ASSERT_NE(listener, nullptr);
    auto state = [](int32_t s, int32_t proximity = 0) {
        HeadsetStateEventArgs args(eHeadsetState(s), 0, L"");
        args.proximity = proximity;
        return args;
    };
    struct StateCase {
        HeadsetStateEventArgs args;
        std::vector<Heard> expected;
    };
    const StateCase states[] = {
        {state(1), {{2, 8}}},  {state(2), {{2, 9}}},   {state(3), {{2, 10}}}, {state(4), {{2, 11}}},
        {state(5), {{2, 12}}}, {state(6), {{2, 13}}},  {state(7), {{2, 14}}}, {state(8), {}},
        {state(9), {{2, 18}}}, {state(10), {{2, 22}}}, {state(11), {{2, 7}}}, {state(12), {{2, 15}}},
        {state(13, 0), {{2, 19}}}, {state(13, 1), {{2, 16}}}, {state(13, 2), {{2, 17}}},
        {state(13, 3), {{2, 21}}}, {state(13, 4), {{2, 20}}}, {state(13, 5), {}},
        {state(14), {{2, 29}}}, {state(15), {{2, 30}}}, {state(20), {{2, 31}}}, {state(21), {{2, 32}}},
        {state(16), {}},
    };
    for (const StateCase& c : states) {
        listener->onHeadsetStateChanged(c.args);
        EXPECT_EQ(m_heard.take(), c.expected) << c.args.state << "/" << c.args.proximity;
    }

    struct CodeCase {
        int32_t from;
        Heard expected;
    };
    const CodeCase bases[] = {
        {5, {3, 2}},   {6, {3, 1}},   {7, {3, 10}},  {8, {3, 5}},   {9, {3, 4}},   {10, {3, 11}}, {20, {3, 8}},
        {21, {3, 12}}, {22, {3, 13}}, {23, {3, 7}},  {24, {3, 3}},  {25, {3, 6}},  {26, {3, 14}}, {17, {6, 4}},
        {18, {6, 5}},  {31, {6, 6}},  {11, {4, 1}},  {12, {4, 2}},  {13, {4, 3}},  {14, {4, 4}},  {15, {4, 8}},
        {16, {4, 9}},  {19, {4, 10}}, {27, {4, 11}}, {30, {4, 12}}, {35, {4, 18}}, {36, {4, 19}},
    };
    for (const CodeCase& c : bases) {
        listener->onBaseEventReceived(BaseEventArgs(eBaseEventType(c.from)));
        EXPECT_EQ(m_heard.take(), std::vector<Heard>{c.expected}) << "base " << c.from;
    }
    for (int32_t unlisted : {0, 1, 28, 37, 41}) {
        listener->onBaseEventReceived(BaseEventArgs(eBaseEventType(unlisted)));
        EXPECT_TRUE(m_heard.take().empty()) << "base " << unlisted;
    }

    const CodeCase presences[] = {{0, {6, 0}}, {1, {6, 1}}, {2, {6, 3}}, {3, {6, 3}}, {4, {6, 7}}, {5, {6, -1}}};
    for (const CodeCase& c : presences) {
        listener->onPresenceChanged(MobilePresenceEventArgs(c.from, ""));
        EXPECT_EQ(m_heard.take(), std::vector<Heard>{c.expected}) << "presence " << c.from;
    }

    auto audio = [](uint32_t value) {
        UsageValue usage;
        usage.usagePage = 0xFFA0;
        usage.usage = 0xA1;
        usage.value = value;
        return DeviceEventArgs(HEADSET_BUTTON_AUDIO, usage);
    };
    listener->onAudioStateChanged(audio(1));
    listener->onAudioStateChanged(audio(0));
    DeviceEventArgs other = audio(1);
    other.audioState = 3;
    listener->onAudioStateChanged(other);
    EXPECT_EQ(m_heard.take(), (std::vector<Heard>{{2, 1}, {2, 2}, {2, 0}}));

    IKestruneListener* kestrune = nullptr;
    ASSERT_TRUE(m_listener->getQuery()->query(&kestrune));
    ASSERT_NE(kestrune, nullptr);
    kestrune->onKestruneEvent0(true);
    kestrune->onKestruneEvent0(false);
    kestrune->onKestruneEvent1(true);
    kestrune->onKestruneEvent1(false);
    EXPECT_EQ(m_heard.take(), (std::vector<Heard>{{2, 5}, {2, 6}, {2, 29}, {2, 30}}));
    IDisplayDeviceListener* display = nullptr;
    m_listener->getQuery()->query(&display);
    EXPECT_EQ(display, nullptr);
}

// The device has no HID-1.0 mute button, so every change it is asked for is refused:
// the refusal is the answer, and a refused change does not start the quiet interval.
TEST_F(Hid2EventsTest, MuteRequestsAnswerTheDevicesRefusal)
{
    m_sim->device().setFeatureReport({kMuteFeature, 0});
    bool muted = true;
    ASSERT_EQ(m_listener->getMute(muted), DM_RESULT_SUCCESS);
    EXPECT_FALSE(muted);
    EXPECT_EQ(m_listener->setMute(false), DM_RESULT_SUCCESS);   // nothing to change
    EXPECT_EQ(m_listener->setMute(true), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(m_listener->setMute(true), DM_RESULT_NOT_SUPPORTED);
}

// A listener going away while the source's worker is delivering to it waits for that
// delivery, and hears nothing after.
TEST_F(Hid2EventsTest, ListenerTeardownWaitsForADeliveryInProgress)
{
    auto* listener = new BaseDeviceListener2(m_device);
    ListenerRecorder slow;
    Gate gate;
    std::atomic<bool> done{false};
    slow.setHook([&](const Heard&) {
        gate.pass();
        done = true;
    });
    ASSERT_EQ(listener->subscribe(&slow), DM_RESULT_SUCCESS);
    m_sim->raiseEvent(kWearingEvent, {SimElement::boolean(true)});
    ASSERT_TRUE(gate.entered());

    auto released = std::async(std::launch::async, [&] {
        listener->Release();
        return done.load();
    });
    // A teardown that does not wait would return now, with the delivery still running.
    EXPECT_EQ(released.wait_for(100ms), std::future_status::timeout);
    gate.open();
    EXPECT_TRUE(released.get());

    ASSERT_TRUE(m_heard.waitFor(1));
    wearingMark(false, 1);
    EXPECT_EQ(m_heard.take(), (std::vector<Heard>{kDon, kDoff}));
    EXPECT_EQ(slow.take(), std::vector<Heard>{kDon});
}

// ---- the event source on its own -------------------------------------------------------

// An event source going away while its worker delivers a packet event waits for that
// delivery; the packets still queued are dropped unrun (and freed: the leak checker of
// the sanitizer runs would see them otherwise).
TEST_F(Hid2EventsTest, PacketsStillQueuedAtTeardownAreDroppedUnrun)
{
    auto* events = new BaseDeviceEvents2(m_device);
    StateRecorder heard;
    Gate gate;
    heard.hook = [&] { gate.pass(); };
    ASSERT_EQ(events->regCbDeviceEventsExt(&heard), DM_RESULT_SUCCESS);
    for (bool worn : {true, false, true, false})
        feed(events, wearing(worn));
    ASSERT_TRUE(gate.entered());

    auto released = std::async(std::launch::async, [&] { events->Release(); });
    EXPECT_EQ(released.wait_for(100ms), std::future_status::timeout);
    gate.open();
    released.get();
    EXPECT_EQ(heard.count(), 1u);
}

// Metadata from the root address is the session's own. Routed metadata announces a
// connected device once, whatever it repeats; at a base's own source it comes from an
// address no connected device took, and the base, announced already, is not again.
TEST_F(Hid2EventsTest, RoutedMetadataAnnouncesAConnectedDeviceOnce)
{
    auto* internal = dynamic_cast<IDeviceManagerInternal*>(m_manager);
    ASSERT_NE(internal, nullptr);
    AnnouncementCounter announced;
    ASSERT_EQ(m_manager->registerCallback(&announced), DM_RESULT_SUCCESS);
    // Every announcement queued so far is heard once the removal of a path nobody has,
    // queued behind them, is.
    int marks = 0;
    auto heardSoFar = [&] {
        const std::wstring mark = L"/no/such/device/" + std::to_wstring(++marks);
        EXPECT_EQ(internal->notifyDeviceRemoved(mark.c_str()), DM_RESULT_SUCCESS);
        EXPECT_TRUE(eventually([&] { return announced.removed(mark); }));
        return announced.paths();
    };
    auto* events = new BaseDeviceEvents2(m_device);
    StateRecorder heard;
    ASSERT_EQ(events->regCbDeviceEventsExt(&heard), DM_RESULT_SUCCESS);

    auto metadata = [&](emu::SimAddress address) {
        return emu::makeSimPacket(emu::simmsg::kPacketRouted, emu::simmsg::kMetadata,
                                  {SimElement::wordArray({}), SimElement::wordArray({kBattery}), SimElement::wordArray({}),
                                   SimElement::byteArray({})},
                                  address);
    };
    feed(events, metadata(emu::kSimRoot));
    feed(events, metadata({0x01, 0, 0, 0}));
    feed(events, metadata({0x21, 0, 0, 0}));
    feed(events, wearing(true));
    // The worker runs its packets in order: once it fired the last, it ran the others.
    ASSERT_TRUE(heard.waitFor(1));
    EXPECT_TRUE(heardSoFar().empty());
    EXPECT_EQ(events->unregCbDeviceEventsExt(&heard), DM_RESULT_SUCCESS);
    events->Release();

    // A headset behind this device, announced by its metadata, and its metadata again.
    wchar_t path[1024] = {};
    ASSERT_EQ(m_device->getUniquePath(path, 1024), DM_RESULT_SUCCESS);
    const std::wstring headsetPath = std::wstring(path) + L"16000";
    m_sim->connectHeadset(1);
    ASSERT_TRUE(eventually([&] { return !announced.paths().empty(); }));
    for (int i = 0; i < 2; ++i)
        m_sim->sendMetadata(1);
    IDevice* headset = nullptr;
    ASSERT_EQ(m_manager->getDevice(headsetPath.c_str(), &headset), DM_RESULT_SUCCESS);
    IDeviceEvents* headsetEvents = nullptr;
    ASSERT_EQ(headset->getDeviceEvents(&headsetEvents), DM_RESULT_SUCCESS);
    auto* headsetExt = dynamic_cast<IDeviceEventsExt*>(headsetEvents);
    ASSERT_NE(headsetExt, nullptr);
    ASSERT_EQ(headsetExt->regCbDeviceEventsExt(&heard), DM_RESULT_SUCCESS);
    m_sim->raiseEvent(kWearingEvent, {SimElement::boolean(true)}, 1);
    ASSERT_TRUE(heard.waitFor(2));
    EXPECT_EQ(heardSoFar(), std::vector<std::wstring>{headsetPath});
    EXPECT_EQ(headsetExt->unregCbDeviceEventsExt(&heard), DM_RESULT_SUCCESS);
    headset->Release();
    EXPECT_EQ(m_manager->unregisterCallback(&announced), DM_RESULT_SUCCESS);
}

TEST_F(Hid2EventsTest, SubscriptionResults)
{
    auto* events = new BaseDeviceEvents2(m_device);
    StateRecorder ext;
    MocRecorder moc;
    EXPECT_EQ(events->getQuery(), nullptr);
    EXPECT_EQ(events->regCbDeviceEventsExt(nullptr), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(events->regCbDeviceEventsExt(&ext), DM_RESULT_SUCCESS);
    EXPECT_EQ(events->regCbDeviceEventsExt(&ext), DM_RESULT_FAIL);
    EXPECT_EQ(events->unregCbDeviceEventsExt(&ext), DM_RESULT_SUCCESS);
    EXPECT_EQ(events->unregCbDeviceEventsExt(&ext), DM_RESULT_NOT_FOUND);
    EXPECT_EQ(events->regCbMOCEvents(&moc), DM_RESULT_SUCCESS);
    EXPECT_EQ(events->unregCbMOCEvents(&moc), DM_RESULT_SUCCESS);
    // This family has no display events.
    EXPECT_EQ(events->regCbMOCEventsExt(nullptr), DM_RESULT_FAIL);
    EXPECT_EQ(events->unregCbMOCEventsExt(nullptr), DM_RESULT_FAIL);
    EXPECT_EQ(events->getPacketReportId(), kPacket);
    events->Release();
}

}  // namespace
