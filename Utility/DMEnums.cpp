// Range checks and text names of the shared enumerations. Pure functions over fixed
// tables: no state, no logging, safe on every thread.
#include "Utility/DMEnums.h"

#include <cstring>

static_assert(sizeof(eHeadsetButton) == 4 && sizeof(eATDStateChange) == 4 && sizeof(eRegistration) == 4,
              "the enumerations travel as 32-bit integers");

namespace {

// Accepts value in [low, high]: one unsigned subtraction, so anything below low wraps
// to a large number and is refused with the values above high.
template <typename E>
bool acceptRange(uint32_t value, uint32_t low, uint32_t high, E* out)
{
    if (!out || value - low > high - low)
        return false;
    *out = static_cast<E>(value);
    return true;
}

// Names of consecutive values starting at `first`.
struct NameTable {
    int32_t first;
    const char* const* names;
    size_t count;

    const char* find(int32_t value) const
    {
        int64_t index = int64_t(value) - first;
        return index >= 0 && index < int64_t(count) ? names[index] : nullptr;
    }
};

template <size_t N>
constexpr NameTable table(int32_t first, const char* const (&names)[N])
{
    return NameTable{first, names, N};
}

std::string nameForm(const NameTable& t, int32_t value, const char* fallback)
{
    const char* name = t.find(value);
    return name ? name : fallback;
}

std::string nameValueForm(const NameTable& t, int32_t value, const char* fallback)
{
    const char* name = t.find(value);
    if (!name)
        return fallback;
    return std::string(name) + " = " + std::to_string(value);
}

constexpr const char kInvalid[] = "Invalid value!";

const char* const kDMResultNames[] = {
    "DM_RESULT_SUCCESS", "DM_RESULT_FAIL", "DM_RESULT_BUFFER_TOO_SMALL",
    "DM_RESULT_ILLEGAL_ARGUMENT", "DM_RESULT_NOT_FOUND", "DM_RESULT_NOT_SUPPORTED",
};

const char* const kMobileCallStateNames[] = {
    "MOBILE_CALL_STATE_IDLE", "MOBILE_CALL_STATE_INCOMING", "MOBILE_CALL_STATE_OUTGOING",
    "MOBILE_CALL_STATE_ONCALL", "MOBILE_CALL_STATE_CALLER_ID",
};

const char* const kHeadsetStateChangeNames[] = {
    "HS_STATE_CHANGE_UNKNOWN", "HS_STATE_CHANGE_MONO_ON", "HS_STATE_CHANGE_MONO_OFF",
    "HS_STATE_CHANGE_STEREO_ON", "HS_STATE_CHANGE_STEREO_OFF", "HS_STATE_CHANGE_MUTE_ON",
    "HS_STATE_CHANGE_MUTE_OFF", "HS_STATE_CHANGE_BATTERY_LEVEL", "HS_STATE_CHANGE_IN_RANGE",
    "HS_STATE_CHANGE_OUT_OF_RANGE", "HS_STATE_CHANGE_DOCKED", "HS_STATE_CHANGE_UNDOCKED",
    "HS_STATE_CHANGE_IN_CONFERENCE", "HS_STATE_CHANGE_DON", "HS_STATE_CHANGE_DOFF",
    "HS_STATE_CHANGE_SERIAL_NUMBER", "HS_STATE_CHANGE_NEAR", "HS_STATE_CHANGE_FAR",
    "HS_STATE_CHANGE_DOCKED_CHARGING", "HS_STATE_CHANGE_PROXIMITY_UNKNOWN",
    "HS_STATE_CHANGE_PROXIMITY_ENABLED", "HS_STATE_CHANGE_PROXIMITY_DISABLED",
    "HS_STATE_CHANGE_PRODUCT_NAME", "HS_STATE_CHANGE_AAL_INCIDENT_REPORT",
    "HS_STATE_CHANGE_AAL_TWA_REPORT", "HS_STATE_CHANGE_CONVERSATION_DYNAMICS",
    "HS_STATE_CHANGE_PRODUCTION_NUMBER", "HS_STATE_CHANGE_PRODUCTION_BUILD",
    "HS_STATE_CHANGE_PRODUCTION_PART_NUMBER", "HS_STATE_CHANGE_CONNECTED",
    "HS_STATE_CHANGE_DISCONNECTED", "HS_STATE_CHANGE_QD_CONNECTED",
    "HS_STATE_CHANGE_QD_DISCONNECTED",
};

const char* const kHeadsetButtonNames[] = {
    "HEADSET_BUTTON_UNKNOWN", "HEADSET_BUTTON_VOLUME_UP", "HEADSET_BUTTON_VOLUME_DOWN",
    "HEADSET_BUTTON_VOLUME_UP_HELD", "HEADSET_BUTTON_VOLUME_DOWN_HELD", "HEADSET_BUTTON_MUTE",
    "HEADSET_BUTTON_MUTE_HELD", "HEADSET_BUTTON_TALK", "HEADSET_BUTTON_AUDIO",
    "HEADSET_BUTTON_PLAY", "HEADSET_BUTTON_PAUSE", "HEADSET_BUTTON_NEXT",
    "HEADSET_BUTTON_PREVIOUS", "HEADSET_BUTTON_FAST_FORWARD", "HEADSET_BUTTON_REWIND",
    "HEADSET_BUTTON_STOP", "HEADSET_BUTTON_FLASH", "HEADSET_BUTTON_SMART",
    "HEADSET_BUTTON_OFF_HOOK", "HEADSET_BUTTON_ON_HOOK", "HEADSET_BUTTON_KEY_0",
    "HEADSET_BUTTON_KEY_1", "HEADSET_BUTTON_KEY_2", "HEADSET_BUTTON_KEY_3",
    "HEADSET_BUTTON_KEY_4", "HEADSET_BUTTON_KEY_5", "HEADSET_BUTTON_KEY_6",
    "HEADSET_BUTTON_KEY_7", "HEADSET_BUTTON_KEY_8", "HEADSET_BUTTON_KEY_9",
    "HEADSET_BUTTON_KEY_STAR", "HEADSET_BUTTON_KEY_POUND", "HEADSET_BUTTON_SPEAKER",
    "HEADSET_BUTTON_REJECT",
};

const char* const kHeadsetTypeNames[] = {
    "HEADSET_TYPE_UNKNOWN", "HEADSET_TYPE_KARB_T5K", "HEADSET_TYPE_VESK_T5K",
    "HEADSET_TYPE_NUVRIS_T7K_MONOAURAL", "HEADSET_TYPE_NUVRIS_T7K_BINAURAL",
    "HEADSET_TYPE_KARB_T7K", "HEADSET_TYPE_VESK_T7K", "HEADSET_TYPE_UNKNOWN_T7K",
    "HEADSET_TYPE_GALDOP_T7K", "HEADSET_TYPE_GALDOP_LITE", "HEADSET_TYPE_GALDOP_T7K4MM",
    "HEADSET_TYPE_GALDOP_LITE_4MM",
};

const char* const kHeadsetTypeRomNames[] = {
    "HEADSET_TYPE_UNKNOWN_T5KROM", "HEADSET_TYPE_KARB_T5KROM", "HEADSET_TYPE_VESK_T5KROM",
    "HEADSET_TYPE_NUVRIS_MONOAURAL_T7KROM", "HEADSET_TYPE_NUVRIS_BINAURAL_T7KROM",
    "HEADSET_TYPE_KARB_T7KROM", "HEADSET_TYPE_VESK_T7KROM", "HEADSET_TYPE_UNKNOWN_T7KROM",
    "HEADSET_TYPE_GALDOP_T7KROM", "HEADSET_TYPE_GALDOP_LITE_T7KROM",
    "HEADSET_TYPE_GALDOP_4MMT7KROM", "HEADSET_TYPE_GALDOP_LITE_4MMT7KROM",
};

const char* const kATDStateChangeNames[] = {
    "ATD_STATE_CHANGE_UNKNOWN", "ATD_STATE_CHANGE_MOBILE_CALL_ENDED",
    "ATD_STATE_CHANGE_MOBILE_INCOMING", "ATD_STATE_CHANGE_MOBILE_OUTGOING",
    "ATD_STATE_CHANGE_MOBILE_ON_CALL", "ATD_STATE_CHANGE_PSTN_INCOMING_CALL_RING_ON",
    "ATD_STATE_CHANGE_PSTN_INCOMING_CALL_RING_OFF", "ATD_STATE_CHANGE_DESKPHONE_HEADSET",
    "ATD_STATE_CHANGE_MOBILE_CALLER_ID",
};

const char* const kBaseStateChangeNames[] = {
    "BASE_STATE_CHANGE_UNKNOWN", "BASE_STATE_CHANGE_PSTN_LINK_ESTABLISHED",
    "BASE_STATE_CHANGE_PSTN_LINK_DOWN", "BASE_STATE_CHANGE_VOIP_LINK_ESTABLISHED",
    "BASE_STATE_CHANGE_VOIP_LINK_DOWN", "BASE_STATE_CHANGE_AUDIO_MIXER",
    "BASE_STATE_CHANGE_RF_LINK_WIDE_BAND", "BASE_STATE_CHANGE_RF_LINK_NARROW_BAND",
    "BASE_STATE_CHANGE_MOBILE_LINK_ESTABLISHED", "BASE_STATE_CHANGE_MOBILE_LINK_DOWN",
    "BASE_STATE_CHANGE_INTERFACE_STATE_CHANGED", "BASE_STATE_CHANGE_AUDIO_LOCATION_CHANGED",
    "BASE_STATE_CHANGE_SERIAL_NUMBER",
};

const char* const kBaseButtonNames[] = {
    "BASE_BUTTON_UNKNOWN", "BASE_BUTTON_PSTN_TALK", "BASE_BUTTON_VOIP_TALK",
    "BASE_BUTTON_SUBSCRIBE", "BASE_BUTTON_PSTN_TALK_HELD", "BASE_BUTTON_VOIP_TALK_HELD",
    "BASE_BUTTON_SUBSCRIBE_HELD", "BASE_BUTTON_PSTN_TALK_AND_SUBSCRIBE_HELD",
    "BASE_BUTTON_PSTN_TALK_AND_VOIP_TALK_HELD", "BASE_BUTTON_MAKE_CALL",
    "BASE_BUTTON_MOBILE_TALK", "BASE_BUTTON_MOBILE_TALK_HELD",
    "BASE_BUTTON_PSTN_TALK_AND_MOBILE_TALK_HELD", "BASE_BUTTON_VOID_TALK_AND_MOBILE_TALK_HELD",
    "BASE_BUTTON_DIAL_PAD", "BASE_BUTTON_MAKE_CALL_FROM_CALL_LOG",
};

// Only right and left have a text.
const char* const kVolumeControlOrientationNames[] = {
    "VOLUME_CONTROL_ORIENTATION_RIGHT", "VOLUME_CONTROL_ORIENTATION_LEFT",
};

const char* const kSensorControlNames[] = {
    "SENSOR_CONTROL_HEADSET_NOT_CONNECTED", "SENSOR_CONTROL_UNDEFINED",
    "SENSOR_CONTROL_DISABLED", "SENSOR_CONTROL_ENABLED",
};

const char* const kTWAPeriodNames[] = {
    "TWA_PERIOD_UNKNOWN", "TWA_PERIOD_TWO_HOURS", "TWA_PERIOD_FOUR_HOURS",
    "TWA_PERIOD_SIX_HOURS", "TWA_PERIOD_EIGHT_HOURS",
};

const char* const kPowerLevelNames[] = {
    "POWER_LEVEL_FIXED_LOW", "POWER_LEVEL_ADAPTIVE_MEDIUM", "POWER_LEVEL_ADAPTIVE_HIGH",
};

const char* const kAudioLimitNames[] = {
    "AUDIO_LIMIT_OFF", "AUDIO_LIMIT_EIGHTY_FIVE", "AUDIO_LIMIT_EIGHTY",
};

const char* const kActiveCallRingNames[] = {
    "ACTIVE_CALL_RING_IGNORE", "ACTIVE_CALL_RING_RING_ONCE", "ACTIVE_CALL_RING_RING_CONTINUOUS",
};

const char* const kToneLevelNames[] = {
    "TONE_LEVEL_MAX_BASS", "TONE_LEVEL_MID_BASS", "TONE_LEVEL_MIN_BASS", "TONE_LEVEL_NO_BOOST",
    "TONE_LEVEL_MIN_TREBLE", "TONE_LEVEL_MID_TREBLE", "TONE_LEVEL_MAX_TREBLE",
};

const char* const kVolumeLevelNames[] = {
    "VOLUME_LEVEL_OFF", "VOLUME_LEVEL_LOW", "VOLUME_LEVEL_STANDARD",
};

const char* const kAudioBandwidthNames[] = {
    "AUDIO_BANDWIDTH_UNKNOWN", "AUDIO_BANDWIDTH_NARROW_BAND", "AUDIO_BANDWIDTH_WIDE_BAND",
};

// DEVICE_RING_TONE_OFF has no text.
const char* const kDeviceRingToneNames[] = {
    "DEVICE_RING_TONE_TYPE_1", "DEVICE_RING_TONE_TYPE_2", "DEVICE_RING_TONE_TYPE_3",
};

const char* const kBTChargingStatusNames[] = {
    "BT_CHARGING_STATUS_UNKNOWN", "BT_CHARGING_STATUS_NOT_CONNECTED",
    "BT_CHARGING_STATUS_CONNECTED_NOT_CHARGING", "BT_CHARGING_STATUS_CONNECTED_AND_TRICKLE_CHARGING",
    "BT_CHARGING_STATUS_CONNECTED_AND_FAST_CHARGING", "BT_CHARGING_STATUS_CONNECTED_AND_CHARGE_ERROR",
    "BT_CHARGING_STATUS_NOT_BATTERY_POWERED",
};

const char* const kBTBatteryStatusNames[] = {
    "BT_BATTERY_STATUS_UNKNOWN", "BT_BATTERY_STATUS_CRITICAL", "BT_BATTERY_STATUS_LOW",
    "BT_BATTERY_STATUS_MEDIUM", "BT_BATTERY_STATUS_HIGH", "BT_BATTERY_STATUS_FULL",
    "BT_BATTERY_STATUS_NOT_BATTERY_POWERED",
};

const char* const kDeviceTypeNames[] = {
    "DEVICE_TYPE_BASE", "DEVICE_TYPE_HEADSET",
};

const char* const kLineTypeNames[] = {
    "LINE_TYPE_PSTN", "LINE_TYPE_VOIP", "LINE_TYPE_MOBILE",
};

const char* const kHeadsetStateNames[] = {
    "HEADSET_STATE_UNKNOWN", "HEADSET_STATE_IN_RANGE", "HEADSET_STATE_OUT_OF_RANGE",
    "HEADSET_STATE_DOCKED", "HEADSET_STATE_UNDOCKED", "HEADSET_STATE_IN_CONFERENCE",
    "HEADSET_STATE_DON", "HEADSET_STATE_DOFF", "HEADSET_STATE_BTRF_POWER_MODE",
    "HEADSET_STATE_DOCKED_CHARGING", "HEADSET_STATE_PRODUCT_NAME", "HEADSET_STATE_BATTERY_INFO",
    "HEADSET_STATE_SERIAL_NUMBER", "HEADSET_STATE_PROXIMITY",
};

const char* const kAudioLocationNames[] = {
    "AUDIO_LOCATION_HEADSET", "AUDIO_LOCATION_HANDSET",
};

const char* const kAudioLinkStateNames[] = {
    "AUDIO_LINK_STATE_IDLE", "AUDIO_LINK_STATE_PENDING", "AUDIO_LINK_STATE_ESTABLISHED",
    "AUDIO_LINK_STATE_FAILED", "AUDIO_LINK_STATE_RELEASE_PENDING", "AUDIO_LINK_STATE_LOST",
};

const char* const kBatteryLevelNames[] = {
    "BATTERY_LEVEL_EMPTY", "BATTERY_LEVEL_LOW", "BATTERY_LEVEL_MEDIUM", "BATTERY_LEVEL_HIGH",
    "BATTERY_LEVEL_FULL",
};

// Whole texts: three of them do not follow the "NAME = value" form.
const char* const kFeatureTypeTexts[] = {
    "FEATURE_TYPE_ANTI_STARTLE = 1",
    "FEATURE_TYPE_G616  = 2",
    "FEATURE_TYPE_AUDIO_LIMITING = 3",
    "FEATURE_TYPE_DFU = 4",
    "FEATURE_TYPE_AUTO_ANSWER= 5",
    "FEATURE_TYPE_CORDED = 6",
    "FEATURE_TYPE_BATTERY_LEVEL = 7",
    "FEATURE_TYPE_HEADSET_CONFERENCE_MODE= 8",
    "FEATURE_TYPE_DONGLE = 9",
    "FEATURE_TYPE_MAKE_CALL = 10",
    "FEATURE_TYPE_WEARABLE = 11",
    "FEATURE_TYPE_TWA_PERIOD = 12",
    "FEATURE_TYPE_MULTIPLE_INTERFACE_SUPPORT = 13",
    "FEATURE_TYPE_BT_DFU = 14",
    "FEATURE_TYPE_BT_HEADSET = 15",
    "FEATURE_TYPE_PERIPHERAL_DEVICE = 16",
    "FEATURE_TYPE_OC_MUTE_LOCAL = 17",
    "FEATURE_TYPE_DISPLAY_DEVICE = 18",
};

const char* const kVersionTypeNames[] = {
    "VERSION_TYPE_USB", "VERSION_TYPE_BASE", "VERSION_TYPE_REMOTE", "VERSION_TYPE_BLUETOOTH",
    "VERSION_TYPE_TUNING",
};

const char* const kAudioStateNames[] = {
    "AUDIO_STATE_UNKNOWN", "AUDIO_STATE_MONOON", "AUDIO_STATE_MONOOFF", "AUDIO_STATE_STEREOON",
    "AUDIO_STATE_STEREOOFF", "AUDIO_STATE_MONOONWAIT", "AUDIO_STATE_STEREOONWAIT",
};

struct RegistrationText {
    int32_t value;
    const char* text;
};

const RegistrationText kRegistrationTexts[] = {
    {0x1, "REGISTRATION_SIGNON = 0x1"},
    {0x2, "REGISTRATION_SIGNOFF = 0x2"},
    {0x4, "REGISTRATION_EXCLUSIVE = 0x4"},
    {0x5, "REGISTRATION_EXSIGN = 0x1 (SignOn) | 0x4 (Exclusive)"},
    {0x8, "REGISTRATION_CALLMANAGER = 0x8"},
    {0xD, "REGISTRATION_EXSIGNCM = 0x1 (SignOn) | 0x4 (Exclusive) | 0x8 (Callmanager)"},
    {0x10, "REGISTRATION_ATTACH = 0x10"},
    {0x20, "REGISTRATION_DETACH = 0x20"},
    {0x40, "REGISTRATION_DETACH_SIGNOFF = 0x40"},
};

} // namespace

