// The application's settings by id: on/off settings (ids up to 127) and enumerated
// settings (128 to 255), one table row per id. Every request runs on the worker's
// main thread under `mutex`.
#include <iterator>

#include "DMWorker.h"
#include "SettingAccess.h"

namespace {

// 4 and 5 read and write one setting each, so that a value reads back as written.
constexpr SettingRow kBoolSettings[] = {
    settingRow<&IAdvanceSettings::getDialTone, &IAdvanceSettings::setDialTone>(1),
    settingRow<&IAdvanceSettings::getAnswerOnDon, &IAdvanceSettings::setAnswerOnDon>(2),
    settingRow<&IDeviceSettings::getPivantrelEnabled, &IDeviceSettings::setPivantrelEnabled>(3),
    settingRow<&IDeviceSettings::getAntiStartleEnabled, &IDeviceSettings::setAntiStartleEnabled>(4),
    settingRow<&IDeviceSettings::getG616Enabled, &IDeviceSettings::setG616Enabled>(5),
    settingRow<&IDeviceSettingsExt::getOLIFeature, &IDeviceSettingsExt::setOLIFeature>(6),
    settingRow<&IDeviceSettingsExt::getWearingSensorEnabled, &IDeviceSettingsExt::setWearingSensorEnabled>(7),
    settingRow<&IDeviceSettingsExt::getExtendedRangeModeEnabled,
               &IDeviceSettingsExt::setExtendedRangeModeEnabled>(8),
    settingRow<&IDeviceSettings::getA2DPEnabled, &IDeviceSettings::setA2DPEnabled>(9),
    settingRow<&IDeviceSettingsExt::getVibrateOnCharge, &IDeviceSettingsExt::setVibrateOnCharge>(10),
    settingRow<&IDeviceSettingsExt::getVibrateOnCharge, &IDeviceSettingsExt::setVibrateOnCharge>(11),
    settingRow<&IDeviceSettings::getBTInterfaceEnabled, &IDeviceSettings::setBTInterfaceEnabled>(13),
    settingRow<&IDeviceSettings::getA2DPEnabled, &IDeviceSettings::setA2DPEnabled>(14),
    settingRow<&IDeviceSettings::getBTVoiceCommandEnabled, &IDeviceSettings::setBTVoiceCommandEnabled>(15),
    settingRow<&IDeviceSettingsExt::getCallerNameAnnouncement, &IDeviceSettingsExt::setCallerNameAnnouncement>(16),
    settingRow<&IDeviceSettings::getOTAEnabled, &IDeviceSettings::setOTAEnabled>(17),
    settingRow<&IDeviceSettingsExt::getAnswerIgnoreVoiceCommand,
               &IDeviceSettingsExt::setAnswerIgnoreVoiceCommand>(18),
    settingRow<&IAdvanceSettings::getAudioSensing, &IAdvanceSettings::setAudioSensing>(19),
    settingRow<&IDeviceSettings::getBTAutoConnectEnabled, &IDeviceSettings::setBTAutoConnectEnabled>(20),
    settingRow<&IDeviceSettingsExt::devExtReserved19, &IDeviceSettingsExt::devExtReserved20>(21),
};

// The value is the library's enumerator (16 bits for 135 and 157), unchanged.
constexpr SettingRow kEnumSettings[] = {
    settingRow<&IDeviceSettings::getMuteToneVolume, &IDeviceSettings::setMuteToneVolume>(128),
    settingRow<&IAdvanceSettingsExt::getVolumeTone, &IAdvanceSettingsExt::setVolumeTone>(129),
    settingRow<&IAdvanceSettingsExt::getMuteTone, &IAdvanceSettingsExt::setMuteTone>(130),
    settingRow<&IAdvanceSettingsExt::getMuteToneType, &IAdvanceSettingsExt::setMuteToneType>(131),
    settingRow<&IAdvanceSettingsExt::getMuteReminder, &IAdvanceSettingsExt::setMuteReminder>(132),
    settingRow<&IDeviceSettingsExt::getMuteAlert, &IDeviceSettingsExt::setMuteAlert>(133),
    settingRow<&IAdvanceSettingsExt::getVoiceMuteReminder, &IAdvanceSettingsExt::setVoiceMuteReminder>(134),
    settingRow<&IAdvanceSettingsExt::getMuteReminderInterval, &IAdvanceSettingsExt::setMuteReminderInterval>(135),
    settingRow<&IAdvanceSettingsExt::getSidetoneVolume, &IAdvanceSettingsExt::setSidetoneVolume>(136),
    settingRow<&IAdvanceSettingsExt::getActiveCallAudioOnDoff, &IAdvanceSettingsExt::setActiveCallAudioOnDoff>(137),
    settingRow<&IDeviceSettings::getToneVolume, &IDeviceSettings::setToneVolume>(138),
    settingRow<&IDeviceSettings::getPowerMode, &IDeviceSettings::setPowerMode>(139),
    settingRow<&IDeviceSettings::getTWAPeriod, &IDeviceSettings::setTWAPeriod>(140),
    settingRow<&IDeviceSettings::getAudioLimit, &IDeviceSettings::setAudioLimit>(141),
    settingRow<&IDeviceSettings::getActiveCallRing, &IDeviceSettings::setActiveCallRing>(142),
    settingRow<&IDeviceSettings::getPhoneLine, &IDeviceSettings::setPhoneLine>(143),
    settingRow<&IDeviceSettings::getPSTNRing, &IDeviceSettings::setPSTNRing>(144),
    settingRow<&IDeviceSettings::getVOIPRing, &IDeviceSettings::setVOIPRing>(145),
    settingRow<&IDeviceSettings::getMobileRing, &IDeviceSettings::setMobileRing>(146),
    settingRow<&IDeviceSettings::getPSTNRingVolume, &IDeviceSettings::setPSTNRingVolume>(147),
    settingRow<&IDeviceSettings::getVOIPRingVolume, &IDeviceSettings::setVOIPRingVolume>(148),
    settingRow<&IDeviceSettings::getMobileRingVolume, &IDeviceSettings::setMobileRingVolume>(149),
    settingRow<&IDeviceSettings::getPSTNBandwidth, &IDeviceSettings::setPSTNBandwidth>(150),
    settingRow<&IDeviceSettings::getVOIPBandwidth, &IDeviceSettings::setVOIPBandwidth>(151),
    settingRow<&IDeviceSettings::getMobileBandwidth, &IDeviceSettings::setMobileBandwidth>(152),
    settingRow<&IDeviceSettings::getVolumeControlOrientation, &IDeviceSettings::setVolumeControlOrientation>(153),
    settingRow<&IAdvanceSettings::getVoicePrompt, &IAdvanceSettings::setVoicePrompt>(154),
    settingRow<&IAdvanceSettings::getAutoPause, &IAdvanceSettings::setAutoPause>(155),
    settingRow<&IDeviceSettingsExt::getANCTimeout, &IDeviceSettingsExt::setANCTimeout>(156),
    settingRow<&IDeviceSettingsExt::getMutePromptInterval, &IDeviceSettingsExt::setMutePromptInterval>(157),
    settingRow<&IDeviceSettingsExt::getHTopSelector, &IDeviceSettingsExt::setHTopSelector>(158),
};

const SettingRow* findRow(int id, const SettingRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (rows[i].id == id)
            return &rows[i];
    return nullptr;
}

} // namespace

