// GulmCommand: the family's VoIP ring tone, audio state, DSP byte, versions and raw data
// report; its PSTN and mobile settings are answered as not supported, which applications
// use to hide them. No lock of its own: the primitives it calls lock.
#include "HID1.0/GulmCommand.h"

#include <cassert>
#include <cwctype>

#include "HID1.0/VariantSettings.h"
#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

namespace {

constexpr uint16_t kRingTones = 0xC8;      // the shared ring-tone register
constexpr uint16_t kVoipRingTone = 0xC7;   // feature value where that register is absent
constexpr uint16_t kPivandrel = 0xA3;      // feature button
constexpr uint8_t kRawDataReportId = 3;
constexpr uint8_t kRawDataCommand = 0x10;

}  // namespace

GulmCommand::GulmCommand(IDevice* device) : BaseHostCommand(device)
{
    TRACE_METHOD();
}

GulmCommand::~GulmCommand() = default;

// ---- IHostCommand ---------------------------------------------------------------------------

DMResult GulmCommand::getAudioState(eAudioState& state) { return readAudioState(state); }
DMResult GulmCommand::setAudioState(eAudioState state) { return writeAudioState(state); }
DMResult GulmCommand::setRegistration(int32_t flags) { return registerWithVersionPauses(flags); }

DMResult GulmCommand::getVersion(eVersionType type, wchar_t* buffer, uint32_t length)
{
    TRACE_METHOD();
    if (buffer == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    std::wstring text;
    switch (type) {
    case VERSION_TYPE_USB:
        if (!variant::releaseNumberText(*this, text))
            return DM_RESULT_FAIL;
        break;
    case VERSION_TYPE_BASE:
    case VERSION_TYPE_REMOTE:
    case VERSION_TYPE_TUNING:
        text = getFirmwareVersion(type);
        break;
    default:
        return DM_RESULT_NOT_SUPPORTED;
    }
    if (text.size() >= length)
        return DM_RESULT_FAIL;
    // The first word of the text: leading white space skipped, cut at the next.
    auto begin = text.begin();
    while (begin != text.end() && std::iswspace(*begin))
        ++begin;
    auto end = begin;
    while (end != text.end() && !std::iswspace(*end))
        ++end;
    // An empty text still leaves a terminated one: a caller reads the buffer on success.
    const std::wstring word(begin, end);
    std::copy(word.begin(), word.end(), buffer);
    buffer[word.size()] = L'\0';
    return DM_RESULT_SUCCESS;
}

bool GulmCommand::isSupported(eFeatureType feature) const
{
    // The feature-mask bits and the rest are the base's answers.
    switch (feature) {
    case FEATURE_TYPE_DFU:
    case FEATURE_TYPE_BATTERY_LEVEL:
    case FEATURE_TYPE_HEADSET_CONFERENCE_MODE:
    case FEATURE_TYPE_DONGLE:
        return true;
    case FEATURE_TYPE_AUTO_ANSWER:
        return isPivandrelSupported();
    default:
        return BaseHostCommand::isSupported(feature);
    }
}

// ---- IHostCommandExt ------------------------------------------------------------------------

DMResult GulmCommand::sendSerialNumberReq(eDevice_Type type) { return BaseHostCommand::sendSerialNumberReq(type); }

DMResult GulmCommand::getSerialNumber(eDevice_Type type, uint8_t* buffer, int32_t length) const
{
    return BaseHostCommand::getSerialNumber(type, buffer, length);
}

// ---- IDeviceSettings ------------------------------------------------------------------------

DMResult GulmCommand::getVOIPRing(eDeviceRingTone& tone) const
{
    if (m_pDeviceAttributes != nullptr && m_pDeviceAttributes->HasVendorUsage(kRingTones))
        return BaseHostCommand::getVOIPRing(tone);
    uint32_t value = 0;
    const DMResult read = getFeatureValue(kVoipRingTone, value);
    if (read != DM_RESULT_SUCCESS)
        return read;
    return toEnum(value, &tone) ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

DMResult GulmCommand::setVOIPRing(eDeviceRingTone tone)
{
    if (m_pDeviceAttributes != nullptr && m_pDeviceAttributes->HasVendorUsage(kRingTones))
        return BaseHostCommand::setVOIPRing(tone);
    return setFeatureValue(kVoipRingTone, tone);
}

DMResult GulmCommand::getPSTNRing(eDeviceRingTone&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult GulmCommand::setPSTNRing(eDeviceRingTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult GulmCommand::getPSTNBandwidth(eAudioBandwidth&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult GulmCommand::setPSTNBandwidth(eAudioBandwidth) { return DM_RESULT_NOT_SUPPORTED; }
DMResult GulmCommand::getPSTNRingVolume(eVolumeLevel&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult GulmCommand::setPSTNRingVolume(eVolumeLevel) { return DM_RESULT_NOT_SUPPORTED; }
DMResult GulmCommand::getMobileRing(eDeviceRingTone&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult GulmCommand::setMobileRing(eDeviceRingTone) { return DM_RESULT_NOT_SUPPORTED; }
DMResult GulmCommand::getMobileBandwidth(eAudioBandwidth&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult GulmCommand::setMobileBandwidth(eAudioBandwidth) { return DM_RESULT_NOT_SUPPORTED; }
DMResult GulmCommand::getMobileRingVolume(eVolumeLevel&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult GulmCommand::setMobileRingVolume(eVolumeLevel) { return DM_RESULT_NOT_SUPPORTED; }

DMResult GulmCommand::getAntiStartleEnabled(bool& on) const { return variant::getDsp(*this, variant::kAntiStartle, on); }
DMResult GulmCommand::setAntiStartleEnabled(bool on) { return variant::setDsp(*this, variant::kAntiStartle, on); }
DMResult GulmCommand::getAudioLimit(eAudioLimit& limit) const { return variant::getDsp(*this, variant::kAudioLimit, limit); }
DMResult GulmCommand::setAudioLimit(eAudioLimit limit) { return variant::setDsp(*this, variant::kAudioLimit, limit); }
DMResult GulmCommand::getG616Enabled(bool& on) const { return variant::getDsp(*this, variant::kG616, on); }
DMResult GulmCommand::setG616Enabled(bool on) { return variant::setDsp(*this, variant::kG616, on); }

DMResult GulmCommand::setData(int32_t dataType, const uint8_t* data, int32_t length)
{
    return dataType == 1 ? writeData(data, length) : BaseHostCommand::setData(dataType, data, length);
}

// As the other family's, with the device's out-of-range period logged.
DMResult GulmCommand::getTWAPeriod(eTWAPeriod& period) const
{
    period = TWA_PERIOD_EIGHT_HOURS;
    if (!HasDSPValueUsage() || !isSupported(variant::kTwaPeriod.feature))
        return DM_RESULT_NOT_SUPPORTED;
    uint32_t value = 0;
    const DMResult read = getFeatureValue(variant::kDspSettings, value);
    if (read != DM_RESULT_SUCCESS)
        return read;
    const uint32_t field = (value >> variant::kTwaPeriod.field.shift) & 0x7;
    if (!toEnum(field, &period)) {
        LOG_DEBUG("Unsupported value: %d for TWA period received from device", static_cast<int>(field));
        return DM_RESULT_FAIL;
    }
    return DM_RESULT_SUCCESS;
}

DMResult GulmCommand::setTWAPeriod(eTWAPeriod period) { return variant::setDsp(*this, variant::kTwaPeriod, period); }

// ---- Own members --------------------------------------------------------------------------

bool GulmCommand::HasDSPValueUsage() const
{
    assert(m_pDeviceAttributes);
    return variant::hasDspValueUsage(*this);
}

bool GulmCommand::isPivandrelSupported() const
{
    assert(m_pDeviceAttributes);
    return m_pDeviceAttributes != nullptr && m_pDeviceAttributes->HasBtnUsage(kPivandrel, REPORT_TYPE_FEATURE);
}

DMResult GulmCommand::readAudioState(eAudioState& state)
{
    uint32_t value = 0;
    const DMResult read = getFeatureValue(variant::kAudioStateValue, value);
    if (read != DM_RESULT_SUCCESS)
        return read;
    if (value > AUDIO_LINK_STATE_LOST)
        return DM_RESULT_FAIL;
    state = value == AUDIO_LINK_STATE_ESTABLISHED ? AUDIO_STATE_MONOON : AUDIO_STATE_MONOOFF;
    return DM_RESULT_SUCCESS;
}

DMResult GulmCommand::writeAudioState(eAudioState state) { return variant::setAudioState(*this, state); }
DMResult GulmCommand::setAudioUsage(bool on) { return setOutputUsage(variant::kAudioOutput, on); }

// The caller's data is copied only as far as the length it gives, and only when it
// leaves the report's last byte 0.
DMResult GulmCommand::writeData(const uint8_t* data, int32_t length)
{
    if (length < 0 || (data == nullptr && length > 0))
        return DM_RESULT_ILLEGAL_ARGUMENT;
    const int32_t size = getOutputReportSize();
    if (size - 3 < length)
        return DM_RESULT_FAIL;
    std::vector<uint8_t> report(static_cast<size_t>(size), 0);
    report[0] = kRawDataReportId;
    report[1] = kRawDataCommand;
    std::copy(data, data + length, report.begin() + 2);
    return writeOutputReport(report);
}

std::wstring GulmCommand::getFirmwareVersion(eVersionType type) const
{
    const uint16_t usage = variant::firmwareVersionUsage(type, variant::kGulmVersions);
    if (usage == 0)
        return std::wstring();
    uint32_t value = 0;
    bool found = false;
    if (variant::readVersionValue(*this, usage, value, found) != DM_RESULT_SUCCESS || !found)
        return std::wstring();
    return variant::versionText(type, value, variant::kGulmVersions);
}

}  // namespace KRVDeviceManager
