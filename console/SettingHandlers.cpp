// The console's setting handlers: one read or one write of one device setting through
// the library's command interfaces, and what the console prints about it. Values the
// user typed go to the library's setters unchanged; the setters apply their own range
// checks before anything reaches the device. A failed read never shows a value.
#include "console/HandlerFrame.h"

using console::out;

namespace {

// How a reader shows the value it read.
enum class Shown {
    Text,           // label, value text, line end
    TextEndsLine,   // label, value text (which ends the line itself)
    Decimal,        // label, the number in decimal (the stream stays decimal)
    OnOff,          // label, "ON" or "OFF", line end
};

using TextOf = std::wstring (*)(int32_t);

void printCode(DMResult result)
{
    out() << "DMResult not successful, error: " << static_cast<int32_t>(result) << "\n";
}

// failure: the text printed when the read fails; null prints the result code.
template <class Getter>
void readValue(DMWorker& worker, Getter getter, const char* label, Shown shown, TextOf text, const char* failure)
{
    using Traits = MemberTraits<Getter>;
    using Interface = typename Traits::Interface;
    using Value = typename Traits::Value;
    worker.withInterface<Interface>([&](Interface& facet) {
        Value value = Value();
        DMResult result = (facet.*getter)(value);
        if (result != DM_RESULT_SUCCESS) {
            if (failure)
                out() << failure;
            else
                printCode(result);
            return;
        }
        switch (shown) {
        case Shown::Text:
            out() << label << text(static_cast<int32_t>(value)) << "\n";
            break;
        case Shown::TextEndsLine:
            out() << label << text(static_cast<int32_t>(value));
            break;
        case Shown::Decimal:
            out() << label << console::Base::Decimal << static_cast<uint32_t>(value) << "\n";
            break;
        case Shown::OnOff:
            out() << label << (value ? "ON" : "OFF") << "\n";
            break;
        }
    });
}

// How a writer reports its outcome.
enum class Report {
    Silent,   // nothing, whatever the result
    Code,     // nothing on success, the result code on failure
    Texts,    // the success or the failure text
};

template <class Setter>
void writeValue(DMWorker& worker, Setter setter, int32_t value, Report report, const char* success = nullptr,
                const char* failure = nullptr, const char* missing = nullptr)
{
    using Traits = MemberTraits<Setter>;
    using Interface = typename Traits::Interface;
    using Value = typename Traits::Value;
    worker.withInterface<Interface>(
        [&](Interface& facet) {
            // Every enumeration of the vocabulary has a 32-bit underlying type, so any
            // number converts without loss; the intervals keep their low 16 bits.
            DMResult result = (facet.*setter)(static_cast<Value>(value));
            if (report == Report::Texts)
                out() << (result == DM_RESULT_SUCCESS ? success : failure);
            else if (report == Report::Code && result != DM_RESULT_SUCCESS)
                printCode(result);
        },
        missing);
}

constexpr const char* kBandwidthFailed = "Failed to get bandwidth\n";
constexpr const char* kResultFailed = "result failed \n";
constexpr const char* kNotSuccessful = "DMResult not successful\n";

} // namespace

// ---- Readers --------------------------------------------------------------------------

