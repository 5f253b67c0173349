// BaseHostCommand: the device-state getters of IHostCommandExt and the class's own
// usage operations (model id, pipe mode, display usage), as rows of the setting shapes.
// Only the headset type takes a lock: it reads what the event side stores.
#include <mutex>

#include "HID1.0/BaseHostCommand.h"
#include "HID1.0/SettingShapes.h"
#include "Utility/Log.h"

namespace KRVDeviceManager {

using namespace settings;

namespace {

//                                       usage  guard           convert           preset
constexpr ValueRow kBatteryLevel        {0x80, Guard::Present, Convert::Raw,     0};
constexpr ValueRow kHeadsetsInConference{0x81, Guard::None,    Convert::Raw,     0xFFFFFFFF};
constexpr ValueRow kAudioLinkState      {0xA5, Guard::Present, Convert::Checked, 0};
constexpr ValueRow kModelId             {0x7D, Guard::Present, Convert::Raw,     0};

constexpr ButtonRow kAudioLocation{0xC6, Guard::Present};
constexpr ButtonRow kDisplayC9{0xC9, Guard::Present};

constexpr uint16_t kHeadsetTypeReport = 0xF2;  // vendor usage of the version request
constexpr uint16_t kDocked = 0xD0;             // input button
constexpr uint16_t kWearing = 0x71;            // feature or input value
constexpr uint16_t kPipeMode = 0x31;           // output value
constexpr int32_t kHeadsetTypeUnknown = 255;

// Hold buttons of the lines, by eLineType.
constexpr ButtonRow kHold[] = {
    {0x23, Guard::Present},  // PSTN
    {0x22, Guard::Present},  // VoIP
    {0x24, Guard::Present},  // mobile
};

const ButtonRow* holdRow(eLineType line)
{
    const auto index = static_cast<uint32_t>(line);
    return index < sizeof(kHold) / sizeof(kHold[0]) ? &kHold[index] : nullptr;
}

}  // namespace

DMResult BaseHostCommand::getBatteryLevel(eBatteryLevel& level) const
{
    if (m_pDeviceAttributes == nullptr) {
        LOG_ERROR("DeviceAttributes are not initialized");
        return DM_RESULT_FAIL;
    }
    return getValue(*this, kBatteryLevel, level);
}

DMResult BaseHostCommand::getHeadsetsInConference(uint32_t& count) const
{
    return getValue(*this, kHeadsetsInConference, count);
}

DMResult BaseHostCommand::getHeadsetType(eHeadsetType& type) const
{
    std::lock_guard<std::mutex> lock(m_versionMutex);
    if (m_pDeviceAttributes == nullptr || !m_pDeviceAttributes->HasVendorUsage(kHeadsetTypeReport))
        return DM_RESULT_NOT_SUPPORTED;
    if (m_headsetId == kHeadsetTypeUnknown)
        return DM_RESULT_DATA_NOT_AVAILABLE;
    type = static_cast<eHeadsetType>(m_headsetId);
    return DM_RESULT_SUCCESS;
}

DMResult BaseHostCommand::setActiveLink(eLineType, bool) { return DM_RESULT_NOT_SUPPORTED; }

DMResult BaseHostCommand::isLineActive(eLineType, bool& active)
{
    active = false;
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult BaseHostCommand::isLineConnected(eLineType, bool& connected)
{
    connected = false;
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult BaseHostCommand::hold(eLineType line, bool on)
{
    const ButtonRow* row = holdRow(line);
    return row ? setButton(*this, *row, on) : DM_RESULT_NOT_SUPPORTED;
}

DMResult BaseHostCommand::getHoldState(eLineType line, bool& held)
{
    held = false;
    const ButtonRow* row = holdRow(line);
    return row ? getButton(*this, *row, held) : DM_RESULT_NOT_SUPPORTED;
}

DMResult BaseHostCommand::getAudioLinkState(eAudioLinkState& state) const
{
    return getValue(*this, kAudioLinkState, state);
}

// Read from the input report directly: the dock button is not a feature on these bases.
DMResult BaseHostCommand::isHeadsetDocked(bool& docked) const
{
    ScopedDeviceUsage object(m_pDeviceAttributes ? m_pDeviceAttributes->CreateUsage(REPORT_TYPE_INPUT) : nullptr);
    if (!object || object->AddUsage(VENDOR_PAGE, kDocked) != DM_RESULT_SUCCESS)
        return DM_RESULT_FAIL;
    uint8_t* report = nullptr;
    int length = 0;
    const DMResult buffer = object->GetReportBuffer(report, length);
    if (buffer == DM_RESULT_USAGE_NOT_FOUND)
        return DM_RESULT_NOT_SUPPORTED;
    if (buffer != DM_RESULT_SUCCESS || report == nullptr)
        return DM_RESULT_FAIL;
    if (object->ReadInputReport(report, length) != DM_RESULT_SUCCESS)
        return DM_RESULT_DATA_NOT_AVAILABLE;
    uint32_t value = 0;
    if (object->GetReportValue(VENDOR_PAGE, kDocked, report, length, value) != DM_RESULT_SUCCESS)
        return DM_RESULT_NOT_SUPPORTED;
    docked = value != 1;
    return DM_RESULT_SUCCESS;
}

DMResult BaseHostCommand::getHeadsetProductName(wchar_t*, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }

DMResult BaseHostCommand::getAudioLocation(eAudioLocation& location) const
{
    location = AUDIO_LOCATION_HEADSET;
    bool handset = false;
    const DMResult read = getButton(*this, kAudioLocation, handset);
    if (read == DM_RESULT_SUCCESS)
        location = handset ? AUDIO_LOCATION_HANDSET : AUDIO_LOCATION_HEADSET;
    return read;
}

DMResult BaseHostCommand::getBatteryInfo(eBTBatteryStatus* status, int32_t* remainingLife, eBTChargingStatus* charging)
{
    if (status)
        *status = static_cast<eBTBatteryStatus>(0);
    if (remainingLife)
        *remainingLife = 0;
    if (charging)
        *charging = static_cast<eBTChargingStatus>(0);
    return DM_RESULT_NOT_SUPPORTED;
}

bool BaseHostCommand::isConstant(uint16_t usage) const
{
    return m_pDeviceAttributes != nullptr && m_pDeviceAttributes->IsConstant(usage);
}

// Wearing sensors report through a feature value, older bases through an input value.
DMResult BaseHostCommand::getHeadsetState(eHeadsetState& state) const
{
    state = HEADSET_STATE_UNKNOWN;
    if (m_pDeviceAttributes == nullptr)
        return DM_RESULT_NOT_SUPPORTED;
    uint32_t value = 0;
    DMResult read = DM_RESULT_NOT_SUPPORTED;
    if (m_pDeviceAttributes->HasValUsage(kWearing, REPORT_TYPE_FEATURE))
        read = getFeatureValue(kWearing, value);
    else if (m_pDeviceAttributes->HasValUsage(kWearing, REPORT_TYPE_INPUT))
        read = getInputValue(kWearing, value);
    else
        return DM_RESULT_NOT_SUPPORTED;
    if (read == DM_RESULT_SUCCESS && value == 1)
        state = HEADSET_STATE_DON;
    else if (read == DM_RESULT_SUCCESS && value == 2)
        state = HEADSET_STATE_DOFF;
    return read;
}

// ---- Own usage operations ---------------------------------------------------------------------

DMResult BaseHostCommand::getModelID(int32_t& id) const { return getValue(*this, kModelId, id); }

DMResult BaseHostCommand::setHIDPipeModeBase(eHIDPipeMode mode)
{
    if (m_pDeviceAttributes == nullptr || !m_pDeviceAttributes->HasValUsage(kPipeMode, REPORT_TYPE_OUTPUT))
        return DM_RESULT_FAIL;
    return setOutputValue(kPipeMode, static_cast<uint32_t>(mode));
}

DMResult BaseHostCommand::setDisplayUsageC9(bool on)
{
    const DMResult present = checkGuard(*this, kDisplayC9.guard, kDisplayC9.usage, true);
    return present != DM_RESULT_SUCCESS ? DM_RESULT_FAIL : setFeatureUsage(kDisplayC9.usage, on);
}

DMResult BaseHostCommand::getDisplayUsageC9(bool& on)
{
    return getFeatureUsage(kDisplayC9.usage, on);
}

}  // namespace KRVDeviceManager
