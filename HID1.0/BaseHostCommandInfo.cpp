// BaseHostCommand: registration (sign-on and sign-off), the version texts and the
// capability tests, several of them by USB product id, and the check of a number to
// be dialled. The product groups are tables: one row per range of product ids.
#include "HID1.0/BaseHostCommand.h"

#include <regex.h>

#include <new>
#include <sstream>

#include "Utility/DMUtility.h"
#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

const std::wstring BaseHostCommand::m_mobileNumberPattern = L"^[\\*\\#\\+0-9][\\*\\#0-9]+$";

namespace {

struct ProductRange {
    uint16_t first;
    uint16_t last;
};

constexpr ProductRange kBluetoothHeadsets[] = {
    {0x0226, 0x0226}, {0x0320, 0x0321}, {0x0324, 0x0324}, {0x0326, 0x0329}, {0x032E, 0x032E},
    {0x0333, 0x0335}, {0x0342, 0x0343}, {0xBE13, 0xBE13},
};
constexpr ProductRange kCordedDevices[] = {{0xE840, 0xE855}, {0xE858, 0xE85B}, {0xB644, 0xB644}};
constexpr ProductRange kDongles[] = {{0xE941, 0xE942}, {0xE951, 0xE952}};
constexpr uint16_t kWithoutFirmwareUpdate = 0xB613;

template <size_t N>
bool inGroup(const ProductRange (&group)[N], uint16_t productId)
{
    for (const ProductRange& range : group) {
        if (range.first <= productId && productId <= range.last)
            return true;
    }
    return false;
}

constexpr uint16_t kSignOn = 0x8D;
constexpr uint16_t kSignOnCallManager = 0x8F;
constexpr uint16_t kVersionRequest = 0xF2;
constexpr uint16_t kNurelVersion = 0xE7;
constexpr uint8_t kNurelVersionCode = '4';
constexpr unsigned kNurelPauseMs = 100;
constexpr uint16_t kFirmwareVersion = 0x09;
constexpr size_t kFirmwareVersionBytes = 3;
constexpr uint16_t kAudio = 0xA1;
constexpr uint16_t kAnswerOnDon = 0x70;
constexpr uint16_t kPstnLink = 0xAC;
constexpr uint16_t kMobileLink = 0xAD;
constexpr uint16_t kBtFirmwareUpdate = 0x08;
constexpr uint16_t kLocalMute = 0xDB;

}  // namespace

// ---- Registration ------------------------------------------------------------------------

DMResult BaseHostCommand::setRegistration(int32_t flags)
{
    TRACE_METHOD();
    m_registration.store(flags);
    switch (flags) {
    case REGISTRATION_SIGNON:
    case REGISTRATION_EXSIGN:
    case REGISTRATION_EXSIGNCM: {
        initOutputReportBuffers();
        const DMResult result = initSignOnExclusive(true);
        resetCachedVersions();
        return result;
    }
    case REGISTRATION_ATTACH: {
        const DMResult result = initSignOnExclusive(true);
        resetCachedVersions();
        return result;
    }
    case REGISTRATION_SIGNOFF:
    case REGISTRATION_DETACH_SIGNOFF: {
        const DMResult result = initSignOnExclusive(false);
        releaseOutputWriters();
        return result;
    }
    case REGISTRATION_DETACH:
        releaseOutputWriters();
        return DM_RESULT_SUCCESS;
    default:
        return DM_RESULT_FAIL;
    }
}

DMResult BaseHostCommand::initSignOnExclusive(bool on)
{
    const DMResult result = setOutputUsages({kSignOn, kSignOnCallManager}, on);
    if (result != DM_RESULT_SUCCESS || !on)
        return result;
    const DMResult version = setNurelVersion();
    return version == DM_RESULT_NOT_SUPPORTED ? DM_RESULT_SUCCESS : version;
}

DMResult BaseHostCommand::setNurelVersion()
{
    if (m_pDeviceAttributes == nullptr || !m_pDeviceAttributes->HasValUsage(kNurelVersion, REPORT_TYPE_OUTPUT))
        return DM_RESULT_NOT_SUPPORTED;
    uint8_t id = 0;
    if (getInputReportIDForOutputUsage(kNurelVersion, id) != DM_RESULT_SUCCESS || id == 0)
        return DM_RESULT_FAIL;
    std::vector<uint8_t> report(getOutputReportSize(), 0);
    if (report.size() < 2)
        return DM_RESULT_FAIL;
    report[0] = id;
    report[1] = kNurelVersionCode;
    const DMResult result = writeOutputReport(report);
    pause(kNurelPauseMs);
    return result;
}

// ---- Versions ----------------------------------------------------------------------------

DMResult BaseHostCommand::resetCachedVersions()
{
    {
        std::lock_guard<std::mutex> lock(m_versionMutex);
        m_baseVersion.clear();
        m_remoteVersion.clear();
        m_picVersion.clear();
        m_btFwVersion.clear();
        m_headsetId = 255;
        m_featureSupported = 0;
    }
    return pulseOutput(kVersionRequest);
}