void DMWorker::showPSTNBandwidth() { readValue(*this, &IDeviceSettings::getPSTNBandwidth, "Bandwidth: ", Shown::Text, bandwidthText, kBandwidthFailed); }
void DMWorker::showVOIPBandwidth() { readValue(*this, &IDeviceSettings::getVOIPBandwidth, "Bandwidth: ", Shown::Text, bandwidthText, kBandwidthFailed); }
void DMWorker::showMobileBandwidth() { readValue(*this, &IDeviceSettings::getMobileBandwidth, "Bandwidth: ", Shown::Text, bandwidthText, kBandwidthFailed); }
void DMWorker::showRange() { readValue(*this, &IDeviceSettings::getPowerMode, "Range setting is: ", Shown::Text, powerLevelText, "Failed to get Range setting:\n"); }
void DMWorker::showWearingPreference() { readValue(*this, &IDeviceSettings::getVolumeControlOrientation, "Wearing Preference for Volume Control setting is: ", Shown::Text, volumeControlOrientationText, nullptr); }
void DMWorker::showSystemToneVolume() { readValue(*this, &IDeviceSettings::getToneVolume, "System Tone Volume setting is: ", Shown::Text, volumeLevelText, nullptr); }
void DMWorker::showMuteReminderVolume() { readValue(*this, &IDeviceSettings::getMuteToneVolume, "Mute Reminder Volume setting is: ", Shown::Text, volumeLevelText, nullptr); }
void DMWorker::showMobileRingVolume() { readValue(*this, &IDeviceSettings::getMobileRingVolume, "PC-Voip ringtone setting is: ", Shown::Text, volumeLevelText, nullptr); }
void DMWorker::showMobileRing() { readValue(*this, &IDeviceSettings::getMobileRing, "Mobile ringtone setting is: ", Shown::Text, ringToneText, nullptr); }
void DMWorker::showVOIPRingVolume() { readValue(*this, &IDeviceSettings::getVOIPRingVolume, "PC-Voip ringtone setting is: ", Shown::Text, volumeLevelText, nullptr); }
void DMWorker::showVOIPRing() { readValue(*this, &IDeviceSettings::getVOIPRing, "PC-Voip ringtone setting is: ", Shown::Text, ringToneText, nullptr); }
void DMWorker::showPSTNRingVolume() { readValue(*this, &IDeviceSettings::getPSTNRingVolume, "Deskphone ringtone setting is: ", Shown::Text, volumeLevelText, nullptr); }
void DMWorker::showPSTNRing() { readValue(*this, &IDeviceSettings::getPSTNRing, "Deskphone ringtone setting is: ", Shown::Text, ringToneText, nullptr); }
void DMWorker::showDefaultLine() { readValue(*this, &IDeviceSettings::getPhoneLine, "Default Phone Line setting is: ", Shown::Text, lineTypeText, nullptr); }
void DMWorker::showSecondIncomingCall() { readValue(*this, &IDeviceSettings::getActiveCallRing, "Second Incoming Call setting is: ", Shown::Text, activeCallRingText, nullptr); }
void DMWorker::showNoiseExposure() { readValue(*this, &IDeviceSettings::getAudioLimit, "Noise Exposure setting is: ", Shown::Text, audioLimitText, nullptr); }
void DMWorker::showHoursOnPhone() { readValue(*this, &IDeviceSettings::getTWAPeriod, "Hours on Phone per Day setting is: ", Shown::TextEndsLine, twaPeriodText, nullptr); }
void DMWorker::showAutoPause() { readValue(*this, &IAdvanceSettings::getAutoPause, "Auto-Pause Music: ", Shown::Text, sensorControlText, kResultFailed); }
void DMWorker::showAnswerIgnore() { readValue(*this, &IAdvanceSettings::getVoicePrompt, "Answer/Ignore: ", Shown::Text, sensorControlText, kResultFailed); }
void DMWorker::showDialTone() { readValue(*this, &IAdvanceSettings::getDialTone, "Dial tone: ", Shown::OnOff, nullptr, "Failed to get dial tone\n"); }
void DMWorker::showMuteToneType() { readValue(*this, &IAdvanceSettingsExt::getMuteToneType, "Mute ON/OFF Alerts setting is: ", Shown::Text, muteToneText, kNotSuccessful); }
void DMWorker::showVolumeTone() { readValue(*this, &IAdvanceSettingsExt::getVolumeTone, "", Shown::TextEndsLine, volumeToneText, kResultFailed); }
void DMWorker::showMuteReminder() { readValue(*this, &IAdvanceSettingsExt::getMuteReminder, "Mute Reminder: ", Shown::Text, muteReminderText, kResultFailed); }
void DMWorker::showVoiceMuteReminder() { readValue(*this, &IAdvanceSettingsExt::getVoiceMuteReminder, "Mute Voice Reminder: ", Shown::Text, voiceMuteReminderText, kResultFailed); }
void DMWorker::showMuteReminderInterval() { readValue(*this, &IAdvanceSettingsExt::getMuteReminderInterval, "Mute Pompt Interval is: ", Shown::Decimal, nullptr, kResultFailed); }
void DMWorker::showActiveCallAudio() { readValue(*this, &IAdvanceSettingsExt::getActiveCallAudioOnDoff, "Active Call Audio: ", Shown::Text, activeCallAudioText, kResultFailed); }
void DMWorker::showSidetoneVolume() { readValue(*this, &IAdvanceSettingsExt::getSidetoneVolume, "Side Tone Volume: ", Shown::Text, sidetoneVolumeText, kResultFailed); }
void DMWorker::showMutePromptInterval() { readValue(*this, &IDeviceSettingsExt::getMutePromptInterval, "Mute Pompt Interval is: ", Shown::Decimal, nullptr, kResultFailed); }
void DMWorker::showMuteAlert() { readValue(*this, &IDeviceSettingsExt::getMuteAlert, "Mute Reminder Alert: ", Shown::Text, muteAlertText, kResultFailed); }
void DMWorker::showANCTimeout() { readValue(*this, &IDeviceSettingsExt::getANCTimeout, "Mute Voice Reminder: ", Shown::Text, ancTimeoutText, kResultFailed); }
void DMWorker::showHTopSelector() { readValue(*this, &IDeviceSettingsExt::getHTopSelector, "Mute Voice Reminder: ", Shown::Text, htopSelectorText, kResultFailed); }
void DMWorker::showAnsweringCallAlert() { readValue(*this, &IDeviceSettingsExt::getAnswerIgnoreVoiceCommand, "Answering Call Alert: ", Shown::OnOff, nullptr, "Failed to get Answering Call Alert \n"); }

