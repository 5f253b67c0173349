// The HID-1.0 settings against the simulated headset's feature registers: every row of
// each shape through the same cases (field placement and keep-masks, presets, range
// checks, refusals, absent usages).
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "hid1_test_support.h"

namespace {

using emu::Hid1Kind;
using hid1test::OpenedSim;
using KRVDeviceManager::BaseHostCommand;

// One row per field of a shared register: what the getter sees of the register and what
// the setter writes back.
struct FieldCase {
    const char* name;
    uint16_t reg;
    unsigned shift;
    unsigned width;
    uint32_t keep;
    std::function<DMResult(BaseHostCommand&, int32_t&)> get;
    std::function<DMResult(BaseHostCommand&, int32_t)> set;
};

template <class E>
std::function<DMResult(BaseHostCommand&, int32_t&)> getter(DMResult (BaseHostCommand::*g)(E&) const)
{
    return [g](BaseHostCommand& c, int32_t& out) {
        E value = static_cast<E>(out);
        const DMResult r = (c.*g)(value);
        out = value;
        return r;
    };
}

template <class E>
std::function<DMResult(BaseHostCommand&, int32_t)> setter(DMResult (BaseHostCommand::*s)(E))
{
    return [s](BaseHostCommand& c, int32_t v) { return (c.*s)(static_cast<E>(v)); };
}

const std::vector<FieldCase>& fieldCases()
{
    using C = BaseHostCommand;
    static const std::vector<FieldCase> cases = {
        {"PSTN ring", 0xC8, 0, 2, 0xFC, getter<eDeviceRingTone>(&C::getPSTNRing), setter<eDeviceRingTone>(&C::setPSTNRing)},
        {"VoIP ring", 0xC8, 2, 2, 0xF3, getter<eDeviceRingTone>(&C::getVOIPRing), setter<eDeviceRingTone>(&C::setVOIPRing)},
        {"mobile ring", 0xC8, 4, 2, 0xCF, getter<eDeviceRingTone>(&C::getMobileRing), setter<eDeviceRingTone>(&C::setMobileRing)},
        {"mute tone", 0xC8, 6, 2, 0x3F, getter<eDeviceRingTone>(&C::getMuteTone), setter<eDeviceRingTone>(&C::setMuteTone)},
        {"tone volume", 0xC2, 0, 2, 0x3FC, getter<eVolumeLevel>(&C::getToneVolume), setter<eVolumeLevel>(&C::setToneVolume)},
        {"PSTN ring volume", 0xC2, 2, 2, 0x3F3, getter<eVolumeLevel>(&C::getPSTNRingVolume), setter<eVolumeLevel>(&C::setPSTNRingVolume)},
        {"VoIP ring volume", 0xC2, 4, 2, 0x3CF, getter<eVolumeLevel>(&C::getVOIPRingVolume), setter<eVolumeLevel>(&C::setVOIPRingVolume)},
        {"mute tone volume", 0xC2, 6, 2, 0x33F, getter<eVolumeLevel>(&C::getMuteToneVolume), setter<eVolumeLevel>(&C::setMuteToneVolume)},
        {"mobile ring volume", 0xC2, 8, 2, 0x0FF, getter<eVolumeLevel>(&C::getMobileRingVolume), setter<eVolumeLevel>(&C::setMobileRingVolume)},
    };
    return cases;
}

TEST(HostCommandSettings, FieldsReadTheirBitsAndWriteOnlyWhatTheirMaskFrees)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    BaseHostCommand& command = *opened.base();
    for (const auto& c : fieldCases()) {
        SCOPED_TRACE(c.name);
        const uint32_t all = c.reg == 0xC2 ? 0xFFFF : 0xFF;
        // A value of 1 in the field, 0 around it, then 2 in it with every other bit set.
        opened.sim.setFeatureValue(c.reg, 1u << c.shift);
        int32_t out = -1;
        EXPECT_EQ(c.get(command, out), DM_RESULT_SUCCESS);
        EXPECT_EQ(out, 1);
        opened.sim.setFeatureValue(c.reg, (all & ~(3u << c.shift)) | (2u << c.shift));
        EXPECT_EQ(c.get(command, out), DM_RESULT_SUCCESS);
        EXPECT_EQ(out, 2);

        EXPECT_EQ(c.set(command, 1), DM_RESULT_SUCCESS);
        EXPECT_EQ(opened.sim.featureValue(c.reg), (all & c.keep) | (1u << c.shift));

        // A value wider than the field touches nothing.
        opened.sim.setFeatureValue(c.reg, 0);
        const size_t writes = opened.sim.featureWrites();
        EXPECT_EQ(c.set(command, 4), DM_RESULT_ILLEGAL_ARGUMENT);
        EXPECT_EQ(c.set(command, -1), DM_RESULT_ILLEGAL_ARGUMENT);
        EXPECT_EQ(opened.sim.featureWrites(), writes);
        EXPECT_EQ(opened.sim.featureValue(c.reg), 0u);
    }
}

