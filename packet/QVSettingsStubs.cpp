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
DMResult QVDeviceSettings::getData(int32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getTWAPeriod(eTWAPeriod&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setTWAPeriod(eTWAPeriod) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::restoreDefaultSettings() { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getA2DPEnabled(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setA2DPEnabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getDialTone(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setDialTone(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getAdvanceFeature3A(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getAnswerOnDon(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setAnswerOnDon(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::advReserved9(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::advReserved10(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::advReserved11(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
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
DMResult QVDeviceSettings::getBatteryLevel(eBatteryLevel&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getHeadsetsInConference(uint32_t&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setMute(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getHeadsetType(eHeadsetType&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::sendVersionRequest() { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setActiveLink(eLineType, bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::isLineActive(eLineType, bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::isLineConnected(eLineType, bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::hold(eLineType, bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getHoldState(eLineType, bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getAudioLinkState(eAudioLinkState&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::isHeadsetDocked(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getHeadsetProductName(wchar_t*, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getAudioLocation(eAudioLocation&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getBatteryInfoAndLevel(eBTBatteryStatus*, int32_t*, eBTChargingStatus*, eBatteryLevel*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getBatteryInfo(eBTBatteryStatus*, int32_t*, eBTChargingStatus*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::sendSerialNumberReq(eDevice_Type) { return DM_RESULT_NOT_SUPPORTED; }
bool QVDeviceSettings::isConstant(uint16_t) const { return false; }
DMResult QVDeviceSettings::extReserved18(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::extReserved19(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getHeadsetState(eHeadsetState&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getSerialNumber(eDevice_Type, uint8_t*, int32_t) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::extReserved21(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getConnectionTechnologies(std::vector<uint8_t>&, std::vector<uint8_t>&, QVConnectedDevicePtr) { return DM_RESULT_NOT_SUPPORTED; }
std::wstring QVDeviceSettings::getFirmwareVersion(eVersionType) { return std::wstring(); }
DMResult QVDeviceSettings::cookieReserved2(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getPartitionInfo(uint16_t&, uint16_t&, uint16_t&, uint16_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::removePartition(const uint16_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setTargetPartition(const uint16_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setDevicePowerState(const uint8_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getDevicePowerState(const uint8_t&, uint16_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getOTADFUReady(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getTargetPartition(uint16_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::mountPartition(const uint16_t&, const uint16_t&, const uint16_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setLanguage(uint16_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getLanguage(uint16_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getAnswerIgnoreVoiceCommand(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setAnswerIgnoreVoiceCommand(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getCallerNameAnnouncement(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setCallerNameAnnouncement(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getMuteOffVoicePrompt(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setMuteOffVoicePrompt(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getMutePromptInterval(uint16_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setMutePromptInterval(uint16_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getSupportedLanguages(uint16_t*, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getCallStatus(uint8_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setSignalStrengthEvents(SignalStrengthConfiguration) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getCurrentSignalStrengthEvents(uint8_t, uint8_t&, uint8_t&, uint32_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::callAnswer() { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::callEnd() { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setTestInterface(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setIndirectEventSimulation(uint16_t, const IndirectEventSimulationData&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getUSBPID(uint16_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getQuelmGUID(uint8_t*, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setQuelmGUID(const uint8_t*, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getQuelmSerialNumber(uint8_t*, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setQuelmSerialNumber(const uint8_t*, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getManufacturer(wchar_t*, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getTombstone(std::vector<uint8_t>&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getConnectionStatus(uint8_t*, uint32_t&, uint8_t*, uint32_t&, uint8_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getSignalStrengthConfiguration(uint8_t, SignalStrengthConfiguration&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getAudioStatus(uint8_t&, uint8_t&, uint8_t&, uint8_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setAudioTransmitGain(uint8_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getWearingSensorEnabled(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setWearingSensorEnabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getFirstDateUsed(uint16_t&, uint16_t&, uint32_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setFirstDateUsed(uint16_t, uint16_t, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getLastDateUsed(uint16_t&, uint16_t&, uint32_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setLastDateUsed(uint16_t, uint16_t, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getLastDateConnected(uint16_t&, uint16_t&, uint32_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setLastDateConnected(uint16_t, uint16_t, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getUserDefinedStorage(uint8_t*, uint32_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setUserDefinedStorage(const uint8_t*, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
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
DMResult QVDeviceSettings::getTattooSerialNumber(uint8_t*, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setTattooSerialNumber(const uint8_t*, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getTattooBuildCode(uint8_t*, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setTattooBuildCode(const uint8_t*, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getHeadsetConnectedState(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setAutoMuteCall(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getAutoMuteCall(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setMuteAlert(muteAlertMode, muteAlertKind) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getMuteAlert(muteAlertMode&, muteAlertKind&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setDspTuningCommand(const uint8_t*, uint32_t, uint8_t*, uint32_t*, int32_t) { return DM_RESULT_NOT_SUPPORTED; }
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
DMResult QVDeviceSettings::getStackVersion(uint8_t&, uint16_t&, uint16_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setSingleRemoteLock(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setHeadsetProductId(const uint16_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getHeadsetProductId(uint32_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setHeadsetQuelmSerialNumber(const uint8_t*, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getHeadsetQuelmSerialNumber(uint8_t*, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setHeadsetTattooSerialNumber(const uint8_t*, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getHeadsetTattooSerialNumber(uint8_t*, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setHeadsetTattooBuildCode(const uint8_t*, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getHeadsetTattooBuildCode(uint8_t*, uint32_t*) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setFixedPartLinkQualityEnable(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getFixedPartLinkQualityEnable(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setPortablePartLinkQualityEnable(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getPortablePartLinkQualityEnable(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setFixedPartLinkQualityPeriod(uint16_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getFixedPartLinkQualityPeriod(uint16_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setPortablePartLinkQualityPeriod(uint16_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getPortablePartLinkQualityPeriod(uint16_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setVibrateOnRing(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getVibrateOnRing(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setVibrateOnCharge(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getVibrateOnCharge(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setANCTimeout(int32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getANCTimeout(int32_t&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setHeadsetProductIdX(const uint16_t&, QVConnectedDevicePtr) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getHeadsetProductIdX(uint32_t&, QVConnectedDevicePtr) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setHeadsetQuelmSerialNumberX(const uint8_t*, uint32_t&, QVConnectedDevicePtr) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getHeadsetQuelmSerialNumberX(uint8_t*, uint32_t&, QVConnectedDevicePtr) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setHeadsetTattooSerialNumberX(const uint8_t*, uint32_t&, QVConnectedDevicePtr) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getHeadsetTattooSerialNumberX(uint8_t*, uint32_t&, QVConnectedDevicePtr) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setHeadsetTattooBuildCodeX(const uint8_t*, uint32_t&, QVConnectedDevicePtr) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getHeadsetTattooBuildCodeX(uint8_t*, uint32_t&, QVConnectedDevicePtr) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getAnswerIgnoreVoiceCommandX(bool&, QVConnectedDevicePtr) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setAnswerIgnoreVoiceCommandX(bool, QVConnectedDevicePtr) { return DM_RESULT_NOT_SUPPORTED; }
// clang-format on