DMResult DMWorker::getFromTable(int id, int32_t& value, const SettingRow* rows, size_t count)
{
    DMResult result = DM_RESULT_FAIL;
    pthread_mutex_lock(&mutex);
    const SettingRow* row = findRow(id, rows, count);
    if (selectedDevice != nullptr && row != nullptr && row->get != nullptr)
        result = row->get(selectedHostCommand(), value);
    pthread_mutex_unlock(&mutex);
    return result;
}

DMResult DMWorker::setFromTable(int id, int32_t value, const SettingRow* rows, size_t count)
{
    DMResult result = DM_RESULT_FAIL;
    pthread_mutex_lock(&mutex);
    const SettingRow* row = findRow(id, rows, count);
    if (selectedDevice != nullptr && row != nullptr && row->set != nullptr)
        result = row->set(selectedHostCommand(), value);
    pthread_mutex_unlock(&mutex);
    return result;
}

DMResult DMWorker::getBoolSetting(int id, int32_t& value)
{
    return getFromTable(id, value, kBoolSettings, std::size(kBoolSettings));
}

DMResult DMWorker::setBoolSetting(int id, int32_t value)
{
    return setFromTable(id, value, kBoolSettings, std::size(kBoolSettings));
}

DMResult DMWorker::getEnumSetting(int id, int32_t& value)
{
    return getFromTable(id, value, kEnumSettings, std::size(kEnumSettings));
}

DMResult DMWorker::setEnumSetting(int id, int32_t value)
{
    return setFromTable(id, value, kEnumSettings, std::size(kEnumSettings));
}