TEST(HostCommandSettings, RegisterExamplesDecodeAndEncodeExactly)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    BaseHostCommand& command = *opened.base();

    opened.sim.setFeatureValue(0xC8, 0x9B);
    eDeviceRingTone tone{};
    EXPECT_EQ(command.getPSTNRing(tone), DM_RESULT_SUCCESS);
    EXPECT_EQ(tone, 3);
    EXPECT_EQ(command.getVOIPRing(tone), DM_RESULT_SUCCESS);
    EXPECT_EQ(tone, 2);
    EXPECT_EQ(command.getMobileRing(tone), DM_RESULT_SUCCESS);
    EXPECT_EQ(tone, 1);
    EXPECT_EQ(command.getMuteTone(tone), DM_RESULT_SUCCESS);
    EXPECT_EQ(tone, 2);
    EXPECT_EQ(command.setVOIPRing(DEVICE_RING_TONE_TYPE_2), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.sim.featureValue(0xC8), 0x97u);

    // 0x2E4: a volume field of 3 is outside the enumeration.
    opened.sim.setFeatureValue(0xC2, 0x2E4);
    eVolumeLevel level = VOLUME_LEVEL_LOW;
    EXPECT_EQ(command.getMobileRingVolume(level), DM_RESULT_SUCCESS);
    EXPECT_EQ(level, VOLUME_LEVEL_STANDARD);
    level = VOLUME_LEVEL_LOW;
    EXPECT_EQ(command.getMuteToneVolume(level), DM_RESULT_FAIL);
    EXPECT_EQ(level, VOLUME_LEVEL_LOW);
    EXPECT_EQ(command.getToneVolume(level), DM_RESULT_SUCCESS);
    EXPECT_EQ(level, VOLUME_LEVEL_OFF);
    EXPECT_EQ(command.setMobileRingVolume(VOLUME_LEVEL_LOW), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.sim.featureValue(0xC2), 0x1E4u);

    // Band flags: wide sets its bit only, narrow writes the register's own mask.
    struct Band {
        DMResult (BaseHostCommand::*set)(eAudioBandwidth);
        DMResult (BaseHostCommand::*get)(eAudioBandwidth&) const;
        unsigned bit;
        uint32_t narrowKeep;
    };
    const Band bands[] = {
        {&BaseHostCommand::setPSTNBandwidth, &BaseHostCommand::getPSTNBandwidth, 0, 0x3C},
        {&BaseHostCommand::setVOIPBandwidth, &BaseHostCommand::getVOIPBandwidth, 2, 0x33},
        {&BaseHostCommand::setMobileBandwidth, &BaseHostCommand::getMobileBandwidth, 4, 0x0F},
    };
    for (const auto& b : bands) {
        SCOPED_TRACE(b.bit);
        opened.sim.setFeatureValue(0xA2, 0xFF);
        eAudioBandwidth bandwidth = AUDIO_BANDWIDTH_UNKNOWN;
        EXPECT_EQ((command.*b.get)(bandwidth), DM_RESULT_SUCCESS);
        EXPECT_EQ(bandwidth, AUDIO_BANDWIDTH_WIDE_BAND);
        EXPECT_EQ((command.*b.set)(AUDIO_BANDWIDTH_NARROW_BAND), DM_RESULT_SUCCESS);
        EXPECT_EQ(opened.sim.featureValue(0xA2), b.narrowKeep);
        EXPECT_EQ((command.*b.get)(bandwidth), DM_RESULT_SUCCESS);
        EXPECT_EQ(bandwidth, AUDIO_BANDWIDTH_NARROW_BAND);
        opened.sim.setFeatureValue(0xA2, 0x00);
        EXPECT_EQ((command.*b.set)(AUDIO_BANDWIDTH_WIDE_BAND), DM_RESULT_SUCCESS);
        EXPECT_EQ(opened.sim.featureValue(0xA2), 1u << b.bit);
    }
}

