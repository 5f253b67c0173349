// HID-2.0 device and advance settings against the simulated headset, each table run on a
// device that describes the settings' vendor usages (read and written by usage) and on
// one that does not (everything by packet).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "DeviceManager/IDeviceManager.h"
#include "emu/SimHid2.h"
#include "emu/SimTables.h"
#include "emu/Testbed.h"
#include "hid/hid_test_support.h"
#include "hid2/BaseHostCommand2.h"
#include "hid2/command_fixture.h"
#include "packet/QVDeviceSettings.h"

using namespace std::chrono_literals;
using KRVDeviceManager::BaseHostCommand2;
using emu::SimKind;
using emu::SimUsageKind;

namespace {

constexpr uint16_t kPacked = 0xAA;
constexpr uint16_t kSettingsMask = 0xA1;   // feature bits of the packed settings
constexpr uint16_t kHeadsetType = 0xC1;
constexpr uint16_t kOrientation = 0x56;
constexpr uint16_t kRestoreDefaults = 0x7F;
constexpr uint16_t kNeighbour = 0x9E;   // another output button of the restore report
constexpr uint16_t kDectMode = 0xD6;
constexpr uint16_t kPstnToneControl = 0xA7;
constexpr uint16_t kVoipToneControl = 0xA8;
constexpr uint16_t kG616Setting = 0x0F0C;
constexpr uint16_t kSupportedLines = 0x0F00;

std::vector<emu::SimHid2Usage> settingUsages()
{
    constexpr auto V = SimUsageKind::Value;
    constexpr auto B = SimUsageKind::Button;
    constexpr auto N = SimUsageKind::None;
    std::vector<emu::SimHid2Usage> usages;
    for (uint16_t usage : {0xE4, 0x59, 0x93, 0xE3, 0x58, 0x92, 0xE5, 0x5A, 0x99, 0xE6, 0x91, 0x94, 0x9F, 0xA6,
                           0xC3, 0xCB, 0xA2, 0xE2, 0xE0, 0xA7, 0xA8, 0xAA})
        usages.push_back({usage, V, V});
    for (uint16_t usage : {0xA4, 0xCC, 0xC8, 0xCD, 0x41, 0x56})
        usages.push_back({usage, B, V});
    usages.push_back({kDectMode, B, N});
    usages.push_back({kRestoreDefaults, N, B});
    usages.push_back({kNeighbour, N, B, true});
    usages.push_back({kSettingsMask, V, N});
    usages.push_back({kHeadsetType, V, N});
    return usages;
}

// One setting of a table: its operations as functions of int, the usage, and what the
// usage carries both ways.
struct Row {
    const char* name;
    uint16_t usage;
    std::function<DMResult(BaseHostCommand2&, int&)> get;
    std::function<DMResult(QVDeviceSettings&, int&)> packetGet;
    std::function<DMResult(BaseHostCommand2&)> set;
    uint32_t featureValue;   // what the device's feature usage holds
    int read;                // what the getter then answers
    uint32_t written;        // what the setter writes to the output usage
};

class Hid2Settings : public hid2test::AttachedCommand<::testing::TestWithParam<bool>> {
protected:
    using AttachedCommand::attach;

    bool byUsage() const { return GetParam(); }

    // The device of the parameter: every setting's usage, or none of them.
    emu::SimHid2Spec spec() const
    {
        return emu::SimHid2Spec::withUsages(byUsage() ? settingUsages() : std::vector<emu::SimHid2Usage>{});
    }

    // The packed settings are supported either way, and so are the three phone lines.
    BaseHostCommand2& attach(emu::SimHid2Spec spec, bool byUsage)
    {
        BaseHostCommand2& c = attach(spec);
        if (byUsage)
            m_sim->setFeatureValue(kSettingsMask, 0x0F);
        m_sim->setSetting(kSupportedLines, {emu::SimElement::byteArray({0, 1, 2})});
        return c;
    }

    BaseHostCommand2& attach() { return attach(spec(), byUsage()); }

    void clear()
    {
        m_sim->clearRequests();
        m_sim->device().clearOutputReports();
    }

    // Output reports other than packet fragments.
    size_t usageWrites() const
    {
        size_t n = 0;
        for (const auto& report : m_sim->device().outputReports())
            n += !report.empty() && report[0] != m_sim->spec().packetReportId;
        return n;
    }

