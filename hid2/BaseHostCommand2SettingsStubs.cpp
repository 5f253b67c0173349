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

}  // namespace KRVDeviceManager
