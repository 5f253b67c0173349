// The general settings and phone lines of the packet session against the simulated
// HID-2.0 headset: each value convention and request shape once through a table of
// settings that use it (bytes on the wire, value read back, presets kept when the
// request fails, values refused before sending), both generations of per-line ids,
// and that every id the settings use passes the metadata filter.
#include "DeviceManager/IDeviceManager.h"
#include "emu/SimHid2.h"
#include "emu/SimTables.h"
#include "emu/Testbed.h"
#include "hid2/BaseHostCommand2.h"
#include "packet/QVCodecTables.h"
#include "packet/QVDeviceSettings.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using emu::SimElement;
using emu::SimElements;
using emu::SimFault;
using emu::SimFaultSpec;
using emu::SimKind;
using emu::SimType;

const QVConnectedDevicePtr kRoot;   // an empty handle: the attached device

QVSessionTimeouts fastTimeouts()
{
    QVSessionTimeouts t;
    t.version = 2000ms;
    t.metadata = 2000ms;
    t.response = 2000ms;
    return t;
}

class QVSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!emu::Testbed::preloaded())
            GTEST_SKIP() << "needs the umockdev preload";
        QVDeviceSettings::setDefaultTimeouts(fastTimeouts());
    }

    void TearDown() override
    {
        if (m_device)
            m_device->Release();
        if (m_manager)
            m_manager->Release();
        m_device = nullptr;
        m_manager = nullptr;
        m_sim.reset();
        QVDeviceSettings::setDefaultTimeouts(QVSessionTimeouts());
    }

    QVDeviceSettings& attach(const emu::SimHid2Spec& spec = {})
    {
        m_sim.reset(new emu::SimHid2(spec));
        EXPECT_EQ(getDeviceManagerInstance(&m_manager), DM_RESULT_SUCCESS);
        const std::string path = m_sim->device().hidrawSyspath();
        const std::wstring widePath(path.begin(), path.end());
        EXPECT_EQ(m_manager->getDevice(widePath.c_str(), &m_device), DM_RESULT_SUCCESS);
        if (m_device == nullptr)
            throw std::runtime_error("no device");
        IHostCommand* command = nullptr;
        m_device->getHostCommand(&command);
        auto* hid2 = dynamic_cast<KRVDeviceManager::BaseHostCommand2*>(command);
        if (hid2 == nullptr)
            throw std::runtime_error("not a HID-2.0 host command");
        return hid2->getQVSettings();
    }

    emu::SimHid2& sim() { return *m_sim; }

    // The one request with this id, as the device received it.
    emu::SimRequest only(SimKind kind, uint16_t id, unsigned port = 0)
    {
        const auto seen = sim().requests(kind, id, port);
        EXPECT_EQ(seen.size(), 1u) << "requests of 0x" << std::hex << id;
        return seen.empty() ? emu::SimRequest{} : seen.front();
    }

    std::unique_ptr<emu::SimHid2> m_sim;
    IDeviceManager* m_manager = nullptr;
    IDevice* m_device = nullptr;
};

IHostCommand* hostCommandOf(IDevice* device)
{
    IHostCommand* command = nullptr;
    device->getHostCommand(&command);
    return command;
}

// Runs a getter on a caller value that starts at `start`; answers the result and the
// value afterwards.
struct Outcome {
    DMResult result;
    int64_t value;
};
using Getter = std::function<Outcome(QVDeviceSettings&, int64_t start)>;

template <typename T, typename Op>
Getter getter(Op op)
{
    return [op](QVDeviceSettings& s, int64_t start) {
        T value = static_cast<T>(start);
        const DMResult result = op(s, value);
        return Outcome{result, static_cast<int64_t>(value)};
    };
}

// ---- value conventions: reading -------------------------------------------------------