    // By usage a getter reads the feature usage and a setter writes the output usage,
    // with no packet; by packet both are the session's, and no usage is written.
    void runRows(BaseHostCommand2& c, const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            clear();
            int value = -7;
            if (byUsage()) {
                m_sim->setFeatureValue(row.usage, row.featureValue);
                EXPECT_EQ(row.get(c, value), DM_RESULT_SUCCESS);
                EXPECT_EQ(value, row.read);
                EXPECT_EQ(row.set(c), DM_RESULT_SUCCESS);
                EXPECT_EQ(m_sim->outputValues(row.usage), std::vector<uint32_t>{row.written});
                EXPECT_TRUE(m_sim->requests(SimKind::Setting).empty());
                EXPECT_TRUE(m_sim->requests(SimKind::Command).empty());
                continue;
            }
            const DMResult result = row.get(c, value);
            EXPECT_FALSE(m_sim->requests(SimKind::Setting).empty());
            int fromSession = -9;
            EXPECT_EQ(result, DM_RESULT_SUCCESS);
            EXPECT_EQ(row.packetGet(c.getQVSettings(), fromSession), DM_RESULT_SUCCESS);
            EXPECT_EQ(value, fromSession);
            clear();
            row.set(c);
            EXPECT_FALSE(m_sim->requests(SimKind::Command).empty());
            EXPECT_EQ(usageWrites(), 0u);
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Paths, Hid2Settings, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ByUsage" : "ByPacket"; });

// The tests of one device that the parameter does not choose.
using Hid2SettingsDevice = Hid2Settings;

// A value no getter answers by itself, so that a stored preset shows.
template <typename T>
T unset()
{
    if constexpr (std::is_same_v<T, bool>)
        return true;
    else
        return static_cast<T>(77);
}

#define ROW(Get, Set, Type, usage, value, feature, read, written)                                              \
    Row{#Get, usage,                                                                                           \
        [](BaseHostCommand2& x, int& v) { Type t = unset<Type>(); DMResult r = x.Get(t); v = int(t); return r; }, \
        [](QVDeviceSettings& x, int& v) { Type t = unset<Type>(); DMResult r = x.Get(t); v = int(t); return r; }, \
        [](BaseHostCommand2& x) { return x.Set(value); }, feature, read, written}

TEST_P(Hid2Settings, CodesTravelPlusOne)
{
    BaseHostCommand2& c = attach();
    const std::vector<Row> rows = {
        ROW(getVOIPRing, setVOIPRing, eDeviceRingTone, 0xE4, DEVICE_RING_TONE_TYPE_2, 3, 2, 2),
        ROW(getVOIPRingVolume, setVOIPRingVolume, eVolumeLevel, 0x93, VOLUME_LEVEL_OFF, 1, 0, 1),
        ROW(getPSTNRing, setPSTNRing, eDeviceRingTone, 0xE3, DEVICE_RING_TONE_TYPE_3, 0, -1, 3),
        ROW(getPSTNRingVolume, setPSTNRingVolume, eVolumeLevel, 0x92, VOLUME_LEVEL_STANDARD, 2, 1, 3),
        ROW(getMobileRing, setMobileRing, eDeviceRingTone, 0xE5, DEVICE_RING_TONE_TYPE_1, 2, 1, 1),
        ROW(getMobileRingVolume, setMobileRingVolume, eVolumeLevel, 0x99, eVolumeLevel(1), 3, 2, 2),
        ROW(getMuteTone, setMuteTone, eDeviceRingTone, 0xE6, DEVICE_RING_TONE_TYPE_2, 1, 0, 2),
        ROW(getToneVolume, setToneVolume, eVolumeLevel, 0x91, eVolumeLevel(1), 2, 1, 2),
        ROW(getMuteToneVolume, setMuteToneVolume, eVolumeLevel, 0x94, VOLUME_LEVEL_STANDARD, 3, 2, 3),
        ROW(getActiveCallRing, setActiveCallRing, eActiveCallRing, 0x9F, eActiveCallRing(2), 1, 0, 3),
        ROW(getPowerMode, setPowerMode, ePowerLevel, 0xA6, ePowerLevel(0), 3, 2, 1),
        ROW(getPhoneLine, setPhoneLine, eLineType, 0xC3, LINE_TYPE_MOBILE, 1, LINE_TYPE_PSTN, 3),
    };
    runRows(c, rows);
}

TEST_P(Hid2Settings, BandwidthsTravelUnchanged)
{
    BaseHostCommand2& c = attach();
    const std::vector<Row> rows = {
        ROW(getVOIPBandwidth, setVOIPBandwidth, eAudioBandwidth, 0x59, AUDIO_BANDWIDTH_WIDE_BAND, 2, 2, 2),
        ROW(getPSTNBandwidth, setPSTNBandwidth, eAudioBandwidth, 0x58, AUDIO_BANDWIDTH_NARROW_BAND, 2, 2, 1),
        ROW(getMobileBandwidth, setMobileBandwidth, eAudioBandwidth, 0x5A, AUDIO_BANDWIDTH_WIDE_BAND, 1, 1, 2),
    };
    // A bandwidth of 0 is no bandwidth to the session: give each line one.
    for (uint16_t id : {0x0F19, 0x0F1B, 0x0F18})
        m_sim->setSetting(id, {emu::SimElement::u8(2)});
    runRows(c, rows);
}

// Written true 1, false 2; read as 0/1 (another value keeps false), as not-zero, or as
// a feature button.
TEST_P(Hid2Settings, FlagsByTheirEncodings)
{
    BaseHostCommand2& c = attach();
    const std::vector<Row> rows = {
        ROW(getOTAEnabled, setOTAEnabled, bool, 0xA4, true, 1, true, 1),
        ROW(getPivantrelEnabled, setPivantrelEnabled, bool, 0xA2, false, 2, true, 2),
        ROW(getBTInterfaceEnabled, setBTInterfaceEnabled, bool, 0xCB, true, 2, false, 1),
        ROW(getBTInterfaceEnabled, setBTInterfaceEnabled, bool, 0xCB, false, 1, true, 2),
        ROW(getBTAutoConnectEnabled, setBTAutoConnectEnabled, bool, 0xCC, false, 0, false, 2),
        ROW(getACLPollingEnabled, setACLPollingEnabled, bool, 0xC8, true, 1, true, 1),
        ROW(getBTVoiceCommandEnabled, setBTVoiceCommandEnabled, bool, 0xCD, false, 1, true, 2),
        ROW(getA2DPEnabled, setA2DPEnabled, bool, 0x41, true, 1, true, 1),
        ROW(getDialTone, setDialTone, bool, 0xE2, true, 3, false, 1),
        ROW(getAudioSensing, setAudioSensing, bool, 0xE0, false, 7, true, 2),
    };
    runRows(c, rows);
}

#undef ROW

// A feature read that fails is the getter's answer; the out-parameter keeps its preset.
TEST_F(Hid2SettingsDevice, FailedReadLeavesPresets)
{
    BaseHostCommand2& c = attach(emu::SimHid2Spec::withUsages(settingUsages()), true);
    struct Case {
        const char* name;
        uint16_t usage;
        std::function<DMResult(BaseHostCommand2&, int&)> get;
        int preset;
    };
    const Case cases[] = {
        {"ring", 0xE4, [](BaseHostCommand2& x, int& v) { eDeviceRingTone t = eDeviceRingTone(2); DMResult r = x.getVOIPRing(t); v = t; return r; }, 0},
        {"bandwidth", 0x59, [](BaseHostCommand2& x, int& v) { eAudioBandwidth t{}; DMResult r = x.getVOIPBandwidth(t); v = t; return r; }, AUDIO_BANDWIDTH_NARROW_BAND},
        {"phone line", 0xC3, [](BaseHostCommand2& x, int& v) { eLineType t{}; DMResult r = x.getPhoneLine(t); v = t; return r; }, 3},
        {"button", 0xA4, [](BaseHostCommand2& x, int& v) { bool t = true; DMResult r = x.getOTAEnabled(t); v = t; return r; }, 0},
        {"tone control", 0xA8, [](BaseHostCommand2& x, int& v) { eToneLevel t{}; DMResult r = x.getVOIPToneControl(t); v = t; return r; }, TONE_LEVEL_NO_BOOST},
        {"twa period", kPacked, [](BaseHostCommand2& x, int& v) { eTWAPeriod t{}; DMResult r = x.getTWAPeriod(t); v = t; return r; }, TWA_PERIOD_EIGHT_HOURS},
        {"audio limit", kPacked, [](BaseHostCommand2& x, int& v) { eAudioLimit t = eAudioLimit(2); DMResult r = x.getAudioLimit(t); v = t; return r; }, AUDIO_LIMIT_OFF},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        m_sim->failFeatureRead(k.usage);
        clear();
        int value = -7;
        const DMResult result = k.get(c, value);
        EXPECT_NE(result, DM_RESULT_SUCCESS);
        EXPECT_NE(result, DM_RESULT_NOT_IMPLEMENTED);
        EXPECT_EQ(value, k.preset);
        EXPECT_TRUE(m_sim->requests(SimKind::Setting).empty());
        m_sim->setFeatureValue(k.usage, 0);
    }
    // Without the byte the other fields are unknown: nothing is written.
    m_sim->failFeatureRead(kPacked);
    clear();
    EXPECT_NE(c.setAudioLimit(AUDIO_LIMIT_EIGHTY), DM_RESULT_SUCCESS);
    EXPECT_NE(c.setTWAPeriod(TWA_PERIOD_TWO_HOURS), DM_RESULT_SUCCESS);
    EXPECT_EQ(usageWrites(), 0u);
    EXPECT_TRUE(m_sim->requests(SimKind::Command).empty());
}

// The packed byte: each setter keeps the other fields of the device's byte and sets bit 7.
TEST_P(Hid2Settings, PackedSettingsShareOneByte)
{
    BaseHostCommand2& c = attach();
    struct Case {
        const char* name;
        std::function<DMResult(BaseHostCommand2&)> set;
        uint32_t device;
        uint32_t written;
        uint16_t setting;   // its packet command
    };
    const Case cases[] = {
        {"audio limit 80", [](BaseHostCommand2& x) { return x.setAudioLimit(AUDIO_LIMIT_EIGHTY); }, 0x35, 0xB9, 0x0F0E},
        {"audio limit off", [](BaseHostCommand2& x) { return x.setAudioLimit(AUDIO_LIMIT_OFF); }, 0x0F, 0x83, 0x0F0E},
        {"anti-startle off", [](BaseHostCommand2& x) { return x.setAntiStartleEnabled(false); }, 0x35, 0xB4, 0x0F0A},
        {"anti-startle on", [](BaseHostCommand2& x) { return x.setAntiStartleEnabled(true); }, 0x00, 0x81, 0x0F0A},
        {"g616 on", [](BaseHostCommand2& x) { return x.setG616Enabled(true); }, 0x35, 0xB7, kG616Setting},
        {"g616 off", [](BaseHostCommand2& x) { return x.setG616Enabled(false); }, 0xFF, 0xFD, kG616Setting},
        {"twa two hours", [](BaseHostCommand2& x) { return x.setTWAPeriod(TWA_PERIOD_TWO_HOURS); }, 0x3F, 0x9F, 0x0F10},
        {"twa eight hours", [](BaseHostCommand2& x) { return x.setTWAPeriod(TWA_PERIOD_EIGHT_HOURS); }, 0x81, 0xC1, 0x0F10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clear();
        if (byUsage()) {
            m_sim->setFeatureValue(kPacked, k.device);
            EXPECT_EQ(k.set(c), DM_RESULT_SUCCESS);
            EXPECT_EQ(m_sim->outputValues(kPacked), std::vector<uint32_t>{k.written});
        } else {
            EXPECT_EQ(k.set(c), DM_RESULT_SUCCESS);
            EXPECT_EQ(m_sim->requests(SimKind::Command, k.setting).size(), 1u);
        }
    }
}

TEST_P(Hid2Settings, PackedSettingsReadTheirFields)
{
    BaseHostCommand2& c = attach();
    struct Case {
        uint32_t device;
        bool antiStartle;
        bool g616;
        int limit;
        DMResult twaResult;
        int twa;
    };
    const Case cases[] = {
        {0x35, true, false, AUDIO_LIMIT_EIGHTY_FIVE, DM_RESULT_SUCCESS, TWA_PERIOD_SIX_HOURS},
        {0xAE, false, true, 3, DM_RESULT_SUCCESS, TWA_PERIOD_FOUR_HOURS},
        {0x08, false, false, AUDIO_LIMIT_EIGHTY, DM_RESULT_SUCCESS, TWA_PERIOD_UNKNOWN},
        {0x70, false, false, AUDIO_LIMIT_OFF, DM_RESULT_FAIL, TWA_PERIOD_EIGHT_HOURS},
        {0xD0, false, false, AUDIO_LIMIT_OFF, DM_RESULT_FAIL, TWA_PERIOD_EIGHT_HOURS},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.device);
        bool antiStartle = !k.antiStartle, g616 = !k.g616;
        eAudioLimit limit = eAudioLimit(-1);
        eTWAPeriod twa = TWA_PERIOD_UNKNOWN;
        if (!byUsage()) {
            // The packet session's own encodings are its tests' business: here only
            // that every read goes to it.
            clear();
            c.getAntiStartleEnabled(antiStartle);
            c.getG616Enabled(g616);
            c.getAudioLimit(limit);
            c.getTWAPeriod(twa);
            for (uint16_t id : {uint16_t(0x0F0A), kG616Setting, uint16_t(0x0F0E), uint16_t(0x0F10)})
                EXPECT_EQ(m_sim->requests(SimKind::Setting, id).size(), 1u) << id;
            break;
        }
        m_sim->setFeatureValue(kPacked, k.device);
        EXPECT_EQ(c.getAntiStartleEnabled(antiStartle), DM_RESULT_SUCCESS);
        EXPECT_EQ(antiStartle, k.antiStartle);
        EXPECT_EQ(c.getG616Enabled(g616), DM_RESULT_SUCCESS);
        EXPECT_EQ(g616, k.g616);
        EXPECT_EQ(c.getAudioLimit(limit), DM_RESULT_SUCCESS);
        EXPECT_EQ(limit, k.limit);
        EXPECT_EQ(c.getTWAPeriod(twa), k.twaResult);
        EXPECT_EQ(twa, k.twa);
    }
}

// Refusals come before the device is asked anything: no feature read, no usage write, no
// packet.
TEST_P(Hid2Settings, PackedSettingsRefusedUntouched)
{
    BaseHostCommand2& c = attach();
    struct Case {
        const char* name;
        std::function<DMResult(BaseHostCommand2&)> op;
        DMResult expected;
    };
    const Case cases[] = {
        {"twa unknown", [](BaseHostCommand2& x) { return x.setTWAPeriod(TWA_PERIOD_UNKNOWN); }, DM_RESULT_NOT_SUPPORTED},
        {"twa five", [](BaseHostCommand2& x) { return x.setTWAPeriod(eTWAPeriod(5)); }, DM_RESULT_ILLEGAL_ARGUMENT},
        {"twa negative", [](BaseHostCommand2& x) { return x.setTWAPeriod(eTWAPeriod(-1)); }, DM_RESULT_ILLEGAL_ARGUMENT},
        {"limit three", [](BaseHostCommand2& x) { return x.setAudioLimit(eAudioLimit(3)); }, DM_RESULT_ILLEGAL_ARGUMENT},
        {"limit 255", [](BaseHostCommand2& x) { return x.setAudioLimit(eAudioLimit(255)); }, DM_RESULT_ILLEGAL_ARGUMENT},
        {"limit negative", [](BaseHostCommand2& x) { return x.setAudioLimit(eAudioLimit(-1)); }, DM_RESULT_ILLEGAL_ARGUMENT},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clear();
        const unsigned ioctls = m_sim->device().ioctlCount();
        EXPECT_EQ(k.op(c), k.expected);
        EXPECT_EQ(m_sim->device().ioctlCount(), ioctls);
        EXPECT_TRUE(m_sim->device().outputReports().empty());
    }
}

// A packed setting the device does not support is answered before the usage or a packet.
TEST_P(Hid2Settings, UnsupportedPackedSettingSendsNothing)
{
    emu::SimHid2Spec unlisted = spec();
    for (uint16_t id : emu::simKnownSettings())
        if (id != kG616Setting)
            unlisted.root.settings.push_back(id);
    BaseHostCommand2& c = attach(unlisted, byUsage());
    if (byUsage())
        m_sim->setFeatureValue(kSettingsMask, 0x0F & ~0x02);
    clear();
    bool on = true;
    EXPECT_EQ(c.setG616Enabled(true), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(c.getG616Enabled(on), DM_RESULT_NOT_SUPPORTED);
    EXPECT_TRUE(on);
    EXPECT_TRUE(m_sim->requests(SimKind::Setting).empty());
    EXPECT_TRUE(m_sim->requests(SimKind::Command).empty());
    EXPECT_EQ(usageWrites(), 0u);
}

// Tone control has no usage encoding: a device that has the usage answers "not
// implemented" and writes nothing; one without it goes by packet.
TEST_P(Hid2Settings, ToneControl)
{
    BaseHostCommand2& c = attach();
    struct Case {
        const char* name;
        uint16_t setting;
        std::function<DMResult(BaseHostCommand2&, eToneLevel&)> get;
        std::function<DMResult(BaseHostCommand2&)> set;
        eToneLevel packetLevel;   // the session's reading of the line's element
    };
    const Case cases[] = {
        {"voip", 0x0F1A, [](BaseHostCommand2& x, eToneLevel& l) { return x.getVOIPToneControl(l); },
         [](BaseHostCommand2& x) { return x.setVOIPToneControl(eToneLevel(1)); }, eToneLevel(2)},
        {"pstn", 0x0F1A, [](BaseHostCommand2& x, eToneLevel& l) { return x.getPSTNToneControl(l); },
         [](BaseHostCommand2& x) { return x.setPSTNToneControl(eToneLevel(5)); }, eToneLevel(4)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clear();
        eToneLevel level = eToneLevel(0);
        if (byUsage()) {
            m_sim->setFeatureValue(kVoipToneControl, 2);
            m_sim->setFeatureValue(kPstnToneControl, 2);
            EXPECT_EQ(k.get(c, level), DM_RESULT_NOT_IMPLEMENTED);
            EXPECT_EQ(level, TONE_LEVEL_NO_BOOST);
            EXPECT_EQ(k.set(c), DM_RESULT_NOT_IMPLEMENTED);
            EXPECT_EQ(usageWrites(), 0u);
            EXPECT_TRUE(m_sim->requests(SimKind::Setting).empty());
            EXPECT_TRUE(m_sim->requests(SimKind::Command).empty());
        } else {
            m_sim->setSetting(k.setting, {emu::SimElement::byteArray({4, 2})});
            EXPECT_EQ(k.get(c, level), DM_RESULT_SUCCESS);
            EXPECT_EQ(level, k.packetLevel);
            EXPECT_EQ(k.set(c), DM_RESULT_SUCCESS);
            EXPECT_EQ(m_sim->requests(SimKind::Setting, k.setting).size(), 1u);
            EXPECT_EQ(m_sim->requests(SimKind::Command, k.setting).size(), 1u);
        }
    }
}

// Only the headsets with a swappable volume control have an orientation to read; only
// the two left/right orientations can be written by usage.
TEST_P(Hid2Settings, VolumeControlOrientation)
{
    BaseHostCommand2& c = attach();
    if (!byUsage()) {
        clear();
        eVolumeControlOrientation o = VOLUME_CONTROL_ORIENTATION_LEFTRIGHT;
        m_sim->setSetting(0x0F2E, {emu::SimElement::u8(1)});
        EXPECT_EQ(c.getVolumeControlOrientation(o), DM_RESULT_SUCCESS);
        EXPECT_EQ(o, VOLUME_CONTROL_ORIENTATION_LEFT);
        EXPECT_EQ(c.setVolumeControlOrientation(VOLUME_CONTROL_ORIENTATION_RIGHT), DM_RESULT_SUCCESS);
        ASSERT_EQ(m_sim->requests(SimKind::Command, 0x0F2E).size(), 1u);
        return;
    }
    struct Write {
        eVolumeControlOrientation orientation;
        DMResult result;
        std::vector<uint32_t> written;
    };
    const Write writes[] = {
        {VOLUME_CONTROL_ORIENTATION_LEFTRIGHT_SWAPPED, DM_RESULT_SUCCESS, {1}},
        {VOLUME_CONTROL_ORIENTATION_LEFTRIGHT, DM_RESULT_SUCCESS, {2}},
        {VOLUME_CONTROL_ORIENTATION_RIGHT, DM_RESULT_NOT_SUPPORTED, {}},
        {VOLUME_CONTROL_ORIENTATION_UNKNOWN, DM_RESULT_NOT_SUPPORTED, {}},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.orientation);
        clear();
        EXPECT_EQ(c.setVolumeControlOrientation(w.orientation), w.result);
        EXPECT_EQ(m_sim->outputValues(kOrientation), w.written);
        EXPECT_TRUE(m_sim->requests(SimKind::Command).empty());
    }
    struct Read {
        uint32_t headsetType;
        bool pressed;
        DMResult result;
        eVolumeControlOrientation orientation;
    };
    const Read reads[] = {
        {8, true, DM_RESULT_SUCCESS, VOLUME_CONTROL_ORIENTATION_LEFTRIGHT_SWAPPED},
        {11, false, DM_RESULT_SUCCESS, VOLUME_CONTROL_ORIENTATION_LEFTRIGHT},
        {12, true, DM_RESULT_NOT_SUPPORTED, VOLUME_CONTROL_ORIENTATION_UNKNOWN},
        {13, true, DM_RESULT_SUCCESS, VOLUME_CONTROL_ORIENTATION_LEFTRIGHT_SWAPPED},
        {17, false, DM_RESULT_SUCCESS, VOLUME_CONTROL_ORIENTATION_LEFTRIGHT},
        {18, true, DM_RESULT_NOT_SUPPORTED, VOLUME_CONTROL_ORIENTATION_UNKNOWN},
        {139, true, DM_RESULT_SUCCESS, VOLUME_CONTROL_ORIENTATION_LEFTRIGHT_SWAPPED},
        {140, true, DM_RESULT_NOT_SUPPORTED, VOLUME_CONTROL_ORIENTATION_UNKNOWN},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.headsetType);
        m_sim->setFeatureValue(kHeadsetType, r.headsetType);
        m_sim->setFeatureValue(kOrientation, r.pressed);
        eVolumeControlOrientation o = VOLUME_CONTROL_ORIENTATION_RIGHT;
        EXPECT_EQ(c.getVolumeControlOrientation(o), r.result);
        EXPECT_EQ(o, r.orientation);
    }
    // A headset type that cannot be read is the answer.
    m_sim->failFeatureRead(kHeadsetType);
    eVolumeControlOrientation o = VOLUME_CONTROL_ORIENTATION_RIGHT;
    EXPECT_NE(c.getVolumeControlOrientation(o), DM_RESULT_SUCCESS);
    EXPECT_EQ(o, VOLUME_CONTROL_ORIENTATION_UNKNOWN);
}

// The DECT mode exists only as a usage: without it the packet session has no answer.
TEST_P(Hid2Settings, DectModeAndPassword)
{
    BaseHostCommand2& c = attach();
    clear();
    bool on = true;
    if (byUsage()) {
        m_sim->setFeatureValue(kDectMode, 1);
        on = false;
        EXPECT_EQ(c.getDECTMode(on), DM_RESULT_SUCCESS);
        EXPECT_TRUE(on);
    } else {
        EXPECT_EQ(c.getDECTMode(on), DM_RESULT_NOT_SUPPORTED);
        EXPECT_FALSE(on);
    }
    bool isProtected = false;
    EXPECT_EQ(c.isPasswordProtected(isProtected), DM_RESULT_FAIL);
    EXPECT_TRUE(m_sim->requests(SimKind::Setting).empty());
}

// The defaults are restored on the button's edge: one press, never repeated by a later
// write of the same report.
TEST_P(Hid2Settings, RestoreDefaults)
{
    BaseHostCommand2& c = attach();
    clear();
    EXPECT_EQ(c.restoreDefaultSettings(), DM_RESULT_SUCCESS);
    if (byUsage()) {
        EXPECT_EQ(m_sim->outputValues(kRestoreDefaults), std::vector<uint32_t>{1});
        EXPECT_TRUE(m_sim->requests(SimKind::Command).empty());
        EXPECT_EQ(c.setOutputUsage(BaseHostCommand2::VENDOR_PAGE, kNeighbour, true), DM_RESULT_SUCCESS);
        EXPECT_EQ(m_sim->outputValues(kRestoreDefaults), (std::vector<uint32_t>{1, 0}));
        EXPECT_EQ(m_sim->outputValues(kNeighbour), (std::vector<uint32_t>{0, 1}));
    } else {
        EXPECT_EQ(m_sim->requests(SimKind::Command, 0x0F13).size(), 1u);
        EXPECT_EQ(usageWrites(), 0u);
    }
}

// The advance settings that exist only as packets answer what the session answers; its
// placeholders send nothing.
TEST_P(Hid2Settings, AdvanceSettingsByPacketOnly)
{
    BaseHostCommand2& c = attach();
    struct Case {
        const char* name;
        std::function<DMResult(BaseHostCommand2&)> op;
        uint16_t id;   // 0: nothing is sent
        SimKind kind;
    };
    const Case cases[] = {
        {"answer on don", [](BaseHostCommand2& x) { bool v; return x.getAnswerOnDon(v); }, 0x0206, SimKind::Setting},
        {"set answer on don", [](BaseHostCommand2& x) { return x.setAnswerOnDon(true); }, 0x0204, SimKind::Command},
        {"auto transfer", [](BaseHostCommand2& x) { eSensorControl v; return x.getAutoTransfer(v); }, 0x020E, SimKind::Setting},
        {"set auto transfer", [](BaseHostCommand2& x) { return x.setAutoTransfer(SENSOR_CONTROL_ENABLED); }, 0x020C, SimKind::Command},
        {"lock hookswitch", [](BaseHostCommand2& x) { eSensorControl v; return x.getLockHookswitch(v); }, 0x0212, SimKind::Setting},
        {"set lock hookswitch", [](BaseHostCommand2& x) { return x.setLockHookswitch(SENSOR_CONTROL_ENABLED); }, 0x0210, SimKind::Command},
        {"auto pause", [](BaseHostCommand2& x) { eSensorControl v; return x.getAutoPause(v); }, 0x020A, SimKind::Setting},
        {"set auto pause", [](BaseHostCommand2& x) { return x.setAutoPause(SENSOR_CONTROL_DISABLED); }, 0x0208, SimKind::Command},
        {"voice prompt", [](BaseHostCommand2& x) { eSensorControl v; return x.getVoicePrompt(v); }, 0x0A30, SimKind::Setting},
        {"set voice prompt", [](BaseHostCommand2& x) { return x.setVoicePrompt(SENSOR_CONTROL_ENABLED); }, 0x0A2E, SimKind::Command},
        {"feature 3A", [](BaseHostCommand2& x) { bool v; return x.getAdvanceFeature3A(v); }, 0, SimKind::Other},
        {"reserved 9", [](BaseHostCommand2& x) { return x.advReserved9(1); }, 0, SimKind::Other},
        {"reserved 10", [](BaseHostCommand2& x) { return x.advReserved10(1); }, 0, SimKind::Other},
        {"reserved 11", [](BaseHostCommand2& x) { return x.advReserved11(1); }, 0, SimKind::Other},
        {"auto reject", [](BaseHostCommand2& x) { return x.setAutoReject(true); }, 0, SimKind::Other},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clear();
        const DMResult result = k.op(c);
        if (k.id == 0) {
            EXPECT_EQ(result, DM_RESULT_NOT_SUPPORTED);
            EXPECT_TRUE(m_sim->requests().empty());
        } else {
            EXPECT_EQ(result, DM_RESULT_SUCCESS);
            EXPECT_EQ(m_sim->requests(k.kind, k.id).size(), 1u);
        }
    }
}

// A usage among the output reports only: the setting is written by usage and read by
// packet.
TEST_F(Hid2SettingsDevice, OutputOnlyUsageIsReadByPacket)
{
    BaseHostCommand2& c = attach(emu::SimHid2Spec::withUsages({{0xE4, SimUsageKind::None, SimUsageKind::Value}}));
    m_sim->setSetting(0x0F16, {emu::SimElement::u8(2)});
    clear();
    EXPECT_EQ(c.setVOIPRing(DEVICE_RING_TONE_TYPE_2), DM_RESULT_SUCCESS);
    EXPECT_EQ(m_sim->outputValues(0xE4), std::vector<uint32_t>{2});
    EXPECT_TRUE(m_sim->requests(SimKind::Command).empty());
    eDeviceRingTone tone = DEVICE_RING_TONE_TYPE_1;
    const DMResult read = c.getVOIPRing(tone);
    eDeviceRingTone fromSession = DEVICE_RING_TONE_TYPE_1;
    EXPECT_EQ(read, c.getQVSettings().getVOIPRing(fromSession));
    EXPECT_EQ(tone, fromSession);
    EXPECT_EQ(tone, DEVICE_RING_TONE_TYPE_3);
}

// A headset behind a base has its command object on the base's node: the base's feature
// usage 0x91 holds the base's tone volume, never the headset's, which only a packet to the
// headset reads.
TEST_F(Hid2SettingsDevice, AConnectedHeadsetNeverReadsItsBasesUsage)
{
    constexpr uint16_t kToneVolumeSetting = 0x0F28;
    BaseHostCommand2& base = attach(emu::SimHid2Spec::base());
    m_sim->setSetting(kToneVolumeSetting, {emu::SimElement::u8(VOLUME_LEVEL_STANDARD)});
    const std::string basePath = m_sim->device().hidrawSyspath();
    const std::wstring headsetPath = std::wstring(basePath.begin(), basePath.end()) + L"16000";
    // Announced once its session is set up.
    class Announced final : public IDeviceManagerCallback {
    public:
        explicit Announced(std::wstring path) : m_path(std::move(path)) {}
        void onDeviceAdded(IDevice* device, const wchar_t* path) override
        {
            if (device)
                device->Release();
            if (m_path == path)
                added = true;
        }
        void onDeviceRemoved(const wchar_t*) override {}
        void onSystemSuspending() override {}
        void onSystemResuming() override {}
        std::atomic<bool> added{false};

    private:
        const std::wstring m_path;
    } announced(headsetPath);
    ASSERT_EQ(m_manager->registerCallback(&announced), DM_RESULT_SUCCESS);
    m_sim->connectHeadset(1);
    m_sim->setSetting(kToneVolumeSetting, {emu::SimElement::u8(VOLUME_LEVEL_OFF)}, 1);
    ASSERT_TRUE(hidtest::eventually([&] { return announced.added.load(); }));
    m_manager->unregisterCallback(&announced);
    IDevice* headset = nullptr;
    ASSERT_EQ(m_manager->getDevice(headsetPath.c_str(), &headset), DM_RESULT_SUCCESS);
    IHostCommand* command = nullptr;
    headset->getHostCommand(&command);
    auto* headsetSettings = dynamic_cast<IDeviceSettings*>(command);
    ASSERT_NE(headsetSettings, nullptr);

    clear();
    eVolumeLevel level = VOLUME_LEVEL_LOW;
    EXPECT_EQ(headsetSettings->getToneVolume(level), DM_RESULT_SUCCESS);
    EXPECT_EQ(level, VOLUME_LEVEL_OFF);
    EXPECT_EQ(m_sim->requests(SimKind::Setting, kToneVolumeSetting, 1u).size(), 1u);
    // The base itself still reads its own usage, without a packet.
    clear();
    EXPECT_EQ(base.getToneVolume(level), DM_RESULT_SUCCESS);
    EXPECT_EQ(level, VOLUME_LEVEL_STANDARD);
    EXPECT_TRUE(m_sim->requests(SimKind::Setting).empty());
    headset->Release();
}

// A headset behind a base answers whether it has anti-startle, G616, an audio limit and a
// TWA period from its own metadata: the base's support mask (usage 0xA1) describes the
// base. Its battery level, headset type and base version stay the base's usages.
TEST_F(Hid2SettingsDevice, AConnectedHeadsetsSettingSupportIsItsOwnMetadata)
{
    constexpr uint16_t kProductName = 0x0A00;
    BaseHostCommand2& base = attach(emu::SimHid2Spec::withUsages({{kSettingsMask, SimUsageKind::Value, SimUsageKind::None}}));
    IDevice* headset = connectHeadset();
    ASSERT_NE(headset, nullptr);
    IHostCommand* command = nullptr;
    headset->getHostCommand(&command);
    auto* own = dynamic_cast<BaseHostCommand2*>(command);
    ASSERT_NE(own, nullptr);

    struct Feature {
        const char* name;
        eFeatureType type;
        uint16_t setting;
        std::function<DMResult(BaseHostCommand2&)> get;
    };
    const Feature features[] = {
        {"anti-startle", FEATURE_TYPE_ANTI_STARTLE, 0x0F0A, [](BaseHostCommand2& x) { bool v = false; return x.getAntiStartleEnabled(v); }},
        {"G616", FEATURE_TYPE_G616, kG616Setting, [](BaseHostCommand2& x) { bool v = false; return x.getG616Enabled(v); }},
        {"audio limit", FEATURE_TYPE_AUDIO_LIMITING, 0x0F0E, [](BaseHostCommand2& x) { eAudioLimit v{}; return x.getAudioLimit(v); }},
        {"TWA period", FEATURE_TYPE_TWA_PERIOD, 0x0F10, [](BaseHostCommand2& x) { eTWAPeriod v{}; return x.getTWAPeriod(v); }},
    };
    struct Case {
        const char* name;
        uint32_t baseMask;
        bool headsetLists;
    };
    const Case cases[] = {
        {"base bit clear, the headset lists the setting", 0x0, true},
        {"base bit set, the headset lacks the setting", 0xF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sim->setFeatureValue(kSettingsMask, c.baseMask);
        std::vector<uint16_t> settings = {kProductName};
        if (c.headsetLists) {
            for (const Feature& f : features)
                settings.push_back(f.setting);
        }
        m_sim->setMetadata({}, settings, {}, 1);
        m_sim->sendMetadata(1);
        QVDeviceSettings& session = own->getQVSettings();
        ASSERT_TRUE(hidtest::eventually([&] { return session.isSettingSupported(0x0F0A) == c.headsetLists; }));
        for (const Feature& f : features) {
            SCOPED_TRACE(f.name);
            clear();
            EXPECT_EQ(own->isSupported(f.type), c.headsetLists);
            if (c.headsetLists) {
                EXPECT_EQ(f.get(*own), DM_RESULT_SUCCESS);
                EXPECT_EQ(m_sim->requests(SimKind::Setting, f.setting, 1u).size(), 1u);
            } else {
                EXPECT_EQ(f.get(*own), DM_RESULT_NOT_SUPPORTED);
                m_sim->flush();
                EXPECT_TRUE(m_sim->requests().empty());
            }
            EXPECT_EQ(usageWrites(), 0u);
            // The base still answers by its own mask.
            EXPECT_EQ(base.isSupported(f.type), c.baseMask != 0);
        }
    }
    headset->Release();
}

// The identity the device manager's connected-device object asks for: texts as the
// session reads them, and a product ID of 0 when the device does not answer.
TEST_F(Hid2SettingsDevice, IdentityOfTheSessionsDevice)
{
    BaseHostCommand2& c = attach(emu::SimHid2Spec::withUsages({}));
    m_sim->setSetting(0x0A00, {emu::SimElement::string("Sim Name")});
    m_sim->setSetting(0x0A36, {emu::SimElement::string("Sim Maker")});
    m_sim->setSetting(0x0A18, {emu::SimElement::string("Sim Binominal")});
    m_sim->setSetting(0x0A02, {emu::SimElement::u16(0xB666)});
    struct Case {
        const char* name;
        DMResult (BaseHostCommand2::*read)(wchar_t*, uint32_t);
        std::wstring text;
    };
    const Case cases[] = {
        {"product name", &BaseHostCommand2::readHeadsetProductName, L"Sim Name"},
        {"manufacturer", &BaseHostCommand2::readManufacturer, L"Sim Maker"},
        {"binominal name", &BaseHostCommand2::readBinominalProductName, L"Sim Binominal"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        wchar_t buffer[32] = {};
        EXPECT_EQ((c.*k.read)(buffer, 32), DM_RESULT_SUCCESS);
        EXPECT_EQ(std::wstring(buffer), k.text);
    }
    EXPECT_EQ(c.readUSBPID(), 0xB666);

    QVSessionTimeouts quick;
    quick.response = 50ms;
    c.getQVSettings().setTimeouts(quick);
    m_sim->fault(SimKind::Setting, 0x0A02, emu::SimFaultSpec{emu::SimFault::Silent});
    EXPECT_EQ(c.readUSBPID(), 0);
}

} // namespace
