// The texts the console prints for values: result codes, setting enumerations and the
// few values shown without a conversion. Each is a lookup of the whole 32-bit value,
// so a value outside its enumeration (negative included) takes the fallback text.
// The trailing blanks are part of the texts.
#include <iterator>

#include "console/DMWorker.h"

namespace {

struct Entry {
    int32_t value;
    const wchar_t* text;
};

template <size_t N>
std::wstring lookup(const Entry (&table)[N], int32_t value, const wchar_t* fallback)
{
    for (const Entry& entry : table) {
        if (entry.value == value)
            return entry.text;
    }
    return fallback;
}

constexpr const wchar_t* kInvalid = L"Invalid value!";

} // namespace

std::wstring DMWorker::resultText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {0, L"DM_RESULT_SUCCESS"},          {1, L"DM_RESULT_FAIL"},
        {2, L"DM_RESULT_BUFFER_TOO_SMALL"}, {3, L"DM_RESULT_ILLEGAL_ARGUMENT"},
        {4, L"DM_RESULT_NOT_FOUND"},        {5, L"DM_RESULT_NOT_SUPPORTED"},
        {6, L"DM_RESULT_DATA_NOT_AVAILABLE"}, {7, L"DM_RESULT_BUSY"},
        {8, L"DM_RESULT_USAGE_NOT_FOUND"},  {9, L"DM_RESULT_NOT_IMPLEMENTED"},
        {10, L"DMRESULT_INVALID_PRODUCT_SERIAL_NO"}, {11, L""},
    };
    return lookup(kTexts, value, L"UNSUPORTED DMResult VALUE");
}

std::wstring DMWorker::bandwidthText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {0, L"Unknown"}, {1, L"Narrowband"}, {2, L"Wideband"}, {3, L"Stereo"}, {4, L"Wideband Stereo"},
    };
    return lookup(kTexts, value, kInvalid);
}

std::wstring DMWorker::audioStateText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {0, L"AUDIO_STATE_UNKNOWN = 0"},   {1, L"AUDIO_STATE_MONOON = 1"},
        {2, L"AUDIO_STATE_MONOOFF = 2"},   {3, L"AUDIO_STATE_STEREOON = 3"},
        {4, L"AUDIO_STATE_STEREOOFF = 4"}, {5, L"AUDIO_STATE_MONOONWAIT = 5"},
        {6, L"AUDIO_STATE_STEREOONWAIT = 6"},
    };
    return lookup(kTexts, value, kInvalid);
}

std::wstring DMWorker::audioLimitText(int32_t value)
{
    static constexpr Entry kTexts[] = {{0, L"AUDIO_LIMIT_OFF"}, {1, L"AUDIO_LIMIT_EIGHTY_FIVE"}};
    return lookup(kTexts, value, kInvalid);
}

std::wstring DMWorker::sensorControlText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {0, L"SENSOR_CONTROL_HEADSET_NOT_CONNECTED"},
        {1, L"SENSOR_CONTROL_UNDEFINED            "},
        {2, L"SENSOR_CONTROL_DISABLED             "},
        {3, L"SENSOR_CONTROL_ENABLED              "},
    };
    return lookup(kTexts, value, kInvalid);
}

std::wstring DMWorker::muteToneText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {0, L"MUTE_TONE_VOICE"}, {1, L"MUTE_TONE_DOUBLE"}, {2, L"MUTE_TONE_SINGLE"}, {3, L"MUTE_TONE_UNKNOWN"},
    };
    return lookup(kTexts, value, kInvalid);
}

std::wstring DMWorker::volumeLevelText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {0, L"VOLUME_LEVEL_OFF"}, {1, L"VOLUME_LEVEL_LOW"}, {2, L"VOLUME_LEVEL_STANDARD"},
    };
    return lookup(kTexts, value, kInvalid);
}

std::wstring DMWorker::ringToneText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {0, L"DEVICE_RING_TONE_TYPE_1"}, {1, L"DEVICE_RING_TONE_TYPE_2"},
        {2, L"DEVICE_RING_TONE_TYPE_3"}, {3, L"DEVICE_RING_TONE_OFF   "},
    };
    return lookup(kTexts, value, kInvalid);
}

std::wstring DMWorker::powerLevelText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {0, L"POWER_LEVEL_FIXED_LOW = 0"},
        {1, L"POWER_LEVEL_ADAPTIVE_MEDIUM = 1"},
        {2, L"POWER_LEVEL_ADAPTIVE_HIGH = 2"},
    };
    return lookup(kTexts, value, kInvalid);
}