TEST_F(QVSettingsTest, GettersConvertTheReplyByTheirConvention)
{
    QVDeviceSettings& s = attach();
    struct Case {
        const char* name;
        uint16_t id;
        SimElements reply;
        Getter get;
        int64_t start;
        DMResult result;
        int64_t value;
    };
    const auto antiStartle = getter<bool>([](QVDeviceSettings& q, bool& v) { return q.getAntiStartleEnabled(v); });
    const auto volumeTone = getter<eVolumeTone>([](QVDeviceSettings& q, eVolumeTone& v) { return q.getVolumeToneX(v, kRoot); });
    const auto autoPause = getter<eSensorControl>([](QVDeviceSettings& q, eSensorControl& v) { return q.getAutoPauseX(v, kRoot); });
    const auto orientation = getter<eVolumeControlOrientation>(
        [](QVDeviceSettings& q, eVolumeControlOrientation& v) { return q.getVolumeControlOrientation(v); });
    const auto oli = getter<bool>([](QVDeviceSettings& q, bool& v) { return q.getOLIEnableX(v, kRoot); });
    const auto range = getter<bool>([](QVDeviceSettings& q, bool& v) { return q.getExtendedRangeModeEnabledX(v, kRoot); });
    const auto sidetone = getter<eSidetoneVolumeLevel>(
        [](QVDeviceSettings& q, eSidetoneVolumeLevel& v) { return q.getSidetoneVolumeX(v, kRoot); });
    const auto anc = getter<int32_t>([](QVDeviceSettings& q, int32_t& v) { return q.getANCTimeoutX(v, kRoot); });
    const auto twaPeriod = getter<uint32_t>([](QVDeviceSettings& q, uint32_t& v) { return q.getAALTWAReportingTimePeriodX(v, kRoot); });
    const auto password = getter<bool>([](QVDeviceSettings& q, bool& v) { return q.isPasswordProtected(v); });
    const auto threshold = getter<int16_t>([](QVDeviceSettings& q, int16_t& v) {
        uint16_t second = 0;
        return q.getAALAcousticIncidentReportingThresholdsX(v, second, kRoot);
    });
    const auto twa = getter<eTWAPeriod>([](QVDeviceSettings& q, eTWAPeriod& v) { return q.getTWAPeriodX(v, kRoot); });

    const Case cases[] = {
        {"flag", 0x0F0A, {SimElement::boolean(true)}, antiStartle, 0, DM_RESULT_SUCCESS, 1},
        {"enumeration in range", 0x0403, {SimElement::u8(2)}, volumeTone, 1, DM_RESULT_SUCCESS, 2},
        {"enumeration below its range", 0x0403, {SimElement::u8(0)}, volumeTone, 1, DM_RESULT_FAIL, 1},
        {"enumeration one above its maximum", 0x0F10, {SimElement::u8(5)}, twa, 2, DM_RESULT_FAIL, 2},
        {"sensor control off", 0x020A, {SimElement::boolean(false)}, autoPause, 0, DM_RESULT_SUCCESS, 2},
        {"sensor control on", 0x020A, {SimElement::boolean(true)}, autoPause, 0, DM_RESULT_SUCCESS, 3},
        {"orientation 0 is right", 0x0F2E, {SimElement::u8(0)}, orientation, 4, DM_RESULT_SUCCESS, 1},
        {"orientation 1 is left", 0x0F2E, {SimElement::u8(1)}, orientation, 4, DM_RESULT_SUCCESS, 2},
        {"orientation byte 5 is unknown", 0x0F2E, {SimElement::u8(5)}, orientation, 4, DM_RESULT_SUCCESS, 0},
        {"one-or-zero 1", 0x0409, {SimElement::u8(1)}, oli, 0, DM_RESULT_SUCCESS, 1},
        {"one-or-zero 2 is off", 0x0409, {SimElement::u8(2)}, oli, 1, DM_RESULT_SUCCESS, 0},
        {"on-or-off 1", 0x0F3A, {SimElement::u8(1)}, range, 0, DM_RESULT_SUCCESS, 1},
        {"on-or-off 2", 0x0F3A, {SimElement::u8(2)}, range, 1, DM_RESULT_SUCCESS, 0},
        {"on-or-off 3 fails", 0x0F3A, {SimElement::u8(3)}, range, 1, DM_RESULT_FAIL, 0},
        {"level of three", 0x0410, {SimElement::u8(1)}, sidetone, 2, DM_RESULT_SUCCESS, 1},
        {"level above 2 leaves the value", 0x0410, {SimElement::u8(3)}, sidetone, 2, DM_RESULT_SUCCESS, 2},
        {"hours from 240 minutes", 0x040F, {SimElement::u8(240)}, anc, 9, DM_RESULT_SUCCESS, 4},
        {"hours from 60 minutes read 0", 0x040F, {SimElement::u8(60)}, anc, 9, DM_RESULT_SUCCESS, 0},
        {"as is, 32 bits", 0x0F09, {SimElement::u32(0x12345678)}, twaPeriod, 0, DM_RESULT_SUCCESS, 0x12345678},
        {"password byte 2 reads true", 0x0F18, {SimElement::u8(2)}, password, 0, DM_RESULT_SUCCESS, 1},
        {"threshold -2560", 0x0F03, {SimElement::i16(-2560), SimElement::u16(300)}, threshold, 0, DM_RESULT_SUCCESS, -10},
        {"threshold 384", 0x0F03, {SimElement::i16(384), SimElement::u16(0)}, threshold, 0, DM_RESULT_SUCCESS, 1},
        {"threshold -384 toward zero", 0x0F03, {SimElement::i16(-384), SimElement::u16(0)}, threshold, 0, DM_RESULT_SUCCESS, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim().setSetting(c.id, c.reply);
        sim().clearRequests();
        const Outcome got = c.get(s, c.start);
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.value, c.value);
        const auto request = only(SimKind::Setting, c.id);
        EXPECT_TRUE(request.args.empty());
        EXPECT_EQ(request.address, emu::kSimRoot);
    }
}