DMResult BaseHostCommand::sendVersionRequest()
{
    return resetCachedVersions();
}

DMResult BaseHostCommand::writeUsbVersion(wchar_t* buffer, uint32_t length) const
{
    const long release = m_pDevice->getReleaseNumber();
    return DMUtility::longtoa(release, buffer, length, 16) == 0 ? DM_RESULT_SUCCESS : DM_RESULT_BUFFER_TOO_SMALL;
}

std::wstring BaseHostCommand::getFirmwareVersion(eVersionType type) const
{
    if (m_pDeviceAttributes == nullptr || !m_pDeviceAttributes->HasValUsage(kFirmwareVersion, REPORT_TYPE_FEATURE))
        return std::wstring();
    ScopedDeviceUsage object(m_pDeviceAttributes->CreateUsage(REPORT_TYPE_FEATURE));
    if (!object || object->AddUsage(VENDOR_PAGE, kFirmwareVersion) != DM_RESULT_SUCCESS ||
        object->ReadFeatureReport() != DM_RESULT_SUCCESS)
        return std::wstring();
    // Three bytes hold the six digits; a shorter array from the device says nothing.
    const uint32_t size = object->GetUsageValueSize();
    if (size < kFirmwareVersionBytes)
        return std::wstring();
    try {
        std::vector<uint8_t> bytes(size, 0);
        if (object->GetUsageValueArray(bytes.data(), static_cast<int>(bytes.size())) != DM_RESULT_SUCCESS)
            return std::wstring();
        unsigned digits[3];
        if (type == VERSION_TYPE_BASE) {
            digits[0] = bytes[0] >> 4;
            digits[1] = bytes[0] & 0x0F;
            digits[2] = bytes[1] >> 4;
        } else if (type == VERSION_TYPE_REMOTE) {
            digits[0] = bytes[1] & 0x0F;
            digits[1] = bytes[2] >> 4;
            digits[2] = bytes[2] & 0x0F;
        } else {
            return std::wstring();
        }
        std::wostringstream text;
        text << digits[0] << L'.' << digits[1] << L'.' << digits[2];
        return text.str();
    } catch (const std::bad_alloc&) {
        return std::wstring();
    }
}

namespace {
// The text and zero characters up to length, when it fits with room to spare.
DMResult copyPadded(const std::wstring& text, wchar_t* buffer, uint32_t length)
{
    if (text.size() >= length)
        return DM_RESULT_BUFFER_TOO_SMALL;
    size_t i = 0;
    for (; i < text.size(); ++i)
        buffer[i] = text[i];
    for (; i < length; ++i)
        buffer[i] = L'\0';
    return DM_RESULT_SUCCESS;
}
}  // namespace

