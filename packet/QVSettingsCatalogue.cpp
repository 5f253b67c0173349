// The general settings of the packet session as rows of the shared request shapes:
// each operation names its row and its target (the attached device, or the device a
// handle names). Also the few operations that send nothing and the setData hand-over.
#include "packet/QVSettingRequests.h"

#include "DeviceManager/IDeviceManager.h"
#include "Utility/Log.h"

using namespace qvsettings;

namespace {

using EnumVolume = Enumeration<eVolumeLevel>;

// Root settings.
constexpr SettingRow<Flag> kAntiStartle{0x0F0A, 0x0F0A, false};
constexpr SettingRow<Flag> kOTA{0x0F26, 0x0F26, false};
constexpr SettingRow<Flag> kPivantrel{0x0F1E, 0x0F1E, false};
constexpr SettingRow<Flag> kBTInterface{0x0F24, 0x0F24, {}};
constexpr SettingRow<Flag> kBTAutoConnect{0x0F20, 0x0F20, {}};
constexpr SettingRow<Flag> kACLPolling{0x0F22, 0x0F22, {}};
constexpr SettingRow<Flag> kBTVoiceCommand{0x0F2C, 0x0F2C, {}};
constexpr SettingRow<Orientation> kOrientation{0x0F2E, 0x0F2E, VOLUME_CONTROL_ORIENTATION_UNKNOWN};
constexpr SettingRow<Enumeration<ePowerLevel>> kPowerMode{0x0F2A, 0x0F2A, {}};
constexpr SettingRow<EnumVolume> kToneVolume{0x0F28, 0x0F28, {}};
constexpr SettingRow<EnumVolume> kMuteToneVolume{0x0402, 0x0400, {}};
constexpr SettingRow<Announcement> kPasswordProtected{0x0F18, 0, {}};   // true for any nonzero byte
constexpr SettingRow<Flag> kAudioSensing{0x0F1C, 0x0F1C, {}};
constexpr SettingRow<Flag> kVRCallRejectAnswer{0x0A0A, 0x0A08, {}};
constexpr SettingRow<Flag> kFindHeadsetLEDAlert{0x0808, 0x0808, {}};
constexpr uint16_t kSpeakerVolume = 0x0808;   // the same command id, with a volume after the flag
constexpr SettingRow<Flag> kPairingMode{0x0A26, 0x0A24, {}};
constexpr SettingRow<Flag> kCallButtonLock{0x0212, 0x0210, {}};
constexpr uint16_t kClearTombstone = 0x0A3A;
constexpr SettingRow<Enumeration<eMuteTone>> kMuteToneType{0x0405, 0x0405, {}};
constexpr SettingRow<Enumeration<eHTopSelectorType>> kHTopSelector{0x0401, 0x0401, {}};
constexpr SettingRow<Enumeration<voiceSilenceDetectionMode>> kVoiceSilenceDetection{0x0815, 0, {}};
constexpr uint16_t kLedStatus = 0x0E20;

// Connected-device settings.
constexpr SettingRow<Flag> kVibrateOnCharge{0x040E, 0x040E, {}};
constexpr SettingRow<Flag> kVibrateOnRing{0x040D, 0x040D, {}};
constexpr SettingRow<Hours> kANCTimeout{0x040F, 0x040F, 0};
constexpr SettingRow<AsIs<uint16_t>> kPortableLinkQualityPeriod{0x0F52, 0x0F52, {}};
constexpr SettingRow<AsIs<uint16_t>> kFixedLinkQualityPeriod{0x0F53, 0x0F53, {}};
constexpr SettingRow<Flag> kPortableLinkQuality{0x0F54, 0x0F54, {}};
constexpr SettingRow<Flag> kFixedLinkQuality{0x0F55, 0x0F55, {}};
constexpr SettingRow<LevelOfThree<eSidetoneVolumeLevel>> kSidetoneVolume{0x0410, 0x0410, {}};
constexpr SettingRow<LevelOfThree<int32_t>> kActiveCallAudioOnDoff{0x021B, 0x021B, {}};
constexpr uint16_t kFeatureLock = 0x0F12;
constexpr uint16_t kFeatureLockMask = 0x0F14;
constexpr SettingRow<Flag> kConversationDynamics{0x0F0D, 0x0F0D, {}};
constexpr SettingRow<AsIs<uint16_t>> kConversationDynamicsPeriod{0x0F0F, 0x0F0F, {}};
constexpr SettingRow<Flag> kAALTWAReporting{0x0F07, 0x0F07, {}};
constexpr SettingRow<AsIs<uint32_t>> kAALTWAPeriod{0x0F09, 0x0F09, {}};
constexpr SettingRow<Flag> kAALAcousticIncidents{0x0F01, 0x0F01, {}};
constexpr uint16_t kAALThresholds = 0x0F03;
constexpr SettingRow<Flag> kWearingSensor{0x0214, 0x0216, {}};
constexpr SettingRow<Flag> kSCOTone{0x0408, 0x0408, {}};
constexpr SettingRow<Flag> kA2DP{0x0A0E, 0x0A0C, {}};
constexpr SettingRow<SensorControl> kVoicePrompt{0x0A30, 0x0A2E, SENSOR_CONTROL_UNDEFINED};
constexpr SettingRow<SensorControl> kAutoPause{0x020A, 0x0208, SENSOR_CONTROL_UNDEFINED};
constexpr SettingRow<SensorControl> kLockHookswitch{0x0212, 0x0210, SENSOR_CONTROL_DISABLED};
constexpr SettingRow<SensorControl> kAutoTransfer{0x020E, 0x020C, SENSOR_CONTROL_UNDEFINED};
constexpr SettingRow<Flag> kAnswerOnDon{0x0206, 0x0204, {}};
constexpr SettingRow<Flag> kDialTone{0x0A34, 0x0A32, {}};
constexpr SettingRow<OneOrZero> kOLI{0x0409, 0x0409, {}};
constexpr SettingRow<Enumeration<eTWAPeriod>> kTWAPeriod{0x0F10, 0x0F10, {}};
constexpr SettingRow<OnOrOff> kExtendedRange{0x0F3A, 0x0F3A, false};
constexpr SettingRow<Flag> kG616{0x0F0C, 0x0F0C, false};
constexpr SettingRow<Enumeration<eAudioLimit>> kAudioLimit{0x0F0E, 0x0F0E, {}};
constexpr SettingRow<Enumeration<eActiveCallRing>> kActiveCallRing{0x0406, 0x0404, {}};
constexpr SettingRow<Enumeration<eMuteTone>> kMuteTone{0x040B, 0x040B, {}};
constexpr uint16_t kMuteAlert = 0x040A;
constexpr SettingRow<Flag> kAutoMuteCall{0x021A, 0x0218, {}};
constexpr SettingRow<Enumeration<eVolumeTone>> kVolumeTone{0x0403, 0x0403, {}};
constexpr SettingRow<Flag> kSingleRemoteLock{0, 0x0A4C, {}};

// Shorthands for the one-line operations below.
template <typename Convention>
DMResult getRoot(QVDeviceSettings& session, const SettingRow<Convention>& row, typename Convention::Value& out)
{
    return getSetting(SettingTarget(session), row, out);
}

template <typename Convention>
DMResult setRoot(QVDeviceSettings& session, const SettingRow<Convention>& row, typename Convention::Value value)
{
    return setSetting(SettingTarget(session), row, value);
}

template <typename Convention>
DMResult getX(QVDeviceSettings& session, const SettingRow<Convention>& row, typename Convention::Value& out,
              QVConnectedDevicePtr connDevice)
{
    return getSetting(SettingTarget(session, std::move(connDevice)), row, out);
}

template <typename Convention>
DMResult setX(QVDeviceSettings& session, const SettingRow<Convention>& row, typename Convention::Value value,
              QVConnectedDevicePtr connDevice)
{
    return setSetting(SettingTarget(session, std::move(connDevice)), row, value);
}

}  // namespace

