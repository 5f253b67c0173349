// BaseHostCommand2: the device settings that live either on a vendor usage of page 0xFFA2
// or in the packet session. Each setting is one row; the two operations below carry the
// shape every row shares, so a new setting is a row, not a copy of the logic.
#include "hid2/BaseHostCommand2.h"

#include <cassert>

#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

namespace {

// How a value travels on the usage.
enum class Coding {
    PlusOne,    // codes 0.. travel as 1..; read back minus one (no range test either way)
    Same,       // unchanged
    Bool12,     // write only: true 1, false 2
    ZeroOne,    // read only: 0 false, 1 true, anything else keeps the preset
    NonZero,    // read only: not 0 is true
    Button      // read only: a feature button, pressed is true
};

template <typename T>
struct SettingRow {
    uint16_t usage;
    Coding read;
    Coding write;
    T preset;
    DMResult (QVDeviceSettings::*packetGet)(T&) const;
    DMResult (QVDeviceSettings::*packetSet)(T);
};

// Reads go to the packet session: it answers for every device of this family, while a
// feature read of a usage the firmware does not serve fails outright.
template <typename T>
DMResult readSetting(const BaseHostCommand2& cmd, const SettingRow<T>& row, T& out)
{
    out = row.preset;
    assert(cmd.getAttributes() && "m_pDeviceAttributes");
    if (!cmd.getAttributes())
        return DM_RESULT_FAIL;
    QVDeviceSettings& qv = const_cast<BaseHostCommand2&>(cmd).getQVSettings();
    return (qv.*row.packetGet)(out);
}

template <typename T>
DMResult writeSetting(BaseHostCommand2& cmd, const SettingRow<T>& row, T value)
{
    IDeviceAttributes* attrs = cmd.getAttributes();
    assert(attrs && "m_pDeviceAttributes");
    if (!attrs)
        return DM_RESULT_FAIL;
    constexpr uint16_t page = BaseHostCommand2::VENDOR_PAGE;
    if (attrs->HasPageValUsage(page, row.usage, REPORT_TYPE_OUTPUT)) {
        uint32_t hid = 0;
        if constexpr (std::is_same_v<T, bool>)
            hid = value ? 1u : 2u;
        else if (row.write == Coding::PlusOne)
            hid = static_cast<uint32_t>(static_cast<int32_t>(value) + 1);
        else
            hid = static_cast<uint32_t>(value);
        return cmd.setOutputValue(page, row.usage, hid);
    }
    return (cmd.getQVSettings().*row.packetSet)(value);
}

using QV = QVDeviceSettings;
using C = Coding;

constexpr SettingRow<eDeviceRingTone> kVoipRing{0xE4, C::PlusOne, C::PlusOne, eDeviceRingTone(0), &QV::getVOIPRing, &QV::setVOIPRing};
constexpr SettingRow<eAudioBandwidth> kVoipBandwidth{0x59, C::Same, C::Same, AUDIO_BANDWIDTH_NARROW_BAND, &QV::getVOIPBandwidth, &QV::setVOIPBandwidth};
constexpr SettingRow<eVolumeLevel> kVoipRingVolume{0x93, C::PlusOne, C::PlusOne, eVolumeLevel(0), &QV::getVOIPRingVolume, &QV::setVOIPRingVolume};
constexpr SettingRow<eDeviceRingTone> kPstnRing{0xE3, C::PlusOne, C::PlusOne, eDeviceRingTone(0), &QV::getPSTNRing, &QV::setPSTNRing};
constexpr SettingRow<eAudioBandwidth> kPstnBandwidth{0x58, C::Same, C::Same, AUDIO_BANDWIDTH_NARROW_BAND, &QV::getPSTNBandwidth, &QV::setPSTNBandwidth};
constexpr SettingRow<eVolumeLevel> kPstnRingVolume{0x92, C::PlusOne, C::PlusOne, eVolumeLevel(0), &QV::getPSTNRingVolume, &QV::setPSTNRingVolume};
constexpr SettingRow<eDeviceRingTone> kMobileRing{0xE5, C::PlusOne, C::PlusOne, eDeviceRingTone(0), &QV::getMobileRing, &QV::setMobileRing};
constexpr SettingRow<eAudioBandwidth> kMobileBandwidth{0x5A, C::Same, C::Same, AUDIO_BANDWIDTH_NARROW_BAND, &QV::getMobileBandwidth, &QV::setMobileBandwidth};
constexpr SettingRow<eVolumeLevel> kMobileRingVolume{0x99, C::PlusOne, C::PlusOne, eVolumeLevel(0), &QV::getMobileRingVolume, &QV::setMobileRingVolume};
constexpr SettingRow<eVolumeLevel> kToneVolume{0x91, C::PlusOne, C::PlusOne, eVolumeLevel(0), &QV::getToneVolume, &QV::setToneVolume};
constexpr SettingRow<eVolumeLevel> kMuteToneVolume{0x94, C::PlusOne, C::PlusOne, eVolumeLevel(0), &QV::getMuteToneVolume, &QV::setMuteToneVolume};
constexpr SettingRow<eActiveCallRing> kActiveCallRing{0x9F, C::PlusOne, C::PlusOne, eActiveCallRing(0), &QV::getActiveCallRing, &QV::setActiveCallRing};
constexpr SettingRow<bool> kOta{0xA4, C::Button, C::Bool12, false, &QV::getOTAEnabled, &QV::setOTAEnabled};
constexpr SettingRow<bool> kPivantrel{0xA2, C::NonZero, C::Bool12, false, &QV::getPivantrelEnabled, &QV::setPivantrelEnabled};
constexpr SettingRow<ePowerLevel> kPowerMode{0xA6, C::PlusOne, C::PlusOne, ePowerLevel(0), &QV::getPowerMode, &QV::setPowerMode};
constexpr SettingRow<eLineType> kPhoneLine{0xC3, C::PlusOne, C::PlusOne, eLineType(3), &QV::getPhoneLine, &QV::setPhoneLine};
constexpr SettingRow<bool> kBtInterface{0xCB, C::ZeroOne, C::Bool12, false, &QV::getBTInterfaceEnabled, &QV::setBTInterfaceEnabled};
constexpr SettingRow<bool> kBtAutoConnect{0xCC, C::Button, C::Bool12, false, &QV::getBTAutoConnectEnabled, &QV::setBTAutoConnectEnabled};
constexpr SettingRow<bool> kAclPolling{0xC8, C::Button, C::Bool12, false, &QV::getACLPollingEnabled, &QV::setACLPollingEnabled};
constexpr SettingRow<bool> kBtVoiceCommand{0xCD, C::Button, C::Bool12, false, &QV::getBTVoiceCommandEnabled, &QV::setBTVoiceCommandEnabled};
constexpr SettingRow<bool> kA2dp{0x41, C::Button, C::Bool12, false, &QV::getA2DPEnabled, &QV::setA2DPEnabled};
constexpr SettingRow<bool> kDialTone{0xE2, C::ZeroOne, C::Bool12, false, &QV::getDialTone, &QV::setDialTone};
constexpr SettingRow<bool> kAudioSensing{0xE0, C::NonZero, C::Bool12, false, &QV::getAudioSensing, &QV::setAudioSensing};

} // namespace