bool toEnum(uint32_t value, eHTopSelectorType* out) { return acceptRange(value, 0, 1, out); }
bool toEnum(uint32_t value, eAudioLimit* out) { return acceptRange(value, 0, 2, out); }
bool toEnum(uint32_t value, eVolumeLevel* out) { return acceptRange(value, 0, 2, out); }
bool toEnum(uint32_t value, eActiveCallRing* out) { return acceptRange(value, 0, 2, out); }
bool toEnum(uint32_t value, ePowerLevel* out) { return acceptRange(value, 0, 2, out); }
bool toEnum(uint32_t value, eAudioBandwidth* out) { return acceptRange(value, 0, 2, out); }
bool toEnum(uint32_t value, eLineType* out) { return acceptRange(value, 0, 2, out); }
bool toEnum(uint32_t value, eMuteTone* out) { return acceptRange(value, 0, 2, out); }
bool toEnum(uint32_t value, muteAlertMode* out) { return acceptRange(value, 0, 2, out); }
bool toEnum(uint32_t value, muteAlertKind* out) { return acceptRange(value, 0, 2, out); }
bool toEnum(uint32_t value, voiceSilenceDetectionMode* out) { return acceptRange(value, 0, 2, out); }
bool toEnum(uint32_t value, eVolumeTone* out) { return acceptRange(value, 1, 2, out); }
bool toEnum(uint32_t value, eDeviceRingTone* out) { return acceptRange(value, 0, 3, out); }
bool toEnum(uint32_t value, eTWAPeriod* out) { return acceptRange(value, 0, 4, out); }
bool toEnum(uint32_t value, eAudioLinkState* out) { return acceptRange(value, 0, 5, out); }
bool toEnum(uint32_t value, eToneLevel* out) { return acceptRange(value, 0, 6, out); }