TEST_F(QVSettingsTest, MuteAlertStopsAtTheFirstValueOutOfRange)
{
    QVDeviceSettings& s = attach();
    struct Case {
        uint8_t first, second;
        DMResult result;
        int32_t mode, kind;
    };
    const Case cases[] = {{1, 2, DM_RESULT_SUCCESS, 1, 2}, {3, 0, DM_RESULT_FAIL, 7, 7}, {2, 3, DM_RESULT_FAIL, 2, 7}};
    for (const Case& c : cases) {
        sim().setSetting(0x040A, {SimElement::u8(c.first), SimElement::u8(c.second)});
        auto mode = static_cast<muteAlertMode>(7);
        auto kind = static_cast<muteAlertKind>(7);
        EXPECT_EQ(s.getMuteAlertX(mode, kind, kRoot), c.result);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST_F(QVSettingsTest, AFailedGetterKeepsOnlyItsPreset)
{
    QVDeviceSettings& s = attach();
    struct Case {
        const char* name;
        uint16_t id;
        Getter get;
        int64_t start, after;
    };
    const Case cases[] = {
        {"anti-startle presets false", 0x0F0A,
         getter<bool>([](QVDeviceSettings& q, bool& v) { return q.getAntiStartleEnabled(v); }), 1, 0},
        {"G616 presets false", 0x0F0C, getter<bool>([](QVDeviceSettings& q, bool& v) { return q.getG616EnabledX(v, kRoot); }), 1, 0},
        {"extended range presets false", 0x0F3A,
         getter<bool>([](QVDeviceSettings& q, bool& v) { return q.getExtendedRangeModeEnabledX(v, kRoot); }), 1, 0},
        {"orientation presets unknown", 0x0F2E,
         getter<eVolumeControlOrientation>(
             [](QVDeviceSettings& q, eVolumeControlOrientation& v) { return q.getVolumeControlOrientation(v); }),
         2, 0},
        {"ANC presets 0", 0x040F, getter<int32_t>([](QVDeviceSettings& q, int32_t& v) { return q.getANCTimeoutX(v, kRoot); }), 4, 0},
        {"auto pause presets undefined", 0x020A,
         getter<eSensorControl>([](QVDeviceSettings& q, eSensorControl& v) { return q.getAutoPauseX(v, kRoot); }), 3, 1},
        {"lock hookswitch presets disabled", 0x0212,
         getter<eSensorControl>([](QVDeviceSettings& q, eSensorControl& v) { return q.getLockHookswitchX(v, kRoot); }), 3, 2},
        {"power mode has no preset", 0x0F2A,
         getter<ePowerLevel>([](QVDeviceSettings& q, ePowerLevel& v) { return q.getPowerMode(v); }), 1, 1},
        {"sidetone has no preset", 0x0410,
         getter<eSidetoneVolumeLevel>([](QVDeviceSettings& q, eSidetoneVolumeLevel& v) { return q.getSidetoneVolumeX(v, kRoot); }),
         2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim().fault(SimKind::Setting, c.id, SimFaultSpec{SimFault::Exception});
        const Outcome got = c.get(s, c.start);
        EXPECT_EQ(got.result, DM_RESULT_FAIL);
        EXPECT_EQ(got.value, c.after);
    }
}

// ---- value conventions: sending -------------------------------------------------------

TEST_F(QVSettingsTest, CommandsPutTheirValuesOnTheWire)
{
    QVDeviceSettings& s = attach();
    struct Case {
        const char* name;
        uint16_t id;
        std::function<DMResult(QVDeviceSettings&)> set;
        emu::SimTypes types;
        SimElements sent;
    };
    const std::vector<uint16_t> twoWords = {0x0102, 0xBEEF};
    const Case cases[] = {
        {"flag", 0x0A08, [](QVDeviceSettings& q) { return q.setVRCallRejectAnswer(true); }, {SimType::Bool}, {SimElement::boolean(true)}},
        {"sensor control enabled", 0x0A2E, [](QVDeviceSettings& q) { return q.setVoicePromptX(SENSOR_CONTROL_ENABLED, kRoot); },
         {SimType::Bool}, {SimElement::boolean(true)}},
        {"sensor control undefined", 0x0A2E, [](QVDeviceSettings& q) { return q.setVoicePromptX(SENSOR_CONTROL_UNDEFINED, kRoot); },
         {SimType::Bool}, {SimElement::boolean(false)}},
        {"sensor control not connected", 0x0208,
         [](QVDeviceSettings& q) { return q.setAutoPauseX(SENSOR_CONTROL_HEADSET_NOT_CONNECTED, kRoot); }, {SimType::Bool},
         {SimElement::boolean(false)}},
        {"enumeration", 0x0F2A, [](QVDeviceSettings& q) { return q.setPowerMode(static_cast<ePowerLevel>(2)); }, {SimType::U8},
         {SimElement::u8(2)}},
        {"orientation right", 0x0F2E,
         [](QVDeviceSettings& q) { return q.setVolumeControlOrientation(VOLUME_CONTROL_ORIENTATION_RIGHT); }, {SimType::U8},
         {SimElement::u8(0)}},
        {"orientation left-right", 0x0F2E,
         [](QVDeviceSettings& q) { return q.setVolumeControlOrientation(VOLUME_CONTROL_ORIENTATION_LEFTRIGHT); }, {SimType::U8},
         {SimElement::u8(1)}},
        {"one-or-zero", 0x0409, [](QVDeviceSettings& q) { return q.setOLIEnableX(true, kRoot); }, {SimType::U8}, {SimElement::u8(1)}},
        {"on-or-off off", 0x0F3A, [](QVDeviceSettings& q) { return q.setExtendedRangeModeEnabledX(false, kRoot); }, {SimType::U8},
         {SimElement::u8(2)}},
        {"level of three as a signed byte", 0x0410,
         [](QVDeviceSettings& q) { return q.setSidetoneVolumeX(SIDETONE_VOLUME_LEVEL_HIGH, kRoot); }, {SimType::U8}, {SimElement::u8(2)}},
        {"hours as minutes", 0x040F, [](QVDeviceSettings& q) { return q.setANCTimeoutX(2, kRoot); }, {SimType::U8}, {SimElement::u8(120)}},
        {"as is, 16 bits", 0x0F52, [](QVDeviceSettings& q) { return q.setPortablePartLinkQualityPeriodX(0xABCD, kRoot); },
         {SimType::U16}, {SimElement::u16(0xABCD)}},
        {"threshold scaled by 256", 0x0F03,
         [](QVDeviceSettings& q) { return q.setAALAcousticIncidentReportingThresholdsX(-10, 300, kRoot); },
         {SimType::I16, SimType::U16}, {SimElement::i16(-2560), SimElement::u16(300)}},
        {"speaker volume after its flag", 0x0808, [](QVDeviceSettings& q) { return q.setSpeakerVolume(true, 0x1234); },
         {SimType::Bool, SimType::U16}, {SimElement::boolean(true), SimElement::u16(0x1234)}},
        {"mute alert, two bytes", 0x040A,
         [](QVDeviceSettings& q) { return q.setMuteAlertX(static_cast<muteAlertMode>(1), static_cast<muteAlertKind>(2), kRoot); },
         {SimType::U8, SimType::U8}, {SimElement::u8(1), SimElement::u8(2)}},
        {"word array", 0x0F12, [&](QVDeviceSettings& q) { return q.setFeatureLockX(twoWords.data(), 2, kRoot); },
         {SimType::Words}, {SimElement::wordArray(twoWords)}},
        {"word array of the first count", 0x0F12, [&](QVDeviceSettings& q) { return q.setFeatureLockX(twoWords.data(), 1, kRoot); },
         {SimType::Words}, {SimElement::wordArray({0x0102})}},
        {"no buffer sends an empty array", 0x0F12, [](QVDeviceSettings& q) { return q.setFeatureLockX(nullptr, 3, kRoot); },
         {SimType::Words}, {SimElement::wordArray({})}},
        {"a negative count sends an empty array", 0x0F12,
         [&](QVDeviceSettings& q) { return q.setFeatureLockX(twoWords.data(), -1, kRoot); }, {SimType::Words},
         {SimElement::wordArray({})}},
        {"id alone", 0x0A3A, [](QVDeviceSettings& q) { return q.clearTombstone(); }, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim().clearRequests();
        EXPECT_EQ(c.set(s), DM_RESULT_SUCCESS);
        const auto request = only(SimKind::Command, c.id);
        EXPECT_EQ(request.address, emu::kSimRoot);
        const auto args = request.argsAs(c.types);
        ASSERT_TRUE(args.has_value());
        EXPECT_EQ(*args, c.sent);
    }
}

TEST_F(QVSettingsTest, ValuesThatCannotTravelAreRefusedAndNothingIsSent)
{
    QVDeviceSettings& s = attach();
    struct Case {
        const char* name;
        std::function<DMResult(QVDeviceSettings&)> set;
        DMResult result;
    };
    const Case cases[] = {
        {"unknown orientation",
         [](QVDeviceSettings& q) { return q.setVolumeControlOrientation(VOLUME_CONTROL_ORIENTATION_UNKNOWN); },
         DM_RESULT_ILLEGAL_ARGUMENT},
        {"5 hours", [](QVDeviceSettings& q) { return q.setANCTimeoutX(5, kRoot); }, DM_RESULT_ILLEGAL_ARGUMENT},
        {"-1 hours", [](QVDeviceSettings& q) { return q.setANCTimeoutX(-1, kRoot); }, DM_RESULT_ILLEGAL_ARGUMENT},
        {"threshold 128", [](QVDeviceSettings& q) { return q.setAALAcousticIncidentReportingThresholdsX(128, 0, kRoot); },
         DM_RESULT_ILLEGAL_ARGUMENT},
        {"threshold -129", [](QVDeviceSettings& q) { return q.setAALAcousticIncidentReportingThresholdsX(-129, 0, kRoot); },
         DM_RESULT_ILLEGAL_ARGUMENT},
        {"level past a signed byte",
         [](QVDeviceSettings& q) { return q.setActiveCallAudioOnDoffX(300, kRoot); }, DM_RESULT_ILLEGAL_ARGUMENT},
        {"unknown TWA period", [](QVDeviceSettings& q) { return q.setTWAPeriodX(TWA_PERIOD_UNKNOWN, kRoot); }, DM_RESULT_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim().clearRequests();
        EXPECT_EQ(c.set(s), c.result);
        sim().flush();
        EXPECT_TRUE(sim().requests().empty());
    }
    // The edges still travel.
    EXPECT_EQ(s.setAALAcousticIncidentReportingThresholdsX(-128, 0, kRoot), DM_RESULT_SUCCESS);
    EXPECT_EQ(s.setANCTimeoutX(4, kRoot), DM_RESULT_SUCCESS);
}

TEST_F(QVSettingsTest, OperationsThatSendNothing)
{
    QVDeviceSettings& s = attach();
    sim().clearRequests();
    bool on = true;
    EXPECT_EQ(s.getDECTMode(on), DM_RESULT_NOT_SUPPORTED);
    EXPECT_TRUE(on);
    EXPECT_EQ(s.setAutoReject(true), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(s.Add(1), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(s.Remove(1), DM_RESULT_NOT_SUPPORTED);
    sim().flush();
    EXPECT_TRUE(sim().requests().empty());

    // Without a device there is no host command to hand data to.
    QVDeviceSettings detached(nullptr, {});
    const uint8_t bytes[] = {1, 2};
    EXPECT_EQ(detached.setData(1, bytes, 2), DM_RESULT_FAIL);
}

// ---- request shapes -------------------------------------------------------------------

TEST_F(QVSettingsTest, ShapesAddressTheirDevice)
{
    QVDeviceSettings& s = attach(emu::SimHid2Spec::base());
    // Unannounced: an announced headset is a device of its own, with its own session.
    sim().serveHeadset(1);
    sim().setSetting(0x0F0E, {SimElement::u8(1)});      // audio limit of the base
    sim().setSetting(0x0F0E, {SimElement::u8(2)}, 1);   // and of the headset
    auto address = boost::make_shared<QVType1Address>();
    address->setAddressBytes({0x10, 0, 0, 0});
    QVMetadata metadata;
    metadata.settings = {0x0F0E};
    metadata.commands = {0x0F0E};
    const auto headset = boost::make_shared<QVConnectedDeviceData>(address, metadata);

    eAudioLimit limit = static_cast<eAudioLimit>(0);
    EXPECT_EQ(s.getAudioLimitX(limit, kRoot), DM_RESULT_SUCCESS);
    EXPECT_EQ(limit, 1);
    EXPECT_EQ(s.getAudioLimitX(limit, headset), DM_RESULT_SUCCESS);
    EXPECT_EQ(limit, 2);
    EXPECT_EQ(s.setAudioLimitX(static_cast<eAudioLimit>(0), headset), DM_RESULT_SUCCESS);
    EXPECT_EQ(sim().requests(SimKind::Setting, 0x0F0E, 0u).size(), 1u);
    EXPECT_EQ(sim().requests(SimKind::Setting, 0x0F0E, 1u).size(), 1u);
    EXPECT_EQ(sim().requests(SimKind::Command, 0x0F0E, 1u).size(), 1u);

    // The handle's metadata decides: an id it lacks goes nowhere.
    sim().clearRequests();
    bool enabled = true;
    EXPECT_EQ(s.getG616EnabledX(enabled, headset), DM_RESULT_NOT_SUPPORTED);
    EXPECT_FALSE(enabled);   // its preset is stored once the guard has passed
    EXPECT_EQ(s.setG616EnabledX(true, headset), DM_RESULT_NOT_SUPPORTED);
    sim().flush();
    EXPECT_TRUE(sim().requests().empty());
}

// A connected headset's own session, as the manager builds it behind its base: every
// operation addresses the headset, whether it is a plain form or an X form with an
// empty handle or one naming another device. The base hears nothing and keeps its values.
// The tuning command alone is the root device's: it goes to the base.
TEST_F(QVSettingsTest, AConnectedDevicesOwnSessionAddressesItsOwnDevice)
{
    attach(emu::SimHid2Spec::base());
    constexpr uint16_t kAntiStartle = 0x0F0A, kDefaultLine = 0x0F08, kAudioLimit = 0x0F0E, kTuning = 0x0301;
    sim().connectHeadset(1);
    sim().onRequest(SimKind::Command, kTuning,
                    [](const emu::SimRequest&) { return emu::SimReply::success({SimElement::byteArray({5, 0, 42})}); }, 1);
    for (unsigned port : {0u, 1u}) {
        sim().setSetting(kAntiStartle, {SimElement::boolean(port == 1)}, port);
        sim().setSetting(kDefaultLine, {SimElement::u8(port == 1 ? 2 : 1)}, port);
        sim().setSetting(kAudioLimit, {SimElement::u8(port == 1 ? 2 : 1)}, port);
    }
    const std::string basePath = sim().device().hidrawSyspath();
    const std::wstring headsetPath = std::wstring(basePath.begin(), basePath.end()) + L"16000";
    IDevice* headset = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (m_manager->getDevice(headsetPath.c_str(), &headset) != DM_RESULT_SUCCESS &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_NE(headset, nullptr);
    IHostCommand* command = nullptr;
    ASSERT_EQ(headset->getHostCommand(&command), DM_RESULT_SUCCESS);
    auto* hid2 = dynamic_cast<KRVDeviceManager::BaseHostCommand2*>(command);
    ASSERT_NE(hid2, nullptr);
    QVDeviceSettings& own = hid2->getQVSettings();
    while (!own.isMetadataReceived() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(own.isMetadataReceived());

    auto address = boost::make_shared<QVType1Address>();
    address->setAddressBytes({0x20, 0, 0, 0});
    const auto another = boost::make_shared<QVConnectedDeviceData>(address, QVMetadata());
    struct Case {
        const char* name;
        std::function<DMResult(int64_t&)> run;
        SimKind kind;
        uint16_t id;
        int64_t headsetValue;   // what a getter reads from the headset
    };
    const Case cases[] = {
        {"plain getter", [&](int64_t& v) { bool b = false; const DMResult r = own.getAntiStartleEnabled(b); v = b; return r; },
         SimKind::Setting, kAntiStartle, 1},
        {"plain command", [&](int64_t&) { return own.setAntiStartleEnabled(false); }, SimKind::Command, kAntiStartle, 0},
        {"phone line getter", [&](int64_t& v) { eLineType l = LINE_TYPE_PSTN; const DMResult r = own.getPhoneLine(l); v = l; return r; },
         SimKind::Setting, kDefaultLine, 2},
        {"phone line command", [&](int64_t&) { return own.setPhoneLine(LINE_TYPE_VOIP); }, SimKind::Command, kDefaultLine, 0},
        {"X getter, empty handle", [&](int64_t& v) { eAudioLimit l{}; const DMResult r = own.getAudioLimitX(l, kRoot); v = l; return r; },
         SimKind::Setting, kAudioLimit, 2},
        {"X getter, another device's handle",
         [&](int64_t& v) { eAudioLimit l{}; const DMResult r = own.getAudioLimitX(l, another); v = l; return r; },
         SimKind::Setting, kAudioLimit, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim().clearRequests();
        int64_t value = -1;
        EXPECT_EQ(c.run(value), DM_RESULT_SUCCESS);
        if (c.kind == SimKind::Setting) {
            EXPECT_EQ(value, c.headsetValue);
        }
        EXPECT_EQ(sim().requests(c.kind, c.id, 1u).size(), 1u);
        EXPECT_TRUE(sim().requests(c.kind, c.id, 0u).empty());
    }
    sim().clearRequests();
    sim().onRequest(SimKind::Command, kTuning,
                    [](const emu::SimRequest&) { return emu::SimReply::success({SimElement::byteArray({5, 0, 7})}); });
    const uint8_t data[] = {5, 0};
    uint8_t reply[8] = {};
    uint32_t replyLength = sizeof(reply);
    EXPECT_EQ(own.setDspTuningCommand(data, sizeof(data), reply, &replyLength, 2000), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::vector<uint8_t>(reply, reply + replyLength), (std::vector<uint8_t>{5, 0, 7}));
    EXPECT_EQ(sim().requests(SimKind::Command, kTuning, 0u).size(), 1u);
    EXPECT_TRUE(sim().requests(SimKind::Command, kTuning, 1u).empty());
    headset->Release();

    // The base still holds its own values.
    bool antiStartle = true;
    EXPECT_EQ(dynamic_cast<KRVDeviceManager::BaseHostCommand2*>(hostCommandOf(m_device))
                  ->getQVSettings()
                  .getAntiStartleEnabled(antiStartle),
              DM_RESULT_SUCCESS);
    EXPECT_FALSE(antiStartle);
}

TEST_F(QVSettingsTest, WordArraysIntoACallerBuffer)
{
    QVDeviceSettings& s = attach();
    sim().setSetting(0x0F12, {SimElement::wordArray({7, 8, 9})});
    struct Case {
        const char* name;
        bool buffer;
        uint32_t capacity;
        DMResult result;
        uint32_t count;
    };
    const Case cases[] = {
        {"exact fit", true, 3, DM_RESULT_SUCCESS, 3},
        {"room to spare", true, 10, DM_RESULT_SUCCESS, 3},
        {"one short", true, 2, DM_RESULT_BUFFER_TOO_SMALL, 2},
        {"no buffer", false, 10, DM_RESULT_BUFFER_TOO_SMALL, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> buffer(10, 0);
        uint32_t count = c.capacity;
        EXPECT_EQ(s.getFeatureLockX(c.buffer ? buffer.data() : nullptr, &count, kRoot), c.result);
        EXPECT_EQ(count, c.count);
        if (c.result == DM_RESULT_SUCCESS) {
            EXPECT_EQ(std::vector<uint16_t>(buffer.begin(), buffer.begin() + 3), (std::vector<uint16_t>{7, 8, 9}));
        }
    }

    sim().setSetting(0x0E20, {SimElement::wordArray({5, 6})});
    std::vector<uint16_t> status = {1, 2, 3, 4};
    EXPECT_EQ(s.getLedStatus(status), DM_RESULT_SUCCESS);
    EXPECT_EQ(status, (std::vector<uint16_t>{5, 6}));
}

// ---- phone lines ----------------------------------------------------------------------

std::vector<uint16_t> knownWithout(const std::vector<uint16_t>& known, const std::vector<uint16_t>& dropped)
{
    std::vector<uint16_t> ids;
    for (uint16_t id : known)
        if (std::find(dropped.begin(), dropped.end(), id) == dropped.end())
            ids.push_back(id);
    return ids;
}

const std::vector<uint16_t> kPerLineIds = {0x0F17, 0x0F16, 0x0F15, 0x0F21, 0x0F1F,
                                           0x0F1D, 0x0F1B, 0x0F19, 0x0F18};

TEST_F(QVSettingsTest, PerLineValuesUseTheIdsTheDeviceLists)
{
    struct Profile {
        const char* name;
        bool perLine;
    };
    for (const Profile& p : {Profile{"per-line ids", true}, Profile{"all-lines ids", false}}) {
        SCOPED_TRACE(p.name);
        TearDown();
        SetUp();
        emu::SimHid2Spec spec;
        if (!p.perLine) {
            spec.root.settings = knownWithout(emu::simKnownSettings(), kPerLineIds);
            spec.root.commands = knownWithout(emu::simKnownCommands(), kPerLineIds);
        }
        QVDeviceSettings& s = attach(spec);
        sim().setSetting(0x0F16, {SimElement::u8(2)});
        sim().setSetting(0x0F02, {SimElement::byteArray({0, 2, 1})});
        sim().setSetting(0x0F1D, {SimElement::u8(1)});
        sim().setSetting(0x0F06, {SimElement::byteArray({0, 0, 1})});
        sim().setSetting(0x0F00, {SimElement::byteArray({0, 1, 2})});
        sim().setSetting(0x0F19, {SimElement::u8(2)});
        sim().setSetting(0x0F04, {SimElement::byteArray({1, 2, 1})});

        eDeviceRingTone ring = DEVICE_RING_TONE_TYPE_1;
        EXPECT_EQ(s.getVOIPRingX(ring, kRoot), DM_RESULT_SUCCESS);
        EXPECT_EQ(ring, DEVICE_RING_TONE_TYPE_3);
        EXPECT_EQ(sim().requests(SimKind::Setting, p.perLine ? 0x0F16 : 0x0F02).size(), 1u);

        eVolumeLevel volume = VOLUME_LEVEL_OFF;
        EXPECT_EQ(s.getMobileRingVolumeX(volume, kRoot), DM_RESULT_SUCCESS);
        EXPECT_EQ(volume, 1);

        eAudioBandwidth bandwidth = AUDIO_BANDWIDTH_UNKNOWN;
        EXPECT_EQ(s.getVOIPBandwidthX(bandwidth, kRoot), DM_RESULT_SUCCESS);
        EXPECT_EQ(bandwidth, 2);

        sim().clearRequests();
        EXPECT_EQ(s.setVOIPRingX(DEVICE_RING_TONE_OFF, kRoot), DM_RESULT_SUCCESS);
        EXPECT_EQ(s.setMobileBandwidthX(static_cast<eAudioBandwidth>(1), kRoot), DM_RESULT_SUCCESS);
        if (p.perLine) {
            EXPECT_EQ(*only(SimKind::Command, 0x0F16).argsAs({SimType::U8}), (SimElements{SimElement::u8(3)}));
            EXPECT_EQ(*only(SimKind::Command, 0x0F18).argsAs({SimType::U8}), (SimElements{SimElement::u8(1)}));
        } else {
            EXPECT_EQ(*only(SimKind::Command, 0x0F02).argsAs({SimType::U8, SimType::U8}),
                      (SimElements{SimElement::u8(1), SimElement::u8(3)}));
            EXPECT_EQ(*only(SimKind::Command, 0x0F04).argsAs({SimType::U8, SimType::U8}),
                      (SimElements{SimElement::u8(2), SimElement::u8(1)}));
        }
    }
}

TEST_F(QVSettingsTest, PerLineRefusalsAndFailures)
{
    emu::SimHid2Spec spec;
    // Ring volume in neither generation; ring and bandwidth in the all-lines one only.
    const std::vector<uint16_t> dropped = [] {
        std::vector<uint16_t> ids = kPerLineIds;
        ids.push_back(0x0F06);
        return ids;
    }();
    spec.root.settings = knownWithout(emu::simKnownSettings(), dropped);
    spec.root.commands = knownWithout(emu::simKnownCommands(), dropped);
    QVDeviceSettings& s = attach(spec);
    sim().clearRequests();

    eVolumeLevel volume = VOLUME_LEVEL_OFF;
    EXPECT_EQ(s.getPSTNRingVolumeX(volume, kRoot), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(s.setPSTNRingVolumeX(volume, kRoot), DM_RESULT_NOT_SUPPORTED);
    sim().flush();
    EXPECT_TRUE(sim().requests().empty());

    // An all-lines array without the line's byte fails and stores nothing.
    sim().setSetting(0x0F00, {SimElement::byteArray({0, 1, 2})});
    sim().setSetting(0x0F02, {SimElement::byteArray({1, 1})});
    sim().setSetting(0x0F04, {SimElement::byteArray({1, 1})});
    eDeviceRingTone ring = DEVICE_RING_TONE_TYPE_2;
    EXPECT_EQ(s.getMobileRingX(ring, kRoot), DM_RESULT_FAIL);
    EXPECT_EQ(ring, DEVICE_RING_TONE_TYPE_2);
    eAudioBandwidth bandwidth = static_cast<eAudioBandwidth>(1);
    EXPECT_EQ(s.getMobileBandwidthX(bandwidth, kRoot), DM_RESULT_FAIL);
    EXPECT_EQ(bandwidth, 1);
    EXPECT_EQ(s.getAudioBandwidth(LINE_TYPE_MOBILE), 0u);

    // Reply values out of range, and a failed request.
    sim().setSetting(0x0F02, {SimElement::byteArray({1, 1, 4})});
    EXPECT_EQ(s.getMobileRingX(ring, kRoot), DM_RESULT_FAIL);
    EXPECT_EQ(ring, DEVICE_RING_TONE_TYPE_2);
    sim().setSetting(0x0F02, {SimElement::byteArray({1, 1, 3})});
    EXPECT_EQ(s.getMobileRingX(ring, kRoot), DM_RESULT_SUCCESS);
    EXPECT_EQ(ring, DEVICE_RING_TONE_OFF);
    sim().fault(SimKind::Setting, 0x0F02, SimFaultSpec{SimFault::Exception});
    ring = DEVICE_RING_TONE_TYPE_2;
    EXPECT_EQ(s.getMobileRingX(ring, kRoot), DM_RESULT_FAIL);
    EXPECT_EQ(ring, DEVICE_RING_TONE_TYPE_2);

    struct Bandwidth {
        uint8_t reply;
        DMResult result;
        int32_t stored;
    };
    for (const Bandwidth& b : {Bandwidth{0, DM_RESULT_NOT_SUPPORTED, 0}, Bandwidth{2, DM_RESULT_SUCCESS, 2},
                               Bandwidth{3, DM_RESULT_FAIL, 1}}) {
        sim().setSetting(0x0F04, {SimElement::byteArray({0, b.reply, 0})});
        bandwidth = static_cast<eAudioBandwidth>(1);
        EXPECT_EQ(s.getVOIPBandwidthX(bandwidth, kRoot), b.result) << int(b.reply);
        EXPECT_EQ(bandwidth, b.stored) << int(b.reply);
    }
    sim().fault(SimKind::Setting, 0x0F04, SimFaultSpec{SimFault::Exception});
    bandwidth = static_cast<eAudioBandwidth>(1);
    EXPECT_EQ(s.getVOIPBandwidthX(bandwidth, kRoot), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(bandwidth, AUDIO_BANDWIDTH_UNKNOWN);
}

TEST_F(QVSettingsTest, LineSupportGuardsTheBandwidth)
{
    QVDeviceSettings& s = attach();
    sim().setSetting(0x0F00, {SimElement::byteArray({1, 2})});
    bool supported = true;
    EXPECT_EQ(s.isPSTNSupported(supported), DM_RESULT_SUCCESS);
    EXPECT_FALSE(supported);
    EXPECT_EQ(s.isMobileSupportedX(supported, kRoot), DM_RESULT_SUCCESS);
    EXPECT_TRUE(supported);

    sim().clearRequests();
    eAudioBandwidth bandwidth = static_cast<eAudioBandwidth>(2);
    EXPECT_EQ(s.getPSTNBandwidthX(bandwidth, kRoot), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(s.setPSTNBandwidthX(bandwidth, kRoot), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(bandwidth, 2);
    sim().flush();
    EXPECT_EQ(sim().requests().size(), 2u);   // the two line-support queries only
    EXPECT_EQ(sim().requests(SimKind::Setting, 0x0F00).size(), 2u);

    // When the device cannot tell its lines, a probe of the bandwidth decides.
    sim().clearRequests();
    sim().fault(SimKind::Setting, 0x0F00, SimFaultSpec{SimFault::Exception, 0ms, 0, 1, 0, 2});
    sim().setSetting(0x0F18, {SimElement::u8(1)});
    EXPECT_EQ(s.setMobileBandwidthX(static_cast<eAudioBandwidth>(2), kRoot), DM_RESULT_SUCCESS);
    EXPECT_EQ(sim().requests(SimKind::Setting, 0x0F18).size(), 1u);
    EXPECT_EQ(*only(SimKind::Command, 0x0F18).argsAs({SimType::U8}), (SimElements{SimElement::u8(2)}));

    sim().clearRequests();
    sim().fault(SimKind::Setting, 0x0F00, SimFaultSpec{SimFault::Exception, 0ms, 0, 1, 0, 2});
    sim().setSetting(0x0F18, {SimElement::u8(0)});
    EXPECT_EQ(s.setMobileBandwidthX(static_cast<eAudioBandwidth>(2), kRoot), DM_RESULT_NOT_SUPPORTED);
    sim().flush();
    EXPECT_TRUE(sim().requests(SimKind::Command).empty());
}

TEST_F(QVSettingsTest, ToneControlDefaultLineAndLineIndexedBandwidth)
{
    QVDeviceSettings& s = attach();
    EXPECT_EQ(s.setPSTNToneControl(TONE_LEVEL_NO_BOOST), DM_RESULT_SUCCESS);
    EXPECT_EQ(*only(SimKind::Command, 0x0F1A).argsAs({SimType::U8, SimType::U8}),
              (SimElements{SimElement::u8(0), SimElement::u8(3)}));
    sim().setSetting(0x0F1A, {SimElement::byteArray({2, 5})});
    eToneLevel level = TONE_LEVEL_MAX_BASS;
    EXPECT_EQ(s.getVOIPToneControl(level), DM_RESULT_SUCCESS);
    EXPECT_EQ(level, TONE_LEVEL_MID_TREBLE);
    sim().setSetting(0x0F1A, {SimElement::byteArray({7})});
    EXPECT_EQ(s.getPSTNToneControl(level), DM_RESULT_FAIL);   // above the range
    EXPECT_EQ(s.getVOIPToneControl(level), DM_RESULT_FAIL);   // no byte for the line
    EXPECT_EQ(level, TONE_LEVEL_MID_TREBLE);

    sim().setSetting(0x0F08, {SimElement::u8(2)});
    eLineType line = LINE_TYPE_PSTN;
    EXPECT_EQ(s.getPhoneLine(line), DM_RESULT_SUCCESS);
    EXPECT_EQ(line, LINE_TYPE_MOBILE);
    sim().setSetting(0x0F08, {SimElement::u8(3)});
    EXPECT_EQ(s.getPhoneLine(line), DM_RESULT_FAIL);
    EXPECT_EQ(line, LINE_TYPE_MOBILE);

    sim().clearRequests();
    EXPECT_EQ(s.setAudioBandwidth(static_cast<eLineType>(7), static_cast<eAudioBandwidth>(2)), DM_RESULT_SUCCESS);
    EXPECT_EQ(*only(SimKind::Command, 0x0F04).argsAs({SimType::U8, SimType::U8}),
              (SimElements{SimElement::u8(0), SimElement::u8(2)}));
    sim().setSetting(0x0F04, {SimElement::byteArray({1, 2, 1})});
    EXPECT_EQ(s.getAudioBandwidth(LINE_TYPE_VOIP), 2u);
    EXPECT_EQ(s.getAudioBandwidth(static_cast<eLineType>(3)), 0u);
}

// ---- ids ------------------------------------------------------------------------------

TEST(QVSettingsIds, EverySettingAndCommandIdPassesTheMetadataFilter)
{
    const uint16_t settings[] = {0x0F0A, 0x0F26, 0x0F1E, 0x0F24, 0x0F20, 0x0F22, 0x0F2C, 0x0F2E, 0x0F2A, 0x0F28,
                                 0x0402, 0x0F18, 0x0F1C, 0x0A0A, 0x0808, 0x0A26, 0x0212, 0x0405, 0x0401, 0x0815,
                                 0x0E20, 0x040E, 0x040D, 0x040F, 0x0F52, 0x0F53, 0x0F54, 0x0F55, 0x0410, 0x021B,
                                 0x0F12, 0x0F14, 0x0F0D, 0x0F0F, 0x0F07, 0x0F09, 0x0F01, 0x0F03, 0x0214, 0x0408,
                                 0x0A0E, 0x0A30, 0x020A, 0x020E, 0x0206, 0x0A34, 0x0409, 0x0F10, 0x0F3A, 0x0F0C,
                                 0x0F0E, 0x0406, 0x040B, 0x040A, 0x021A, 0x0403, 0x0F00, 0x0F08, 0x0F1A, 0x0F17,
                                 0x0F16, 0x0F15, 0x0F02, 0x0F21, 0x0F1F, 0x0F1D, 0x0F06, 0x0F1B, 0x0F19, 0x0F04};
    const uint16_t commands[] = {0x0F0A, 0x0F26, 0x0F1E, 0x0F24, 0x0F20, 0x0F22, 0x0F2C, 0x0F2E, 0x0F2A, 0x0F28,
                                 0x0400, 0x0F1C, 0x0A08, 0x0808, 0x0A24, 0x0210, 0x0A3A, 0x0405, 0x0401, 0x040E,
                                 0x040D, 0x040F, 0x0F52, 0x0F53, 0x0F54, 0x0F55, 0x0410, 0x021B, 0x0F12, 0x0F0D,
                                 0x0F0F, 0x0F07, 0x0F09, 0x0F01, 0x0F03, 0x0216, 0x0408, 0x0A0C, 0x0A2E, 0x0208,
                                 0x020C, 0x0204, 0x0A32, 0x0409, 0x0F10, 0x0F3A, 0x0F0C, 0x0F0E, 0x0404, 0x040B,
                                 0x040A, 0x0218, 0x0403, 0x0A4C, 0x0F08, 0x0F1A, 0x0F17, 0x0F16, 0x0F15, 0x0F02,
                                 0x0F21, 0x0F1F, 0x0F1D, 0x0F06, 0x0F1B, 0x0F19, 0x0F18, 0x0F04};
    for (uint16_t id : settings)
        EXPECT_TRUE(QVCodec::isKnownSetting(id)) << "setting 0x" << std::hex << id;
    for (uint16_t id : commands)
        EXPECT_TRUE(QVCodec::isKnownCommand(id)) << "command 0x" << std::hex << id;
}

}  // namespace
