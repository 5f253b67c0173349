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