// ---- root settings ----------------------------------------------------------------------
// clang-format off
DMResult QVDeviceSettings::getAntiStartleEnabled(bool& enabled) const { TRACE_METHOD(); return getRoot(self(), kAntiStartle, enabled); }
DMResult QVDeviceSettings::setAntiStartleEnabled(bool enabled) { TRACE_METHOD(); return setRoot(*this, kAntiStartle, enabled); }
DMResult QVDeviceSettings::getOTAEnabled(bool& enabled) const { TRACE_METHOD(); return getRoot(self(), kOTA, enabled); }
DMResult QVDeviceSettings::setOTAEnabled(bool enabled) { TRACE_METHOD(); return setRoot(*this, kOTA, enabled); }
DMResult QVDeviceSettings::getPivantrelEnabled(bool& enabled) const { TRACE_METHOD(); return getRoot(self(), kPivantrel, enabled); }
DMResult QVDeviceSettings::setPivantrelEnabled(bool enabled) { TRACE_METHOD(); return setRoot(*this, kPivantrel, enabled); }
DMResult QVDeviceSettings::getBTInterfaceEnabled(bool& enabled) const { TRACE_METHOD(); return getRoot(self(), kBTInterface, enabled); }
DMResult QVDeviceSettings::setBTInterfaceEnabled(bool enabled) { TRACE_METHOD(); return setRoot(*this, kBTInterface, enabled); }
DMResult QVDeviceSettings::getBTAutoConnectEnabled(bool& enabled) const { TRACE_METHOD(); return getRoot(self(), kBTAutoConnect, enabled); }
DMResult QVDeviceSettings::setBTAutoConnectEnabled(bool enabled) { TRACE_METHOD(); return setRoot(*this, kBTAutoConnect, enabled); }
DMResult QVDeviceSettings::getACLPollingEnabled(bool& enabled) const { TRACE_METHOD(); return getRoot(self(), kACLPolling, enabled); }
DMResult QVDeviceSettings::setACLPollingEnabled(bool enabled) { TRACE_METHOD(); return setRoot(*this, kACLPolling, enabled); }
DMResult QVDeviceSettings::getBTVoiceCommandEnabled(bool& enabled) const { TRACE_METHOD(); return getRoot(self(), kBTVoiceCommand, enabled); }
DMResult QVDeviceSettings::setBTVoiceCommandEnabled(bool enabled) { TRACE_METHOD(); return setRoot(*this, kBTVoiceCommand, enabled); }
DMResult QVDeviceSettings::getVolumeControlOrientation(eVolumeControlOrientation& orientation) const { TRACE_METHOD(); return getRoot(self(), kOrientation, orientation); }
DMResult QVDeviceSettings::setVolumeControlOrientation(eVolumeControlOrientation orientation) { TRACE_METHOD(); return setRoot(*this, kOrientation, orientation); }
DMResult QVDeviceSettings::getPowerMode(ePowerLevel& level) const { TRACE_METHOD(); return getRoot(self(), kPowerMode, level); }
DMResult QVDeviceSettings::setPowerMode(ePowerLevel level) { TRACE_METHOD(); return setRoot(*this, kPowerMode, level); }
DMResult QVDeviceSettings::getToneVolume(eVolumeLevel& level) const { TRACE_METHOD(); return getRoot(self(), kToneVolume, level); }
DMResult QVDeviceSettings::setToneVolume(eVolumeLevel level) { TRACE_METHOD(); return setRoot(*this, kToneVolume, level); }
DMResult QVDeviceSettings::getMuteToneVolume(eVolumeLevel& level) const { TRACE_METHOD(); return getRoot(self(), kMuteToneVolume, level); }
DMResult QVDeviceSettings::setMuteToneVolume(eVolumeLevel level) { TRACE_METHOD(); return setRoot(*this, kMuteToneVolume, level); }
DMResult QVDeviceSettings::isPasswordProtected(bool& isProtected) const { TRACE_METHOD(); return getRoot(self(), kPasswordProtected, isProtected); }
DMResult QVDeviceSettings::getAudioSensing(bool& enabled) const { TRACE_METHOD(); return getRoot(self(), kAudioSensing, enabled); }
DMResult QVDeviceSettings::setAudioSensing(bool enabled) { TRACE_METHOD(); return setRoot(*this, kAudioSensing, enabled); }
DMResult QVDeviceSettings::getVRCallRejectAnswer(bool& enabled) { TRACE_METHOD(); return getRoot(*this, kVRCallRejectAnswer, enabled); }
DMResult QVDeviceSettings::setVRCallRejectAnswer(bool enabled) { TRACE_METHOD(); return setRoot(*this, kVRCallRejectAnswer, enabled); }
DMResult QVDeviceSettings::getFindHeadsetLEDAlert(bool& enabled) { TRACE_METHOD(); return getRoot(*this, kFindHeadsetLEDAlert, enabled); }
DMResult QVDeviceSettings::setFindHeadsetLEDAlert(bool enabled) { TRACE_METHOD(); return setRoot(*this, kFindHeadsetLEDAlert, enabled); }
DMResult QVDeviceSettings::getPairingMode(bool& enabled) { TRACE_METHOD(); return getRoot(*this, kPairingMode, enabled); }
DMResult QVDeviceSettings::setPairingMode(bool enabled) { TRACE_METHOD(); return setRoot(*this, kPairingMode, enabled); }
DMResult QVDeviceSettings::getCallButtonLock(bool& locked) { TRACE_METHOD(); return getRoot(*this, kCallButtonLock, locked); }
DMResult QVDeviceSettings::setCallButtonLock(bool locked) { TRACE_METHOD(); return setRoot(*this, kCallButtonLock, locked); }
DMResult QVDeviceSettings::getMuteToneType(eMuteTone& tone) { TRACE_METHOD(); return getRoot(*this, kMuteToneType, tone); }
DMResult QVDeviceSettings::setMuteToneType(eMuteTone tone) { TRACE_METHOD(); return setRoot(*this, kMuteToneType, tone); }
DMResult QVDeviceSettings::getHTopSelector(eHTopSelectorType& selector) { TRACE_METHOD(); return getRoot(*this, kHTopSelector, selector); }
DMResult QVDeviceSettings::setHTopSelector(eHTopSelectorType selector) { TRACE_METHOD(); return setRoot(*this, kHTopSelector, selector); }
DMResult QVDeviceSettings::getVoiceSilenceDetectionMode(voiceSilenceDetectionMode& mode) { TRACE_METHOD(); return getRoot(*this, kVoiceSilenceDetection, mode); }
DMResult QVDeviceSettings::clearTombstone() { TRACE_METHOD(); return sendBareCommand(SettingTarget(*this), kClearTombstone); }
DMResult QVDeviceSettings::getLedStatus(std::vector<uint16_t>& status) { TRACE_METHOD(); return getWords(SettingTarget(*this), kLedStatus, status); }
// clang-format on

