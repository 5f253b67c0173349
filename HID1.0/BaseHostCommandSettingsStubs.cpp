// BaseHostCommand: the settings by vendor usage, not built yet. Each answers
// DM_RESULT_NOT_SUPPORTED (false for the one test) and touches neither the device nor
// its out-parameters. This file is replaced as a whole when the settings are built.
#include "HID1.0/BaseHostCommand.h"

namespace KRVDeviceManager {

DMResult BaseHostCommand::getBatteryLevel(eBatteryLevel&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getHeadsetsInConference(uint32_t&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getHeadsetType(eHeadsetType&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setActiveLink(eLineType, bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::isLineActive(eLineType, bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::isLineConnected(eLineType, bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::hold(eLineType, bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getHoldState(eLineType, bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getAudioLinkState(eAudioLinkState&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::isHeadsetDocked(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getHeadsetProductName(wchar_t*, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getAudioLocation(eAudioLocation&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getBatteryInfo(eBTBatteryStatus*, int32_t*, eBTChargingStatus*) { return DM_RESULT_NOT_SUPPORTED; }
bool BaseHostCommand::isConstant(uint16_t) const { return false; }
DMResult BaseHostCommand::getHeadsetState(eHeadsetState&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getVOIPRing(eDeviceRingTone&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setVOIPRing(eDeviceRingTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getVOIPBandwidth(eAudioBandwidth&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setVOIPBandwidth(eAudioBandwidth) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getVOIPRingVolume(eVolumeLevel&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setVOIPRingVolume(eVolumeLevel) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getVOIPToneControl(eToneLevel&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setVOIPToneControl(eToneLevel) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getPSTNRing(eDeviceRingTone&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setPSTNRing(eDeviceRingTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getPSTNBandwidth(eAudioBandwidth&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setPSTNBandwidth(eAudioBandwidth) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getPSTNRingVolume(eVolumeLevel&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setPSTNRingVolume(eVolumeLevel) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getPSTNToneControl(eToneLevel&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setPSTNToneControl(eToneLevel) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getMobileRing(eDeviceRingTone&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setMobileRing(eDeviceRingTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getMobileBandwidth(eAudioBandwidth&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setMobileBandwidth(eAudioBandwidth) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getMobileRingVolume(eVolumeLevel&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setMobileRingVolume(eVolumeLevel) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getMuteTone(eDeviceRingTone&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setMuteTone(eDeviceRingTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getToneVolume(eVolumeLevel&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setToneVolume(eVolumeLevel) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getMuteToneVolume(eVolumeLevel&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setMuteToneVolume(eVolumeLevel) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getActiveCallRing(eActiveCallRing&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setActiveCallRing(eActiveCallRing) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getAntiStartleEnabled(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setAntiStartleEnabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getAudioLimit(eAudioLimit&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setAudioLimit(eAudioLimit) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getG616Enabled(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setG616Enabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getOTAEnabled(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setOTAEnabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getPivantrelEnabled(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setPivantrelEnabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getPowerMode(ePowerLevel&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setPowerMode(ePowerLevel) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::isPasswordProtected(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getDECTMode(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getTWAPeriod(eTWAPeriod&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setTWAPeriod(eTWAPeriod) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getPhoneLine(eLineType&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setPhoneLine(eLineType) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getBTInterfaceEnabled(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setBTInterfaceEnabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getBTAutoConnectEnabled(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setBTAutoConnectEnabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::restoreDefaultSettings() { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getACLPollingEnabled(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setACLPollingEnabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getBTVoiceCommandEnabled(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setBTVoiceCommandEnabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getVolumeControlOrientation(eVolumeControlOrientation&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setVolumeControlOrientation(eVolumeControlOrientation) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getA2DPEnabled(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setA2DPEnabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getDialTone(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setDialTone(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getAudioSensing(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setAudioSensing(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getAdvanceFeature3A(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getAnswerOnDon(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setAnswerOnDon(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getAutoTransfer(eSensorControl&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setAutoTransfer(eSensorControl) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setAutoReject(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getLockHookswitch(eSensorControl&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setLockHookswitch(eSensorControl) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getAutoPause(eSensorControl&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setAutoPause(eSensorControl) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getVoicePrompt(eSensorControl&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setVoicePrompt(eSensorControl) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getMuteTone(eMuteTone&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setMuteTone(eMuteTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getVolumeTone(eVolumeTone&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setVolumeTone(eVolumeTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getMuteReminder(eMuteReminder&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setMuteReminder(eMuteReminder) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getVoiceMuteReminder(eVoiceMuteReminder&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setVoiceMuteReminder(eVoiceMuteReminder) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getMuteReminderInterval(uint16_t&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setMuteReminderInterval(uint16_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getMuteToneType(eMuteTone&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setMuteToneType(eMuteTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getMultiBandExpander(eMBEX&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setMultiBandExpander(eMBEX) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getDECTDensity(eDECTDensity&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setDECTDensity(eDECTDensity) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getActiveCallAudioOnDoff(int32_t&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setActiveCallAudioOnDoff(int32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getSidetoneVolume(int32_t&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setSidetoneVolume(int32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getModelID(int32_t&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setHIDPipeModeBase(eHIDPipeMode) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setDisplayUsageC9(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getDisplayUsageC9(bool&) { return DM_RESULT_NOT_SUPPORTED; }

}  // namespace KRVDeviceManager
