// BaseHostCommand2: the settings slots. They are not built yet and answer
// DM_RESULT_NOT_SUPPORTED without touching the device or the out-parameters.
#include "hid2/BaseHostCommand2.h"

namespace KRVDeviceManager {

DMResult BaseHostCommand2::getVOIPToneControl(eToneLevel&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setVOIPToneControl(eToneLevel) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getPSTNToneControl(eToneLevel&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setPSTNToneControl(eToneLevel) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getMuteTone(eDeviceRingTone&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setMuteTone(eDeviceRingTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getAntiStartleEnabled(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setAntiStartleEnabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getAudioLimit(eAudioLimit&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setAudioLimit(eAudioLimit) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getG616Enabled(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setG616Enabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getDECTMode(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getTWAPeriod(eTWAPeriod&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setTWAPeriod(eTWAPeriod) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::restoreDefaultSettings() { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getVolumeControlOrientation(eVolumeControlOrientation&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setVolumeControlOrientation(eVolumeControlOrientation) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getAdvanceFeature3A(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getAnswerOnDon(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setAnswerOnDon(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getAutoTransfer(eSensorControl&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setAutoTransfer(eSensorControl) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::advReserved9(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::advReserved10(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::advReserved11(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setAutoReject(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getLockHookswitch(eSensorControl&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setLockHookswitch(eSensorControl) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getAutoPause(eSensorControl&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setAutoPause(eSensorControl) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getVoicePrompt(eSensorControl&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setVoicePrompt(eSensorControl) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getMuteTone(eMuteTone&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setMuteTone(eMuteTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getVolumeTone(eVolumeTone&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setVolumeTone(eVolumeTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getMuteReminder(eMuteReminder&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setMuteReminder(eMuteReminder) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getVoiceMuteReminder(eVoiceMuteReminder&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setVoiceMuteReminder(eVoiceMuteReminder) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getMuteReminderInterval(uint16_t&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setMuteReminderInterval(uint16_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getMuteToneType(eMuteTone&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setMuteToneType(eMuteTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::advExtReserved12(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::advExtReserved13(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getMultiBandExpander(eMBEX&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setMultiBandExpander(eMBEX) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getDECTDensity(eDECTDensity&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setDECTDensity(eDECTDensity) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getActiveCallAudioOnDoff(int32_t&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setActiveCallAudioOnDoff(int32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getSidetoneVolume(int32_t&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setSidetoneVolume(int32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getAALReportingEnable(int32_t, bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved1(uint32_t, uint8_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved2(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved3(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved4(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved5(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved6(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved7(uint16_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setLanguage(uint16_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getLanguage(uint16_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getAnswerIgnoreVoiceCommand(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setAnswerIgnoreVoiceCommand(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getCallerNameAnnouncement(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setCallerNameAnnouncement(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getMuteOffVoicePrompt(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setMuteOffVoicePrompt(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getMutePromptInterval(uint16_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setMutePromptInterval(uint16_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getSupportedLanguages(uint16_t*, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved19(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved20(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getWearingSensorEnabled(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setWearingSensorEnabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getHeadsetConnectedState(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getHTopSelector(eHTopSelectorType&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setHTopSelector(eHTopSelectorType) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setAutoMuteCall(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getAutoMuteCall(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setMuteAlert(int32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getMuteAlert(int32_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setOLIFeature(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getOLIFeature(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getExtendedRangeModeEnabled(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setExtendedRangeModeEnabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved34(uint32_t, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved35(uint32_t, uint8_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved36(uint32_t, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::devExtReserved37(uint32_t, uint16_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setVibrateOnRing(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getVibrateOnRing(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setVibrateOnCharge(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getVibrateOnCharge(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setANCTimeout(int32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getANCTimeout(int32_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getProductSerialNumber(eDevice_Type, uint8_t*, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setProductSerialNumber(eDevice_Type, const uint8_t*, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getProductBuildCode(eDevice_Type, uint8_t*, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setProductBuildCode(eDevice_Type, const uint8_t*, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getModelID(eDevice_Type, int32_t&) const { return DM_RESULT_NOT_SUPPORTED; }

}  // namespace KRVDeviceManager
