// The shared vocabulary of the public interfaces, event records and settings: every
// enumeration with its values, the range checks that admit a raw device number into an
// enumeration, and the text names of the values. These values travel in event records
// and on the wire: never renumber them.
#pragma once

#include <cstdint>
#include <string>

#include "DeviceManager/DMExport.h"
#include "Utility/DMResult.h"

// ---- Listener events --------------------------------------------------------------

enum eHeadsetButton : int32_t {
    HEADSET_BUTTON_UNKNOWN = 0,
    HEADSET_BUTTON_VOLUME_UP = 1,
    HEADSET_BUTTON_VOLUME_DOWN = 2,
    HEADSET_BUTTON_VOLUME_UP_HELD = 3,
    HEADSET_BUTTON_VOLUME_DOWN_HELD = 4,
    HEADSET_BUTTON_MUTE = 5,
    HEADSET_BUTTON_MUTE_HELD = 6,
    HEADSET_BUTTON_TALK = 7,
    HEADSET_BUTTON_AUDIO = 8,
    HEADSET_BUTTON_PLAY = 9,
    HEADSET_BUTTON_PAUSE = 10,
    HEADSET_BUTTON_NEXT = 11,
    HEADSET_BUTTON_PREVIOUS = 12,
    HEADSET_BUTTON_FAST_FORWARD = 13,
    HEADSET_BUTTON_REWIND = 14,
    HEADSET_BUTTON_STOP = 15,
    HEADSET_BUTTON_FLASH = 16,
    HEADSET_BUTTON_SMART = 17,
    HEADSET_BUTTON_OFF_HOOK = 18,
    HEADSET_BUTTON_ON_HOOK = 19,
    HEADSET_BUTTON_KEY_0 = 20,
    HEADSET_BUTTON_KEY_1 = 21,
    HEADSET_BUTTON_KEY_2 = 22,
    HEADSET_BUTTON_KEY_3 = 23,
    HEADSET_BUTTON_KEY_4 = 24,
    HEADSET_BUTTON_KEY_5 = 25,
    HEADSET_BUTTON_KEY_6 = 26,
    HEADSET_BUTTON_KEY_7 = 27,
    HEADSET_BUTTON_KEY_8 = 28,
    HEADSET_BUTTON_KEY_9 = 29,
    HEADSET_BUTTON_KEY_STAR = 30,
    HEADSET_BUTTON_KEY_POUND = 31,
    HEADSET_BUTTON_SPEAKER = 32,
    HEADSET_BUTTON_REJECT = 33
};

enum eHeadsetStateChange : int32_t {
    HS_STATE_CHANGE_UNKNOWN = 0,
    HS_STATE_CHANGE_MONO_ON = 1,
    HS_STATE_CHANGE_MONO_OFF = 2,
    HS_STATE_CHANGE_STEREO_ON = 3,
    HS_STATE_CHANGE_STEREO_OFF = 4,
    HS_STATE_CHANGE_MUTE_ON = 5,
    HS_STATE_CHANGE_MUTE_OFF = 6,
    HS_STATE_CHANGE_BATTERY_LEVEL = 7,
    HS_STATE_CHANGE_IN_RANGE = 8,
    HS_STATE_CHANGE_OUT_OF_RANGE = 9,
    HS_STATE_CHANGE_DOCKED = 10,
    HS_STATE_CHANGE_UNDOCKED = 11,
    HS_STATE_CHANGE_IN_CONFERENCE = 12,
    HS_STATE_CHANGE_DON = 13,
    HS_STATE_CHANGE_DOFF = 14,
    HS_STATE_CHANGE_SERIAL_NUMBER = 15,
    HS_STATE_CHANGE_NEAR = 16,
    HS_STATE_CHANGE_FAR = 17,
    HS_STATE_CHANGE_DOCKED_CHARGING = 18,
    HS_STATE_CHANGE_PROXIMITY_UNKNOWN = 19,
    HS_STATE_CHANGE_PROXIMITY_ENABLED = 20,
    HS_STATE_CHANGE_PROXIMITY_DISABLED = 21,
    HS_STATE_CHANGE_PRODUCT_NAME = 22,
    HS_STATE_CHANGE_AAL_INCIDENT_REPORT = 23,
    HS_STATE_CHANGE_AAL_TWA_REPORT = 24,
    HS_STATE_CHANGE_CONVERSATION_DYNAMICS = 25,
    HS_STATE_CHANGE_PRODUCTION_NUMBER = 26,
    HS_STATE_CHANGE_PRODUCTION_BUILD = 27,
    HS_STATE_CHANGE_PRODUCTION_PART_NUMBER = 28,
    HS_STATE_CHANGE_CONNECTED = 29,
    HS_STATE_CHANGE_DISCONNECTED = 30,
    HS_STATE_CHANGE_QD_CONNECTED = 31,
    HS_STATE_CHANGE_QD_DISCONNECTED = 32
};