TEST(HostCommandSettings, FailedRegisterReadsWriteNothing)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    BaseHostCommand& command = *opened.base();
    opened.sim.setFeatureValue(0xC8, 0x9B);
    opened.sim.failFeatureReport(opened.sim.options().featureValuesId);

    EXPECT_EQ(command.setMobileRing(DEVICE_RING_TONE_TYPE_1), DM_RESULT_FAIL);
    EXPECT_EQ(command.setVOIPBandwidth(AUDIO_BANDWIDTH_WIDE_BAND), DM_RESULT_FAIL);
    EXPECT_EQ(opened.sim.featureWrites(), 0u);
    // Presets and the zero of a failed read; the mute tone and the band stay as they were.
    eDeviceRingTone tone = DEVICE_RING_TONE_OFF;
    EXPECT_EQ(command.getVOIPRing(tone), DM_RESULT_FAIL);
    EXPECT_EQ(tone, 0);
    tone = DEVICE_RING_TONE_OFF;
    EXPECT_EQ(command.getMuteTone(tone), DM_RESULT_FAIL);
    EXPECT_EQ(tone, DEVICE_RING_TONE_OFF);
    eAudioBandwidth band = AUDIO_BANDWIDTH_UNKNOWN;
    EXPECT_EQ(command.getPSTNBandwidth(band), DM_RESULT_FAIL);
    EXPECT_EQ(band, AUDIO_BANDWIDTH_UNKNOWN);
    eToneLevel toneLevel = TONE_LEVEL_MAX_TREBLE;
    EXPECT_EQ(command.getVOIPToneControl(toneLevel), DM_RESULT_FAIL);
    EXPECT_EQ(toneLevel, 0);
}

// Two threads changing neighbouring fields of one register: neither change is lost.
TEST(HostCommandSettings, NeighbouringFieldSettersDoNotLoseChanges)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    BaseHostCommand& command = *opened.base();
    opened.sim.setFeatureValue(0xC8, 0);
    for (int round = 0; round < 20; ++round) {
        const auto a = static_cast<eDeviceRingTone>(round % 4);
        const auto b = static_cast<eDeviceRingTone>((round + 1) % 4);
        std::thread t1([&] { EXPECT_EQ(command.setPSTNRing(a), DM_RESULT_SUCCESS); });
        std::thread t2([&] { EXPECT_EQ(command.setMobileRing(b), DM_RESULT_SUCCESS); });
        t1.join();
        t2.join();
        ASSERT_EQ(opened.sim.featureValue(0xC8), static_cast<uint32_t>(a | (b << 4))) << round;
    }
}

