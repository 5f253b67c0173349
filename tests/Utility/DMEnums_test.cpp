// Range checks and text names of the shared enumerations.
#include "Utility/DMEnums.h"
#include "Utility/DMResult.h"
#include "hid/IDeviceNotification.h"
#include "hid/hidal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

namespace {

// Records and out-parameters carry every enumeration as 32 bits, whatever values the
// compiler would otherwise fit it into.
template <typename... E>
constexpr bool allStoredAs32Bits()
{
    return (std::is_same_v<std::underlying_type_t<E>, int32_t> && ...);
}
static_assert(allStoredAs32Bits<DMResult, eDeviceNotificationEvent, eDeviceNotificationResult, KRVHID::detector_type,
                                eHeadsetButton, eAudioState, eFeatureType, ReportType>());

// Runs toEnum for E on value with an out-parameter preset to a marker, and reports
// whether it accepted and whether a refusal left the out-parameter alone.
template <typename E>
bool probe(uint32_t value, bool* untouched)
{
    // Compared as bytes: the marker need not be a value of E.
    static_assert(sizeof(E) == sizeof(uint32_t), "32-bit enumerations");
    const uint32_t marker = 0xA5A5A5A5u;
    E out;
    std::memcpy(&out, &marker, sizeof out);
    bool accepted = toEnum(value, &out);
    uint32_t raw = 0;
    std::memcpy(&raw, &out, sizeof raw);
    *untouched = raw == marker;
    if (accepted) {
        EXPECT_EQ(raw, value);
    }
    return accepted;
}

struct RangeRow {
    const char* name;
    uint32_t low;
    uint32_t high;
    bool (*check)(uint32_t, bool*);
};

const RangeRow kRanges[] = {
    {"eHTopSelectorType", 0, 1, probe<eHTopSelectorType>},
    {"eAudioLimit", 0, 2, probe<eAudioLimit>},
    {"eVolumeLevel", 0, 2, probe<eVolumeLevel>},
    {"eActiveCallRing", 0, 2, probe<eActiveCallRing>},
    {"ePowerLevel", 0, 2, probe<ePowerLevel>},
    {"eAudioBandwidth", 0, 2, probe<eAudioBandwidth>},
    {"eLineType", 0, 2, probe<eLineType>},
    {"eMuteTone (UNKNOWN = 3 refused)", 0, 2, probe<eMuteTone>},
    {"muteAlertMode", 0, 2, probe<muteAlertMode>},
    {"muteAlertKind", 0, 2, probe<muteAlertKind>},
    {"voiceSilenceDetectionMode", 0, 2, probe<voiceSilenceDetectionMode>},
    {"eVolumeTone (UNKNOWN = 0 refused)", 1, 2, probe<eVolumeTone>},
    {"eDeviceRingTone", 0, 3, probe<eDeviceRingTone>},
    {"eTWAPeriod", 0, 4, probe<eTWAPeriod>},
    {"eAudioLinkState", 0, 5, probe<eAudioLinkState>},
    {"eToneLevel", 0, 6, probe<eToneLevel>},
};

TEST(DMEnums, ToEnumAcceptsExactlyItsRange)
{
    for (const RangeRow& row : kRanges) {
        SCOPED_TRACE(row.name);
        bool untouched = false;
        for (uint32_t v = row.low; v <= row.high; ++v)
            EXPECT_TRUE(row.check(v, &untouched)) << v;
        const uint32_t refused[] = {row.high + 1, row.low - 1, 0x80000000u, 0xFFFFFFFFu};
        // row.low - 1 wraps to 0xFFFFFFFF for ranges that start at 0: a negative number.
        for (uint32_t v : refused) {
            EXPECT_FALSE(row.check(v, &untouched)) << v;
            EXPECT_TRUE(untouched) << v;
        }
    }
}

TEST(DMEnums, ToStringTexts)
{
    struct Row {
        std::string actual;
        const char* expected;
    };
    const Row rows[] = {
        {toString(DM_RESULT_SUCCESS), "DM_RESULT_SUCCESS"},
        {toString(DM_RESULT_NOT_SUPPORTED), "DM_RESULT_NOT_SUPPORTED"},
        {toString(DM_RESULT_DATA_NOT_AVAILABLE), "ERROR"},
        {toString(DMRESULT_INVALID_PRODUCT_SERIAL_NO), "ERROR"},
        {toString(MOBILE_CALL_STATE_IDLE), "MOBILE_CALL_STATE_IDLE"},
        {toString(static_cast<eMobileCallState>(5)), "Unknown Mobile call state"},
        {toString(HS_STATE_CHANGE_QD_DISCONNECTED), "HS_STATE_CHANGE_QD_DISCONNECTED"},
        {toString(static_cast<eHeadsetStateChange>(33)), "HS_STATE ?????"},
        {toString(HEADSET_BUTTON_KEY_POUND), "HEADSET_BUTTON_KEY_POUND"},
        {toString(HEADSET_BUTTON_REJECT), "HEADSET_BUTTON_REJECT"},
        {toString(static_cast<eHeadsetButton>(34)), "Invalid Headset button value"},
        {toString(HEADSET_TYPE_GALDOP_LITE_4MM), "HEADSET_TYPE_GALDOP_LITE_4MM"},
        {toString(static_cast<eHeadsetType>(12)), "HEADSET_TYPE_UNKNOWN"},
        {toString(static_cast<eHeadsetType>(127)), "HEADSET_TYPE_UNKNOWN"},
        {toString(HEADSET_TYPE_UNKNOWN_T5KROM), "HEADSET_TYPE_UNKNOWN_T5KROM"},
        {toString(HEADSET_TYPE_GALDOP_LITE_4MMT7KROM), "HEADSET_TYPE_GALDOP_LITE_4MMT7KROM"},
        {toString(static_cast<eHeadsetType>(140)), "HEADSET_TYPE_UNKNOWN"},
        {toString(ATD_STATE_CHANGE_UNKNOWN), "ATD_STATE_CHANGE_UNKNOWN = -1"},
        {toString(ATD_STATE_CHANGE_MOBILE_CALLER_ID), "ATD_STATE_CHANGE_MOBILE_CALLER_ID = 7"},
        {toString(static_cast<eATDStateChange>(-2)), "ATDT_STATE_ ????"},
        {toString(BASE_STATE_CHANGE_SERIAL_NUMBER), "BASE_STATE_CHANGE_SERIAL_NUMBER = 12"},
        {toString(static_cast<eBaseStateChange>(13)), "BASE_STATE ????"},
        {toString(BASE_BUTTON_MAKE_CALL_FROM_CALL_LOG), "BASE_BUTTON_MAKE_CALL_FROM_CALL_LOG = 15"},
        {toString(static_cast<eBaseButton>(16)), "BASE_BUTTON ????"},
        {toString(VOLUME_CONTROL_ORIENTATION_RIGHT), "VOLUME_CONTROL_ORIENTATION_RIGHT = 1"},
        {toString(VOLUME_CONTROL_ORIENTATION_LEFT), "VOLUME_CONTROL_ORIENTATION_LEFT = 2"},
        {toString(VOLUME_CONTROL_ORIENTATION_UNKNOWN), "Unknown Volume Control Orientation"},
        {toString(VOLUME_CONTROL_ORIENTATION_LEFTRIGHT), "Unknown Volume Control Orientation"},
        {toString(SENSOR_CONTROL_ENABLED), "SENSOR_CONTROL_ENABLED = 3"},
        {toString(TWA_PERIOD_EIGHT_HOURS), "TWA_PERIOD_EIGHT_HOURS = 4"},
        {toString(static_cast<eTWAPeriod>(5)), "Invalid value!"},
        {toString(POWER_LEVEL_ADAPTIVE_HIGH), "POWER_LEVEL_ADAPTIVE_HIGH = 2"},
        {toString(AUDIO_LIMIT_EIGHTY_FIVE), "AUDIO_LIMIT_EIGHTY_FIVE = 1"},
        {toString(ACTIVE_CALL_RING_IGNORE), "ACTIVE_CALL_RING_IGNORE = 0"},
        {toString(TONE_LEVEL_MAX_TREBLE), "TONE_LEVEL_MAX_TREBLE = 6"},
        {toString(static_cast<eToneLevel>(7)), "Invalid value!"},
        {toString(VOLUME_LEVEL_STANDARD), "VOLUME_LEVEL_STANDARD = 2"},
        {toString(AUDIO_BANDWIDTH_WIDE_BAND), "AUDIO_BANDWIDTH_WIDE_BAND = 2"},
        {toString(DEVICE_RING_TONE_TYPE_3), "DEVICE_RING_TONE_TYPE_3 = 2"},
        {toString(DEVICE_RING_TONE_OFF), "Invalid value!"},
        {toString(BT_CHARGING_STATUS_NOT_BATTERY_POWERED), "BT_CHARGING_STATUS_NOT_BATTERY_POWERED = 6"},
        {toString(BT_BATTERY_STATUS_CRITICAL), "BT_BATTERY_STATUS_CRITICAL = 1"},
        {toString(DEVICE_TYPE_HEADSET), "DEVICE_TYPE_HEADSET = 2"},
        {toString(static_cast<eDevice_Type>(0)), "Invalid value!"},
        {toString(LINE_TYPE_PSTN), "LINE_TYPE_PSTN = 0"},
        {toString(HEADSET_STATE_PROXIMITY), "HEADSET_STATE_PROXIMITY = 13"},
        {toString(AUDIO_LOCATION_HANDSET), "AUDIO_LOCATION_HANDSET = 1"},
        {toString(AUDIO_LINK_STATE_LOST), "AUDIO_LINK_STATE_LOST = 5"},
        {toString(BATTERY_LEVEL_FULL), "BATTERY_LEVEL_FULL = 4"},
        {toString(FEATURE_TYPE_ANTI_STARTLE), "FEATURE_TYPE_ANTI_STARTLE = 1"},
        {toString(FEATURE_TYPE_G616), "FEATURE_TYPE_G616  = 2"},
        {toString(FEATURE_TYPE_AUTO_ANSWER), "FEATURE_TYPE_AUTO_ANSWER= 5"},
        {toString(FEATURE_TYPE_HEADSET_CONFERENCE_MODE), "FEATURE_TYPE_HEADSET_CONFERENCE_MODE= 8"},
        {toString(FEATURE_TYPE_DISPLAY_DEVICE), "FEATURE_TYPE_DISPLAY_DEVICE = 18"},
        {toString(static_cast<eFeatureType>(0)), "Invalid value!"},
        {toString(VERSION_TYPE_TUNING), "VERSION_TYPE_TUNING = 5"},
        {toString(AUDIO_STATE_STEREOONWAIT), "AUDIO_STATE_STEREOONWAIT = 6"},
        {toString(REGISTRATION_SIGNON), "REGISTRATION_SIGNON = 0x1"},
        {toString(REGISTRATION_EXSIGN), "REGISTRATION_EXSIGN = 0x1 (SignOn) | 0x4 (Exclusive)"},
        {toString(REGISTRATION_EXSIGNCM),
         "REGISTRATION_EXSIGNCM = 0x1 (SignOn) | 0x4 (Exclusive) | 0x8 (Callmanager)"},
        {toString(REGISTRATION_DETACH_SIGNOFF), "REGISTRATION_DETACH_SIGNOFF = 0x40"},
        {toString(static_cast<eRegistration>(0x3)), "Invalid value!"},
        {toString(static_cast<eRegistration>(0)), "Invalid value!"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.actual, row.expected);
}

TEST(DMEnums, HeadsetStateChangeFromString)
{
    struct Row {
        const char* text;
        eHeadsetStateChange expected;
    };
    const Row rows[] = {
        {"HS_STATE_CHANGE_DON", HS_STATE_CHANGE_DON},
        {"HS_STATE_CHANGE_MONO_ON", HS_STATE_CHANGE_MONO_ON},
        {"HS_STATE_CHANGE_QD_DISCONNECTED", HS_STATE_CHANGE_QD_DISCONNECTED},
        {"hs_state_change_don", HS_STATE_CHANGE_UNKNOWN},
        {"HS_STATE_CHANGE_DON ", HS_STATE_CHANGE_UNKNOWN},
        {"HS_STATE_CHANGE_DO", HS_STATE_CHANGE_UNKNOWN},
        {"HS_STATE_CHANGE_UNKNOWN", HS_STATE_CHANGE_UNKNOWN},
        {"", HS_STATE_CHANGE_UNKNOWN},
        {nullptr, HS_STATE_CHANGE_UNKNOWN},
    };
    for (const Row& row : rows)
        EXPECT_EQ(headsetStateChangeFromString(row.text), row.expected) << (row.text ? row.text : "(null)");

    // Every named change survives the way there and back.
    for (int v = 1; v <= 32; ++v) {
        auto change = static_cast<eHeadsetStateChange>(v);
        EXPECT_EQ(headsetStateChangeFromString(toString(change)), change) << v;
    }
    EXPECT_EQ(headsetStateChangeFromString(std::string("HS_STATE_CHANGE_DON\0x", 21)), HS_STATE_CHANGE_UNKNOWN);
}

} // namespace