enum eBaseButton : int32_t {
    BASE_BUTTON_UNKNOWN = 0,
    BASE_BUTTON_PSTN_TALK = 1,
    BASE_BUTTON_VOIP_TALK = 2,
    BASE_BUTTON_SUBSCRIBE = 3,
    BASE_BUTTON_PSTN_TALK_HELD = 4,
    BASE_BUTTON_VOIP_TALK_HELD = 5,
    BASE_BUTTON_SUBSCRIBE_HELD = 6,
    BASE_BUTTON_PSTN_TALK_AND_SUBSCRIBE_HELD = 7,
    BASE_BUTTON_PSTN_TALK_AND_VOIP_TALK_HELD = 8,
    BASE_BUTTON_MAKE_CALL = 9,
    BASE_BUTTON_MOBILE_TALK = 10,
    BASE_BUTTON_MOBILE_TALK_HELD = 11,
    BASE_BUTTON_PSTN_TALK_AND_MOBILE_TALK_HELD = 12,
    BASE_BUTTON_VOID_TALK_AND_MOBILE_TALK_HELD = 13,
    BASE_BUTTON_DIAL_PAD = 14,
    BASE_BUTTON_MAKE_CALL_FROM_CALL_LOG = 15
};

enum eBaseStateChange : int32_t {
    BASE_STATE_CHANGE_UNKNOWN = 0,
    BASE_STATE_CHANGE_PSTN_LINK_ESTABLISHED = 1,
    BASE_STATE_CHANGE_PSTN_LINK_DOWN = 2,
    BASE_STATE_CHANGE_VOIP_LINK_ESTABLISHED = 3,
    BASE_STATE_CHANGE_VOIP_LINK_DOWN = 4,
    BASE_STATE_CHANGE_AUDIO_MIXER = 5,
    BASE_STATE_CHANGE_RF_LINK_WIDE_BAND = 6,
    BASE_STATE_CHANGE_RF_LINK_NARROW_BAND = 7,
    BASE_STATE_CHANGE_MOBILE_LINK_ESTABLISHED = 8,
    BASE_STATE_CHANGE_MOBILE_LINK_DOWN = 9,
    BASE_STATE_CHANGE_INTERFACE_STATE_CHANGED = 10,
    BASE_STATE_CHANGE_AUDIO_LOCATION_CHANGED = 11,
    BASE_STATE_CHANGE_SERIAL_NUMBER = 12
};

enum eATDStateChange : int32_t {
    ATD_STATE_CHANGE_UNKNOWN = -1,
    ATD_STATE_CHANGE_MOBILE_CALL_ENDED = 0,
    ATD_STATE_CHANGE_MOBILE_INCOMING = 1,
    ATD_STATE_CHANGE_MOBILE_OUTGOING = 2,
    ATD_STATE_CHANGE_MOBILE_ON_CALL = 3,
    ATD_STATE_CHANGE_PSTN_INCOMING_CALL_RING_ON = 4,
    ATD_STATE_CHANGE_PSTN_INCOMING_CALL_RING_OFF = 5,
    ATD_STATE_CHANGE_DESKPHONE_HEADSET = 6,
    ATD_STATE_CHANGE_MOBILE_CALLER_ID = 7
};

// ---- Device and call state --------------------------------------------------------

enum eHeadsetState : int32_t {
    HEADSET_STATE_UNKNOWN = 0,
    HEADSET_STATE_IN_RANGE = 1,
    HEADSET_STATE_OUT_OF_RANGE = 2,
    HEADSET_STATE_DOCKED = 3,
    HEADSET_STATE_UNDOCKED = 4,
    HEADSET_STATE_IN_CONFERENCE = 5,
    HEADSET_STATE_DON = 6,
    HEADSET_STATE_DOFF = 7,
    HEADSET_STATE_BTRF_POWER_MODE = 8,
    HEADSET_STATE_DOCKED_CHARGING = 9,
    HEADSET_STATE_PRODUCT_NAME = 10,
    HEADSET_STATE_BATTERY_INFO = 11,
    HEADSET_STATE_SERIAL_NUMBER = 12,
    HEADSET_STATE_PROXIMITY = 13
};