std::string toString(DMResult value) { return nameForm(table(0, kDMResultNames), value, "ERROR"); }
std::string toString(eMobileCallState value)
{
    return nameForm(table(0, kMobileCallStateNames), value, "Unknown Mobile call state");
}
std::string toString(eHeadsetStateChange value)
{
    return nameForm(table(0, kHeadsetStateChangeNames), value, "HS_STATE ?????");
}
std::string toString(eHeadsetButton value)
{
    return nameForm(table(0, kHeadsetButtonNames), value, "Invalid Headset button value");
}
std::string toString(eHeadsetType value)
{
    if (const char* rom = table(HEADSET_TYPE_UNKNOWN_T5KROM, kHeadsetTypeRomNames).find(value))
        return rom;
    return nameForm(table(0, kHeadsetTypeNames), value, "HEADSET_TYPE_UNKNOWN");
}
std::string toString(eATDStateChange value)
{
    return nameValueForm(table(-1, kATDStateChangeNames), value, "ATDT_STATE_ ????");
}
std::string toString(eBaseStateChange value)
{
    return nameValueForm(table(0, kBaseStateChangeNames), value, "BASE_STATE ????");
}
std::string toString(eBaseButton value)
{
    return nameValueForm(table(0, kBaseButtonNames), value, "BASE_BUTTON ????");
}
std::string toString(eVolumeControlOrientation value)
{
    return nameValueForm(table(1, kVolumeControlOrientationNames), value, "Unknown Volume Control Orientation");
}
std::string toString(eSensorControl value) { return nameValueForm(table(0, kSensorControlNames), value, kInvalid); }
std::string toString(eTWAPeriod value) { return nameValueForm(table(0, kTWAPeriodNames), value, kInvalid); }
std::string toString(ePowerLevel value) { return nameValueForm(table(0, kPowerLevelNames), value, kInvalid); }
std::string toString(eAudioLimit value) { return nameValueForm(table(0, kAudioLimitNames), value, kInvalid); }
std::string toString(eActiveCallRing value) { return nameValueForm(table(0, kActiveCallRingNames), value, kInvalid); }
std::string toString(eToneLevel value) { return nameValueForm(table(0, kToneLevelNames), value, kInvalid); }
std::string toString(eVolumeLevel value) { return nameValueForm(table(0, kVolumeLevelNames), value, kInvalid); }
std::string toString(eAudioBandwidth value) { return nameValueForm(table(0, kAudioBandwidthNames), value, kInvalid); }
std::string toString(eDeviceRingTone value) { return nameValueForm(table(0, kDeviceRingToneNames), value, kInvalid); }
std::string toString(eBTChargingStatus value)
{
    return nameValueForm(table(0, kBTChargingStatusNames), value, kInvalid);
}
std::string toString(eBTBatteryStatus value)
{
    return nameValueForm(table(0, kBTBatteryStatusNames), value, kInvalid);
}
std::string toString(eDevice_Type value) { return nameValueForm(table(1, kDeviceTypeNames), value, kInvalid); }
std::string toString(eLineType value) { return nameValueForm(table(0, kLineTypeNames), value, kInvalid); }
std::string toString(eHeadsetState value) { return nameValueForm(table(0, kHeadsetStateNames), value, kInvalid); }
std::string toString(eAudioLocation value) { return nameValueForm(table(0, kAudioLocationNames), value, kInvalid); }
std::string toString(eAudioLinkState value) { return nameValueForm(table(0, kAudioLinkStateNames), value, kInvalid); }
std::string toString(eBatteryLevel value) { return nameValueForm(table(0, kBatteryLevelNames), value, kInvalid); }
std::string toString(eFeatureType value) { return nameForm(table(1, kFeatureTypeTexts), value, kInvalid); }
std::string toString(eVersionType value) { return nameValueForm(table(1, kVersionTypeNames), value, kInvalid); }
std::string toString(eAudioState value) { return nameValueForm(table(0, kAudioStateNames), value, kInvalid); }

std::string toString(eRegistration value)
{
    for (const auto& row : kRegistrationTexts) {
        if (row.value == value)
            return row.text;
    }
    return kInvalid;
}

eHeadsetStateChange headsetStateChangeFromString(const char* text)
{
    if (!text)
        return HS_STATE_CHANGE_UNKNOWN;
    // Index 0 is the unknown value itself: its name maps to unknown like any stranger.
    for (size_t i = 1; i < sizeof kHeadsetStateChangeNames / sizeof kHeadsetStateChangeNames[0]; ++i) {
        if (std::strcmp(text, kHeadsetStateChangeNames[i]) == 0)
            return static_cast<eHeadsetStateChange>(i);
    }
    return HS_STATE_CHANGE_UNKNOWN;
}

eHeadsetStateChange headsetStateChangeFromString(const std::string& text)
{
    // A text with an embedded NUL is never a name.
    if (text.find('\0') != std::string::npos)
        return HS_STATE_CHANGE_UNKNOWN;
    return headsetStateChangeFromString(text.c_str());
}
