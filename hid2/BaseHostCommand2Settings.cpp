// BaseHostCommand2: the device and advance settings that live either on a vendor usage of
// page 0xFFA2 or in the packet session. A getter reads the feature usage when the device
// describes it and asks the packet session otherwise; a setter writes the output usage or
// sends the packet command. The two may differ on one device (a usage only among the
// output reports is written by usage and read by packet). Each setting is one row; the
// shapes below carry what the rows share. The packed usage 0xAA is in
// BaseHostCommand2SettingsPacked.cpp.
#include "hid2/BaseHostCommand2.h"

#include <cassert>
#include <type_traits>

#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"
#include "hid/IDeviceUsage.h"

namespace KRVDeviceManager {

namespace {

constexpr uint16_t kPage = BaseHostCommand2::VENDOR_PAGE;

// How the device reports a setting in its feature usage.
enum class Read {
    PlusOne,    // a value: codes 0.. travel as 1..; read back minus one, no range test
    Same,       // a value, unchanged
    ZeroOne,    // a value: 0 false, 1 true, anything else keeps the preset
    NonZero,    // a value: not 0 is true
    Button      // a button: pressed is true
};

// How a setting travels in its output value usage.
enum class Write {
    PlusOne,    // code + 1, no range test
    Same,       // unchanged
    Bool12      // true 1, false 2
};

template <typename T>
struct SettingRow {
    uint16_t usage;
    Read read;
    Write write;
    T preset;
    DMResult (QVDeviceSettings::*packetGet)(T&) const;
    DMResult (QVDeviceSettings::*packetSet)(T);
};

template <typename T>
void decode(Read read, uint32_t value, T& out)
{
    if constexpr (std::is_same_v<T, bool>) {
        if (read == Read::NonZero)
            out = value != 0;
        else if (read == Read::ZeroOne && value <= 1)
            out = value == 1;
    } else if (read == Read::PlusOne) {
        out = static_cast<T>(static_cast<int32_t>(value) - 1);
    } else {
        out = static_cast<T>(value);
    }
}

template <typename T>
uint32_t encode(Write write, T value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? 1u : 2u;
    else if (write == Write::PlusOne)
        return static_cast<uint32_t>(static_cast<int32_t>(value) + 1);
    else
        return static_cast<uint32_t>(value);
}

QVDeviceSettings& session(const BaseHostCommand2& cmd)
{
    return const_cast<BaseHostCommand2&>(cmd).getQVSettings();
}

template <typename T>
DMResult readSetting(const BaseHostCommand2& cmd, const SettingRow<T>& row, T& out)
{
    out = row.preset;
    IDeviceAttributes* attrs = cmd.getAttributes();
    assert(attrs && "m_pDeviceAttributes");
    if (!attrs)
        return DM_RESULT_FAIL;
    if (row.read == Read::Button) {
        if constexpr (std::is_same_v<T, bool>) {
            if (cmd.hasSettingButton(row.usage, REPORT_TYPE_FEATURE)) {
                bool on = false;
                const DMResult read = cmd.getFeatureUsage(kPage, row.usage, on);
                if (read == DM_RESULT_SUCCESS)
                    out = on;
                return read;
            }
        }
    } else if (cmd.hasSettingValue(row.usage, REPORT_TYPE_FEATURE)) {
        uint32_t value = 0;
        const DMResult read = cmd.getFeatureValue(kPage, row.usage, value);
        if (read != DM_RESULT_SUCCESS)
            return read;
        decode(row.read, value, out);
        return DM_RESULT_SUCCESS;
    }
    return (session(cmd).*row.packetGet)(out);
}

template <typename T>
DMResult writeSetting(BaseHostCommand2& cmd, const SettingRow<T>& row, T value)
{
    IDeviceAttributes* attrs = cmd.getAttributes();
    assert(attrs && "m_pDeviceAttributes");
    if (!attrs)
        return DM_RESULT_FAIL;
    if (cmd.hasSettingValue(row.usage, REPORT_TYPE_OUTPUT))
        return cmd.setOutputValue(kPage, row.usage, encode(row.write, value));
    return (cmd.getQVSettings().*row.packetSet)(value);
}

// The tone controls are not written or read by usage: a device that has the usage
// answers "not implemented" (after a read that must still succeed), one without it goes
// by packet.
DMResult readToneControl(const BaseHostCommand2& cmd, uint16_t usage,
                         DMResult (QVDeviceSettings::*packetGet)(eToneLevel&) const, eToneLevel& level)
{
    level = TONE_LEVEL_NO_BOOST;
    IDeviceAttributes* attrs = cmd.getAttributes();
    assert(attrs && "m_pDeviceAttributes");
    if (!attrs)
        return DM_RESULT_FAIL;
    if (!cmd.hasSettingValue(usage, REPORT_TYPE_FEATURE))
        return (session(cmd).*packetGet)(level);
    uint32_t value = 0;
    const DMResult read = cmd.getFeatureValue(kPage, usage, value);
    return read != DM_RESULT_SUCCESS ? read : DM_RESULT_NOT_IMPLEMENTED;
}

DMResult writeToneControl(BaseHostCommand2& cmd, uint16_t usage, DMResult (QVDeviceSettings::*packetSet)(eToneLevel),
                          eToneLevel level)
{
    IDeviceAttributes* attrs = cmd.getAttributes();
    assert(attrs && "m_pDeviceAttributes");
    if (!attrs)
        return DM_RESULT_FAIL;
    if (cmd.hasSettingValue(usage, REPORT_TYPE_OUTPUT))
        return DM_RESULT_NOT_IMPLEMENTED;
    return (cmd.getQVSettings().*packetSet)(level);
}

using QV = QVDeviceSettings;

// clang-format off
constexpr SettingRow<eDeviceRingTone> kVoipRing{0xE4, Read::PlusOne, Write::PlusOne, eDeviceRingTone(0), &QV::getVOIPRing, &QV::setVOIPRing};
constexpr SettingRow<eAudioBandwidth> kVoipBandwidth{0x59, Read::Same, Write::Same, AUDIO_BANDWIDTH_NARROW_BAND, &QV::getVOIPBandwidth, &QV::setVOIPBandwidth};
constexpr SettingRow<eVolumeLevel> kVoipRingVolume{0x93, Read::PlusOne, Write::PlusOne, eVolumeLevel(0), &QV::getVOIPRingVolume, &QV::setVOIPRingVolume};
constexpr SettingRow<eDeviceRingTone> kPstnRing{0xE3, Read::PlusOne, Write::PlusOne, eDeviceRingTone(0), &QV::getPSTNRing, &QV::setPSTNRing};
constexpr SettingRow<eAudioBandwidth> kPstnBandwidth{0x58, Read::Same, Write::Same, AUDIO_BANDWIDTH_NARROW_BAND, &QV::getPSTNBandwidth, &QV::setPSTNBandwidth};
constexpr SettingRow<eVolumeLevel> kPstnRingVolume{0x92, Read::PlusOne, Write::PlusOne, eVolumeLevel(0), &QV::getPSTNRingVolume, &QV::setPSTNRingVolume};
constexpr SettingRow<eDeviceRingTone> kMobileRing{0xE5, Read::PlusOne, Write::PlusOne, eDeviceRingTone(0), &QV::getMobileRing, &QV::setMobileRing};
constexpr SettingRow<eAudioBandwidth> kMobileBandwidth{0x5A, Read::Same, Write::Same, AUDIO_BANDWIDTH_NARROW_BAND, &QV::getMobileBandwidth, &QV::setMobileBandwidth};
constexpr SettingRow<eVolumeLevel> kMobileRingVolume{0x99, Read::PlusOne, Write::PlusOne, eVolumeLevel(0), &QV::getMobileRingVolume, &QV::setMobileRingVolume};
constexpr SettingRow<eDeviceRingTone> kMuteTone{0xE6, Read::PlusOne, Write::PlusOne, eDeviceRingTone(0), &QV::getMuteTone, &QV::setMuteTone};
constexpr SettingRow<eVolumeLevel> kToneVolume{0x91, Read::PlusOne, Write::PlusOne, eVolumeLevel(0), &QV::getToneVolume, &QV::setToneVolume};
constexpr SettingRow<eVolumeLevel> kMuteToneVolume{0x94, Read::PlusOne, Write::PlusOne, eVolumeLevel(0), &QV::getMuteToneVolume, &QV::setMuteToneVolume};
constexpr SettingRow<eActiveCallRing> kActiveCallRing{0x9F, Read::PlusOne, Write::PlusOne, eActiveCallRing(0), &QV::getActiveCallRing, &QV::setActiveCallRing};
constexpr SettingRow<bool> kOta{0xA4, Read::Button, Write::Bool12, false, &QV::getOTAEnabled, &QV::setOTAEnabled};
constexpr SettingRow<bool> kPivantrel{0xA2, Read::NonZero, Write::Bool12, false, &QV::getPivantrelEnabled, &QV::setPivantrelEnabled};
constexpr SettingRow<ePowerLevel> kPowerMode{0xA6, Read::PlusOne, Write::PlusOne, ePowerLevel(0), &QV::getPowerMode, &QV::setPowerMode};
constexpr SettingRow<bool> kDectMode{0xD6, Read::Button, Write::Bool12, false, &QV::getDECTMode, nullptr};
constexpr SettingRow<eLineType> kPhoneLine{0xC3, Read::PlusOne, Write::PlusOne, eLineType(3), &QV::getPhoneLine, &QV::setPhoneLine};
constexpr SettingRow<bool> kBtInterface{0xCB, Read::ZeroOne, Write::Bool12, false, &QV::getBTInterfaceEnabled, &QV::setBTInterfaceEnabled};
constexpr SettingRow<bool> kBtAutoConnect{0xCC, Read::Button, Write::Bool12, false, &QV::getBTAutoConnectEnabled, &QV::setBTAutoConnectEnabled};
constexpr SettingRow<bool> kAclPolling{0xC8, Read::Button, Write::Bool12, false, &QV::getACLPollingEnabled, &QV::setACLPollingEnabled};
constexpr SettingRow<bool> kBtVoiceCommand{0xCD, Read::Button, Write::Bool12, false, &QV::getBTVoiceCommandEnabled, &QV::setBTVoiceCommandEnabled};
constexpr SettingRow<bool> kA2dp{0x41, Read::Button, Write::Bool12, false, &QV::getA2DPEnabled, &QV::setA2DPEnabled};
constexpr SettingRow<bool> kDialTone{0xE2, Read::ZeroOne, Write::Bool12, false, &QV::getDialTone, &QV::setDialTone};
constexpr SettingRow<bool> kAudioSensing{0xE0, Read::NonZero, Write::Bool12, false, &QV::getAudioSensing, &QV::setAudioSensing};
// clang-format on

constexpr uint16_t kVoipToneControl = 0xA8;
constexpr uint16_t kPstnToneControl = 0xA7;
constexpr uint16_t kRestoreDefaults = 0x7F;
constexpr uint16_t kOrientation = 0x56;

// The headsets whose volume control sits on one side and can be swapped.
bool hasSwappableVolumeControl(eHeadsetType type)
{
    const int t = static_cast<int>(type);
    return (t >= HEADSET_TYPE_GALDOP_T7K && t <= HEADSET_TYPE_GALDOP_LITE_4MM) || (t >= 13 && t <= 17)
        || (t >= HEADSET_TYPE_GALDOP_T7KROM && t <= HEADSET_TYPE_GALDOP_LITE_4MMT7KROM);
}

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
DM_SETTING_PAIR(getMuteTone, setMuteTone, eDeviceRingTone, kMuteTone)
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

DMResult BaseHostCommand2::getDECTMode(bool& on) const
{
    TRACE_METHOD();
    return readSetting(*this, kDectMode, on);
}

DMResult BaseHostCommand2::getVOIPToneControl(eToneLevel& level) const
{
    TRACE_METHOD();
    return readToneControl(*this, kVoipToneControl, &QV::getVOIPToneControl, level);
}

DMResult BaseHostCommand2::setVOIPToneControl(eToneLevel level)
{
    TRACE_METHOD();
    return writeToneControl(*this, kVoipToneControl, &QV::setVOIPToneControl, level);
}

DMResult BaseHostCommand2::getPSTNToneControl(eToneLevel& level) const
{
    TRACE_METHOD();
    return readToneControl(*this, kPstnToneControl, &QV::getPSTNToneControl, level);
}

DMResult BaseHostCommand2::setPSTNToneControl(eToneLevel level)
{
    TRACE_METHOD();
    return writeToneControl(*this, kPstnToneControl, &QV::setPSTNToneControl, level);
}

// The password state is not readable from a HID-2.0 device.
DMResult BaseHostCommand2::isPasswordProtected(bool&) const
{
    TRACE_METHOD();
    return DM_RESULT_FAIL;
}

// The device restores its defaults on the button's edge and no release is sent. The
// button is cleared in the writer's buffer under the same lock as the write, so the next
// report of that writer (another button of the same report) does not restore the
// defaults again.
DMResult BaseHostCommand2::restoreDefaultSettings()
{
    TRACE_METHOD();
    assert(m_pDeviceAttributes && "m_pDeviceAttributes");
    if (m_pDeviceAttributes == nullptr)
        return DM_RESULT_FAIL;
    if (!hasSettingButton(kRestoreDefaults, REPORT_TYPE_OUTPUT))
        return m_qvSettings.restoreDefaultSettings();
    uint8_t id = 0;
    const DMResult found = getReportIdForOutputUsage(VENDOR_PAGE, kRestoreDefaults, id);
    if (found != DM_RESULT_SUCCESS)
        return found;
    std::lock_guard<std::mutex> lock(m_writerMutex);
    IDeviceUsage* writer = getDeviceUsageForReportId(id);
    if (writer == nullptr)
        return found;   // signed off: nothing is written until the next sign-on
    writer->SetButtonInReport(id, VENDOR_PAGE, kRestoreDefaults, true);
    const DMResult written = writer->WriteReport();
    writer->SetButtonInReport(id, VENDOR_PAGE, kRestoreDefaults, false);
    return written;
}

// Only the two left/right orientations have a usage value; the others exist for the
// packet session's headsets alone.
DMResult BaseHostCommand2::setVolumeControlOrientation(eVolumeControlOrientation orientation)
{
    TRACE_METHOD();
    assert(m_pDeviceAttributes && "m_pDeviceAttributes");
    if (m_pDeviceAttributes == nullptr)
        return DM_RESULT_NOT_SUPPORTED;
    if (!hasSettingValue(kOrientation, REPORT_TYPE_OUTPUT))
        return m_qvSettings.setVolumeControlOrientation(orientation);
    switch (orientation) {
    case VOLUME_CONTROL_ORIENTATION_LEFTRIGHT_SWAPPED: return setOutputValue(VENDOR_PAGE, kOrientation, 1);
    case VOLUME_CONTROL_ORIENTATION_LEFTRIGHT: return setOutputValue(VENDOR_PAGE, kOrientation, 2);
    default: return DM_RESULT_NOT_SUPPORTED;
    }
}

// The usage means something only on the headsets whose volume control can be swapped:
// their type, not the usage, decides whether there is an answer.
DMResult BaseHostCommand2::getVolumeControlOrientation(eVolumeControlOrientation& orientation) const
{
    TRACE_METHOD();
    orientation = VOLUME_CONTROL_ORIENTATION_UNKNOWN;
    assert(m_pDeviceAttributes && "m_pDeviceAttributes");
    if (m_pDeviceAttributes == nullptr)
        return DM_RESULT_NOT_SUPPORTED;
    if (!hasSettingButton(kOrientation, REPORT_TYPE_FEATURE))
        return m_qvSettings.getVolumeControlOrientation(orientation);
    eHeadsetType type = HEADSET_TYPE_UNKNOWN;
    const DMResult typed = getHeadsetType(type);
    if (typed != DM_RESULT_SUCCESS)
        return typed;
    if (!hasSwappableVolumeControl(type))
        return DM_RESULT_NOT_SUPPORTED;
    bool swapped = false;
    const DMResult read = getFeatureUsage(VENDOR_PAGE, kOrientation, swapped);
    if (read == DM_RESULT_SUCCESS)
        orientation = swapped ? VOLUME_CONTROL_ORIENTATION_LEFTRIGHT_SWAPPED : VOLUME_CONTROL_ORIENTATION_LEFTRIGHT;
    return read;
}

// ---- IAdvanceSettings that exist only in the packet protocol -------------------------------

DMResult BaseHostCommand2::getAdvanceFeature3A(bool& enabled) { return m_qvSettings.getAdvanceFeature3A(enabled); }
DMResult BaseHostCommand2::getAnswerOnDon(bool& enabled) { return m_qvSettings.getAnswerOnDon(enabled); }
DMResult BaseHostCommand2::setAnswerOnDon(bool enabled) { return m_qvSettings.setAnswerOnDon(enabled); }
DMResult BaseHostCommand2::getAutoTransfer(eSensorControl& control) { return m_qvSettings.getAutoTransfer(control); }
DMResult BaseHostCommand2::setAutoTransfer(eSensorControl control) { return m_qvSettings.setAutoTransfer(control); }
DMResult BaseHostCommand2::advReserved9(uint32_t reserved) { return m_qvSettings.advReserved9(reserved); }
DMResult BaseHostCommand2::advReserved10(uint32_t reserved) { return m_qvSettings.advReserved10(reserved); }
DMResult BaseHostCommand2::advReserved11(uint32_t reserved) { return m_qvSettings.advReserved11(reserved); }
DMResult BaseHostCommand2::setAutoReject(bool enabled) { return m_qvSettings.setAutoReject(enabled); }
DMResult BaseHostCommand2::getLockHookswitch(eSensorControl& control) { return m_qvSettings.getLockHookswitch(control); }
DMResult BaseHostCommand2::setLockHookswitch(eSensorControl control) { return m_qvSettings.setLockHookswitch(control); }
DMResult BaseHostCommand2::getAutoPause(eSensorControl& control) { return m_qvSettings.getAutoPause(control); }
DMResult BaseHostCommand2::setAutoPause(eSensorControl control) { return m_qvSettings.setAutoPause(control); }
DMResult BaseHostCommand2::getVoicePrompt(eSensorControl& control) { return m_qvSettings.getVoicePrompt(control); }
DMResult BaseHostCommand2::setVoicePrompt(eSensorControl control) { return m_qvSettings.setVoicePrompt(control); }

// ---- The session's own device, for the connected-device object --------------------------
// An empty connected-device reference addresses the device the session belongs to.

DMResult BaseHostCommand2::readHeadsetProductName(wchar_t* buffer, uint32_t size)
{
    return m_qvSettings.getHeadsetProductNameX(buffer, size, QVConnectedDevicePtr());
}

DMResult BaseHostCommand2::readManufacturer(wchar_t* buffer, uint32_t size)
{
    return m_qvSettings.getManufacturerX(buffer, size, QVConnectedDevicePtr());
}

DMResult BaseHostCommand2::readBinominalProductName(wchar_t* buffer, uint32_t size)
{
    return m_qvSettings.getBinominalProductName(buffer, size, QVConnectedDevicePtr());
}

uint16_t BaseHostCommand2::readUSBPID()
{
    uint16_t productId = 0;
    return m_qvSettings.getUSBPIDX(productId, QVConnectedDevicePtr()) == DM_RESULT_SUCCESS ? productId : 0;
}

} // namespace KRVDeviceManager
