// The HID-1.0 listener: its mapping of device events to the application's callbacks,
// its forwarding of commands, its throttled mute, and the whole path from a button on
// the simulated headset to an application's callback through the device manager.
#include <gtest/gtest.h>

#include "HID1.0/BaseHostCommand.h"
#include "events_test_support.h"
#include "hid1_test_support.h"

namespace {

using namespace evtest;
using Lines = std::vector<std::string>;

// The application: one line per callback, "<callback> <kind> <code>".
class AppCallback final : public IDeviceListenerCallback {
public:
    explicit AppCallback(LineLog& log) : m_log(log) {}
    void onHeadsetButtonPressed(const DeviceListenerEventArgs& a) override { add("headsetButton", a, a.headsetButton); }
    void onHeadsetStateChange(const DeviceListenerEventArgs& a) override { add("headsetState", a, a.headsetStateChange); }
    void onBaseButtonPressed(const DeviceListenerEventArgs& a) override { add("baseButton", a, a.baseButton); }
    void onBaseStateChange(const DeviceListenerEventArgs& a) override { add("baseState", a, a.baseStateChange); }
    void onATDStateChange(const DeviceListenerEventArgs& a) override { add("atd", a, a.atdStateChange); }

    std::wstring lastPath() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lastPath;
    }
    DeviceListenerEventArgs last() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_last;
    }

private:
    void add(const char* name, const DeviceListenerEventArgs& a, int32_t code)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_lastPath = a.devicePath;
            m_last = a;
        }
        m_log.add(str(name, a.kind, code));
    }

    LineLog& m_log;
    mutable std::mutex m_lock;
    std::wstring m_lastPath;
    DeviceListenerEventArgs m_last;
};

DeviceEventArgs buttonEvent(int32_t type, uint32_t value = 0)
{
    UsageValue usage;
    usage.usagePage = 0xFFA0;
    usage.value = value;
    return DeviceEventArgs(type, usage);
}

HeadsetStateEventArgs headsetState(int32_t state, int32_t proximity = 0)
{
    HeadsetStateEventArgs args(eHeadsetState(state), 0, L"");
    args.proximity = proximity;
    return args;
}