DMResult BaseHostCommand::getVersion(eVersionType type, wchar_t* buffer, uint32_t length)
{
    TRACE_METHOD();
    if (buffer == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    // Not even the terminator fits.
    if (length == 0)
        return DM_RESULT_BUFFER_TOO_SMALL;
    switch (type) {
    case VERSION_TYPE_USB:
        return writeUsbVersion(buffer, length);
    case VERSION_TYPE_BASE: {
        const std::wstring firmware = getFirmwareVersion(VERSION_TYPE_BASE);
        if (firmware.empty())
            return writeUsbVersion(buffer, length);
        return copyPadded(firmware, buffer, length);
    }
    case VERSION_TYPE_REMOTE:
    case VERSION_TYPE_BLUETOOTH: {
        std::wstring text;
        {
            std::lock_guard<std::mutex> lock(m_versionMutex);
            text = type == VERSION_TYPE_REMOTE ? m_remoteVersion : m_btFwVersion;
        }
        if (text.empty())
            return isCorded() ? DM_RESULT_NOT_SUPPORTED : DM_RESULT_DATA_NOT_AVAILABLE;
        return copyPadded(text, buffer, length);
    }
    default:
        return DM_RESULT_NOT_SUPPORTED;
    }
}

// ---- Capability tests ----------------------------------------------------------------------

bool BaseHostCommand::isSupported(eFeatureType feature) const
{
    // The mask and the peripheral test may be a variant's: both are dispatched.
    BaseHostCommand& self = const_cast<BaseHostCommand&>(*this);
    switch (feature) {
    case FEATURE_TYPE_ANTI_STARTLE:
        return (self.getFeatureSupported() & 0x1) != 0;
    case FEATURE_TYPE_G616:
        return (self.getFeatureSupported() & 0x2) != 0;
    case FEATURE_TYPE_AUDIO_LIMITING:
        return (self.getFeatureSupported() & 0x4) != 0;
    case FEATURE_TYPE_TWA_PERIOD:
        return (self.getFeatureSupported() & 0x8) != 0;
    case FEATURE_TYPE_DFU:
        return isDFUSupported();
    case FEATURE_TYPE_AUTO_ANSWER:
        return isAnswerOnDonSupported();
    case FEATURE_TYPE_CORDED:
        return isCorded();
    case FEATURE_TYPE_DONGLE:
        return isDongle();
    case FEATURE_TYPE_MULTIPLE_INTERFACE_SUPPORT:
        return isMultipleInterfaceSupported();
    case FEATURE_TYPE_BT_DFU:
        return isBTDFUSupported();
    case FEATURE_TYPE_BT_HEADSET:
        return isBTHeadset();
    case FEATURE_TYPE_PERIPHERAL_DEVICE:
        return self.isPeripheralDevice();
    case FEATURE_TYPE_OC_MUTE_LOCAL:
        return isOCMuteLocal();
    default:
        return false;
    }
}

bool BaseHostCommand::isDFUSupported() const
{
    if (m_pDeviceAttributes == nullptr || m_pDevice == nullptr)
        return false;
    if (const_cast<BaseHostCommand*>(this)->isPeripheralDevice())
        return false;
    return m_pDevice->getProductID() != kWithoutFirmwareUpdate;
}

bool BaseHostCommand::isAnswerOnDonSupported() const
{
    return m_pDeviceAttributes != nullptr && m_pDeviceAttributes->HasBtnUsage(kAnswerOnDon, REPORT_TYPE_FEATURE);
}

bool BaseHostCommand::isWireless() const
{
    return m_pDeviceAttributes != nullptr && (m_pDeviceAttributes->HasBtnUsage(kAudio, REPORT_TYPE_FEATURE) ||
                                              m_pDeviceAttributes->HasBtnUsage(kAudio, REPORT_TYPE_OUTPUT));
}

bool BaseHostCommand::isCorded() const
{
    if (m_pDeviceAttributes == nullptr || m_pDevice == nullptr)
        return false;
    if (inGroup(kCordedDevices, m_pDevice->getProductID()))
        return true;
    return !isWireless();
}

bool BaseHostCommand::isDongle() const
{
    if (m_pDeviceAttributes == nullptr || m_pDevice == nullptr)
        return false;
    return inGroup(kDongles, m_pDevice->getProductID());
}

bool BaseHostCommand::isBTHeadset() const
{
    if (m_pDeviceAttributes == nullptr || m_pDevice == nullptr)
        return false;
    return inGroup(kBluetoothHeadsets, m_pDevice->getProductID());
}

bool BaseHostCommand::isMultipleInterfaceSupported() const
{
    return m_pDeviceAttributes != nullptr && m_pDeviceAttributes->HasBtnUsage(kAudio, REPORT_TYPE_OUTPUT) &&
           m_pDeviceAttributes->HasBtnUsage(kPstnLink, REPORT_TYPE_OUTPUT) &&
           m_pDeviceAttributes->HasValUsage(kMobileLink, REPORT_TYPE_OUTPUT);
}

bool BaseHostCommand::isBTDFUSupported() const
{
    return m_pDeviceAttributes != nullptr && m_pDeviceAttributes->HasBtnUsage(kBtFirmwareUpdate, REPORT_TYPE_FEATURE);
}

bool BaseHostCommand::isOCMuteLocal() const
{
    if (m_pDeviceAttributes == nullptr || !m_pDeviceAttributes->HasBtnUsage(kLocalMute, REPORT_TYPE_INPUT))
        return false;
    ScopedDeviceUsage object(m_pDeviceAttributes->CreateUsage(REPORT_TYPE_INPUT));
    if (!object || object->AddUsage(VENDOR_PAGE, kLocalMute) != DM_RESULT_SUCCESS)
        return false;
    uint8_t* report = nullptr;
    int length = 0;
    if (object->GetReportBuffer(report, length) != DM_RESULT_SUCCESS ||
        object->ReadInputReport(report, length) != DM_RESULT_SUCCESS)
        return false;
    uint32_t value = 0;
    return object->GetReportValue(VENDOR_PAGE, kLocalMute, report, length, value) == DM_RESULT_SUCCESS && value == 1;
}

// ---- The number to dial ------------------------------------------------------------------

// Only 7-bit text is checked: a character that a conversion could drop or change
// would make the checked text differ from the one sent, so it fails the check.
bool BaseHostCommand::isValidMobileNumber(const wchar_t* number) const
{
    if (number == nullptr)
        return false;
    std::string narrow;
    std::string pattern;
    try {
        for (const wchar_t* c = number; *c != L'\0'; ++c) {
            if (static_cast<uint32_t>(*c) > 0x7F)
                return false;
            narrow.push_back(static_cast<char>(*c));
        }
        pattern.assign(m_mobileNumberPattern.begin(), m_mobileNumberPattern.end());
    } catch (const std::bad_alloc&) {
        return false;
    }
    regex_t expression;
    if (regcomp(&expression, pattern.c_str(), REG_EXTENDED | REG_NOSUB) != 0)
        return false;
    const bool valid = regexec(&expression, narrow.c_str(), 0, nullptr, 0) == 0;
    regfree(&expression);
    return valid;
}

}  // namespace KRVDeviceManager
