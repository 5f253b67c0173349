// ThuvarosCommand: the family's line, hold, audio and DSP usages, its version texts and
// the mobile-call pipe reports. No lock of its own: the primitives it calls lock.
#include "HID1.0/ThuvarosCommand.h"

#include <cassert>
#include <cwchar>

#include "HID1.0/VariantSettings.h"
#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

namespace {

constexpr uint16_t kMute = 0xB5;          // output button
constexpr uint16_t kPstnLink = 0xAC;      // output button
constexpr uint16_t kMobileLink = 0xAD;    // output value
constexpr uint16_t kMobileConnected = 0x34;
constexpr uint16_t kAudioLocation = 0xC6; // input button
constexpr uint16_t kDectMode = 0xD6;      // input button

constexpr uint8_t kCallCommand = 0x61;
constexpr uint8_t kCallerIdCommand = 0x5F;
constexpr uint8_t kAnswer = 0;
constexpr uint8_t kEnd = 2;
constexpr uint8_t kRedial = 3;

// Per line (PSTN, VoIP, mobile): the input button telling the line is active and the
// feature button holding it.
struct LineRow {
    uint16_t active;
    uint16_t hold;
};
constexpr LineRow kLines[] = {{0xD3, 0x23}, {0xD4, 0x22}, {0xD2, 0x24}};

const LineRow* lineRow(eLineType line)
{
    const auto index = static_cast<uint32_t>(line);
    return index < sizeof(kLines) / sizeof(kLines[0]) ? &kLines[index] : nullptr;
}

}  // namespace

ThuvarosCommand::ThuvarosCommand(IDevice* device) : BaseHostCommand(device)
{
    TRACE_METHOD();
}

ThuvarosCommand::~ThuvarosCommand() = default;

// ---- IHostCommand ---------------------------------------------------------------------------

DMResult ThuvarosCommand::getAudioState(eAudioState& state)
{
    state = AUDIO_STATE_UNKNOWN;
    uint32_t value = 0;
    const DMResult read = getFeatureValue(variant::kAudioStateValue, value);
    if (read != DM_RESULT_SUCCESS)
        return read;
    if (value == 0)
        state = AUDIO_STATE_MONOOFF;
    else if (value == 2)
        state = AUDIO_STATE_MONOON;
    else
        return DM_RESULT_FAIL;
    return DM_RESULT_SUCCESS;
}

DMResult ThuvarosCommand::setAudioState(eAudioState state) { return variant::setAudioState(*this, state); }
DMResult ThuvarosCommand::setRegistration(int32_t flags) { return registerWithVersionPauses(flags); }

