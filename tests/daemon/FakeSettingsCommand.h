// A command object that keeps every setting of the setting interfaces in memory and
// logs each call with its value: the layer under the daemon's setting tables, so that
// a table row is checked against the operation it must call. Operations that are not
// one getter or one setter of a single value answer not supported. It has no query
// object, so the daemon reaches its interfaces by run-time cast.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DeviceManager/IHostCommand.h"

namespace daemon_test {

class FakeSettingsCommand : public IHostCommandDisposable,
                            public IDeviceSettings,
                            public IAdvanceSettings,
                            public IAdvanceSettingsExt,
                            public IDeviceSettingsExt {
public:
    // The value a getter answers, stored by its setter: keyed by the operation's name
    // without its get or set.
    std::map<std::string, int64_t> values;
    // Operations that answer DM_RESULT_FAIL.
    std::set<std::string> failing;
    // Every call in order: "setMuteReminder(2)", "getMuteReminder".
    mutable std::vector<std::string> calls;

    void Release() override {}

    // IHostCommand
    IHostCommandQuery* getQuery() override { return nullptr; }
    DMResult setRing(bool value) override { return store("setRing", value); }
    DMResult getAudioState(eAudioState& value) override { return load("getAudioState", value); }
    DMResult setAudioState(eAudioState value) override { return store("setAudioState", value); }
    DMResult getMute(bool& value) const override { return load("getMute", value); }
    DMResult setRegistration(int32_t value) override { return store("setRegistration", value); }
    DMResult getVersion(eVersionType, wchar_t*, uint32_t) override { return DM_RESULT_NOT_SUPPORTED; }
    bool isSupported(eFeatureType) const override { return false; }
    // IDeviceSettings
    DMResult getVOIPRing(eDeviceRingTone& value) const override { return load("getVOIPRing", value); }
    DMResult setVOIPRing(eDeviceRingTone value) override { return store("setVOIPRing", value); }
    DMResult getVOIPBandwidth(eAudioBandwidth& value) const override { return load("getVOIPBandwidth", value); }
    DMResult setVOIPBandwidth(eAudioBandwidth value) override { return store("setVOIPBandwidth", value); }
    DMResult getVOIPRingVolume(eVolumeLevel& value) const override { return load("getVOIPRingVolume", value); }
    DMResult setVOIPRingVolume(eVolumeLevel value) override { return store("setVOIPRingVolume", value); }
    DMResult getVOIPToneControl(eToneLevel& value) const override { return load("getVOIPToneControl", value); }
    DMResult setVOIPToneControl(eToneLevel value) override { return store("setVOIPToneControl", value); }
    DMResult getPSTNRing(eDeviceRingTone& value) const override { return load("getPSTNRing", value); }
    DMResult setPSTNRing(eDeviceRingTone value) override { return store("setPSTNRing", value); }
    DMResult getPSTNBandwidth(eAudioBandwidth& value) const override { return load("getPSTNBandwidth", value); }
    DMResult setPSTNBandwidth(eAudioBandwidth value) override { return store("setPSTNBandwidth", value); }
    DMResult getPSTNRingVolume(eVolumeLevel& value) const override { return load("getPSTNRingVolume", value); }
    DMResult setPSTNRingVolume(eVolumeLevel value) override { return store("setPSTNRingVolume", value); }
    DMResult getPSTNToneControl(eToneLevel& value) const override { return load("getPSTNToneControl", value); }
    DMResult setPSTNToneControl(eToneLevel value) override { return store("setPSTNToneControl", value); }
    DMResult getMobileRing(eDeviceRingTone& value) const override { return load("getMobileRing", value); }
    DMResult setMobileRing(eDeviceRingTone value) override { return store("setMobileRing", value); }
    DMResult getMobileBandwidth(eAudioBandwidth& value) const override { return load("getMobileBandwidth", value); }
    DMResult setMobileBandwidth(eAudioBandwidth value) override { return store("setMobileBandwidth", value); }
    DMResult getMobileRingVolume(eVolumeLevel& value) const override { return load("getMobileRingVolume", value); }
    DMResult setMobileRingVolume(eVolumeLevel value) override { return store("setMobileRingVolume", value); }
    DMResult getMuteTone(eDeviceRingTone& value) const override { return load("getMuteTone", value); }
    DMResult setMuteTone(eDeviceRingTone value) override { return store("setMuteTone", value); }
    DMResult getToneVolume(eVolumeLevel& value) const override { return load("getToneVolume", value); }
    DMResult setToneVolume(eVolumeLevel value) override { return store("setToneVolume", value); }
    DMResult getMuteToneVolume(eVolumeLevel& value) const override { return load("getMuteToneVolume", value); }
    DMResult setMuteToneVolume(eVolumeLevel value) override { return store("setMuteToneVolume", value); }
    DMResult getActiveCallRing(eActiveCallRing& value) const override { return load("getActiveCallRing", value); }
    DMResult setActiveCallRing(eActiveCallRing value) override { return store("setActiveCallRing", value); }
    DMResult getAntiStartleEnabled(bool& value) const override { return load("getAntiStartleEnabled", value); }
    DMResult setAntiStartleEnabled(bool value) override { return store("setAntiStartleEnabled", value); }
    DMResult getAudioLimit(eAudioLimit& value) const override { return load("getAudioLimit", value); }
    DMResult setAudioLimit(eAudioLimit value) override { return store("setAudioLimit", value); }
    DMResult getG616Enabled(bool& value) const override { return load("getG616Enabled", value); }
    DMResult setG616Enabled(bool value) override { return store("setG616Enabled", value); }
    DMResult getOTAEnabled(bool& value) const override { return load("getOTAEnabled", value); }
    DMResult setOTAEnabled(bool value) override { return store("setOTAEnabled", value); }
    DMResult getPivantrelEnabled(bool& value) const override { return load("getPivantrelEnabled", value); }
    DMResult setPivantrelEnabled(bool value) override { return store("setPivantrelEnabled", value); }
    DMResult getPowerMode(ePowerLevel& value) const override { return load("getPowerMode", value); }
    DMResult setPowerMode(ePowerLevel value) override { return store("setPowerMode", value); }
    DMResult getData(int32_t value) override { return store("getData", value); }
    DMResult setData(int32_t, const uint8_t*, int32_t) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult isPasswordProtected(bool& value) const override { return load("isPasswordProtected", value); }
    DMResult getDECTMode(bool& value) const override { return load("getDECTMode", value); }
    DMResult getTWAPeriod(eTWAPeriod& value) const override { return load("getTWAPeriod", value); }
    DMResult setTWAPeriod(eTWAPeriod value) override { return store("setTWAPeriod", value); }
    DMResult getPhoneLine(eLineType& value) const override { return load("getPhoneLine", value); }
    DMResult setPhoneLine(eLineType value) override { return store("setPhoneLine", value); }
    DMResult getBTInterfaceEnabled(bool& value) const override { return load("getBTInterfaceEnabled", value); }
    DMResult setBTInterfaceEnabled(bool value) override { return store("setBTInterfaceEnabled", value); }
    DMResult getBTAutoConnectEnabled(bool& value) const override { return load("getBTAutoConnectEnabled", value); }
    DMResult setBTAutoConnectEnabled(bool value) override { return store("setBTAutoConnectEnabled", value); }
    DMResult restoreDefaultSettings() override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult getACLPollingEnabled(bool& value) const override { return load("getACLPollingEnabled", value); }
    DMResult setACLPollingEnabled(bool value) override { return store("setACLPollingEnabled", value); }
    DMResult getBTVoiceCommandEnabled(bool& value) const override { return load("getBTVoiceCommandEnabled", value); }
    DMResult setBTVoiceCommandEnabled(bool value) override { return store("setBTVoiceCommandEnabled", value); }
    DMResult getVolumeControlOrientation(eVolumeControlOrientation& value) const override { return load("getVolumeControlOrientation", value); }
    DMResult setVolumeControlOrientation(eVolumeControlOrientation value) override { return store("setVolumeControlOrientation", value); }
    DMResult getA2DPEnabled(bool& value) const override { return load("getA2DPEnabled", value); }
    DMResult setA2DPEnabled(bool value) override { return store("setA2DPEnabled", value); }
    // IAdvanceSettings
    DMResult getDialTone(bool& value) const override { return load("getDialTone", value); }
    DMResult setDialTone(bool value) override { return store("setDialTone", value); }
    DMResult getAudioSensing(bool& value) const override { return load("getAudioSensing", value); }
    DMResult setAudioSensing(bool value) override { return store("setAudioSensing", value); }
    DMResult getAdvanceFeature3A(bool& value) override { return load("getAdvanceFeature3A", value); }
    DMResult getAnswerOnDon(bool& value) override { return load("getAnswerOnDon", value); }
    DMResult setAnswerOnDon(bool value) override { return store("setAnswerOnDon", value); }
    DMResult getAutoTransfer(eSensorControl& value) override { return load("getAutoTransfer", value); }
    DMResult setAutoTransfer(eSensorControl value) override { return store("setAutoTransfer", value); }
    DMResult advReserved9(uint32_t value) override { return store("advReserved9", value); }
    DMResult advReserved10(uint32_t value) override { return store("advReserved10", value); }
    DMResult advReserved11(uint32_t value) override { return store("advReserved11", value); }
    DMResult setAutoReject(bool value) override { return store("setAutoReject", value); }
    DMResult getLockHookswitch(eSensorControl& value) override { return load("getLockHookswitch", value); }
    DMResult setLockHookswitch(eSensorControl value) override { return store("setLockHookswitch", value); }
    DMResult getAutoPause(eSensorControl& value) override { return load("getAutoPause", value); }
    DMResult setAutoPause(eSensorControl value) override { return store("setAutoPause", value); }
    DMResult getVoicePrompt(eSensorControl& value) override { return load("getVoicePrompt", value); }
    DMResult setVoicePrompt(eSensorControl value) override { return store("setVoicePrompt", value); }
    // IAdvanceSettingsExt
    DMResult getMuteTone(eMuteTone& value) const override { return load("getMuteTone", value); }
    DMResult setMuteTone(eMuteTone value) override { return store("setMuteTone", value); }
    DMResult getVolumeTone(eVolumeTone& value) const override { return load("getVolumeTone", value); }
    DMResult setVolumeTone(eVolumeTone value) override { return store("setVolumeTone", value); }
    DMResult getMuteReminder(eMuteReminder& value) const override { return load("getMuteReminder", value); }
    DMResult setMuteReminder(eMuteReminder value) override { return store("setMuteReminder", value); }
    DMResult getVoiceMuteReminder(eVoiceMuteReminder& value) const override { return load("getVoiceMuteReminder", value); }
    DMResult setVoiceMuteReminder(eVoiceMuteReminder value) override { return store("setVoiceMuteReminder", value); }
    DMResult getMuteReminderInterval(uint16_t& value) const override { return load("getMuteReminderInterval", value); }
    DMResult setMuteReminderInterval(uint16_t value) override { return store("setMuteReminderInterval", value); }
    DMResult getMuteToneType(eMuteTone& value) const override { return load("getMuteToneType", value); }
    DMResult setMuteToneType(eMuteTone value) override { return store("setMuteToneType", value); }
    DMResult advExtReserved12(uint32_t value) override { return store("advExtReserved12", value); }
    DMResult advExtReserved13(uint32_t value) override { return store("advExtReserved13", value); }
    DMResult getMultiBandExpander(eMBEX& value) const override { return load("getMultiBandExpander", value); }
    DMResult setMultiBandExpander(eMBEX value) override { return store("setMultiBandExpander", value); }
    DMResult getDECTDensity(eDECTDensity& value) const override { return load("getDECTDensity", value); }
    DMResult setDECTDensity(eDECTDensity value) override { return store("setDECTDensity", value); }
    DMResult getActiveCallAudioOnDoff(int32_t& value) const override { return load("getActiveCallAudioOnDoff", value); }
    DMResult setActiveCallAudioOnDoff(int32_t value) override { return store("setActiveCallAudioOnDoff", value); }
    DMResult getSidetoneVolume(int32_t& value) const override { return load("getSidetoneVolume", value); }
    DMResult setSidetoneVolume(int32_t value) override { return store("setSidetoneVolume", value); }
    // IDeviceSettingsExt
    DMResult getAALReportingEnable(int32_t, bool&) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult devExtReserved1(uint32_t, uint8_t) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult devExtReserved2(uint32_t value) override { return store("devExtReserved2", value); }
    DMResult devExtReserved3(uint32_t value) override { return store("devExtReserved3", value); }
    DMResult devExtReserved4(uint32_t value) override { return store("devExtReserved4", value); }
    DMResult devExtReserved5(uint32_t value) override { return store("devExtReserved5", value); }
    DMResult devExtReserved6(uint32_t value) override { return store("devExtReserved6", value); }
    DMResult devExtReserved7(uint16_t value) override { return store("devExtReserved7", value); }
    DMResult setLanguage(uint16_t value) override { return store("setLanguage", value); }
    DMResult getLanguage(uint16_t& value) override { return load("getLanguage", value); }
    DMResult getAnswerIgnoreVoiceCommand(bool& value) override { return load("getAnswerIgnoreVoiceCommand", value); }
    DMResult setAnswerIgnoreVoiceCommand(bool value) override { return store("setAnswerIgnoreVoiceCommand", value); }
    DMResult getCallerNameAnnouncement(bool& value) override { return load("getCallerNameAnnouncement", value); }
    DMResult setCallerNameAnnouncement(bool value) override { return store("setCallerNameAnnouncement", value); }
    DMResult getMuteOffVoicePrompt(bool& value) override { return load("getMuteOffVoicePrompt", value); }
    DMResult setMuteOffVoicePrompt(bool value) override { return store("setMuteOffVoicePrompt", value); }
    DMResult getMutePromptInterval(uint16_t& value) override { return load("getMutePromptInterval", value); }
    DMResult setMutePromptInterval(uint16_t value) override { return store("setMutePromptInterval", value); }
    DMResult getSupportedLanguages(uint16_t*, uint32_t*) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult devExtReserved19(bool& value) override { return load("devExtReserved19", value); }
    DMResult devExtReserved20(bool value) override { return store("devExtReserved20", value); }
    DMResult getWearingSensorEnabled(bool& value) override { return load("getWearingSensorEnabled", value); }
    DMResult setWearingSensorEnabled(bool value) override { return store("setWearingSensorEnabled", value); }
    DMResult getHeadsetConnectedState(bool& value) override { return load("getHeadsetConnectedState", value); }
    DMResult getHTopSelector(eHTopSelectorType& value) override { return load("getHTopSelector", value); }
    DMResult setHTopSelector(eHTopSelectorType value) override { return store("setHTopSelector", value); }
    DMResult setAutoMuteCall(bool value) override { return store("setAutoMuteCall", value); }
    DMResult getAutoMuteCall(bool& value) override { return load("getAutoMuteCall", value); }
    DMResult setMuteAlert(int32_t value) override { return store("setMuteAlert", value); }
    DMResult getMuteAlert(int32_t& value) override { return load("getMuteAlert", value); }
    DMResult setOLIFeature(bool value) override { return store("setOLIFeature", value); }
    DMResult getOLIFeature(bool& value) const override { return load("getOLIFeature", value); }
    DMResult getExtendedRangeModeEnabled(bool& value) override { return load("getExtendedRangeModeEnabled", value); }
    DMResult setExtendedRangeModeEnabled(bool value) override { return store("setExtendedRangeModeEnabled", value); }
    DMResult devExtReserved34(uint32_t, uint32_t) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult devExtReserved35(uint32_t, uint8_t) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult devExtReserved36(uint32_t, uint32_t) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult devExtReserved37(uint32_t, uint16_t) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult setVibrateOnRing(bool value) override { return store("setVibrateOnRing", value); }
    DMResult getVibrateOnRing(bool& value) override { return load("getVibrateOnRing", value); }
    DMResult setVibrateOnCharge(bool value) override { return store("setVibrateOnCharge", value); }
    DMResult getVibrateOnCharge(bool& value) override { return load("getVibrateOnCharge", value); }
    DMResult setANCTimeout(int32_t value) override { return store("setANCTimeout", value); }
    DMResult getANCTimeout(int32_t& value) override { return load("getANCTimeout", value); }

private:
    static std::string key(const std::string& name)
    {
        if (name.compare(0, 3, "get") == 0 || name.compare(0, 3, "set") == 0)
            return name.substr(3);
        return name;
    }

    template <class T>
    DMResult load(const char* name, T& value) const
    {
        calls.push_back(name);
        if (failing.count(name))
            return DM_RESULT_FAIL;
        auto it = values.find(key(name));
        value = static_cast<T>(it == values.end() ? 0 : it->second);
        return DM_RESULT_SUCCESS;
    }

    template <class T>
    DMResult store(const char* name, T value)
    {
        calls.push_back(std::string(name) + "(" + std::to_string(static_cast<int64_t>(value)) + ")");
        if (failing.count(name))
            return DM_RESULT_FAIL;
        values[key(name)] = static_cast<int64_t>(value);
        return DM_RESULT_SUCCESS;
    }
};

} // namespace daemon_test