enum eAudioState : int32_t {
    AUDIO_STATE_UNKNOWN = 0,
    AUDIO_STATE_MONOON = 1,
    AUDIO_STATE_MONOOFF = 2,
    AUDIO_STATE_STEREOON = 3,
    AUDIO_STATE_STEREOOFF = 4,
    AUDIO_STATE_MONOONWAIT = 5,
    AUDIO_STATE_STEREOONWAIT = 6
};

enum eAudioLinkState : int32_t {
    AUDIO_LINK_STATE_IDLE = 0,
    AUDIO_LINK_STATE_PENDING = 1,
    AUDIO_LINK_STATE_ESTABLISHED = 2,
    AUDIO_LINK_STATE_FAILED = 3,
    AUDIO_LINK_STATE_RELEASE_PENDING = 4,
    AUDIO_LINK_STATE_LOST = 5
};

enum eAudioLocation : int32_t {
    AUDIO_LOCATION_HEADSET = 0,
    AUDIO_LOCATION_HANDSET = 1
};

enum eMobileCallState : int32_t {
    MOBILE_CALL_STATE_IDLE = 0,
    MOBILE_CALL_STATE_INCOMING = 1,
    MOBILE_CALL_STATE_OUTGOING = 2,
    MOBILE_CALL_STATE_ONCALL = 3,
    MOBILE_CALL_STATE_CALLER_ID = 4
};

enum eBatteryLevel : int32_t {
    BATTERY_LEVEL_EMPTY = 0,
    BATTERY_LEVEL_LOW = 1,
    BATTERY_LEVEL_MEDIUM = 2,
    BATTERY_LEVEL_HIGH = 3,
    BATTERY_LEVEL_FULL = 4
};

enum eBTBatteryStatus : int32_t {
    BT_BATTERY_STATUS_UNKNOWN = 0,
    BT_BATTERY_STATUS_CRITICAL = 1,
    BT_BATTERY_STATUS_LOW = 2,
    BT_BATTERY_STATUS_MEDIUM = 3,
    BT_BATTERY_STATUS_HIGH = 4,
    BT_BATTERY_STATUS_FULL = 5,
    BT_BATTERY_STATUS_NOT_BATTERY_POWERED = 6
};

enum eBTChargingStatus : int32_t {
    BT_CHARGING_STATUS_UNKNOWN = 0,
    BT_CHARGING_STATUS_NOT_CONNECTED = 1,
    BT_CHARGING_STATUS_CONNECTED_NOT_CHARGING = 2,
    BT_CHARGING_STATUS_CONNECTED_AND_TRICKLE_CHARGING = 3,
    BT_CHARGING_STATUS_CONNECTED_AND_FAST_CHARGING = 4,
    BT_CHARGING_STATUS_CONNECTED_AND_CHARGE_ERROR = 5,
    BT_CHARGING_STATUS_NOT_BATTERY_POWERED = 6
};

enum eHeadsetType : int32_t {
    HEADSET_TYPE_UNKNOWN = 0,
    HEADSET_TYPE_KARB_T5K = 1,
    HEADSET_TYPE_VESK_T5K = 2,
    HEADSET_TYPE_NUVRIS_T7K_MONOAURAL = 3,
    HEADSET_TYPE_NUVRIS_T7K_BINAURAL = 4,
    HEADSET_TYPE_KARB_T7K = 5,
    HEADSET_TYPE_VESK_T7K = 6,
    HEADSET_TYPE_UNKNOWN_T7K = 7,
    HEADSET_TYPE_GALDOP_T7K = 8,
    HEADSET_TYPE_GALDOP_LITE = 9,
    HEADSET_TYPE_GALDOP_T7K4MM = 10,
    HEADSET_TYPE_GALDOP_LITE_4MM = 11,
    HEADSET_TYPE_UNKNOWN_T5KROM = 128,
    HEADSET_TYPE_KARB_T5KROM = 129,
    HEADSET_TYPE_VESK_T5KROM = 130,
    HEADSET_TYPE_NUVRIS_MONOAURAL_T7KROM = 131,
    HEADSET_TYPE_NUVRIS_BINAURAL_T7KROM = 132,
    HEADSET_TYPE_KARB_T7KROM = 133,
    HEADSET_TYPE_VESK_T7KROM = 134,
    HEADSET_TYPE_UNKNOWN_T7KROM = 135,
    HEADSET_TYPE_GALDOP_T7KROM = 136,
    HEADSET_TYPE_GALDOP_LITE_T7KROM = 137,
    HEADSET_TYPE_GALDOP_4MMT7KROM = 138,
    HEADSET_TYPE_GALDOP_LITE_4MMT7KROM = 139
};