std::wstring DMWorker::activeCallRingText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {0, L"ACTIVE_CALL_RING_IGNORE          "},
        {1, L"ACTIVE_CALL_RING_RING_ONCE       "},
        {2, L"ACTIVE_CALL_RING_RING_CONTINUOUS "},
    };
    return lookup(kTexts, value, kInvalid);
}

std::wstring DMWorker::activeCallAudioText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {0, L"DO_NOTHING              "}, {1, L"TRANSFER_AUDIO_TO_MOBILE"}, {2, L"MUTE_MIC                "},
    };
    return lookup(kTexts, value, kInvalid);
}

std::wstring DMWorker::lineTypeText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {0, L"LINE_TYPE_PSTN    "}, {1, L"LINE_TYPE_VOIP    "}, {2, L"LINE_TYPE_MOBILE  "},
    };
    return lookup(kTexts, value, kInvalid);
}

std::wstring DMWorker::htopSelectorText(int32_t value)
{
    static constexpr Entry kTexts[] = {{0, L"HTOP_SELECTOR_TYPE_NEW"}, {1, L"HTOP_SELECTOR_TYPE_LEGACY"}};
    return lookup(kTexts, value, kInvalid);
}

std::wstring DMWorker::sidetoneVolumeText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {0, L"SIDETONE_VOLUME_LEVEL_LOW    "},
        {1, L"SIDETONE_VOLUME_LEVEL_MEDIUM "},
        {2, L"SIDETONE_VOLUME_LEVEL_HIGH   "},
    };
    return lookup(kTexts, value, L"Invalid value");
}

std::wstring DMWorker::voiceMuteReminderText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {0, L"VOICE_MUTE_REMINDER_UNKNOWN"},
        {1, L"VOICE_MUTE_REMINDER_VISIBLE"},
        {2, L"VOICE_MUTE_REMINDER_AUDIBLE"},
        {3, L"VOICE_MUTE_REMINDER_VISIBLE_AND_AUDIBLE"},
    };
    return lookup(kTexts, value, kInvalid);
}

std::wstring DMWorker::muteReminderText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {0, L"MUTE_REMINDER_OFF"}, {1, L"MUTE_REMINDER_VOICE"}, {2, L"MUTE_REMINDER_TIMEINTERVAL"},
    };
    return lookup(kTexts, value, kInvalid);
}

std::wstring DMWorker::ancTimeoutText(int32_t value)
{
    static constexpr Entry kTexts[] = {{0, L"NEVER     "}, {2, L"TWO_HOURS "}, {4, L"FOUR_HOURS"}};
    return lookup(kTexts, value, kInvalid);
}

std::wstring DMWorker::volumeControlOrientationText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {0, L"VOLUME_CONTROL_ORIENTATION_UNKNOWN"},
        {1, L"VOLUME_CONTROL_ORIENTATION_RIGHT"},
        {2, L"VOLUME_CONTROL_ORIENTATION_LEFT"},
        {3, L"VOLUME_CONTROL_ORIENTATION_LEFTRIGHT"},
        {4, L"VOLUME_CONTROL_ORIENTATION_LEFTRIGHT_SWAPPED  "},
    };
    return lookup(kTexts, value, kInvalid);
}

std::wstring DMWorker::muteAlertText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {0, L"MUTE_ALERT_VALUE_DISABLED"},
        {1, L"MUTE_ALERT_VALUE_TIME_INTERVAL_REMINDER"},
        {2, L"MUTE_ALERT_VALUE_VISIBLE_REMINDER"},
        {3, L"MUTE_ALERT_VALUE_AUDIBLE_REMINDER"},
        {4, L"MUTE_ALERT_VALUE_VISIBLE_AND_AUDIBLE_REMINDER"},
    };
    return lookup(kTexts, value, kInvalid);
}

std::wstring DMWorker::volumeToneText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {0, L"VOLUME_TONE_UNKNOWN\n"}, {1, L"VOLUME_TONE_ALL\n"}, {2, L"VOLUME_TONE_MINMAX\n"},
    };
    return lookup(kTexts, value, L"");
}

std::wstring DMWorker::twaPeriodText(int32_t value)
{
    static constexpr Entry kTexts[] = {
        {1, L"TWA_PERIOD_TWO_HOURS\n"},
        {2, L"TWA_PERIOD_FOUR_HOURS\n"},
        {3, L"TWA_PERIOD_SIX_HOURS\n"},
        {4, L"TWA_PERIOD_EIGHT_HOURS\n"},
    };
    return lookup(kTexts, value, L"TWA_PERIOD_UNKNOWN\n");
}