// Whole-usage settings: buttons, values and enumerated values.
TEST(HostCommandSettings, ButtonsAndValuesTravelInTheirUsages)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    BaseHostCommand& command = *opened.base();
    using C = BaseHostCommand;
    struct ButtonCase {
        uint16_t usage;
        DMResult (C::*get)(bool&) const;
        DMResult (C::*set)(bool);
    };
    const ButtonCase buttons[] = {
        {0xA4, &C::getOTAEnabled, &C::setOTAEnabled},
        {0xA3, &C::getPivantrelEnabled, &C::setPivantrelEnabled},
        {0xCB, &C::getBTInterfaceEnabled, &C::setBTInterfaceEnabled},
        {0xCC, &C::getBTAutoConnectEnabled, &C::setBTAutoConnectEnabled},
        {0x97, &C::getACLPollingEnabled, &C::setACLPollingEnabled},
        {0xCD, &C::getBTVoiceCommandEnabled, &C::setBTVoiceCommandEnabled},
        {0x41, &C::getA2DPEnabled, &C::setA2DPEnabled},
        {0xD8, &C::getDialTone, &C::setDialTone},
        {0xD7, &C::getAudioSensing, &C::setAudioSensing},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.usage);
        EXPECT_EQ((command.*b.set)(true), DM_RESULT_SUCCESS);
        EXPECT_TRUE(opened.sim.featureButton(b.usage));
        bool on = false;
        EXPECT_EQ((command.*b.get)(on), DM_RESULT_SUCCESS);
        EXPECT_TRUE(on);
        EXPECT_EQ((command.*b.set)(false), DM_RESULT_SUCCESS);
        EXPECT_FALSE(opened.sim.featureButton(b.usage));
    }
    opened.sim.setFeatureButton(0x66, true);
    bool locked = false;
    EXPECT_EQ(command.isPasswordProtected(locked), DM_RESULT_SUCCESS);
    EXPECT_TRUE(locked);
    EXPECT_EQ(command.setAnswerOnDon(true), DM_RESULT_SUCCESS);
    EXPECT_TRUE(opened.sim.featureButton(0x70));

    // Enumerated values: the largest value passes, one more fails.
    struct EnumCase {
        uint16_t usage;
        std::function<DMResult(int32_t&)> get;
        std::function<DMResult(int32_t)> set;
        uint32_t largest;
    };
    const EnumCase enums[] = {
        {0xA8, [&](int32_t& v) { eToneLevel e{}; auto r = command.getVOIPToneControl(e); v = e; return r; },
         [&](int32_t v) { return command.setVOIPToneControl(static_cast<eToneLevel>(v)); }, 6},
        {0xA7, [&](int32_t& v) { eToneLevel e{}; auto r = command.getPSTNToneControl(e); v = e; return r; },
         [&](int32_t v) { return command.setPSTNToneControl(static_cast<eToneLevel>(v)); }, 6},
        {0x9F, [&](int32_t& v) { eActiveCallRing e{}; auto r = command.getActiveCallRing(e); v = e; return r; },
         [&](int32_t v) { return command.setActiveCallRing(static_cast<eActiveCallRing>(v)); }, 2},
        {0xA6, [&](int32_t& v) { ePowerLevel e{}; auto r = command.getPowerMode(e); v = e; return r; },
         [&](int32_t v) { return command.setPowerMode(static_cast<ePowerLevel>(v)); }, 2},
    };
    for (const auto& e : enums) {
        SCOPED_TRACE(e.usage);
        EXPECT_EQ(e.set(static_cast<int32_t>(e.largest)), DM_RESULT_SUCCESS);
        EXPECT_EQ(opened.sim.featureValue(e.usage), e.largest);
        int32_t out = -1;
        EXPECT_EQ(e.get(out), DM_RESULT_SUCCESS);
        EXPECT_EQ(out, static_cast<int32_t>(e.largest));
        opened.sim.setFeatureValue(e.usage, e.largest + 1);
        EXPECT_EQ(e.get(out), DM_RESULT_FAIL);
    }

    // Guarded values of IAdvanceSettingsExt pass the device's value unchanged.
    opened.sim.setFeatureValue(0xAF, 3);
    eMuteTone muteTone = MUTE_TONE_VOICE;
    EXPECT_EQ(command.getMuteTone(muteTone), DM_RESULT_SUCCESS);
    EXPECT_EQ(muteTone, MUTE_TONE_UNKNOWN);
    EXPECT_EQ(command.setMuteReminderInterval(0x1234), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.sim.featureValue(0x27), 0x1234u);
    uint16_t seconds = 0;
    EXPECT_EQ(command.getMuteReminderInterval(seconds), DM_RESULT_SUCCESS);
    EXPECT_EQ(seconds, 0x1234);
    EXPECT_EQ(command.setPhoneLine(static_cast<eLineType>(3)), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(command.setPhoneLine(LINE_TYPE_MOBILE), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.sim.featureValue(0xC3), 2u);
}