enum eDevice_Type : int32_t {
    DEVICE_TYPE_BASE = 1,
    DEVICE_TYPE_HEADSET = 2
};

enum eVersionType : int32_t {
    VERSION_TYPE_USB = 1,
    VERSION_TYPE_BASE = 2,
    VERSION_TYPE_REMOTE = 3,
    VERSION_TYPE_BLUETOOTH = 4,
    VERSION_TYPE_TUNING = 5
};

// ---- Settings -----------------------------------------------------------------------

enum eLineType : int32_t {
    LINE_TYPE_PSTN = 0,
    LINE_TYPE_VOIP = 1,
    LINE_TYPE_MOBILE = 2
};

enum eDeviceRingTone : int32_t {
    DEVICE_RING_TONE_TYPE_1 = 0,
    DEVICE_RING_TONE_TYPE_2 = 1,
    DEVICE_RING_TONE_TYPE_3 = 2,
    DEVICE_RING_TONE_OFF = 3
};

enum eVolumeLevel : int32_t {
    VOLUME_LEVEL_OFF = 0,
    VOLUME_LEVEL_LOW = 1,
    VOLUME_LEVEL_STANDARD = 2
};

enum eToneLevel : int32_t {
    TONE_LEVEL_MAX_BASS = 0,
    TONE_LEVEL_MID_BASS = 1,
    TONE_LEVEL_MIN_BASS = 2,
    TONE_LEVEL_NO_BOOST = 3,
    TONE_LEVEL_MIN_TREBLE = 4,
    TONE_LEVEL_MID_TREBLE = 5,
    TONE_LEVEL_MAX_TREBLE = 6
};

enum eAudioBandwidth : int32_t {
    AUDIO_BANDWIDTH_UNKNOWN = 0,
    AUDIO_BANDWIDTH_NARROW_BAND = 1,
    AUDIO_BANDWIDTH_WIDE_BAND = 2
};

enum eActiveCallRing : int32_t {
    ACTIVE_CALL_RING_IGNORE = 0,
    ACTIVE_CALL_RING_RING_ONCE = 1,
    ACTIVE_CALL_RING_RING_CONTINUOUS = 2
};

enum eAudioLimit : int32_t {
    AUDIO_LIMIT_OFF = 0,
    AUDIO_LIMIT_EIGHTY_FIVE = 1,
    AUDIO_LIMIT_EIGHTY = 2
};

enum ePowerLevel : int32_t {
    POWER_LEVEL_FIXED_LOW = 0,
    POWER_LEVEL_ADAPTIVE_MEDIUM = 1,
    POWER_LEVEL_ADAPTIVE_HIGH = 2
};

enum eTWAPeriod : int32_t {
    TWA_PERIOD_UNKNOWN = 0,
    TWA_PERIOD_TWO_HOURS = 1,
    TWA_PERIOD_FOUR_HOURS = 2,
    TWA_PERIOD_SIX_HOURS = 3,
    TWA_PERIOD_EIGHT_HOURS = 4
};

enum eVolumeControlOrientation : int32_t {
    VOLUME_CONTROL_ORIENTATION_UNKNOWN = 0,
    VOLUME_CONTROL_ORIENTATION_RIGHT = 1,
    VOLUME_CONTROL_ORIENTATION_LEFT = 2,
    VOLUME_CONTROL_ORIENTATION_LEFTRIGHT = 3,
    VOLUME_CONTROL_ORIENTATION_LEFTRIGHT_SWAPPED = 4
};

enum eMuteTone : int32_t {
    MUTE_TONE_VOICE = 0,
    MUTE_TONE_DOUBLE = 1,
    MUTE_TONE_SINGLE = 2,
    MUTE_TONE_UNKNOWN = 3
};

enum eVolumeTone : int32_t {
    VOLUME_TONE_UNKNOWN = 0,
    VOLUME_TONE_ALL = 1,
    VOLUME_TONE_MINMAX = 2
};

enum eMuteReminder : int32_t {
    MUTE_REMINDER_OFF = 0,
    MUTE_REMINDER_VOICE = 1,
    MUTE_REMINDER_TIMEINTERVAL = 2
};