// The mute-tone reader says so when the device has no such settings.
void DMWorker::showMuteTone()
{
    withInterface<IAdvanceSettingsExt>(
        [](IAdvanceSettingsExt& facet) {
            eMuteTone value = eMuteTone();
            if (facet.getMuteTone(value) != DM_RESULT_SUCCESS)
                out() << kNotSuccessful;
            else
                out() << "Mute Tone setting is: " << muteToneText(value) << "\n";
        },
        "IAdvanceSettingsExt pointer is NULL\n");
}

// ---- Writers --------------------------------------------------------------------------

void DMWorker::setPSTNBandwidth(int32_t v) { writeValue(*this, &IDeviceSettings::setPSTNBandwidth, v, Report::Texts, "Set bandwidth successfully\n", "Failed to set bandwidth\n"); }
void DMWorker::setVOIPBandwidth(int32_t v) { writeValue(*this, &IDeviceSettings::setVOIPBandwidth, v, Report::Texts, "Set bandwidth successfully\n", "Failed to set bandwidth\n"); }
void DMWorker::setMobileBandwidth(int32_t v) { writeValue(*this, &IDeviceSettings::setMobileBandwidth, v, Report::Texts, "Set bandwidth successfully\n", "Failed to set bandwidth\n"); }
void DMWorker::setRange(int32_t v) { writeValue(*this, &IDeviceSettings::setPowerMode, v, Report::Texts, "Set Range success:\n", "Failed to set bandwidth\n"); }
void DMWorker::setWearingPreference(int32_t v) { writeValue(*this, &IDeviceSettings::setVolumeControlOrientation, v, Report::Code); }
void DMWorker::setSystemToneVolume(int32_t v) { writeValue(*this, &IDeviceSettings::setToneVolume, v, Report::Code); }
void DMWorker::setMuteReminderVolume(int32_t v) { writeValue(*this, &IDeviceSettings::setMuteToneVolume, v, Report::Code); }
void DMWorker::setMobileRingVolume(int32_t v) { writeValue(*this, &IDeviceSettings::setMobileRingVolume, v, Report::Code); }
void DMWorker::setMobileRing(int32_t v) { writeValue(*this, &IDeviceSettings::setMobileRing, v, Report::Code); }
void DMWorker::setVOIPRingVolume(int32_t v) { writeValue(*this, &IDeviceSettings::setVOIPRingVolume, v, Report::Code); }
void DMWorker::setVOIPRing(int32_t v) { writeValue(*this, &IDeviceSettings::setVOIPRing, v, Report::Code); }
void DMWorker::setPSTNRingVolume(int32_t v) { writeValue(*this, &IDeviceSettings::setPSTNRingVolume, v, Report::Code); }
void DMWorker::setPSTNRing(int32_t v) { writeValue(*this, &IDeviceSettings::setPSTNRing, v, Report::Code); }
void DMWorker::setDefaultLine(int32_t v) { writeValue(*this, &IDeviceSettings::setPhoneLine, v, Report::Code); }
void DMWorker::setSecondIncomingCall(int32_t v) { writeValue(*this, &IDeviceSettings::setActiveCallRing, v, Report::Code); }
void DMWorker::setNoiseExposure(int32_t v) { writeValue(*this, &IDeviceSettings::setAudioLimit, v, Report::Code); }
void DMWorker::setHoursOnPhone(int32_t v) { writeValue(*this, &IDeviceSettings::setTWAPeriod, v, Report::Code, nullptr, nullptr, "Settings is NULL"); }
void DMWorker::setMuteTone(int32_t v) { writeValue(*this, &IAdvanceSettingsExt::setMuteTone, v, Report::Code); }
void DMWorker::setMuteToneType(int32_t v) { writeValue(*this, &IAdvanceSettingsExt::setMuteToneType, v, Report::Code); }
void DMWorker::setVolumeTone(int32_t v) { writeValue(*this, &IAdvanceSettingsExt::setVolumeTone, v, Report::Silent); }
void DMWorker::setMuteReminder(int32_t v) { writeValue(*this, &IAdvanceSettingsExt::setMuteReminder, v, Report::Silent); }
void DMWorker::setVoiceMuteReminder(int32_t v) { writeValue(*this, &IAdvanceSettingsExt::setVoiceMuteReminder, v, Report::Silent); }
void DMWorker::setMuteReminderInterval(int32_t v) { writeValue(*this, &IAdvanceSettingsExt::setMuteReminderInterval, v, Report::Silent); }
void DMWorker::setActiveCallAudio(int32_t v) { writeValue(*this, &IAdvanceSettingsExt::setActiveCallAudioOnDoff, v, Report::Silent); }
void DMWorker::setSidetoneVolume(int32_t v) { writeValue(*this, &IAdvanceSettingsExt::setSidetoneVolume, v, Report::Silent); }
void DMWorker::setAutoPause(int32_t v) { writeValue(*this, &IAdvanceSettings::setAutoPause, v, Report::Silent); }
void DMWorker::setAnswerIgnore(int32_t v) { writeValue(*this, &IAdvanceSettings::setVoicePrompt, v, Report::Silent); }
void DMWorker::setMutePromptInterval(int32_t v) { writeValue(*this, &IDeviceSettingsExt::setMutePromptInterval, v, Report::Silent); }
void DMWorker::setMuteAlert(int32_t v) { writeValue(*this, &IDeviceSettingsExt::setMuteAlert, v, Report::Silent); }
void DMWorker::setANCTimeout(int32_t v) { writeValue(*this, &IDeviceSettingsExt::setANCTimeout, v, Report::Silent); }
void DMWorker::setHTopSelector(int32_t v) { writeValue(*this, &IDeviceSettingsExt::setHTopSelector, v, Report::Silent); }

void DMWorker::setAnsweringCallAlert(bool value)
{
    withInterface<IDeviceSettingsExt>([value](IDeviceSettingsExt& facet) {
        if (facet.setAnswerIgnoreVoiceCommand(value) == DM_RESULT_SUCCESS)
            out() << "Setting AnsweringCallAlert changing to: " << (value ? "ON" : "OFF") << "\n";
        else
            out() << "Failed to change settings \n";
    });
}