DMResult QVDeviceSettings::setSpeakerVolume(bool enabled, uint16_t volume)
{
    TRACE_METHOD();
    const SettingTarget target(*this);
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    QVPacket request = target.newRequest(QV_COMMAND_MSG, kSpeakerVolume);
    request.addPayloadElement(makeQVValueElement(enabled));
    request.addPayloadElement(makeQVValueElement(volume));
    return target.command(request);
}

// ---- connected-device settings ------------------------------------------------------------
// clang-format off
DMResult QVDeviceSettings::getVibrateOnChargeX(bool& enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kVibrateOnCharge, enabled, cd); }
DMResult QVDeviceSettings::setVibrateOnChargeX(bool enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kVibrateOnCharge, enabled, cd); }
DMResult QVDeviceSettings::getVibrateOnRingX(bool& enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kVibrateOnRing, enabled, cd); }
DMResult QVDeviceSettings::setVibrateOnRingX(bool enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kVibrateOnRing, enabled, cd); }
DMResult QVDeviceSettings::getANCTimeoutX(int32_t& hours, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kANCTimeout, hours, cd); }
DMResult QVDeviceSettings::setANCTimeoutX(int32_t hours, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kANCTimeout, hours, cd); }
DMResult QVDeviceSettings::getPortablePartLinkQualityPeriodX(uint16_t& period, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kPortableLinkQualityPeriod, period, cd); }
DMResult QVDeviceSettings::setPortablePartLinkQualityPeriodX(uint16_t period, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kPortableLinkQualityPeriod, period, cd); }
DMResult QVDeviceSettings::getFixedPartLinkQualityPeriodX(uint16_t& period, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kFixedLinkQualityPeriod, period, cd); }
DMResult QVDeviceSettings::setFixedPartLinkQualityPeriodX(uint16_t period, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kFixedLinkQualityPeriod, period, cd); }
DMResult QVDeviceSettings::getPortablePartLinkQualityEnableX(bool& enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kPortableLinkQuality, enabled, cd); }
DMResult QVDeviceSettings::setPortablePartLinkQualityEnableX(bool enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kPortableLinkQuality, enabled, cd); }
DMResult QVDeviceSettings::getFixedPartLinkQualityEnableX(bool& enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kFixedLinkQuality, enabled, cd); }
DMResult QVDeviceSettings::setFixedPartLinkQualityEnableX(bool enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kFixedLinkQuality, enabled, cd); }
DMResult QVDeviceSettings::getSidetoneVolumeX(eSidetoneVolumeLevel& level, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kSidetoneVolume, level, cd); }
DMResult QVDeviceSettings::setSidetoneVolumeX(eSidetoneVolumeLevel level, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kSidetoneVolume, level, cd); }
DMResult QVDeviceSettings::getActiveCallAudioOnDoffX(int32_t& level, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kActiveCallAudioOnDoff, level, cd); }
DMResult QVDeviceSettings::setActiveCallAudioOnDoffX(int32_t level, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kActiveCallAudioOnDoff, level, cd); }
DMResult QVDeviceSettings::getFeatureLockX(uint16_t* values, uint32_t* count, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getWords(SettingTarget(*this, cd), kFeatureLock, values, count); }
DMResult QVDeviceSettings::setFeatureLockX(const uint16_t* values, int32_t count, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setWords(SettingTarget(*this, cd), kFeatureLock, values, count); }
DMResult QVDeviceSettings::getFeatureLockMaskX(uint16_t* mask, uint32_t* count, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getWords(SettingTarget(*this, cd), kFeatureLockMask, mask, count); }
DMResult QVDeviceSettings::getConversationDynamicsReportingEnableX(bool& enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kConversationDynamics, enabled, cd); }
DMResult QVDeviceSettings::setConversationDynamicsReportingEnableX(bool enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kConversationDynamics, enabled, cd); }
DMResult QVDeviceSettings::getConversationDynamicsReportingTimePeriodX(uint16_t& period, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kConversationDynamicsPeriod, period, cd); }
DMResult QVDeviceSettings::setConversationDynamicsReportingTimePeriodX(uint16_t period, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kConversationDynamicsPeriod, period, cd); }
DMResult QVDeviceSettings::getAALTWAReportingEnableX(bool& enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kAALTWAReporting, enabled, cd); }
DMResult QVDeviceSettings::setAALTWAReportingEnableX(bool enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kAALTWAReporting, enabled, cd); }
DMResult QVDeviceSettings::getAALTWAReportingTimePeriodX(uint32_t& period, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kAALTWAPeriod, period, cd); }
DMResult QVDeviceSettings::setAALTWAReportingTimePeriodX(uint32_t period, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kAALTWAPeriod, period, cd); }
DMResult QVDeviceSettings::getAALAcousticIncidentReportingEnableX(bool& enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kAALAcousticIncidents, enabled, cd); }
DMResult QVDeviceSettings::setAALAcousticIncidentReportingEnableX(bool enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kAALAcousticIncidents, enabled, cd); }
DMResult QVDeviceSettings::getWearingSensorEnabledX(bool& enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kWearingSensor, enabled, cd); }
DMResult QVDeviceSettings::setWearingSensorEnabledX(bool enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kWearingSensor, enabled, cd); }
DMResult QVDeviceSettings::getSCOToneX(bool& enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kSCOTone, enabled, cd); }
DMResult QVDeviceSettings::setSCOToneX(bool enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kSCOTone, enabled, cd); }
DMResult QVDeviceSettings::getA2DPEnabledX(bool& enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kA2DP, enabled, cd); }
DMResult QVDeviceSettings::setA2DPEnabledX(bool enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kA2DP, enabled, cd); }
DMResult QVDeviceSettings::getVoicePromptX(eSensorControl& control, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kVoicePrompt, control, cd); }
DMResult QVDeviceSettings::setVoicePromptX(eSensorControl control, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kVoicePrompt, control, cd); }
DMResult QVDeviceSettings::getAutoPauseX(eSensorControl& control, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kAutoPause, control, cd); }
DMResult QVDeviceSettings::setAutoPauseX(eSensorControl control, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kAutoPause, control, cd); }
DMResult QVDeviceSettings::getLockHookswitchX(eSensorControl& control, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kLockHookswitch, control, cd); }
DMResult QVDeviceSettings::setLockHookswitchX(eSensorControl control, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kLockHookswitch, control, cd); }
DMResult QVDeviceSettings::getAutoTransferX(eSensorControl& control, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kAutoTransfer, control, cd); }
DMResult QVDeviceSettings::setAutoTransferX(eSensorControl control, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kAutoTransfer, control, cd); }
DMResult QVDeviceSettings::getAnswerOnDonX(bool& enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kAnswerOnDon, enabled, cd); }
DMResult QVDeviceSettings::setAnswerOnDonX(bool enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kAnswerOnDon, enabled, cd); }
DMResult QVDeviceSettings::getDialToneX(bool& enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kDialTone, enabled, cd); }
DMResult QVDeviceSettings::getOLIEnableX(bool& enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kOLI, enabled, cd); }
DMResult QVDeviceSettings::setOLIEnableX(bool enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kOLI, enabled, cd); }
DMResult QVDeviceSettings::getTWAPeriodX(eTWAPeriod& period, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kTWAPeriod, period, cd); }
DMResult QVDeviceSettings::getExtendedRangeModeEnabledX(bool& enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kExtendedRange, enabled, cd); }
DMResult QVDeviceSettings::setExtendedRangeModeEnabledX(bool enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kExtendedRange, enabled, cd); }
DMResult QVDeviceSettings::getG616EnabledX(bool& enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kG616, enabled, cd); }
DMResult QVDeviceSettings::setG616EnabledX(bool enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kG616, enabled, cd); }
DMResult QVDeviceSettings::getAudioLimitX(eAudioLimit& limit, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kAudioLimit, limit, cd); }
DMResult QVDeviceSettings::setAudioLimitX(eAudioLimit limit, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kAudioLimit, limit, cd); }
DMResult QVDeviceSettings::getActiveCallRingX(eActiveCallRing& ring, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kActiveCallRing, ring, cd); }
DMResult QVDeviceSettings::setActiveCallRingX(eActiveCallRing ring, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kActiveCallRing, ring, cd); }
DMResult QVDeviceSettings::getMuteToneX(eMuteTone& tone, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kMuteTone, tone, cd); }
DMResult QVDeviceSettings::setMuteToneX(eMuteTone tone, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kMuteTone, tone, cd); }
DMResult QVDeviceSettings::getAutoMuteCallX(bool& enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kAutoMuteCall, enabled, cd); }
DMResult QVDeviceSettings::setAutoMuteCallX(bool enabled, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kAutoMuteCall, enabled, cd); }
DMResult QVDeviceSettings::getVolumeToneX(eVolumeTone& tone, QVConnectedDevicePtr cd) { TRACE_METHOD(); return getX(*this, kVolumeTone, tone, cd); }
DMResult QVDeviceSettings::setVolumeToneX(eVolumeTone tone, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kVolumeTone, tone, cd); }
DMResult QVDeviceSettings::setSingleRemoteLockX(bool locked, QVConnectedDevicePtr cd) { TRACE_METHOD(); return setX(*this, kSingleRemoteLock, locked, cd); }
// clang-format on