enum eVoiceMuteReminder : int32_t {
    VOICE_MUTE_REMINDER_UNKNOWN = 0,
    VOICE_MUTE_REMINDER_VISIBLE = 1,
    VOICE_MUTE_REMINDER_AUDIBLE = 2,
    VOICE_MUTE_REMINDER_VISIBLE_AND_AUDIBLE = 3
};

enum eMuteAlert : int32_t {
    MUTE_ALERT_VALUE_DISABLED = 0,
    MUTE_ALERT_VALUE_TIME_INTERVAL_REMINDER = 1,
    MUTE_ALERT_VALUE_VISIBLE_REMINDER = 2,
    MUTE_ALERT_VALUE_AUDIBLE_REMINDER = 3,
    MUTE_ALERT_VALUE_VISIBLE_AND_AUDIBLE_REMINDER = 4
};

enum eHTopSelectorType : int32_t {
    HTOP_SELECTOR_TYPE_NEW = 0,
    HTOP_SELECTOR_TYPE_LEGACY = 1
};

enum eSidetoneVolumeLevel : int32_t {
    SIDETONE_VOLUME_LEVEL_LOW = 0,
    SIDETONE_VOLUME_LEVEL_MEDIUM = 1,
    SIDETONE_VOLUME_LEVEL_HIGH = 2
};

enum eActiveCallAudioOnDoff : int32_t {
    DO_NOTHING = 0,
    TRANSFER_AUDIO_TO_MOBILE = 1,
    MUTE_MIC = 2
};

// 1 and 3 are valid device values without a name.
enum eANCTimeout : int32_t {
    NEVER = 0,
    TWO_HOURS = 2,
    FOUR_HOURS = 4
};

enum eSensorControl : int32_t {
    SENSOR_CONTROL_HEADSET_NOT_CONNECTED = 0,
    SENSOR_CONTROL_UNDEFINED = 1,
    SENSOR_CONTROL_DISABLED = 2,
    SENSOR_CONTROL_ENABLED = 3
};

// Values without enumerator names. Each is its own type so that it gets its own
// toEnum overload; the fixed 32-bit underlying type makes every value a device
// sends representable although no enumerator is declared.
enum muteAlertMode : int32_t {};
enum muteAlertKind : int32_t {};
enum voiceSilenceDetectionMode : int32_t {};

// ---- Capabilities and registration --------------------------------------------------

enum eFeatureType : int32_t {
    FEATURE_TYPE_ANTI_STARTLE = 1,
    FEATURE_TYPE_G616 = 2,
    FEATURE_TYPE_AUDIO_LIMITING = 3,
    FEATURE_TYPE_DFU = 4,
    FEATURE_TYPE_AUTO_ANSWER = 5,
    FEATURE_TYPE_CORDED = 6,
    FEATURE_TYPE_BATTERY_LEVEL = 7,
    FEATURE_TYPE_HEADSET_CONFERENCE_MODE = 8,
    FEATURE_TYPE_DONGLE = 9,
    FEATURE_TYPE_MAKE_CALL = 10,
    FEATURE_TYPE_WEARABLE = 11,
    FEATURE_TYPE_TWA_PERIOD = 12,
    FEATURE_TYPE_MULTIPLE_INTERFACE_SUPPORT = 13,
    FEATURE_TYPE_BT_DFU = 14,
    FEATURE_TYPE_BT_HEADSET = 15,
    FEATURE_TYPE_PERIPHERAL_DEVICE = 16,
    FEATURE_TYPE_OC_MUTE_LOCAL = 17,
    FEATURE_TYPE_DISPLAY_DEVICE = 18
};

// Bit flags; EXSIGN and EXSIGNCM are the two combinations with names of their own.
enum eRegistration : int32_t {
    REGISTRATION_SIGNON = 0x1,
    REGISTRATION_SIGNOFF = 0x2,
    REGISTRATION_EXCLUSIVE = 0x4,
    REGISTRATION_EXSIGN = 0x5,
    REGISTRATION_CALLMANAGER = 0x8,
    REGISTRATION_EXSIGNCM = 0xD,
    REGISTRATION_ATTACH = 0x10,
    REGISTRATION_DETACH = 0x20,
    REGISTRATION_DETACH_SIGNOFF = 0x40
};

// ---- HID reports ----------------------------------------------------------------------

