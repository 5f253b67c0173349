// BaseHostCommand2: the extended advance settings and the extended device settings. A
// few of them live on a vendor usage of page 0xFFA2 (some only there), the rest only in
// the packet session, whose operation of the same name answers for them.
#include "hid2/BaseHostCommand2.h"

#include <cassert>

#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

namespace {

constexpr uint16_t kPage = BaseHostCommand2::VENDOR_PAGE;
constexpr uint16_t kMuteToneOut = 0x4E;
constexpr uint16_t kMuteToneFeature = 0xAF;
constexpr uint16_t kMuteReminderInterval = 0x4F;
constexpr uint16_t kMultiBandExpander = 0x53;
constexpr uint16_t kAnswerIgnoreVoiceCommand = 0x57;
constexpr uint16_t kDECTDensity = 0x5E;
constexpr uint16_t kOLI = 0x5F;
constexpr uint16_t kVolumeTone = 0x69;

// The interval value the device reads as "no reminder".
constexpr uint32_t kNoReminderInterval = 31;

// Product IDs of the phone adapters: they have no visible or audible mute reminder.
constexpr uint16_t kFirstAdapterId = 0xED40;
constexpr uint16_t kLastAdapterId = 0xED49;

IDeviceAttributes* attributesOf(const BaseHostCommand2& command)
{
    IDeviceAttributes* attributes = command.getAttributes();
    assert(attributes && "m_pDeviceAttributes");
    if (attributes == nullptr)
        LOG_ERROR("DeviceAttributes are not initialized");
    return attributes;
}

// A setting the device carries only as a vendor value usage: without the usage there
// is no other way to it. `decode` turns the feature value into the out-parameter and
// answers whether it could.
template <typename T, typename Decode>
DMResult readUsageOnly(const BaseHostCommand2& command, uint16_t usage, T& out, Decode decode)
{
    IDeviceAttributes* attributes = attributesOf(command);
    if (attributes == nullptr)
        return DM_RESULT_FAIL;
    if (!command.hasSettingValue(usage, REPORT_TYPE_FEATURE))
        return DM_RESULT_NOT_SUPPORTED;
    uint32_t value = 0;
    const DMResult read = command.getFeatureValue(kPage, usage, value);
    if (read != DM_RESULT_SUCCESS)
        return read;
    return decode(value, out) ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

DMResult writeUsageOnly(BaseHostCommand2& command, uint16_t usage, uint32_t value)
{
    IDeviceAttributes* attributes = attributesOf(command);
    if (attributes == nullptr)
        return DM_RESULT_FAIL;
    if (!command.hasSettingValue(usage, REPORT_TYPE_OUTPUT))
        return DM_RESULT_NOT_SUPPORTED;
    return command.setOutputValue(kPage, usage, value);
}

template <typename T>
bool sameValue(uint32_t value, T& out)
{
    out = static_cast<T>(value);
    return true;
}

bool isAdapter(uint16_t productId)
{
    return productId >= kFirstAdapterId && productId <= kLastAdapterId;
}

}  // namespace

// ---- Extended advance settings ------------------------------------------------------------

// The feature usage counts the tones the other way round from the interface; a value the
// device should never report is a failed read, not a tone.
DMResult BaseHostCommand2::getMuteTone(eMuteTone& tone) const
{
    IDeviceAttributes* attributes = attributesOf(*this);
    if (attributes == nullptr)
        return DM_RESULT_FAIL;
    if (!hasSettingValue(kMuteToneFeature, REPORT_TYPE_FEATURE))
        return m_qvSettings.getMuteToneExt(tone);
    uint32_t value = 0;
    const DMResult read = getFeatureValue(kPage, kMuteToneFeature, value);
    if (read != DM_RESULT_SUCCESS)
        return read;
    if (value < 1 || value > 3)
        return DM_RESULT_FAIL;
    tone = static_cast<eMuteTone>(3 - value);
    return DM_RESULT_SUCCESS;
}

DMResult BaseHostCommand2::setMuteTone(eMuteTone tone)
{
    TRACE_METHOD();
    IDeviceAttributes* attributes = attributesOf(*this);
    if (attributes == nullptr)
        return DM_RESULT_FAIL;
    if (!hasSettingValue(kMuteToneOut, REPORT_TYPE_OUTPUT))
        return m_qvSettings.setMuteToneExt(tone);
    const int32_t code = static_cast<int32_t>(tone);
    const uint32_t value = code >= 0 && code <= 2 ? static_cast<uint32_t>(3 - code) : 0u;
    return setOutputValue(kPage, kMuteToneOut, value);
}

DMResult BaseHostCommand2::getVolumeTone(eVolumeTone& tone) const
{
    tone = static_cast<eVolumeTone>(0);
    IDeviceAttributes* attributes = attributesOf(*this);
    if (attributes == nullptr)
        return DM_RESULT_FAIL;
    if (!hasSettingButton(kVolumeTone, REPORT_TYPE_FEATURE))
        return m_qvSettings.getVolumeTone(tone);
    bool pressed = false;
    const DMResult read = getFeatureUsage(kPage, kVolumeTone, pressed);
    if (read != DM_RESULT_SUCCESS)
        return read;
    tone = static_cast<eVolumeTone>(pressed ? 1 : 2);
    return DM_RESULT_SUCCESS;
}

DMResult BaseHostCommand2::setVolumeTone(eVolumeTone tone)
{
    TRACE_METHOD();
    IDeviceAttributes* attributes = attributesOf(*this);
    if (attributes == nullptr)
        return DM_RESULT_FAIL;
    if (!hasSettingValue(kVolumeTone, REPORT_TYPE_OUTPUT))
        return m_qvSettings.setVolumeTone(tone);
    return setOutputValue(kPage, kVolumeTone, static_cast<uint32_t>(tone));
}

DMResult BaseHostCommand2::getMuteReminder(eMuteReminder&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setMuteReminder(eMuteReminder) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getVoiceMuteReminder(eVoiceMuteReminder&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setVoiceMuteReminder(eVoiceMuteReminder) { return DM_RESULT_NOT_SUPPORTED; }

// The device keeps "no reminder" as 31; an interval the field cannot have is a failed read.
DMResult BaseHostCommand2::getMuteReminderInterval(uint16_t& seconds) const
{
    TRACE_METHOD();
    return readUsageOnly(*this, kMuteReminderInterval, seconds, [](uint32_t value, uint16_t& out) {
        if (value > 0xFFFF)
            return false;
        out = value == kNoReminderInterval ? 0 : static_cast<uint16_t>(value);
        return true;
    });
}

DMResult BaseHostCommand2::setMuteReminderInterval(uint16_t seconds)
{
    TRACE_METHOD();
    return writeUsageOnly(*this, kMuteReminderInterval, seconds == 0 ? kNoReminderInterval : seconds);
}

DMResult BaseHostCommand2::getMuteToneType(eMuteTone& tone) const { return m_qvSettings.getMuteToneType(tone); }
DMResult BaseHostCommand2::setMuteToneType(eMuteTone tone) { return m_qvSettings.setMuteToneType(tone); }
DMResult BaseHostCommand2::advExtReserved12(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::advExtReserved13(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }

DMResult BaseHostCommand2::getMultiBandExpander(eMBEX& mbex) const
{
    TRACE_METHOD();
    return readUsageOnly(*this, kMultiBandExpander, mbex, sameValue<eMBEX>);
}

DMResult BaseHostCommand2::setMultiBandExpander(eMBEX mbex)
{
    TRACE_METHOD();
    return writeUsageOnly(*this, kMultiBandExpander, static_cast<uint32_t>(mbex));
}

DMResult BaseHostCommand2::getDECTDensity(eDECTDensity& density) const
{
    TRACE_METHOD();
    return readUsageOnly(*this, kDECTDensity, density, sameValue<eDECTDensity>);
}

DMResult BaseHostCommand2::setDECTDensity(eDECTDensity density)
{
    TRACE_METHOD();
    return writeUsageOnly(*this, kDECTDensity, static_cast<uint32_t>(density));
}

DMResult BaseHostCommand2::getActiveCallAudioOnDoff(int32_t& code) const { return m_qvSettings.getActiveCallAudioOnDoff(code); }
DMResult BaseHostCommand2::setActiveCallAudioOnDoff(int32_t code) { return m_qvSettings.setActiveCallAudioOnDoff(code); }
DMResult BaseHostCommand2::getSidetoneVolume(int32_t& level) const { return m_qvSettings.getSidetoneVolume(level); }
DMResult BaseHostCommand2::setSidetoneVolume(int32_t level) { return m_qvSettings.setSidetoneVolume(level); }

// ---- Extended device settings -------------------------------------------------------------

DMResult BaseHostCommand2::getAALReportingEnable(int32_t kind, bool& enabled)
{
    switch (kind) {
    case 0:
        return DM_RESULT_NOT_SUPPORTED;
    case 1:
        return m_qvSettings.getAALTWAReportingEnable(enabled);
    case 2:
        return m_qvSettings.getAALAcousticIncidentReportingEnable(enabled);
    case 3:
        return m_qvSettings.getConversationDynamicsReportingEnable(enabled);
    default:
        return DM_RESULT_FAIL;
    }
}

DMResult BaseHostCommand2::devExtReserved1(uint32_t, uint8_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved2(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved3(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved4(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved5(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved6(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved7(uint16_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved19(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved20(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved34(uint32_t, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved35(uint32_t, uint8_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved36(uint32_t, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved37(uint32_t, uint16_t) { return DM_RESULT_NOT_SUPPORTED; }

DMResult BaseHostCommand2::getAnswerIgnoreVoiceCommand(bool& enabled)
{
    IDeviceAttributes* attributes = attributesOf(*this);
    if (attributes == nullptr)
        return DM_RESULT_FAIL;
    if (!hasSettingButton(kAnswerIgnoreVoiceCommand, REPORT_TYPE_FEATURE))
        return m_qvSettings.getAnswerIgnoreVoiceCommand(enabled);
    return getFeatureUsage(kPage, kAnswerIgnoreVoiceCommand, enabled);
}

DMResult BaseHostCommand2::setAnswerIgnoreVoiceCommand(bool enabled)
{
    IDeviceAttributes* attributes = attributesOf(*this);
    if (attributes == nullptr)
        return DM_RESULT_FAIL;
    if (!hasSettingValue(kAnswerIgnoreVoiceCommand, REPORT_TYPE_OUTPUT))
        return m_qvSettings.setAnswerIgnoreVoiceCommand(enabled);
    return setOutputBool(kAnswerIgnoreVoiceCommand, enabled);
}

// Packet forms of the session's own device.
#define DM_PACKET_FORWARD(Name, Type)                                                              \
    DMResult BaseHostCommand2::Name(Type value) { return m_qvSettings.Name(value); }

DM_PACKET_FORWARD(setLanguage, uint16_t)
DM_PACKET_FORWARD(getLanguage, uint16_t&)
DM_PACKET_FORWARD(getCallerNameAnnouncement, bool&)
DM_PACKET_FORWARD(setCallerNameAnnouncement, bool)
DM_PACKET_FORWARD(getMuteOffVoicePrompt, bool&)
DM_PACKET_FORWARD(setMuteOffVoicePrompt, bool)
DM_PACKET_FORWARD(getMutePromptInterval, uint16_t&)
DM_PACKET_FORWARD(setMutePromptInterval, uint16_t)
DM_PACKET_FORWARD(getWearingSensorEnabled, bool&)
DM_PACKET_FORWARD(setWearingSensorEnabled, bool)
DM_PACKET_FORWARD(getHeadsetConnectedState, bool&)
DM_PACKET_FORWARD(getHTopSelector, eHTopSelectorType&)
DM_PACKET_FORWARD(setHTopSelector, eHTopSelectorType)
DM_PACKET_FORWARD(setAutoMuteCall, bool)
DM_PACKET_FORWARD(getAutoMuteCall, bool&)
DM_PACKET_FORWARD(setVibrateOnRing, bool)
DM_PACKET_FORWARD(getVibrateOnRing, bool&)
DM_PACKET_FORWARD(setVibrateOnCharge, bool)
DM_PACKET_FORWARD(getVibrateOnCharge, bool&)
DM_PACKET_FORWARD(setANCTimeout, int32_t)
DM_PACKET_FORWARD(getANCTimeout, int32_t&)

#undef DM_PACKET_FORWARD

DMResult BaseHostCommand2::getSupportedLanguages(uint16_t* languages, uint32_t* count)
{
    return m_qvSettings.getSupportedLanguages(languages, count);
}

// The mute alert travels as two codes: whether there is a reminder, and which kind. A
// mode without codes is refused before anything is asked or sent.
DMResult BaseHostCommand2::setMuteAlert(int32_t mode)
{
    struct Codes {
        int32_t first;
        int32_t second;
    };
    static const Codes kCodes[] = {{0, 0}, {1, 0}, {2, 1}, {2, 2}, {2, 0}};
    if (mode < MUTE_ALERT_VALUE_DISABLED || mode > MUTE_ALERT_VALUE_VISIBLE_AND_AUDIBLE_REMINDER)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    if (mode >= MUTE_ALERT_VALUE_VISIBLE_REMINDER) {
        // An unreadable product ID is no adapter's: the alert is sent.
        uint16_t productId = 0;
        if (m_qvSettings.getUSBPID(productId) != DM_RESULT_SUCCESS)
            productId = 0;
        if (isAdapter(productId))
            return DM_RESULT_NOT_SUPPORTED;
    }
    const Codes& codes = kCodes[mode];
    return m_qvSettings.setMuteAlert(static_cast<muteAlertMode>(codes.first), static_cast<muteAlertKind>(codes.second));
}

DMResult BaseHostCommand2::getMuteAlert(int32_t& mode)
{
    muteAlertMode first = static_cast<muteAlertMode>(0);
    muteAlertKind second = static_cast<muteAlertKind>(0);
    const DMResult read = m_qvSettings.getMuteAlert(first, second);
    if (read != DM_RESULT_SUCCESS)
        return read;
    if (first == 0 || first == 1) {
        mode = first;
        return DM_RESULT_SUCCESS;
    }
    if (first == 2) {
        switch (second) {
        case 1:
            mode = MUTE_ALERT_VALUE_VISIBLE_REMINDER;
            return DM_RESULT_SUCCESS;
        case 2:
            mode = MUTE_ALERT_VALUE_AUDIBLE_REMINDER;
            return DM_RESULT_SUCCESS;
        case 0:
            mode = MUTE_ALERT_VALUE_VISIBLE_AND_AUDIBLE_REMINDER;
            return DM_RESULT_SUCCESS;
        default:
            break;
        }
    }
    return DM_RESULT_FAIL;
}

DMResult BaseHostCommand2::setOLIFeature(bool on)
{
    TRACE_METHOD();
    IDeviceAttributes* attributes = attributesOf(*this);
    if (attributes == nullptr)
        return DM_RESULT_FAIL;
    if (!hasSettingValue(kOLI, REPORT_TYPE_OUTPUT))
        return m_qvSettings.setOLIEnable(on);
    return setOutputBool(kOLI, on);
}

DMResult BaseHostCommand2::getOLIFeature(bool& on) const
{
    TRACE_METHOD();
    on = false;
    IDeviceAttributes* attributes = attributesOf(*this);
    if (attributes == nullptr)
        return DM_RESULT_FAIL;
    if (!hasSettingButton(kOLI, REPORT_TYPE_FEATURE))
        return m_qvSettings.getOLIEnable(on);
    bool pressed = false;
    const DMResult read = getFeatureUsage(kPage, kOLI, pressed);
    if (read == DM_RESULT_SUCCESS)
        on = pressed;
    return read;
}

DMResult BaseHostCommand2::getExtendedRangeModeEnabled(bool& enabled)
{
    return m_qvSettings.getExtendedRangeModeEnabled(enabled);
}

DMResult BaseHostCommand2::setExtendedRangeModeEnabled(bool enabled)
{
    return m_qvSettings.setExtendedRangeModeEnabled(enabled);
}

}  // namespace KRVDeviceManager
