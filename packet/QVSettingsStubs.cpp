// Settings operations of the packet session that are not built yet: each answers
// DM_RESULT_NOT_SUPPORTED (or false, 0, an empty text) and sends nothing. Operations
// move out of this file into their own units as they are built; nothing else lives here.
#include "packet/QVDeviceSettings.h"

// clang-format off
DMResult QVDeviceSettings::FileTransferResponse(QVPacket&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::FileTransferNoResponse(QVPacket&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getVOIPRing(eDeviceRingTone&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setVOIPRing(eDeviceRingTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getVOIPBandwidth(eAudioBandwidth&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setVOIPBandwidth(eAudioBandwidth) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getVOIPRingVolume(eVolumeLevel&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setVOIPRingVolume(eVolumeLevel) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getPSTNRing(eDeviceRingTone&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setPSTNRing(eDeviceRingTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getPSTNBandwidth(eAudioBandwidth&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setPSTNBandwidth(eAudioBandwidth) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getPSTNRingVolume(eVolumeLevel&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setPSTNRingVolume(eVolumeLevel) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getMobileRing(eDeviceRingTone&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setMobileRing(eDeviceRingTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getMobileBandwidth(eAudioBandwidth&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setMobileBandwidth(eAudioBandwidth) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getMobileRingVolume(eVolumeLevel&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setMobileRingVolume(eVolumeLevel) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getActiveCallRing(eActiveCallRing&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setActiveCallRing(eActiveCallRing) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getAudioLimit(eAudioLimit&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setAudioLimit(eAudioLimit) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getG616Enabled(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setG616Enabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getTWAPeriod(eTWAPeriod&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setTWAPeriod(eTWAPeriod) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getA2DPEnabled(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setA2DPEnabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getDialTone(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setDialTone(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getAnswerOnDon(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setAnswerOnDon(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getLockHookswitch(eSensorControl&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setLockHookswitch(eSensorControl) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getAutoPause(eSensorControl&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setAutoPause(eSensorControl) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getVoicePrompt(eSensorControl&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setVoicePrompt(eSensorControl) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getSCOTone(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setSCOTone(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getAutoTransfer(eSensorControl&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setAutoTransfer(eSensorControl) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getMuteTone(eDeviceRingTone&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setMuteTone(eDeviceRingTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getMuteToneExt(eMuteTone&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setMuteToneExt(eMuteTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getActiveCallAudioOnDoff(int32_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setActiveCallAudioOnDoff(int32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getSidetoneVolume(int32_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setSidetoneVolume(int32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getWearingSensorEnabled(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setWearingSensorEnabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getAALAcousticIncidentReportingEnable(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setAALAcousticIncidentReportingEnable(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getAALAcousticIncidentReportingThresholds(int16_t&, uint16_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setAALAcousticIncidentReportingThresholds(int16_t, uint16_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getAALTWAReportingEnable(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setAALTWAReportingEnable(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getAALTWAReportingTimePeriod(uint32_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setAALTWAReportingTimePeriod(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getConversationDynamicsReportingEnable(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setConversationDynamicsReportingEnable(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getConversationDynamicsReportingTimePeriod(uint16_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setConversationDynamicsReportingTimePeriod(uint16_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getFeatureLockMask(uint16_t*, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setFeatureLock(const uint16_t*, int32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getFeatureLock(uint16_t*, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setAutoMuteCall(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getAutoMuteCall(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setMuteAlert(muteAlertMode, muteAlertKind) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getMuteAlert(muteAlertMode&, muteAlertKind&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setVolumeTone(eVolumeTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getVolumeTone(eVolumeTone&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::OpenFileForRead(const char*, uint32_t, uint32_t, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::OpenFileForWrite(const char*, uint32_t, uint32_t, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::CloseFile(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::CloseFileWithCRC(uint32_t, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::unsupportedFileOperationA(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::unsupportedFileOperationB(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::ReadNextBlock(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::WriteNextBlock(uint32_t, uint32_t, const uint8_t*, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::ChecksumFile(uint32_t, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::ResetFileSystem() { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::WriteNextBlockNoAck(uint32_t, uint32_t, const uint8_t*, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::unsupportedFileOperationC(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setSingleRemoteLock(bool) { return DM_RESULT_NOT_SUPPORTED; }
// clang-format on