enum ReportType : int32_t {
    REPORT_TYPE_INPUT = 0,
    REPORT_TYPE_OUTPUT = 1,
    REPORT_TYPE_FEATURE = 2
};

// Codes whose values have no names: the device families fill them in where they build
// the records or pass them between device and application unchanged.
enum eBaseEventType : int32_t {};
enum HIDPipeEventType : int32_t {};
enum eHIDPipeMode : int32_t {};
enum HIDPipeMode : int32_t {};
enum eMBEX : int32_t {};
enum eDECTDensity : int32_t {};

// ---- Range checks -------------------------------------------------------------------
// Store value in *out and answer true only when value is one the enumeration accepts
// (compared without sign, so a negative number read from a device is refused);
// otherwise answer false and leave *out untouched.

DM_EXPORT bool toEnum(uint32_t value, eHTopSelectorType* out);
DM_EXPORT bool toEnum(uint32_t value, eAudioLimit* out);
DM_EXPORT bool toEnum(uint32_t value, eVolumeLevel* out);
DM_EXPORT bool toEnum(uint32_t value, eActiveCallRing* out);
DM_EXPORT bool toEnum(uint32_t value, ePowerLevel* out);
DM_EXPORT bool toEnum(uint32_t value, eAudioBandwidth* out);
DM_EXPORT bool toEnum(uint32_t value, eLineType* out);
DM_EXPORT bool toEnum(uint32_t value, eMuteTone* out);             // 0 to 2: MUTE_TONE_UNKNOWN refused
DM_EXPORT bool toEnum(uint32_t value, muteAlertMode* out);
DM_EXPORT bool toEnum(uint32_t value, muteAlertKind* out);
DM_EXPORT bool toEnum(uint32_t value, voiceSilenceDetectionMode* out);
DM_EXPORT bool toEnum(uint32_t value, eVolumeTone* out);           // 1 to 2: VOLUME_TONE_UNKNOWN refused
DM_EXPORT bool toEnum(uint32_t value, eDeviceRingTone* out);
DM_EXPORT bool toEnum(uint32_t value, eTWAPeriod* out);
DM_EXPORT bool toEnum(uint32_t value, eAudioLinkState* out);
DM_EXPORT bool toEnum(uint32_t value, eToneLevel* out);

// ---- Text names -----------------------------------------------------------------------
// Never fail: a value without a name gets its enumeration's fallback text.

DM_EXPORT std::string toString(DMResult value);
DM_EXPORT std::string toString(eMobileCallState value);
DM_EXPORT std::string toString(eHeadsetStateChange value);
DM_EXPORT std::string toString(eHeadsetButton value);
DM_EXPORT std::string toString(eHeadsetType value);
DM_EXPORT std::string toString(eATDStateChange value);
DM_EXPORT std::string toString(eBaseStateChange value);
DM_EXPORT std::string toString(eBaseButton value);
DM_EXPORT std::string toString(eVolumeControlOrientation value);
DM_EXPORT std::string toString(eSensorControl value);
DM_EXPORT std::string toString(eTWAPeriod value);
DM_EXPORT std::string toString(ePowerLevel value);
DM_EXPORT std::string toString(eAudioLimit value);
DM_EXPORT std::string toString(eActiveCallRing value);
DM_EXPORT std::string toString(eToneLevel value);
DM_EXPORT std::string toString(eVolumeLevel value);
DM_EXPORT std::string toString(eAudioBandwidth value);
DM_EXPORT std::string toString(eDeviceRingTone value);
DM_EXPORT std::string toString(eBTChargingStatus value);
DM_EXPORT std::string toString(eBTBatteryStatus value);
DM_EXPORT std::string toString(eDevice_Type value);
DM_EXPORT std::string toString(eLineType value);
DM_EXPORT std::string toString(eHeadsetState value);
DM_EXPORT std::string toString(eAudioLocation value);
DM_EXPORT std::string toString(eAudioLinkState value);
DM_EXPORT std::string toString(eBatteryLevel value);
DM_EXPORT std::string toString(eFeatureType value);
DM_EXPORT std::string toString(eVersionType value);
DM_EXPORT std::string toString(eAudioState value);
DM_EXPORT std::string toString(eRegistration value);

// The state change whose enumerator name equals text exactly (1 to 32);
// HS_STATE_CHANGE_UNKNOWN for every other text, a null one included.
DM_EXPORT eHeadsetStateChange headsetStateChangeFromString(const char* text);
DM_EXPORT eHeadsetStateChange headsetStateChangeFromString(const std::string& text);