TEST(HidListener, DeviceEventsBecomeTheApplicationsRecords)
{
    SimDevice dev;   // not attached: the test plays the event source
    ASSERT_TRUE(dev.ok());
    LineLog log;
    AppCallback app(log);
    ASSERT_EQ(dev.listener->subscribe(&app), DM_RESULT_SUCCESS);
    KRVDeviceManager::BaseDeviceListener& l = *dev.listener;

    struct Case {
        const char* name;
        std::function<void()> event;
        Lines lines;
    };
    const Case cases[] = {
        {"button", [&] { l.onButtonPressed(buttonEvent(7)); }, {"headsetButton 1 7"}},
        {"unnamed button", [&] { l.onButtonPressed(buttonEvent(34)); }, {"headsetButton 1 34"}},
        {"talk", [&] { l.onTalkButtonPressed(buttonEvent(7)); }, {}},
        {"flash", [&] { l.onFlashButtonPressed(buttonEvent(3)); }, {}},
        {"smart", [&] { l.onSmartButtonPressed(buttonEvent(17)); }, {}},
        {"muted", [&] { l.onMuteStateChanged(buttonEvent(5, 1)); }, {"headsetState 2 5"}},
        {"unmuted", [&] { l.onMuteStateChanged(buttonEvent(5, 0)); }, {"headsetState 2 6"}},
        {"link up", [&] { l.onAudioStateChanged(buttonEvent(8, 1)); }, {"headsetState 2 1"}},
        {"link down", [&] { l.onAudioStateChanged(buttonEvent(8, 0)); }, {"headsetState 2 2"}},
        {"no audio state", [&] { l.onAudioStateChanged(buttonEvent(3)); }, {"headsetState 2 0"}},
        {"battery", [&] { l.onBatteryLevelChanged(BatteryLevelEventArgs(BATTERY_LEVEL_LOW)); }, {}},
        {"in range", [&] { l.onHeadsetStateChanged(headsetState(1)); }, {"headsetState 2 8"}},
        {"out of range", [&] { l.onHeadsetStateChanged(headsetState(2)); }, {"headsetState 2 9"}},
        {"docked", [&] { l.onHeadsetStateChanged(headsetState(3)); }, {"headsetState 2 10"}},
        {"undocked", [&] { l.onHeadsetStateChanged(headsetState(4)); }, {"headsetState 2 11"}},
        {"conference", [&] { l.onHeadsetStateChanged(headsetState(5)); }, {"headsetState 2 12"}},
        {"don", [&] { l.onHeadsetStateChanged(headsetState(6)); }, {"headsetState 2 13"}},
        {"doff", [&] { l.onHeadsetStateChanged(headsetState(7)); }, {"headsetState 2 14"}},
        {"power mode", [&] { l.onHeadsetStateChanged(headsetState(8)); }, {}},
        {"docked charging", [&] { l.onHeadsetStateChanged(headsetState(9)); }, {"headsetState 2 18"}},
        {"product name", [&] { l.onHeadsetStateChanged(headsetState(10)); }, {"headsetState 2 22"}},
        {"battery info", [&] { l.onHeadsetStateChanged(headsetState(11)); }, {"headsetState 2 7"}},
        {"serial number", [&] { l.onHeadsetStateChanged(headsetState(12)); }, {"headsetState 2 15"}},
        {"proximity unknown", [&] { l.onHeadsetStateChanged(headsetState(13, 0)); }, {"headsetState 2 19"}},
        {"near", [&] { l.onHeadsetStateChanged(headsetState(13, 1)); }, {"headsetState 2 16"}},
        {"far", [&] { l.onHeadsetStateChanged(headsetState(13, 2)); }, {"headsetState 2 17"}},
        {"proximity disabled", [&] { l.onHeadsetStateChanged(headsetState(13, 3)); }, {"headsetState 2 21"}},
        {"proximity enabled", [&] { l.onHeadsetStateChanged(headsetState(13, 4)); }, {"headsetState 2 20"}},
        {"other proximity", [&] { l.onHeadsetStateChanged(headsetState(13, 5)); }, {}},
        {"unnamed state 16", [&] { l.onHeadsetStateChanged(headsetState(16)); }, {}},
        {"unknown state", [&] { l.onHeadsetStateChanged(headsetState(0)); }, {}},
        {"mobile idle", [&] { l.onPresenceChanged(MobilePresenceEventArgs(0, "")); }, {"atd 6 0"}},
        {"mobile incoming", [&] { l.onPresenceChanged(MobilePresenceEventArgs(1, "")); }, {"atd 6 1"}},
        {"mobile outgoing", [&] { l.onPresenceChanged(MobilePresenceEventArgs(2, "")); }, {"atd 6 3"}},
        {"mobile on call", [&] { l.onPresenceChanged(MobilePresenceEventArgs(3, "")); }, {"atd 6 3"}},
        {"caller id", [&] { l.onPresenceChanged(MobilePresenceEventArgs(4, "123")); }, {"atd 6 7"}},
        {"other presence", [&] { l.onPresenceChanged(MobilePresenceEventArgs(9, "")); }, {"atd 6 -1"}},
    };
    for (const Case& c : cases) {
        log.clear();
        c.event();
        EXPECT_EQ(log.lines(), c.lines) << c.name;
    }

    // Base events: buttons, states, ATD states, and the types that fire nothing.
    struct BaseCase {
        int32_t type;
        std::string line;
    };
    const BaseCase bases[] = {
        {5, "baseButton 3 2"},  {6, "baseButton 3 1"},  {7, "baseButton 3 10"}, {8, "baseButton 3 5"},
        {9, "baseButton 3 4"},  {10, "baseButton 3 11"}, {20, "baseButton 3 8"}, {21, "baseButton 3 12"},
        {22, "baseButton 3 13"}, {23, "baseButton 3 7"}, {24, "baseButton 3 3"}, {25, "baseButton 3 6"},
        {26, "baseButton 3 14"}, {11, "baseState 4 1"},  {12, "baseState 4 2"},  {13, "baseState 4 3"},
        {14, "baseState 4 4"},  {15, "baseState 4 8"},  {16, "baseState 4 9"},  {19, "baseState 4 10"},
        {27, "baseState 4 11"}, {30, "baseState 4 12"}, {32, "baseState 4 16"}, {33, "baseState 4 17"},
        {17, "atd 6 4"},        {18, "atd 6 5"},        {31, "atd 6 6"},        {1, ""},
        {2, ""},                {3, ""},                {4, ""},                {28, ""},
    };
    for (const BaseCase& b : bases) {
        log.clear();
        l.onBaseEventReceived(BaseEventArgs(eBaseEventType(b.type)));
        EXPECT_EQ(log.lines(), b.line.empty() ? Lines{} : Lines{b.line}) << b.type;
    }

    // Every record carries the device's path and the codes it does not use cleared.
    l.onButtonPressed(buttonEvent(7));
    const DeviceListenerEventArgs record = app.last();
    EXPECT_EQ(record.atdStateChange, -1);
    EXPECT_EQ(record.headsetStateChange, 0);
    wchar_t path[256] = {};
    ASSERT_EQ(dev.device->getUniquePath(path, 256), DM_RESULT_SUCCESS);
    EXPECT_EQ(app.lastPath(), std::wstring(path));

    EXPECT_EQ(dev.listener->subscribe(&app), DM_RESULT_FAIL);
    EXPECT_EQ(dev.listener->subscribe(nullptr), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(dev.listener->cancel_subscription(&app), DM_RESULT_SUCCESS);
    EXPECT_EQ(dev.listener->cancel_subscription(&app), DM_RESULT_NOT_FOUND);
    log.clear();
    l.onButtonPressed(buttonEvent(7));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(dev.listener->cancel_all_subscriptions(), DM_RESULT_SUCCESS);
}

TEST(HidListener, CommandsGoToTheFacetThatServesThemOrAreNotSupported)
{
    emu::SimHid1Options withoutLinkState;
    withoutLinkState.drop(emu::Hid1Kind::Feature, 0xA5);
    SimDevice dev;
    SimDevice bare(withoutLinkState);
    ASSERT_TRUE(dev.ok() && bare.ok());
    IDeviceListener* listener = dev.listener;

    eAudioLinkState link = AUDIO_LINK_STATE_IDLE;
    EXPECT_EQ(listener->getAudioLinkState(link), DM_RESULT_SUCCESS);
    EXPECT_EQ(link, AUDIO_LINK_STATE_PENDING);
    EXPECT_EQ(static_cast<IDeviceListener*>(bare.listener)->getAudioLinkState(link), DM_RESULT_NOT_SUPPORTED);

    // The fake command object has neither settings nor a VoIP call facet.
    bool enabled = false;
    eLineType line = LINE_TYPE_PSTN;
    EXPECT_EQ(listener->getPivantrel(enabled), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(listener->setDefaultLine(LINE_TYPE_VOIP), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(listener->setDefaultLine(eLineType(3)), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(listener->getDefaultLine(line), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(listener->inCall(true), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(listener->hold(LINE_TYPE_VOIP, true), DM_RESULT_NOT_SUPPORTED);   // the fake's own answer
    EXPECT_EQ(listener->ring(true), DM_RESULT_NOT_SUPPORTED);

    // Mute: the first change goes to the device at once, the next one waits.
    bool muted = true;
    EXPECT_EQ(listener->getMute(muted), DM_RESULT_SUCCESS);
    EXPECT_FALSE(muted);
    EXPECT_EQ(listener->setMute(false), DM_RESULT_SUCCESS);
    EXPECT_TRUE(dev.command->setMuteCalls().empty());
    EXPECT_EQ(listener->setMute(true), DM_RESULT_SUCCESS);
    EXPECT_EQ(dev.command->setMuteCalls(), std::vector<bool>{true});
    EXPECT_EQ(listener->setMute(false), DM_RESULT_SUCCESS);
    EXPECT_EQ(dev.command->setMuteCalls(), std::vector<bool>{true});
    dev.command->muteResult = DM_RESULT_BUSY;
    EXPECT_EQ(listener->setMute(true), DM_RESULT_BUSY);

    // Queries: the listener itself, and no facet of the other family.
    IDeviceListenerQuery* query = listener->getQuery();
    ASSERT_NE(query, nullptr);
    IDeviceListener* self = nullptr;
    EXPECT_TRUE(query->query(&self));
    EXPECT_EQ(self, listener);
    IKestruneListener* kestrune = reinterpret_cast<IKestruneListener*>(1);
    EXPECT_FALSE(query->query(&kestrune));
    EXPECT_EQ(kestrune, nullptr);
}   // released with a change deferred: the timer is cancelled and joined

TEST(HidListener, DeferredMuteReachesTheDeviceAtTheEndOfALoweredInterval)
{
    KRVDeviceManager::MuteThrottle::Options quick;
    quick.intervalMs = 20;
    SimDevice dev(emu::SimHid1Options(), quick);
    ASSERT_TRUE(dev.ok());
    EXPECT_EQ(dev.listener->setMute(true), DM_RESULT_SUCCESS);
    EXPECT_EQ(dev.listener->setMute(false), DM_RESULT_SUCCESS);
    EXPECT_TRUE(dmtest::eventually([&] { return dev.command->setMuteCalls().size() == 2; }, 5s));
    EXPECT_EQ(dev.command->setMuteCalls(), (std::vector<bool>{true, false}));
}

// The whole path, with the library's own command object: the device manager builds the
// family, the simulated headset sends its reports, the application hears them.
TEST(HidListenerEndToEnd, ButtonsAndStatesReachTheApplicationThroughTheManager)
{
    // Declared before the device, which may call them until it goes.
    LineLog log;
    AppCallback app(log);
    LineLog eventLog;
    EventRecorder recorder(eventLog);
    hid1test::OpenedSim opened;
    ASSERT_TRUE(opened.open());
    IDeviceListener* listener = nullptr;
    ASSERT_EQ(opened.device->getDeviceListener(&listener), DM_RESULT_SUCCESS);
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(listener->subscribe(&app), DM_RESULT_SUCCESS);
    IDeviceEvents* events = nullptr;
    ASSERT_EQ(opened.device->getDeviceEvents(&events), DM_RESULT_SUCCESS);
    ASSERT_TRUE(recorder.subscribeTo(events));
    emu::SimHid1& sim = opened.sim;

    ASSERT_TRUE(sim.pushButtons({0xB7}));
    ASSERT_TRUE(log.waitFor("headsetButton 1 7"));
    EXPECT_EQ(app.lastPath(), sim.path());

    sim.setFeatureButton(0xB5, true);   // the device reports itself muted
    const struct {
        std::set<uint16_t> pressed;
        std::string line;
    } steps[] = {
        {{}, ""},
        {{0x61}, "baseButton 3 2"},
        {{}, ""},
        {{0xD3}, "baseState 4 1"},
        {{}, "baseState 4 2"},
        {{0xD1}, "atd 6 4"},
        {{}, "atd 6 5"},
        {{0x82}, "headsetState 2 8"},
        {{}, "headsetState 2 9"},
        {{0xB5}, "headsetState 2 5"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(sim.pushButtons(step.pressed));
        if (!step.line.empty()) {
            EXPECT_TRUE(log.waitFor(step.line)) << step.line;
        }
    }

    // Facts the family's own command object keeps or reads.
    sim.setFeatureButton(0x18, true);
    ASSERT_TRUE(sim.pushButtons({0x8A}));
    EXPECT_TRUE(eventLog.waitFor("mocState 4 1"));
    ASSERT_TRUE(sim.pushButtons({}));
    EXPECT_TRUE(eventLog.waitFor("mocState 4 1", 2));

    ASSERT_TRUE(sim.pushSerialNumber(false));
    EXPECT_TRUE(eventLog.waitFor("base 30"));
    auto* ext = dynamic_cast<IHostCommandExt*>(opened.command);
    ASSERT_NE(ext, nullptr);
    uint8_t serial[16] = {};
    EXPECT_EQ(ext->getSerialNumber(DEVICE_TYPE_BASE, serial, 16), DM_RESULT_SUCCESS);
    EXPECT_EQ(serial[0], 0xB0);
    EXPECT_EQ(serial[15], 0xBF);

    ASSERT_TRUE(sim.pushPipe(95, {'5', '5', '5', 0, 0, 0}));
    EXPECT_TRUE(eventLog.waitFor("presence 4 '555'"));
    EXPECT_TRUE(log.waitFor("atd 6 7"));
    EXPECT_EQ(listener->cancel_subscription(&app), DM_RESULT_SUCCESS);
}

}  // namespace