DMResult QVDeviceSettings::setDialToneX(bool enabled, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    LOG_DEBUG("SetDialTone for connected device ");
    return setX(*this, kDialTone, enabled, connDevice);
}

DMResult QVDeviceSettings::setTWAPeriodX(eTWAPeriod period, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    if (period == TWA_PERIOD_UNKNOWN)
        return DM_RESULT_FAIL;
    return setX(*this, kTWAPeriod, period, connDevice);
}

DMResult QVDeviceSettings::getAALAcousticIncidentReportingThresholdsX(int16_t& threshold, uint16_t& value,
                                                                      QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const SettingTarget target(*this, std::move(connDevice));
    QVPacket request;
    const DMResult result = readSetting(target, kAALThresholds, request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    int16_t scaled = 0;
    uint16_t second = 0;
    if (!request.readInt16(1, scaled) || !request.readUint16(2, second))
        return DM_RESULT_FAIL;
    threshold = static_cast<int16_t>(scaled / 256);   // truncated toward zero
    value = second;
    return DM_RESULT_SUCCESS;
}

DMResult QVDeviceSettings::setAALAcousticIncidentReportingThresholdsX(int16_t threshold, uint16_t value,
                                                                      QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const SettingTarget target(*this, std::move(connDevice));
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    // Scaled by 256 in a signed 16-bit field, only -128 to 127 arrive as asked.
    if (threshold < INT8_MIN || threshold > INT8_MAX)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    QVPacket request = target.newRequest(QV_COMMAND_MSG, kAALThresholds);
    request.addPayloadElement(makeQVValueElement(static_cast<int16_t>(threshold * 256)));
    request.addPayloadElement(makeQVValueElement(value));
    return target.command(request);
}

DMResult QVDeviceSettings::getMuteAlertX(muteAlertMode& mode, muteAlertKind& kind, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const SettingTarget target(*this, std::move(connDevice));
    QVPacket request;
    const DMResult result = readSetting(target, kMuteAlert, request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    uint8_t first = 0, second = 0;
    if (!request.readUint8(1, first) || !toEnum(first, &mode))
        return DM_RESULT_FAIL;
    if (!request.readUint8(2, second) || !toEnum(second, &kind))
        return DM_RESULT_FAIL;
    return DM_RESULT_SUCCESS;
}

DMResult QVDeviceSettings::setMuteAlertX(muteAlertMode mode, muteAlertKind kind, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const SettingTarget target(*this, std::move(connDevice));
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    QVPacket request = target.newRequest(QV_COMMAND_MSG, kMuteAlert);
    request.addPayloadElement(makeQVValueElement(static_cast<uint8_t>(mode)));
    request.addPayloadElement(makeQVValueElement(static_cast<uint8_t>(kind)));
    return target.command(request);
}

// ---- operations that send nothing -----------------------------------------------------------

DMResult QVDeviceSettings::getDECTMode(bool&) const
{
    TRACE_METHOD();
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult QVDeviceSettings::setAutoReject(bool)
{
    TRACE_METHOD();
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult QVDeviceSettings::Add(uint32_t)
{
    TRACE_METHOD();
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult QVDeviceSettings::Remove(uint32_t)
{
    TRACE_METHOD();
    return DM_RESULT_NOT_SUPPORTED;
}

// The session's device is always a HID-2.0 device (a connected device's parent), whose
// host command dispatches the data by its type.
DMResult QVDeviceSettings::setData(int32_t dataType, const uint8_t* data, int32_t length)
{
    IHostCommand* command = nullptr;
    if (m_device == nullptr || m_device->getHostCommand(&command) != DM_RESULT_SUCCESS || command == nullptr)
        return DM_RESULT_FAIL;
    auto* settings = dynamic_cast<IDeviceSettings*>(command);
    if (settings == nullptr)
        return DM_RESULT_FAIL;
    return settings->setData(dataType, data, length);
}