// A text that does not fit with its terminating 0 is refused rather than cut or left
// unterminated.
DMResult ThuvarosCommand::getVersion(eVersionType type, wchar_t* buffer, uint32_t length)
{
    TRACE_METHOD();
    if (buffer == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    std::wstring text;
    if (type == VERSION_TYPE_USB) {
        if (!variant::releaseNumberText(*this, text))
            return DM_RESULT_FAIL;
    } else if (type >= VERSION_TYPE_BASE && type <= 6) {
        const DMResult read = GetFirmwareVersion(type, text);
        if (read != DM_RESULT_SUCCESS)
            return read;
    } else {
        return DM_RESULT_NOT_SUPPORTED;
    }
    if (text.size() >= length)
        return DM_RESULT_BUFFER_TOO_SMALL;
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    return DM_RESULT_SUCCESS;
}

bool ThuvarosCommand::isSupported(eFeatureType feature) const
{
    // The feature-mask bits and the rest are the base's answers.
    switch (feature) {
    case FEATURE_TYPE_DFU:
    case FEATURE_TYPE_AUTO_ANSWER:
    case FEATURE_TYPE_BATTERY_LEVEL:
    case FEATURE_TYPE_HEADSET_CONFERENCE_MODE:
        return true;
    case FEATURE_TYPE_DONGLE:
        return false;
    default:
        return BaseHostCommand::isSupported(feature);
    }
}

// ---- IHostCommandExt ------------------------------------------------------------------------

DMResult ThuvarosCommand::setMute(bool mute)
{
    if (m_pDeviceAttributes == nullptr || !m_pDeviceAttributes->HasBtnUsage(kMute, REPORT_TYPE_OUTPUT))
        return DM_RESULT_FAIL;
    return setOutputUsage(kMute, mute);
}

DMResult ThuvarosCommand::setActiveLink(eLineType line, bool active)
{
    switch (line) {
    case LINE_TYPE_PSTN:
        return setOutputUsage(kPstnLink, active);
    case LINE_TYPE_VOIP:
        return setOutputUsage(variant::kAudioOutput, active);
    case LINE_TYPE_MOBILE:
        return setOutputValue(kMobileLink, active ? 1 : 0);
    default:
        return DM_RESULT_FAIL;
    }
}

DMResult ThuvarosCommand::isLineActive(eLineType line, bool& active)
{
    const LineRow* row = lineRow(line);
    return row ? getInputUsage(row->active, active) : DM_RESULT_ILLEGAL_ARGUMENT;
}

DMResult ThuvarosCommand::isLineConnected(eLineType line, bool& connected)
{
    switch (line) {
    case LINE_TYPE_MOBILE:
        return getInputUsage(kMobileConnected, connected);
    case LINE_TYPE_PSTN:
    case LINE_TYPE_VOIP:
        return DM_RESULT_NOT_SUPPORTED;
    default:
        return DM_RESULT_ILLEGAL_ARGUMENT;
    }
}

DMResult ThuvarosCommand::hold(eLineType line, bool on)
{
    const LineRow* row = lineRow(line);
    if (row == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    bool held = false;
    const DMResult read = getFeatureUsage(row->hold, held);
    return read != DM_RESULT_SUCCESS ? read : setFeatureUsage(row->hold, on);
}

DMResult ThuvarosCommand::getHoldState(eLineType line, bool& held)
{
    const LineRow* row = lineRow(line);
    return row ? getFeatureUsage(row->hold, held) : DM_RESULT_ILLEGAL_ARGUMENT;
}

DMResult ThuvarosCommand::getAudioLocation(eAudioLocation& location) const
{
    if (m_pDeviceAttributes == nullptr || !m_pDeviceAttributes->HasBtnUsage(kAudioLocation, REPORT_TYPE_INPUT))
        return DM_RESULT_NOT_SUPPORTED;
    bool handset = false;
    const DMResult read = getInputUsage(kAudioLocation, handset);
    if (read == DM_RESULT_SUCCESS)
        location = handset ? AUDIO_LOCATION_HANDSET : AUDIO_LOCATION_HEADSET;
    return read;
}

// ---- IDeviceSettings ------------------------------------------------------------------------

DMResult ThuvarosCommand::getAntiStartleEnabled(bool& on) const { return variant::getDsp(*this, variant::kAntiStartle, on); }
DMResult ThuvarosCommand::setAntiStartleEnabled(bool on) { return variant::setDsp(*this, variant::kAntiStartle, on); }
DMResult ThuvarosCommand::getAudioLimit(eAudioLimit& limit) const { return variant::getDsp(*this, variant::kAudioLimit, limit); }
DMResult ThuvarosCommand::setAudioLimit(eAudioLimit limit) { return variant::setDsp(*this, variant::kAudioLimit, limit); }
DMResult ThuvarosCommand::getG616Enabled(bool& on) const { return variant::getDsp(*this, variant::kG616, on); }
DMResult ThuvarosCommand::setG616Enabled(bool on) { return variant::setDsp(*this, variant::kG616, on); }
DMResult ThuvarosCommand::getDECTMode(bool& on) const { return getInputUsage(kDectMode, on); }
DMResult ThuvarosCommand::getTWAPeriod(eTWAPeriod& period) const { return variant::getDsp(*this, variant::kTwaPeriod, period); }
DMResult ThuvarosCommand::setTWAPeriod(eTWAPeriod period) { return variant::setDsp(*this, variant::kTwaPeriod, period); }

// ---- IATDCommand ----------------------------------------------------------------------------

DMResult ThuvarosCommand::callAnswer() { return sendMobileCallCommand(kCallCommand, kAnswer); }
DMResult ThuvarosCommand::callEnd() { return sendMobileCallCommand(kCallCommand, kEnd); }
DMResult ThuvarosCommand::Redial() { return sendMobileCallCommand(kCallCommand, kRedial); }

// The number dialled is exactly the one checked: a length beyond the number, a prefix
// that is not itself a number, or digits that would not fit the report are refused
// instead of being cut or read past the caller's text.
DMResult ThuvarosCommand::MakeCall(const wchar_t* number, int32_t length)
{
    if (number == nullptr || length < 0 || !isValidMobileNumber(number))
        return DM_RESULT_ILLEGAL_ARGUMENT;
    const size_t whole = std::wcslen(number);
    if (static_cast<size_t>(length) > whole)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    const std::wstring sent(number, static_cast<size_t>(length));
    if (!isValidMobileNumber(sent.c_str()))
        return DM_RESULT_ILLEGAL_ARGUMENT;
    std::vector<uint8_t> digits;
    digits.reserve(sent.size());
    for (wchar_t c : sent)
        digits.push_back(static_cast<uint8_t>(c & 0xFF));
    return writeMobileReport(kCallCommand, kRedial, digits);
}

DMResult ThuvarosCommand::requestCallerId() { return sendMobileCallCommand(kCallerIdCommand, 0); }
const wchar_t* ThuvarosCommand::getCallerId() { return heldCallerId(); }
DMResult ThuvarosCommand::atdReserved6() { return DM_RESULT_NOT_SUPPORTED; }

// ---- Own members --------------------------------------------------------------------------

bool ThuvarosCommand::HasDSPValueUsage() const
{
    assert(m_pDeviceAttributes);
    return variant::hasDspValueUsage(*this);
}

DMResult ThuvarosCommand::GetFirmwareVersion(eVersionType type, std::wstring& text) const
{
    text.clear();
    const uint16_t usage = variant::firmwareVersionUsage(type, variant::kThuvarosVersions);
    if (usage == 0)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    uint32_t value = 0;
    bool found = false;
    const DMResult read = variant::readVersionValue(*this, usage, value, found);
    if (read == DM_RESULT_SUCCESS && found)
        text = variant::versionText(type, value, variant::kThuvarosVersions);
    return read;
}

DMResult ThuvarosCommand::sendMobileCallCommand(uint8_t command, uint8_t action)
{
    return writeMobileReport(command, action, {});
}

DMResult ThuvarosCommand::writeMobileReport(uint8_t command, uint8_t action, const std::vector<uint8_t>& tail)
{
    uint8_t id = 0;
    const DMResult lookup = getInputReportIDForUsage(PIPE_USAGE, id);
    if (lookup != DM_RESULT_SUCCESS)
        return lookup;
    const size_t size = getOutputReportSize();
    if (size < 3 + tail.size())
        return tail.empty() ? DM_RESULT_FAIL : DM_RESULT_ILLEGAL_ARGUMENT;
    std::vector<uint8_t> report(size, 0);
    report[0] = id;
    report[1] = command;
    report[2] = action;
    std::copy(tail.begin(), tail.end(), report.begin() + 3);
    return writeOutputReport(report);
}

}  // namespace KRVDeviceManager
