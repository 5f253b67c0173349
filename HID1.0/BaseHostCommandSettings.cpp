// BaseHostCommand: the settings of IDeviceSettings, IAdvanceSettings and
// IAdvanceSettingsExt by vendor usage. Each setting is a row of one shape; the
// operations only name their rows. The variants replace single operations, never rows.
#include <mutex>

#include "HID1.0/BaseHostCommand.h"
#include "HID1.0/SettingShapes.h"

namespace KRVDeviceManager {

using namespace settings;

namespace {

// ---- Shared registers and their fields ------------------------------------------------------

constexpr uint16_t kRingTones = 0xC8;
constexpr uint16_t kVolumes = 0xC2;
constexpr uint16_t kBandwidths = 0xA2;
constexpr uint16_t kAudioOptions = 0xAA;

//                                    reg          shift width keep   convert           on read fail      preset
constexpr FieldRow kVoipRing        {kRingTones,    2, 2, 0xF3,  Convert::Checked, OnReadFail::Zero, 0};
constexpr FieldRow kPstnRing        {kRingTones,    0, 2, 0xFC,  Convert::Raw,     OnReadFail::Zero, 0};
constexpr FieldRow kMobileRing      {kRingTones,    4, 2, 0xCF,  Convert::Checked, OnReadFail::Zero, 0};
constexpr FieldRow kMuteToneRing    {kRingTones,    6, 2, 0x3F,  Convert::Raw,     OnReadFail::Keep, kNoPreset};
constexpr FieldRow kToneVolume      {kVolumes,      0, 2, 0x3FC, Convert::Checked, OnReadFail::Zero, kNoPreset};
constexpr FieldRow kPstnRingVolume  {kVolumes,      2, 2, 0x3F3, Convert::Checked, OnReadFail::Zero, 0};
constexpr FieldRow kVoipRingVolume  {kVolumes,      4, 2, 0x3CF, Convert::Checked, OnReadFail::Zero, 0};
constexpr FieldRow kMuteToneVolume  {kVolumes,      6, 2, 0x33F, Convert::Checked, OnReadFail::Zero, kNoPreset};
constexpr FieldRow kMobileRingVolume{kVolumes,      8, 2, 0x0FF, Convert::Checked, OnReadFail::Zero, kNoPreset};
constexpr FieldRow kAudioLimit      {kAudioOptions, 2, 2, 0xF3,  Convert::Raw,     OnReadFail::Zero, 0};
// Writing the period clears bit 7 too.
constexpr FieldRow kTwaPeriod       {kAudioOptions, 4, 3, 0x0F,  Convert::Checked, OnReadFail::Keep, TWA_PERIOD_EIGHT_HOURS};

//                                     reg        bit narrow keep
constexpr BandwidthRow kPstnBandwidth  {kBandwidths, 0, 0x3C};
constexpr BandwidthRow kVoipBandwidth  {kBandwidths, 2, 0x33};
constexpr BandwidthRow kMobileBandwidth{kBandwidths, 4, 0x0F};

// ---- Whole usages -----------------------------------------------------------------------------

constexpr ButtonRow kOta{0xA4, Guard::None};
constexpr ButtonRow kPivantrel{0xA3, Guard::None};
constexpr ButtonRow kPasswordProtected{0x66, Guard::None};
constexpr ButtonRow kBtInterface{0xCB, Guard::None};
constexpr ButtonRow kBtAutoConnect{0xCC, Guard::None};
constexpr ButtonRow kAclPolling{0x97, Guard::Present};
constexpr ButtonRow kBtVoiceCommand{0xCD, Guard::Present};
constexpr ButtonRow kA2dp{0x41, Guard::None};
constexpr ButtonRow kDialTone{0xD8, Guard::Present};
constexpr ButtonRow kAudioSensing{0xD7, Guard::None};
constexpr ButtonRow kAdvanceFeature3A{0x3A, Guard::None};
constexpr ButtonRow kAnswerOnDon{0x70, Guard::Present};

//                                        usage  guard           convert           preset
constexpr ValueRow kVoipToneControl      {0xA8, Guard::None,    Convert::Checked, kNoPreset};
constexpr ValueRow kPstnToneControl      {0xA7, Guard::None,    Convert::Checked, kNoPreset};
constexpr ValueRow kActiveCallRing       {0x9F, Guard::None,    Convert::Checked, kNoPreset};
constexpr ValueRow kPowerMode            {0xA6, Guard::None,    Convert::Checked, kNoPreset};
constexpr ValueRow kPhoneLine            {0xC3, Guard::Present, Convert::Raw,     kNoPreset};
constexpr ValueRow kMuteToneType         {0xAF, Guard::Present, Convert::Raw,     MUTE_TONE_UNKNOWN};
constexpr ValueRow kVolumeTone           {0xAE, Guard::Present, Convert::Raw,     0};
constexpr ValueRow kMuteReminder         {0x5A, Guard::Present, Convert::Raw,     0};
constexpr ValueRow kVoiceMuteReminder    {0x58, Guard::Present, Convert::Raw,     0};
constexpr ValueRow kMuteReminderInterval {0x27, Guard::Present, Convert::Raw,     kNoPreset};

constexpr uint16_t kRestoreDefaults = 0xDF;   // output button
constexpr uint16_t kOrientationRight = 0x42;  // output button
constexpr uint16_t kOrientationLeft = 0x43;   // output button

}  // namespace

DMResult BaseHostCommand::replaceFeatureBits(uint16_t reg, uint32_t keep, uint32_t bits)
{
    std::lock_guard<std::mutex> lock(m_registerMutex);
    uint32_t value = 0;
    const DMResult read = getFeatureValue(reg, value);
    if (read != DM_RESULT_SUCCESS)
        return read;
    return setFeatureValue(reg, static_cast<int32_t>((value & keep) | bits));
}

// ---- IDeviceSettings ----------------------------------------------------------------------------

DMResult BaseHostCommand::getVOIPRing(eDeviceRingTone& tone) const { return getField(*this, kVoipRing, tone); }
DMResult BaseHostCommand::setVOIPRing(eDeviceRingTone tone) { return setField(*this, kVoipRing, tone); }
DMResult BaseHostCommand::getVOIPBandwidth(eAudioBandwidth& b) const { return getBandwidth(*this, kVoipBandwidth, b); }
DMResult BaseHostCommand::setVOIPBandwidth(eAudioBandwidth b) { return setBandwidth(*this, kVoipBandwidth, b); }
DMResult BaseHostCommand::getVOIPRingVolume(eVolumeLevel& level) const { return getField(*this, kVoipRingVolume, level); }
DMResult BaseHostCommand::setVOIPRingVolume(eVolumeLevel level) { return setField(*this, kVoipRingVolume, level); }
DMResult BaseHostCommand::getVOIPToneControl(eToneLevel& level) const { return getValue(*this, kVoipToneControl, level); }
DMResult BaseHostCommand::setVOIPToneControl(eToneLevel level) { return setValue(*this, kVoipToneControl, level); }
DMResult BaseHostCommand::getPSTNRing(eDeviceRingTone& tone) const { return getField(*this, kPstnRing, tone); }
DMResult BaseHostCommand::setPSTNRing(eDeviceRingTone tone) { return setField(*this, kPstnRing, tone); }
DMResult BaseHostCommand::getPSTNBandwidth(eAudioBandwidth& b) const { return getBandwidth(*this, kPstnBandwidth, b); }
DMResult BaseHostCommand::setPSTNBandwidth(eAudioBandwidth b) { return setBandwidth(*this, kPstnBandwidth, b); }
DMResult BaseHostCommand::getPSTNRingVolume(eVolumeLevel& level) const { return getField(*this, kPstnRingVolume, level); }
DMResult BaseHostCommand::setPSTNRingVolume(eVolumeLevel level) { return setField(*this, kPstnRingVolume, level); }
DMResult BaseHostCommand::getPSTNToneControl(eToneLevel& level) const { return getValue(*this, kPstnToneControl, level); }
DMResult BaseHostCommand::setPSTNToneControl(eToneLevel level) { return setValue(*this, kPstnToneControl, level); }
DMResult BaseHostCommand::getMobileRing(eDeviceRingTone& tone) const { return getField(*this, kMobileRing, tone); }
DMResult BaseHostCommand::setMobileRing(eDeviceRingTone tone) { return setField(*this, kMobileRing, tone); }
DMResult BaseHostCommand::getMobileBandwidth(eAudioBandwidth& b) const { return getBandwidth(*this, kMobileBandwidth, b); }
DMResult BaseHostCommand::setMobileBandwidth(eAudioBandwidth b) { return setBandwidth(*this, kMobileBandwidth, b); }
DMResult BaseHostCommand::getMobileRingVolume(eVolumeLevel& level) const { return getField(*this, kMobileRingVolume, level); }
DMResult BaseHostCommand::setMobileRingVolume(eVolumeLevel level) { return setField(*this, kMobileRingVolume, level); }
DMResult BaseHostCommand::getMuteTone(eDeviceRingTone& tone) const { return getField(*this, kMuteToneRing, tone); }
DMResult BaseHostCommand::setMuteTone(eDeviceRingTone tone) { return setField(*this, kMuteToneRing, tone); }
DMResult BaseHostCommand::getToneVolume(eVolumeLevel& level) const { return getField(*this, kToneVolume, level); }
DMResult BaseHostCommand::setToneVolume(eVolumeLevel level) { return setField(*this, kToneVolume, level); }
DMResult BaseHostCommand::getMuteToneVolume(eVolumeLevel& level) const { return getField(*this, kMuteToneVolume, level); }
DMResult BaseHostCommand::setMuteToneVolume(eVolumeLevel level) { return setField(*this, kMuteToneVolume, level); }
DMResult BaseHostCommand::getActiveCallRing(eActiveCallRing& ring) const { return getValue(*this, kActiveCallRing, ring); }
DMResult BaseHostCommand::setActiveCallRing(eActiveCallRing ring) { return setValue(*this, kActiveCallRing, ring); }
DMResult BaseHostCommand::getAntiStartleEnabled(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setAntiStartleEnabled(bool) { return DM_RESULT_NOT_SUPPORTED; }

DMResult BaseHostCommand::getAudioLimit(eAudioLimit& limit) const
{
    limit = static_cast<eAudioLimit>(0);
    const DMResult present = checkGuard(*this, Guard::Present, kAudioOptions, false);
    if (present != DM_RESULT_SUCCESS)
        return present;
    if (!isSupported(FEATURE_TYPE_AUDIO_LIMITING))
        return DM_RESULT_NOT_SUPPORTED;
    return getField(*this, kAudioLimit, limit);
}

DMResult BaseHostCommand::setAudioLimit(eAudioLimit limit) { return setField(*this, kAudioLimit, limit); }
DMResult BaseHostCommand::getG616Enabled(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setG616Enabled(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getOTAEnabled(bool& on) const { return getButton(*this, kOta, on); }
DMResult BaseHostCommand::setOTAEnabled(bool on) { return setButton(*this, kOta, on); }
DMResult BaseHostCommand::getPivantrelEnabled(bool& on) const { return getButton(*this, kPivantrel, on); }
DMResult BaseHostCommand::setPivantrelEnabled(bool on) { return setButton(*this, kPivantrel, on); }
DMResult BaseHostCommand::getPowerMode(ePowerLevel& level) const { return getValue(*this, kPowerMode, level); }
DMResult BaseHostCommand::setPowerMode(ePowerLevel level) { return setValue(*this, kPowerMode, level); }
DMResult BaseHostCommand::isPasswordProtected(bool& on) const { return getButton(*this, kPasswordProtected, on); }
DMResult BaseHostCommand::getDECTMode(bool&) const { return DM_RESULT_NOT_SUPPORTED; }

DMResult BaseHostCommand::getTWAPeriod(eTWAPeriod& period) const
{
    period = TWA_PERIOD_EIGHT_HOURS;
    // The descriptor is asked first: the feature mask may wait for the device to report it.
    const DMResult present = checkGuard(*this, Guard::Present, kAudioOptions, false);
    if (present != DM_RESULT_SUCCESS)
        return present;
    if (!isSupported(FEATURE_TYPE_TWA_PERIOD))
        return DM_RESULT_NOT_SUPPORTED;
    return getField(*this, kTwaPeriod, period);
}

DMResult BaseHostCommand::setTWAPeriod(eTWAPeriod period)
{
    if (period == TWA_PERIOD_UNKNOWN)
        return DM_RESULT_FAIL;
    return setField(*this, kTwaPeriod, period);
}

DMResult BaseHostCommand::getPhoneLine(eLineType& line) const { return getValue(*this, kPhoneLine, line); }

DMResult BaseHostCommand::setPhoneLine(eLineType line)
{
    if (line == 3)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    return setValue(*this, kPhoneLine, line);
}

DMResult BaseHostCommand::getBTInterfaceEnabled(bool& on) const { return getButton(*this, kBtInterface, on); }
DMResult BaseHostCommand::setBTInterfaceEnabled(bool on) { return setButton(*this, kBtInterface, on); }
DMResult BaseHostCommand::getBTAutoConnectEnabled(bool& on) const { return getButton(*this, kBtAutoConnect, on); }
DMResult BaseHostCommand::setBTAutoConnectEnabled(bool on) { return setButton(*this, kBtAutoConnect, on); }

// The device restores its defaults on the button's edge and no release is sent. The
// button is cleared in the writer's buffer after the write, so the next report of that
// writer (another button of the same report) does not restore the defaults again.
DMResult BaseHostCommand::restoreDefaultSettings()
{
    if (m_pDeviceAttributes == nullptr || !m_pDeviceAttributes->HasBtnUsage(kRestoreDefaults, REPORT_TYPE_OUTPUT))
        return DM_RESULT_NOT_SUPPORTED;
    uint8_t id = 0;
    if (getReportIdForOutputUsage(VENDOR_PAGE, kRestoreDefaults, id) != DM_RESULT_SUCCESS)
        return DM_RESULT_NOT_SUPPORTED;
    const DMResult written = setOutputUsage(kRestoreDefaults, true);
    std::lock_guard<std::mutex> lock(m_writerMutex);
    if (IDeviceUsage* writer = findOutputWriter(id))
        writer->SetButtonInReport(id, VENDOR_PAGE, kRestoreDefaults, false);
    return written;
}

DMResult BaseHostCommand::getACLPollingEnabled(bool& on) const { return getButton(*this, kAclPolling, on); }
DMResult BaseHostCommand::setACLPollingEnabled(bool on) { return setButton(*this, kAclPolling, on); }
DMResult BaseHostCommand::getBTVoiceCommandEnabled(bool& on) const { return getButton(*this, kBtVoiceCommand, on); }
DMResult BaseHostCommand::setBTVoiceCommandEnabled(bool on) { return setButton(*this, kBtVoiceCommand, on); }

// Only the headsets with the volume control on a side report it: their types, not the
// device, answer.
DMResult BaseHostCommand::getVolumeControlOrientation(eVolumeControlOrientation& orientation) const
{
    orientation = VOLUME_CONTROL_ORIENTATION_RIGHT;
    eHeadsetType type = HEADSET_TYPE_UNKNOWN;
    const DMResult asked = getHeadsetType(type);
    if (asked != DM_RESULT_SUCCESS)
        return asked;
    const bool sided = (type >= HEADSET_TYPE_GALDOP_T7K && type <= HEADSET_TYPE_GALDOP_LITE_4MM) ||
                       (type >= HEADSET_TYPE_GALDOP_T7KROM && type <= HEADSET_TYPE_GALDOP_LITE_4MMT7KROM);
    if (sided && m_pDeviceAttributes != nullptr && m_pDeviceAttributes->HasBtnUsage(kOrientationRight, REPORT_TYPE_OUTPUT))
        return DM_RESULT_SUCCESS;
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult BaseHostCommand::setVolumeControlOrientation(eVolumeControlOrientation orientation)
{
    return pulseOutput(orientation == VOLUME_CONTROL_ORIENTATION_LEFT ? kOrientationLeft : kOrientationRight);
}

DMResult BaseHostCommand::getA2DPEnabled(bool& on) const { return getButton(*this, kA2dp, on); }
DMResult BaseHostCommand::setA2DPEnabled(bool on) { return setButton(*this, kA2dp, on); }

// ---- IAdvanceSettings ---------------------------------------------------------------------------

DMResult BaseHostCommand::getDialTone(bool& on) const { return getButton(*this, kDialTone, on); }

// A constant dial-tone button is reported but cannot be changed.
DMResult BaseHostCommand::setDialTone(bool on)
{
    const DMResult present = checkGuard(*this, kDialTone.guard, kDialTone.usage, true);
    if (present == DM_RESULT_SUCCESS && isConstant(kDialTone.usage))
        return DM_RESULT_NOT_SUPPORTED;
    return present != DM_RESULT_SUCCESS ? present : setFeatureUsage(kDialTone.usage, on);
}

DMResult BaseHostCommand::getAudioSensing(bool& on) const { return getButton(*this, kAudioSensing, on); }
DMResult BaseHostCommand::setAudioSensing(bool on) { return setButton(*this, kAudioSensing, on); }
DMResult BaseHostCommand::getAdvanceFeature3A(bool& on) { return getButton(*this, kAdvanceFeature3A, on); }
DMResult BaseHostCommand::getAnswerOnDon(bool& on) { return getButton(*this, kAnswerOnDon, on); }
DMResult BaseHostCommand::setAnswerOnDon(bool on) { return setButton(*this, kAnswerOnDon, on); }
DMResult BaseHostCommand::getAutoTransfer(eSensorControl&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setAutoTransfer(eSensorControl) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setAutoReject(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getLockHookswitch(eSensorControl&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setLockHookswitch(eSensorControl) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getAutoPause(eSensorControl&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setAutoPause(eSensorControl) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getVoicePrompt(eSensorControl&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setVoicePrompt(eSensorControl) { return DM_RESULT_NOT_SUPPORTED; }

// ---- IAdvanceSettingsExt ------------------------------------------------------------------------

DMResult BaseHostCommand::getMuteTone(eMuteTone& tone) const { return getValue(*this, kMuteToneType, tone); }
DMResult BaseHostCommand::setMuteTone(eMuteTone tone) { return setValue(*this, kMuteToneType, tone); }
DMResult BaseHostCommand::getVolumeTone(eVolumeTone& tone) const { return getValue(*this, kVolumeTone, tone); }
DMResult BaseHostCommand::setVolumeTone(eVolumeTone tone) { return setValue(*this, kVolumeTone, tone); }
DMResult BaseHostCommand::getMuteReminder(eMuteReminder& r) const { return getValue(*this, kMuteReminder, r); }
DMResult BaseHostCommand::setMuteReminder(eMuteReminder r) { return setValue(*this, kMuteReminder, r); }
DMResult BaseHostCommand::getVoiceMuteReminder(eVoiceMuteReminder& r) const { return getValue(*this, kVoiceMuteReminder, r); }
DMResult BaseHostCommand::setVoiceMuteReminder(eVoiceMuteReminder r) { return setValue(*this, kVoiceMuteReminder, r); }
DMResult BaseHostCommand::getMuteReminderInterval(uint16_t& s) const { return getValue(*this, kMuteReminderInterval, s); }
DMResult BaseHostCommand::setMuteReminderInterval(uint16_t s) { return setValue(*this, kMuteReminderInterval, s); }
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

}  // namespace KRVDeviceManager
