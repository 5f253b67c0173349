// The plain forms of the settings interfaces: each addresses the session's own device by
// handing an empty handle to its connected-device form, and the operations that this
// family of devices does not offer answer a fixed result without sending anything.
#include "packet/QVDeviceSettings.h"

namespace {

QVConnectedDevicePtr own() { return QVConnectedDevicePtr(); }

}  // namespace

// ---- IDeviceSettings --------------------------------------------------------------------

DMResult QVDeviceSettings::restoreDefaultSettings() { return restoreDefaultSettingsX(own()); }
DMResult QVDeviceSettings::getData(int32_t) { return DM_RESULT_NOT_SUPPORTED; }

// ---- IAdvanceSettings -------------------------------------------------------------------

DMResult QVDeviceSettings::getAdvanceFeature3A(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::advReserved9(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::advReserved10(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::advReserved11(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }

// ---- IHostCommandExt --------------------------------------------------------------------

DMResult QVDeviceSettings::getBatteryLevel(eBatteryLevel& level) const { return self().getBatteryLevelX(level, own()); }

DMResult QVDeviceSettings::getHeadsetsInConference(uint32_t& count) const
{
    count = 0;
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult QVDeviceSettings::setMute(bool) { return DM_RESULT_NOT_SUPPORTED; }

DMResult QVDeviceSettings::getHeadsetType(eHeadsetType& type) const
{
    type = static_cast<eHeadsetType>(0);
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult QVDeviceSettings::sendVersionRequest() { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::setActiveLink(eLineType, bool) { return DM_RESULT_NOT_SUPPORTED; }

DMResult QVDeviceSettings::isLineActive(eLineType, bool& active)
{
    active = false;
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult QVDeviceSettings::isLineConnected(eLineType, bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::hold(eLineType, bool) { return DM_RESULT_NOT_SUPPORTED; }

DMResult QVDeviceSettings::getHoldState(eLineType, bool& held)
{
    held = false;
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult QVDeviceSettings::getAudioLinkState(eAudioLinkState& state) const
{
    state = AUDIO_LINK_STATE_FAILED;
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult QVDeviceSettings::isHeadsetDocked(bool&) const { return DM_RESULT_NOT_SUPPORTED; }

DMResult QVDeviceSettings::getHeadsetProductName(wchar_t* buffer, uint32_t size)
{
    return getHeadsetProductNameX(buffer, size, own());
}

DMResult QVDeviceSettings::getAudioLocation(eAudioLocation& location) const
{
    location = AUDIO_LOCATION_HANDSET;
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult QVDeviceSettings::getBatteryInfoAndLevel(eBTBatteryStatus* status, int32_t* minutesOfTalkTime,
                                                  eBTChargingStatus* chargingStatus, eBatteryLevel* level)
{
    return getBatteryInfoX(status, minutesOfTalkTime, chargingStatus, level, own());
}

DMResult QVDeviceSettings::getBatteryInfo(eBTBatteryStatus* status, int32_t* remainingLife,
                                          eBTChargingStatus* charging)
{
    return getBatteryInfoX(status, remainingLife, charging, own());
}

DMResult QVDeviceSettings::sendSerialNumberReq(eDevice_Type) { return DM_RESULT_NOT_SUPPORTED; }
bool QVDeviceSettings::isConstant(uint16_t) const { return false; }
DMResult QVDeviceSettings::extReserved18(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::extReserved19(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::getHeadsetState(eHeadsetState& state) const { return self().getHeadsetStateX(state, own()); }
DMResult QVDeviceSettings::getSerialNumber(eDevice_Type, uint8_t*, int32_t) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult QVDeviceSettings::extReserved21(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }

// ---- Own operations and IDeviceCookie ---------------------------------------------------

std::wstring QVDeviceSettings::getFirmwareVersion(eVersionType kind) { return getFirmwareVersionX(kind, own()); }
DMResult QVDeviceSettings::cookieReserved2(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }

// ---- IQVCommands ------------------------------------------------------------------------
// The interface hands lengths and counts by pointer; without one there is no buffer size
// to honour, so such a call is refused as the connected-device form refuses no buffer.

DMResult QVDeviceSettings::getPartitionInfo(uint16_t& partition, uint16_t& first, uint16_t& second, uint16_t& third)
{
    return getPartitionInfoX(partition, first, second, third, own());
}
DMResult QVDeviceSettings::removePartition(const uint16_t& partition) { return removePartitionX(partition, own()); }
DMResult QVDeviceSettings::setTargetPartition(const uint16_t& partition) { return setTargetPartitionX(partition, own()); }
DMResult QVDeviceSettings::setDevicePowerState(const uint8_t& state) { return setDevicePowerStateX(state, own()); }
DMResult QVDeviceSettings::getDevicePowerState(const uint8_t& selector, uint16_t& state)
{
    return getDevicePowerStateX(selector, state, own());
}
DMResult QVDeviceSettings::getOTADFUReady(bool& ready) { return getOTADFUReadyX(ready, own()); }
DMResult QVDeviceSettings::getTargetPartition(uint16_t& partition) { return getTargetPartitionX(partition, own()); }
DMResult QVDeviceSettings::mountPartition(const uint16_t& first, const uint16_t& second, const uint16_t& third)
{
    return mountPartitionX(first, second, third, own());
}
DMResult QVDeviceSettings::setLanguage(uint16_t language) { return setLanguageX(language, own()); }
DMResult QVDeviceSettings::getLanguage(uint16_t& language) { return getLanguageX(language, own()); }
DMResult QVDeviceSettings::getAnswerIgnoreVoiceCommand(bool& enabled) { return getAnswerIgnoreVoiceCommandX(enabled, own()); }
DMResult QVDeviceSettings::setAnswerIgnoreVoiceCommand(bool enabled) { return setAnswerIgnoreVoiceCommandX(enabled, own()); }
DMResult QVDeviceSettings::getCallerNameAnnouncement(bool& enabled) { return getCallerNameAnnouncementX(enabled, own()); }
DMResult QVDeviceSettings::setCallerNameAnnouncement(bool enabled) { return setCallerNameAnnouncementX(enabled, own()); }
DMResult QVDeviceSettings::getMuteOffVoicePrompt(bool& enabled) { return getMuteOffVoicePromptX(enabled, own()); }
DMResult QVDeviceSettings::setMuteOffVoicePrompt(bool enabled) { return setMuteOffVoicePromptX(enabled, own()); }
DMResult QVDeviceSettings::getMutePromptInterval(uint16_t& interval) { return getMutePromptIntervalX(interval, own()); }
DMResult QVDeviceSettings::setMutePromptInterval(uint16_t interval) { return setMutePromptIntervalX(interval, own()); }
DMResult QVDeviceSettings::getSupportedLanguages(uint16_t* languages, uint32_t* count)
{
    if (count == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    return getSupportedLanguagesX(languages, *count, own());
}
DMResult QVDeviceSettings::setSignalStrengthEvents(SignalStrengthConfiguration configuration)
{
    return setSignalStrengthEventsX(configuration, own());
}
DMResult QVDeviceSettings::getCurrentSignalStrengthEvents(uint8_t selector, uint8_t& first, uint8_t& second,
                                                          uint32_t& third)
{
    return getCurrentSignalStrengthEventsX(selector, first, second, third, own());
}
DMResult QVDeviceSettings::callAnswer() { return callAnswerX(own()); }
DMResult QVDeviceSettings::callEnd() { return callEndX(own()); }
DMResult QVDeviceSettings::getUSBPID(uint16_t& productId) { return getUSBPIDX(productId, own()); }
DMResult QVDeviceSettings::getQuelmGUID(uint8_t* buffer, uint32_t* length)
{
    if (length == nullptr)
        return DM_RESULT_BUFFER_TOO_SMALL;
    return getQuelmGUIDX(buffer, *length, own());
}
DMResult QVDeviceSettings::getQuelmSerialNumber(uint8_t* buffer, uint32_t* length)
{
    if (length == nullptr)
        return DM_RESULT_BUFFER_TOO_SMALL;
    return getHeadsetQuelmSerialNumberX(buffer, *length, own());
}
DMResult QVDeviceSettings::setQuelmSerialNumber(const uint8_t* data, uint32_t* length)
{
    if (length == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    return setHeadsetQuelmSerialNumberX(data, *length, own());
}
DMResult QVDeviceSettings::getManufacturer(wchar_t* name, uint32_t capacity) { return getManufacturerX(name, capacity, own()); }
DMResult QVDeviceSettings::setAudioTransmitGain(uint8_t gain) { return setAudioTransmitGainX(gain, own()); }
DMResult QVDeviceSettings::getTattooSerialNumber(uint8_t* buffer, uint32_t* length)
{
    if (length == nullptr)
        return DM_RESULT_BUFFER_TOO_SMALL;
    return getTattooSerialNumberX(buffer, *length, own());
}
DMResult QVDeviceSettings::getTattooBuildCode(uint8_t* buffer, uint32_t* length)
{
    if (length == nullptr)
        return DM_RESULT_BUFFER_TOO_SMALL;
    return getTattooBuildCodeX(buffer, *length, own());
}
DMResult QVDeviceSettings::getStackVersion(uint8_t& first, uint16_t& second, uint16_t& third)
{
    return getStackVersionX(first, second, third, own());
}
DMResult QVDeviceSettings::setHeadsetProductId(const uint16_t& productId) { return setHeadsetProductIdX(productId, own()); }
DMResult QVDeviceSettings::getHeadsetProductId(uint32_t& productId) { return getHeadsetProductIdX(productId, own()); }

// Headset identity: pointer lengths, as above.
#define QV_BYTES_FORWARDER(plain, target, buffer_type, missing)  \
    DMResult QVDeviceSettings::plain(buffer_type data, uint32_t* length) \
    {                                                            \
        if (length == nullptr)                                   \
            return missing;                                      \
        return target(data, *length, own());                     \
    }
QV_BYTES_FORWARDER(setHeadsetQuelmSerialNumber, setHeadsetQuelmSerialNumberX, const uint8_t*, DM_RESULT_ILLEGAL_ARGUMENT)
QV_BYTES_FORWARDER(getHeadsetQuelmSerialNumber, getHeadsetQuelmSerialNumberX, uint8_t*, DM_RESULT_BUFFER_TOO_SMALL)
QV_BYTES_FORWARDER(setHeadsetTattooSerialNumber, setHeadsetTattooSerialNumberX, const uint8_t*, DM_RESULT_ILLEGAL_ARGUMENT)
QV_BYTES_FORWARDER(getHeadsetTattooSerialNumber, getHeadsetTattooSerialNumberX, uint8_t*, DM_RESULT_BUFFER_TOO_SMALL)
QV_BYTES_FORWARDER(setHeadsetTattooBuildCode, setHeadsetTattooBuildCodeX, const uint8_t*, DM_RESULT_ILLEGAL_ARGUMENT)
QV_BYTES_FORWARDER(getHeadsetTattooBuildCode, getHeadsetTattooBuildCodeX, uint8_t*, DM_RESULT_BUFFER_TOO_SMALL)
#undef QV_BYTES_FORWARDER

DMResult QVDeviceSettings::setFixedPartLinkQualityEnable(bool enabled) { return setFixedPartLinkQualityEnableX(enabled, own()); }
DMResult QVDeviceSettings::getFixedPartLinkQualityEnable(bool& enabled) { return getFixedPartLinkQualityEnableX(enabled, own()); }
DMResult QVDeviceSettings::setPortablePartLinkQualityEnable(bool enabled) { return setPortablePartLinkQualityEnableX(enabled, own()); }
DMResult QVDeviceSettings::getPortablePartLinkQualityEnable(bool& enabled) { return getPortablePartLinkQualityEnableX(enabled, own()); }
DMResult QVDeviceSettings::setFixedPartLinkQualityPeriod(uint16_t period) { return setFixedPartLinkQualityPeriodX(period, own()); }
DMResult QVDeviceSettings::getFixedPartLinkQualityPeriod(uint16_t& period) { return getFixedPartLinkQualityPeriodX(period, own()); }
DMResult QVDeviceSettings::setPortablePartLinkQualityPeriod(uint16_t period) { return setPortablePartLinkQualityPeriodX(period, own()); }
DMResult QVDeviceSettings::getPortablePartLinkQualityPeriod(uint16_t& period) { return getPortablePartLinkQualityPeriodX(period, own()); }
DMResult QVDeviceSettings::setVibrateOnRing(bool enabled) { return setVibrateOnRingX(enabled, own()); }
DMResult QVDeviceSettings::getVibrateOnRing(bool& enabled) { return getVibrateOnRingX(enabled, own()); }
DMResult QVDeviceSettings::setVibrateOnCharge(bool enabled) { return setVibrateOnChargeX(enabled, own()); }
DMResult QVDeviceSettings::getVibrateOnCharge(bool& enabled) { return getVibrateOnChargeX(enabled, own()); }
DMResult QVDeviceSettings::setANCTimeout(int32_t hours) { return setANCTimeoutX(hours, own()); }
DMResult QVDeviceSettings::getANCTimeout(int32_t& hours) { return getANCTimeoutX(hours, own()); }

// ---- The settings catalogue and the phone lines ----------------------------------------
// The interfaces carry the mute tone as a ring tone and the sidetone level as a number;
// the value the caller passed in stays when the device leaves it unread.

DMResult QVDeviceSettings::getVOIPRing(eDeviceRingTone& value) const { return self().getVOIPRingX(value, own()); }
DMResult QVDeviceSettings::setVOIPRing(eDeviceRingTone value) { return setVOIPRingX(value, own()); }
DMResult QVDeviceSettings::getVOIPBandwidth(eAudioBandwidth& value) const { return self().getVOIPBandwidthX(value, own()); }
DMResult QVDeviceSettings::setVOIPBandwidth(eAudioBandwidth value) { return setVOIPBandwidthX(value, own()); }
DMResult QVDeviceSettings::getVOIPRingVolume(eVolumeLevel& value) const { return self().getVOIPRingVolumeX(value, own()); }
DMResult QVDeviceSettings::setVOIPRingVolume(eVolumeLevel value) { return setVOIPRingVolumeX(value, own()); }
DMResult QVDeviceSettings::getPSTNRing(eDeviceRingTone& value) const { return self().getPSTNRingX(value, own()); }
DMResult QVDeviceSettings::setPSTNRing(eDeviceRingTone value) { return setPSTNRingX(value, own()); }
DMResult QVDeviceSettings::getPSTNBandwidth(eAudioBandwidth& value) const { return self().getPSTNBandwidthX(value, own()); }
DMResult QVDeviceSettings::setPSTNBandwidth(eAudioBandwidth value) { return setPSTNBandwidthX(value, own()); }
DMResult QVDeviceSettings::getPSTNRingVolume(eVolumeLevel& value) const { return self().getPSTNRingVolumeX(value, own()); }
DMResult QVDeviceSettings::setPSTNRingVolume(eVolumeLevel value) { return setPSTNRingVolumeX(value, own()); }
DMResult QVDeviceSettings::getMobileRing(eDeviceRingTone& value) const { return self().getMobileRingX(value, own()); }
DMResult QVDeviceSettings::setMobileRing(eDeviceRingTone value) { return setMobileRingX(value, own()); }
DMResult QVDeviceSettings::getMobileBandwidth(eAudioBandwidth& value) const { return self().getMobileBandwidthX(value, own()); }
DMResult QVDeviceSettings::setMobileBandwidth(eAudioBandwidth value) { return setMobileBandwidthX(value, own()); }
DMResult QVDeviceSettings::getMobileRingVolume(eVolumeLevel& value) const { return self().getMobileRingVolumeX(value, own()); }
DMResult QVDeviceSettings::setMobileRingVolume(eVolumeLevel value) { return setMobileRingVolumeX(value, own()); }
DMResult QVDeviceSettings::getActiveCallRing(eActiveCallRing& value) const { return self().getActiveCallRingX(value, own()); }
DMResult QVDeviceSettings::setActiveCallRing(eActiveCallRing value) { return setActiveCallRingX(value, own()); }
DMResult QVDeviceSettings::getAudioLimit(eAudioLimit& value) const { return self().getAudioLimitX(value, own()); }
DMResult QVDeviceSettings::setAudioLimit(eAudioLimit value) { return setAudioLimitX(value, own()); }
DMResult QVDeviceSettings::getG616Enabled(bool& value) const { return self().getG616EnabledX(value, own()); }
DMResult QVDeviceSettings::setG616Enabled(bool value) { return setG616EnabledX(value, own()); }
DMResult QVDeviceSettings::getTWAPeriod(eTWAPeriod& value) const { return self().getTWAPeriodX(value, own()); }
DMResult QVDeviceSettings::setTWAPeriod(eTWAPeriod value) { return setTWAPeriodX(value, own()); }
DMResult QVDeviceSettings::getA2DPEnabled(bool& value) const { return self().getA2DPEnabledX(value, own()); }
DMResult QVDeviceSettings::setA2DPEnabled(bool value) { return setA2DPEnabledX(value, own()); }
DMResult QVDeviceSettings::getDialTone(bool& value) const { return self().getDialToneX(value, own()); }
DMResult QVDeviceSettings::setDialTone(bool value) { return setDialToneX(value, own()); }
DMResult QVDeviceSettings::getAnswerOnDon(bool& value) { return getAnswerOnDonX(value, own()); }
DMResult QVDeviceSettings::setAnswerOnDon(bool value) { return setAnswerOnDonX(value, own()); }
DMResult QVDeviceSettings::getLockHookswitch(eSensorControl& value) { return getLockHookswitchX(value, own()); }
DMResult QVDeviceSettings::setLockHookswitch(eSensorControl value) { return setLockHookswitchX(value, own()); }
DMResult QVDeviceSettings::getAutoPause(eSensorControl& value) { return getAutoPauseX(value, own()); }
DMResult QVDeviceSettings::setAutoPause(eSensorControl value) { return setAutoPauseX(value, own()); }
DMResult QVDeviceSettings::getVoicePrompt(eSensorControl& value) { return getVoicePromptX(value, own()); }
DMResult QVDeviceSettings::setVoicePrompt(eSensorControl value) { return setVoicePromptX(value, own()); }
DMResult QVDeviceSettings::getSCOTone(bool& value) { return getSCOToneX(value, own()); }
DMResult QVDeviceSettings::setSCOTone(bool value) { return setSCOToneX(value, own()); }
DMResult QVDeviceSettings::getAutoTransfer(eSensorControl& value) { return getAutoTransferX(value, own()); }
DMResult QVDeviceSettings::setAutoTransfer(eSensorControl value) { return setAutoTransferX(value, own()); }
DMResult QVDeviceSettings::getMuteTone(eDeviceRingTone& value) const
{
    eMuteTone converted = static_cast<eMuteTone>(value);
    const DMResult result = self().getMuteToneX(converted, own());
    value = static_cast<eDeviceRingTone>(converted);
    return result;
}
DMResult QVDeviceSettings::setMuteTone(eDeviceRingTone value) { return setMuteToneX(static_cast<eMuteTone>(value), own()); }
DMResult QVDeviceSettings::getMuteToneExt(eMuteTone& value) { return getMuteToneX(value, own()); }
DMResult QVDeviceSettings::setMuteToneExt(eMuteTone value) { return setMuteToneX(value, own()); }
DMResult QVDeviceSettings::getActiveCallAudioOnDoff(int32_t& value) { return getActiveCallAudioOnDoffX(value, own()); }
DMResult QVDeviceSettings::setActiveCallAudioOnDoff(int32_t value) { return setActiveCallAudioOnDoffX(value, own()); }
DMResult QVDeviceSettings::getSidetoneVolume(int32_t& value)
{
    eSidetoneVolumeLevel converted = static_cast<eSidetoneVolumeLevel>(value);
    const DMResult result = getSidetoneVolumeX(converted, own());
    value = static_cast<int32_t>(converted);
    return result;
}
DMResult QVDeviceSettings::setSidetoneVolume(int32_t value) { return setSidetoneVolumeX(static_cast<eSidetoneVolumeLevel>(value), own()); }
DMResult QVDeviceSettings::getWearingSensorEnabled(bool& value) { return getWearingSensorEnabledX(value, own()); }
DMResult QVDeviceSettings::setWearingSensorEnabled(bool value) { return setWearingSensorEnabledX(value, own()); }
DMResult QVDeviceSettings::getAALAcousticIncidentReportingEnable(bool& value) { return getAALAcousticIncidentReportingEnableX(value, own()); }
DMResult QVDeviceSettings::setAALAcousticIncidentReportingEnable(bool value) { return setAALAcousticIncidentReportingEnableX(value, own()); }
DMResult QVDeviceSettings::getAALAcousticIncidentReportingThresholds(int16_t& value, uint16_t& second) { return getAALAcousticIncidentReportingThresholdsX(value, second, own()); }
DMResult QVDeviceSettings::setAALAcousticIncidentReportingThresholds(int16_t value, uint16_t second) { return setAALAcousticIncidentReportingThresholdsX(value, second, own()); }
DMResult QVDeviceSettings::getAALTWAReportingEnable(bool& value) { return getAALTWAReportingEnableX(value, own()); }
DMResult QVDeviceSettings::setAALTWAReportingEnable(bool value) { return setAALTWAReportingEnableX(value, own()); }
DMResult QVDeviceSettings::getAALTWAReportingTimePeriod(uint32_t& value) { return getAALTWAReportingTimePeriodX(value, own()); }
DMResult QVDeviceSettings::setAALTWAReportingTimePeriod(uint32_t value) { return setAALTWAReportingTimePeriodX(value, own()); }
DMResult QVDeviceSettings::getConversationDynamicsReportingEnable(bool& value) { return getConversationDynamicsReportingEnableX(value, own()); }
DMResult QVDeviceSettings::setConversationDynamicsReportingEnable(bool value) { return setConversationDynamicsReportingEnableX(value, own()); }
DMResult QVDeviceSettings::getConversationDynamicsReportingTimePeriod(uint16_t& value) { return getConversationDynamicsReportingTimePeriodX(value, own()); }
DMResult QVDeviceSettings::setConversationDynamicsReportingTimePeriod(uint16_t value) { return setConversationDynamicsReportingTimePeriodX(value, own()); }
DMResult QVDeviceSettings::getFeatureLockMask(uint16_t* value, uint32_t* second) { return getFeatureLockMaskX(value, second, own()); }
DMResult QVDeviceSettings::setFeatureLock(const uint16_t* value, int32_t second) { return setFeatureLockX(value, second, own()); }
DMResult QVDeviceSettings::getFeatureLock(uint16_t* value, uint32_t* second) { return getFeatureLockX(value, second, own()); }
DMResult QVDeviceSettings::setAutoMuteCall(bool value) { return setAutoMuteCallX(value, own()); }
DMResult QVDeviceSettings::getAutoMuteCall(bool& value) { return getAutoMuteCallX(value, own()); }
DMResult QVDeviceSettings::setMuteAlert(muteAlertMode value, muteAlertKind second) { return setMuteAlertX(value, second, own()); }
DMResult QVDeviceSettings::getMuteAlert(muteAlertMode& value, muteAlertKind& second) { return getMuteAlertX(value, second, own()); }
DMResult QVDeviceSettings::setVolumeTone(eVolumeTone value) { return setVolumeToneX(value, own()); }
DMResult QVDeviceSettings::getVolumeTone(eVolumeTone& value) { return getVolumeToneX(value, own()); }
DMResult QVDeviceSettings::setSingleRemoteLock(bool value) { return setSingleRemoteLockX(value, own()); }