// Without the guarded usages: not supported, with the presets in the out values.
TEST(HostCommandSettings, AbsentGuardedUsagesAreNotSupported)
{
    emu::SimHid1Options options;
    for (uint16_t usage : {0x97, 0xCD, 0xD8, 0x70, 0xC3, 0xAF, 0xAE, 0x5A, 0x58, 0x27, 0xAA, 0x80, 0xA5, 0x7D})
        options.drop(Hid1Kind::Feature, usage);
    options.drop(Hid1Kind::Output, 0xDF);
    OpenedSim opened(options);
    ASSERT_TRUE(opened.open());
    BaseHostCommand& command = *opened.base();

    bool on = true;
    EXPECT_EQ(command.getACLPollingEnabled(on), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command.setBTVoiceCommandEnabled(true), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command.setDialTone(true), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command.getAnswerOnDon(on), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command.restoreDefaultSettings(), DM_RESULT_NOT_SUPPORTED);
    eLineType line = LINE_TYPE_MOBILE;
    EXPECT_EQ(command.getPhoneLine(line), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(line, LINE_TYPE_MOBILE);
    eMuteTone muteTone = MUTE_TONE_VOICE;
    EXPECT_EQ(command.getMuteTone(muteTone), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(muteTone, MUTE_TONE_UNKNOWN);
    eVolumeTone volumeTone = VOLUME_TONE_ALL;
    EXPECT_EQ(command.getVolumeTone(volumeTone), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(volumeTone, 0);
    eAudioLimit limit = AUDIO_LIMIT_EIGHTY;
    EXPECT_EQ(command.getAudioLimit(limit), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(limit, 0);
    eTWAPeriod period = TWA_PERIOD_TWO_HOURS;
    EXPECT_EQ(command.getTWAPeriod(period), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(period, TWA_PERIOD_EIGHT_HOURS);
    eBatteryLevel battery = BATTERY_LEVEL_FULL;
    EXPECT_EQ(command.getBatteryLevel(battery), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(battery, 0);
    eAudioLinkState link = AUDIO_LINK_STATE_LOST;
    EXPECT_EQ(command.getAudioLinkState(link), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(link, 0);
    int32_t model = 9;
    EXPECT_EQ(command.getModelID(model), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(model, 0);
    EXPECT_EQ(opened.sim.featureWrites(), 0u);
}

TEST(HostCommandSettings, AudioOptionsFollowTheFeatureMask)
{
    emu::SimHid1Options options;
    options.featureMask = 0x0C;   // audio limiting and the period
    OpenedSim opened(options);
    ASSERT_TRUE(opened.open());
    BaseHostCommand& command = *opened.base();
    opened.internal()->setFeatureSupported(0x0C);

    opened.sim.setFeatureValue(0xAA, 0x3C);
    eAudioLimit limit{};
    EXPECT_EQ(command.getAudioLimit(limit), DM_RESULT_SUCCESS);
    EXPECT_EQ(limit, 3);   // the field passes without a range test
    eTWAPeriod period{};
    EXPECT_EQ(command.getTWAPeriod(period), DM_RESULT_SUCCESS);
    EXPECT_EQ(period, TWA_PERIOD_SIX_HOURS);
    opened.sim.setFeatureValue(0xAA, 0x5C);
    EXPECT_EQ(command.getTWAPeriod(period), DM_RESULT_FAIL);

    opened.sim.setFeatureValue(0xAA, 0xF5);
    EXPECT_EQ(command.setTWAPeriod(TWA_PERIOD_TWO_HOURS), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.sim.featureValue(0xAA), 0x15u);
    EXPECT_EQ(command.setTWAPeriod(TWA_PERIOD_UNKNOWN), DM_RESULT_FAIL);
    EXPECT_EQ(command.setTWAPeriod(static_cast<eTWAPeriod>(8)), DM_RESULT_ILLEGAL_ARGUMENT);
    opened.sim.setFeatureValue(0xAA, 0xFF);
    EXPECT_EQ(command.setAudioLimit(AUDIO_LIMIT_EIGHTY), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.sim.featureValue(0xAA), 0xFBu);
    EXPECT_EQ(opened.sim.featureValue(0xAA), 0xFBu);
}

TEST(HostCommandSettings, StateGettersReadTheirUsages)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    BaseHostCommand& command = *opened.base();

    struct StateCase { uint32_t value; eHeadsetState state; };
    for (const StateCase& c : {StateCase{1, HEADSET_STATE_DON}, StateCase{2, HEADSET_STATE_DOFF},
                               StateCase{3, HEADSET_STATE_UNKNOWN}}) {
        opened.sim.setFeatureValue(0x71, c.value);
        eHeadsetState state = HEADSET_STATE_DOCKED;
        EXPECT_EQ(command.getHeadsetState(state), DM_RESULT_SUCCESS);
        EXPECT_EQ(state, c.state) << c.value;
    }
    opened.sim.setFeatureValue(0x80, 3);
    eBatteryLevel battery{};
    EXPECT_EQ(command.getBatteryLevel(battery), DM_RESULT_SUCCESS);
    EXPECT_EQ(battery, BATTERY_LEVEL_HIGH);
    opened.sim.setFeatureValue(0x81, 2);
    uint32_t conference = 0;
    EXPECT_EQ(command.getHeadsetsInConference(conference), DM_RESULT_SUCCESS);
    EXPECT_EQ(conference, 2u);
    opened.sim.setFeatureValue(0xA5, 6);
    eAudioLinkState link = AUDIO_LINK_STATE_LOST;
    EXPECT_EQ(command.getAudioLinkState(link), DM_RESULT_FAIL);
    opened.sim.setFeatureValue(0xA5, 2);
    EXPECT_EQ(command.getAudioLinkState(link), DM_RESULT_SUCCESS);
    EXPECT_EQ(link, AUDIO_LINK_STATE_ESTABLISHED);

    // Hold buttons per line; a line beyond mobile is not supported.
    const std::pair<eLineType, uint16_t> holds[] = {{LINE_TYPE_PSTN, 0x23}, {LINE_TYPE_VOIP, 0x22}, {LINE_TYPE_MOBILE, 0x24}};
    for (const auto& [line, usage] : holds) {
        EXPECT_EQ(command.hold(line, true), DM_RESULT_SUCCESS);
        EXPECT_TRUE(opened.sim.featureButton(usage));
        bool held = false;
        EXPECT_EQ(command.getHoldState(line, held), DM_RESULT_SUCCESS);
        EXPECT_TRUE(held);
    }
    EXPECT_EQ(command.hold(static_cast<eLineType>(3), true), DM_RESULT_NOT_SUPPORTED);

    opened.sim.setFeatureButton(0xC6, true);
    eAudioLocation location = AUDIO_LOCATION_HEADSET;
    EXPECT_EQ(command.getAudioLocation(location), DM_RESULT_SUCCESS);
    EXPECT_EQ(location, AUDIO_LOCATION_HANDSET);

    eBTBatteryStatus status = static_cast<eBTBatteryStatus>(3);
    int32_t life = 5;
    EXPECT_EQ(command.getBatteryInfo(&status, &life, nullptr), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(life, 0);
}

// The defaults button goes out once; it does not ride along with the next button of its report.
TEST(HostCommandSettings, RestoreDefaultsLeavesNoButtonInTheWriter)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    BaseHostCommand& command = *opened.base();
    opened.sim.clearOutputReports();
    EXPECT_EQ(command.restoreDefaultSettings(), DM_RESULT_SUCCESS);
    EXPECT_EQ(command.setOutputUsage(0x9E, true), DM_RESULT_SUCCESS);
    ASSERT_TRUE(opened.sim.waitForOutputReports(2));
    const auto writes = opened.buttonWrites();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], std::vector<uint16_t>{0xDF});
    EXPECT_EQ(writes[1], std::vector<uint16_t>{0x9E});
}

TEST(HostCommandSettings, VolumeControlOrientationFollowsTheHeadsetType)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    BaseHostCommand& command = *opened.base();
    eVolumeControlOrientation orientation = VOLUME_CONTROL_ORIENTATION_LEFT;
    opened.internal()->setHeadsetID(255);
    EXPECT_EQ(command.getVolumeControlOrientation(orientation), DM_RESULT_DATA_NOT_AVAILABLE);
    for (int32_t type : {8, 9, 11, 136, 139}) {
        opened.internal()->setHeadsetID(type);
        orientation = VOLUME_CONTROL_ORIENTATION_LEFT;
        EXPECT_EQ(command.getVolumeControlOrientation(orientation), DM_RESULT_SUCCESS) << type;
        EXPECT_EQ(orientation, VOLUME_CONTROL_ORIENTATION_RIGHT);
    }
    for (int32_t type : {5, 12, 135, 140}) {
        opened.internal()->setHeadsetID(type);
        EXPECT_EQ(command.getVolumeControlOrientation(orientation), DM_RESULT_NOT_SUPPORTED) << type;
    }
    opened.sim.clearOutputReports();
    EXPECT_EQ(command.setVolumeControlOrientation(VOLUME_CONTROL_ORIENTATION_LEFT), DM_RESULT_SUCCESS);
    EXPECT_EQ(command.setVolumeControlOrientation(VOLUME_CONTROL_ORIENTATION_RIGHT), DM_RESULT_SUCCESS);
    ASSERT_TRUE(opened.sim.waitForOutputReports(4));
    const std::vector<std::vector<uint16_t>> pulses{{0x43}, {}, {0x42}, {}};
    EXPECT_EQ(opened.buttonWrites(), pulses);
}

}  // namespace