#define DM_SETTING_PAIR(Get, Set, Type, Row)                                              \
    DMResult BaseHostCommand2::Get(Type& out) const { TRACE_METHOD(); return readSetting(*this, Row, out); } \
    DMResult BaseHostCommand2::Set(Type value) { TRACE_METHOD(); return writeSetting(*this, Row, value); }

DM_SETTING_PAIR(getVOIPRing, setVOIPRing, eDeviceRingTone, kVoipRing)
DM_SETTING_PAIR(getVOIPBandwidth, setVOIPBandwidth, eAudioBandwidth, kVoipBandwidth)
DM_SETTING_PAIR(getVOIPRingVolume, setVOIPRingVolume, eVolumeLevel, kVoipRingVolume)
DM_SETTING_PAIR(getPSTNRing, setPSTNRing, eDeviceRingTone, kPstnRing)
DM_SETTING_PAIR(getPSTNBandwidth, setPSTNBandwidth, eAudioBandwidth, kPstnBandwidth)
DM_SETTING_PAIR(getPSTNRingVolume, setPSTNRingVolume, eVolumeLevel, kPstnRingVolume)
DM_SETTING_PAIR(getMobileRing, setMobileRing, eDeviceRingTone, kMobileRing)
DM_SETTING_PAIR(getMobileBandwidth, setMobileBandwidth, eAudioBandwidth, kMobileBandwidth)
DM_SETTING_PAIR(getMobileRingVolume, setMobileRingVolume, eVolumeLevel, kMobileRingVolume)
DM_SETTING_PAIR(getToneVolume, setToneVolume, eVolumeLevel, kToneVolume)
DM_SETTING_PAIR(getMuteToneVolume, setMuteToneVolume, eVolumeLevel, kMuteToneVolume)
DM_SETTING_PAIR(getActiveCallRing, setActiveCallRing, eActiveCallRing, kActiveCallRing)
DM_SETTING_PAIR(getOTAEnabled, setOTAEnabled, bool, kOta)
DM_SETTING_PAIR(getPivantrelEnabled, setPivantrelEnabled, bool, kPivantrel)
DM_SETTING_PAIR(getPowerMode, setPowerMode, ePowerLevel, kPowerMode)
DM_SETTING_PAIR(getPhoneLine, setPhoneLine, eLineType, kPhoneLine)
DM_SETTING_PAIR(getBTInterfaceEnabled, setBTInterfaceEnabled, bool, kBtInterface)
DM_SETTING_PAIR(getBTAutoConnectEnabled, setBTAutoConnectEnabled, bool, kBtAutoConnect)
DM_SETTING_PAIR(getACLPollingEnabled, setACLPollingEnabled, bool, kAclPolling)
DM_SETTING_PAIR(getBTVoiceCommandEnabled, setBTVoiceCommandEnabled, bool, kBtVoiceCommand)
DM_SETTING_PAIR(getA2DPEnabled, setA2DPEnabled, bool, kA2dp)
DM_SETTING_PAIR(getDialTone, setDialTone, bool, kDialTone)
DM_SETTING_PAIR(getAudioSensing, setAudioSensing, bool, kAudioSensing)

#undef DM_SETTING_PAIR

// The password state is not readable from a HID-2.0 device.
DMResult BaseHostCommand2::isPasswordProtected(bool&) const
{
    TRACE_METHOD();
    return DM_RESULT_FAIL;
}

} // namespace KRVDeviceManager
