// BaseHostCommand2: what describes the device rather than a call. Versions of every
// kind (with the tuning file's, read through DSP tuning packets), the texts the event
// side stores, serial number and product name, the device-type tests and the feature
// table of isSupported.
#include "hid2/BaseHostCommand2.h"

#include <algorithm>
#include <climits>

#include "Utility/DMUtility.h"
#include "Utility/Log.h"
#include "hid/ICapabilities.h"
#include "hid/IDeviceAttributes.h"
#include "hid/IDeviceUsage.h"

namespace KRVDeviceManager {

namespace {
constexpr uint16_t kSecondaryDevice = 0x13;
constexpr uint16_t kMobileLink = 0x50;
constexpr uint16_t kPstnLink = 0x52;
constexpr uint16_t kVoipLink = 0x54;
constexpr uint16_t kBatteryLevel = 0x80;
constexpr uint16_t kBaseVersionReport = 0x84;
constexpr uint16_t kHeadsetVersionReport = 0x85;
constexpr uint16_t kWirelessIndicator = 0xA0;
constexpr uint16_t kSettingsMask = 0xA1;
constexpr uint16_t kAudioLinkState = 0xA5;
constexpr uint16_t kCallControlType = 0xB4;
constexpr uint16_t kDisplayDevice = 0xCE;
constexpr uint16_t kOCMuteLocal = 0xDB;
constexpr uint16_t kVersionRequest = 0xF2;

constexpr uint16_t kAutoAnswerSetting = 0x0206;
constexpr uint16_t kBatteryLevelSetting = 0x0A1A;

constexpr int kVersionVendorTopLevel = 19;
constexpr int kVersionNoCallControl = 20;

// A call-control type of 3: a headset without call control.
constexpr uint32_t kNoCallControl = 3;

// Reads one input value of page 0xFFA2 the way the device reports it now. The report is
// read into the usage object's own buffer and the value taken from there.
DMResult readInputReportValue(IDeviceAttributes* attributes, uint16_t usage, uint32_t& value, bool& prepared)
{
    prepared = false;
    ScopedDeviceUsage object(attributes ? attributes->CreateUsage(REPORT_TYPE_INPUT) : nullptr);
    if (!object || object->AddUsage(BaseHostCommand2::VENDOR_PAGE, usage) != DM_RESULT_SUCCESS)
        return DM_RESULT_FAIL;
    uint8_t* buffer = nullptr;
    int length = 0;
    if (object->GetReportBuffer(buffer, length) != DM_RESULT_SUCCESS || buffer == nullptr || length <= 0)
        return DM_RESULT_FAIL;
    prepared = true;
    const DMResult read = object->ReadInputReport(buffer, length);
    if (read != DM_RESULT_SUCCESS)
        return read;
    return object->GetReportValue(BaseHostCommand2::VENDOR_PAGE, usage, buffer, length, value);
}

// Tuning requests: the packet id (low byte first), then its arguments.
const std::vector<uint8_t> kTuningOpen = {1, 0};
const std::vector<uint8_t> kTuningEntryCount = {11, 0};
constexpr uint8_t kTuningEntryVersion = 12;
// Bytes a reply must have before its field can be read.
constexpr size_t kEntryCountReplyBytes = 4;
constexpr size_t kEntryVersionReplyBytes = 10;
}  // namespace

// ---- getVersion -------------------------------------------------------------------------------

DMResult BaseHostCommand2::releaseNumberVersion(wchar_t* buffer, uint32_t capacity) const
{
    // Not even the terminator fits: the same answer as for any other text too long.
    if (capacity == 0)
        return DM_RESULT_BUFFER_TOO_SMALL;
    const long release = m_pDevice ? static_cast<long>(m_pDevice->getReleaseNumber()) : 0;
    return DMUtility::longtoa(release, buffer, capacity, 16) == 0 ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

DMResult BaseHostCommand2::getVersion(eVersionType type, wchar_t* buffer, uint32_t length)
{
    TRACE_METHOD();
    // A capacity past INT32_MAX is a negative length on the caller's side. A capacity of
    // 0 is not refused here: no text fits it, which the copy-out answers.
    if (buffer == nullptr || length > static_cast<uint32_t>(INT32_MAX))
        return DM_RESULT_ILLEGAL_ARGUMENT;
    std::wstring text;
    switch (static_cast<int>(type)) {
    case VERSION_TYPE_USB:
        return releaseNumberVersion(buffer, length);
    case VERSION_TYPE_BASE:
        if (isCordedDevice())
            return releaseNumberVersion(buffer, length);
        if (m_pDeviceAttributes == nullptr)
            break;
        if (m_pDeviceAttributes->HasPageValUsage(VENDOR_PAGE, kBaseVersionReport, REPORT_TYPE_INPUT)) {
            std::lock_guard<std::mutex> lock(m_versionMutex);
            text = m_baseVersion;
        } else {
            text = m_qvSettings.getFirmwareVersion(VERSION_TYPE_BASE);
            if (text.empty())
                return releaseNumberVersion(buffer, length);
        }
        break;
    case VERSION_TYPE_REMOTE:
        if (m_pDeviceAttributes == nullptr)
            break;
        if (isSupported(static_cast<eFeatureType>(kVersionNoCallControl)))
            return releaseNumberVersion(buffer, length);
        if (!m_pDeviceAttributes->HasPageValUsage(VENDOR_PAGE, kHeadsetVersionReport, REPORT_TYPE_INPUT)) {
            text = m_qvSettings.getFirmwareVersion(VERSION_TYPE_REMOTE);
        } else {
            // The device reports its headset's version itself; the event side keeps it.
            std::lock_guard<std::mutex> lock(m_versionMutex);
            text = m_remoteVersion;
        }
        break;
    case VERSION_TYPE_BLUETOOTH: {
        std::lock_guard<std::mutex> lock(m_versionMutex);
        text = m_btFwVersion;
        break;
    }
    case 6: {
        std::lock_guard<std::mutex> lock(m_versionMutex);
        text = m_picVersion;
        break;
    }
    case 7: {
        std::lock_guard<std::mutex> lock(m_versionMutex);
        text = m_extraVersion;
        break;
    }
    case VERSION_TYPE_TUNING: {
        // A change sent through either object of one root session renews the one answer
        // that both give.
        BaseHostCommand2* owner = tuningOwner();
        if (owner == nullptr)
            return DM_RESULT_FAIL;
        if (owner != this)
            return owner->getVersion(type, buffer, length);
        uint64_t generation = 0;
        {
            std::lock_guard<std::mutex> lock(m_versionMutex);
            text = m_tuningFileVersion;
            generation = m_tuningGeneration;
        }
        if (!text.empty())
            break;
        // The exchange waits for replies that the reader thread delivers, and that
        // thread stores versions under m_versionMutex: never hold it across the waits.
        const DMResult read = getTuningFileVersion(text);
        if (read != DM_RESULT_SUCCESS)
            return read;
        std::lock_guard<std::mutex> lock(m_versionMutex);
        // A tuning command that changed the file meanwhile makes this answer outdated
        // for the next caller, though not for this one.
        if (generation == m_tuningGeneration)
            m_tuningFileVersion = text;
        break;
    }
    default:
        return DM_RESULT_NOT_SUPPORTED;
    }
    if (text.size() >= length)
        return DM_RESULT_BUFFER_TOO_SMALL;
    std::copy(text.begin(), text.end(), buffer);
    std::fill(buffer + text.size(), buffer + length, L'\0');
    return DM_RESULT_SUCCESS;
}

BaseHostCommand2* BaseHostCommand2::tuningOwner()
{
    const boost::shared_ptr<QVAddress>& own = m_qvSettings.getOwnAddress();
    const QVType1Address root;
    if (!own || own->isEqual(&root))
        return this;
    IHostCommand* command = nullptr;
    if (m_pDevice == nullptr || m_pDevice->getHostCommand(&command) != DM_RESULT_SUCCESS)
        return nullptr;
    auto* owner = dynamic_cast<BaseHostCommand2*>(command);
    return owner != this ? owner : nullptr;
}

DMResult BaseHostCommand2::getTuningFileVersion(std::wstring& version)
{
    TRACE_METHOD();
    version.clear();
    const int32_t timeout = m_tuningTimeoutMs.load();
    std::vector<uint8_t> reply;
    DMResult result = sendDspTuningPayload(kTuningOpen, reply, timeout);
    if (result != DM_RESULT_SUCCESS)
        return result;
    result = sendDspTuningPayload(kTuningEntryCount, reply, timeout);
    if (result != DM_RESULT_SUCCESS) {
        LOG_ERROR("BaseHostCommand2:getTuningFileVersion: TIPacketID_GetTuningFileEntryCount failed");
        return result;
    }
    if (reply.size() < kEntryCountReplyBytes)
        return DM_RESULT_FAIL;
    uint32_t count = reply[2] + 256u * reply[3];
    if (count == 0 || count == 0xFFFF) {
        LOG_DEBUG("BaseHostCommand2:getTuningFileVersion: directory is not initialized");
        return DM_RESULT_FAIL;
    }
    // Each entry may wait its full time-out: a device claiming thousands of entries
    // must not hold the caller for minutes.
    if (count > MAX_TUNING_ENTRIES) {
        LOG_WARN("Tuning file lists %u entries; reading the first %u", count, MAX_TUNING_ENTRIES);
        count = MAX_TUNING_ENTRIES;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const std::vector<uint8_t> request = {kTuningEntryVersion, 0, static_cast<uint8_t>(i & 0xFF),
                                              static_cast<uint8_t>(i >> 8), 1, 0};
        reply.clear();
        result = sendDspTuningPayload(request, reply, timeout);
        if (result != DM_RESULT_SUCCESS) {
            // No reply at all: a device that stopped answering will not answer the
            // next entries either, and each would wait its full time-out.
            if (reply.empty())
                break;
            continue;
        }
        if (reply.size() < kEntryVersionReplyBytes)
            continue;
        const uint32_t entryVersion = reply[8] + 256u * reply[9];
        if (!version.empty())
            version += L'.';
        version += std::to_wstring(entryVersion);
    }
    return version.empty() ? DM_RESULT_FAIL : DM_RESULT_SUCCESS;
}

// ---- Cached texts of the event side ----------------------------------------------------------------

DMResult BaseHostCommand2::copyVersion(const std::wstring& text, wchar_t* buffer, uint32_t* length)
{
    std::lock_guard<std::mutex> lock(m_versionMutex);
    if (buffer == nullptr || length == nullptr || text.size() >= *length)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = L'\0';
    *length = static_cast<uint32_t>(text.size() + 1);
    return DM_RESULT_SUCCESS;
}

void BaseHostCommand2::storeVersion(std::wstring& field, const wchar_t* text)
{
    if (text == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_versionMutex);
    field = text;
}

DMResult BaseHostCommand2::getBaseVersion(wchar_t* buffer, uint32_t* length)
{
    TRACE_METHOD();
    return copyVersion(m_baseVersion, buffer, length);
}

DMResult BaseHostCommand2::getRemoteVersion(wchar_t* buffer, uint32_t* length)
{
    TRACE_METHOD();
    return copyVersion(m_remoteVersion, buffer, length);
}

DMResult BaseHostCommand2::getPICVersion(wchar_t* buffer, uint32_t* length)
{
    TRACE_METHOD();
    return copyVersion(m_picVersion, buffer, length);
}

DMResult BaseHostCommand2::getBTFWVersion(wchar_t* buffer, uint32_t* length)
{
    TRACE_METHOD();
    return copyVersion(m_btFwVersion, buffer, length);
}

void BaseHostCommand2::setBaseVersion(const wchar_t* text)
{
    TRACE_METHOD();
    storeVersion(m_baseVersion, text);
}

void BaseHostCommand2::setRemoteVersion(const wchar_t* text)
{
    TRACE_METHOD();
    storeVersion(m_remoteVersion, text);
}

void BaseHostCommand2::setPICVersion(const wchar_t* text)
{
    TRACE_METHOD();
    storeVersion(m_picVersion, text);
}

void BaseHostCommand2::setBTFWVersion(const wchar_t* text)
{
    TRACE_METHOD();
    storeVersion(m_btFwVersion, text);
}

void BaseHostCommand2::setTuningFileVersion(const wchar_t* text)
{
    TRACE_METHOD();
    storeVersion(m_tuningFileVersion, text);
}

void BaseHostCommand2::setHeadsetID(int32_t headsetType)
{
    TRACE_METHOD();
    std::lock_guard<std::mutex> lock(m_versionMutex);
    m_headsetId = headsetType;
}

uint32_t BaseHostCommand2::getFeatureSupported()
{
    TRACE_METHOD();
    std::lock_guard<std::mutex> lock(m_versionMutex);
    return m_featureSupported;
}

void BaseHostCommand2::setFeatureSupported(uint32_t mask)
{
    TRACE_METHOD();
    std::lock_guard<std::mutex> lock(m_versionMutex);
    m_featureSupported = mask;
}

void BaseHostCommand2::setProductId(uint32_t productId)
{
    TRACE_METHOD();
    m_productId.store(productId);
}

void BaseHostCommand2::setVersionNumber(uint32_t versionNumber)
{
    TRACE_METHOD();
    m_versionNumber.store(versionNumber);
}

DMResult BaseHostCommand2::getDeviceType(int32_t& type) const
{
    TRACE_METHOD();
    std::lock_guard<std::mutex> lock(m_versionMutex);
    type = m_deviceType;
    return DM_RESULT_SUCCESS;
}

// ---- IHostCommandExt: device information --------------------------------------------------------

DMResult BaseHostCommand2::sendVersionRequest()
{
    TRACE_METHOD();
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult BaseHostCommand2::getHeadsetProductName(wchar_t* buffer, uint32_t size)
{
    return m_qvSettings.getHeadsetProductName(buffer, size);
}

DMResult BaseHostCommand2::sendSerialNumberReq(eDevice_Type)
{
    TRACE_METHOD();
    return DM_RESULT_SUCCESS;
}

// The device type plays no part: the device answers its own identifier.
DMResult BaseHostCommand2::getSerialNumber(eDevice_Type, uint8_t* buffer, int32_t length) const
{
    if (buffer == nullptr || length < 0)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    uint32_t capacity = static_cast<uint32_t>(length);
    return m_qvSettings.getQuelmGUID(buffer, &capacity);
}

bool BaseHostCommand2::isConstant(uint16_t usage) const
{
    TRACE_METHOD();
    if (m_pDeviceAttributes == nullptr || hasQVReport())
        return false;
    const ICapabilities* caps = m_pDeviceAttributes->GetFeatureCapabilities();
    if (caps == nullptr)
        return false;
    if (const HidButtonCaps* button = caps->FindButtonCaps(VENDOR_PAGE, usage))
        return (button->bitField & 1) != 0;
    if (const HidValueCaps* value = caps->FindValueCaps(VENDOR_PAGE, usage))
        return (value->bitField & 1) != 0;
    return false;
}

// ---- Tests ---------------------------------------------------------------------------------------

bool BaseHostCommand2::isWireless() const
{
    TRACE_METHOD();
    if (m_pDeviceAttributes == nullptr)
        return false;
    return hasOutputValue(kVoipLink) && hasFeatureValue(kAudioLinkState) &&
           (m_pDeviceAttributes->HasPageBtnUsage(VENDOR_PAGE, kWirelessIndicator, REPORT_TYPE_INPUT) ||
            m_pDeviceAttributes->HasPageBtnUsage(VENDOR_PAGE, kAudioLinkState, REPORT_TYPE_INPUT));
}

bool BaseHostCommand2::isCordedDevice() const
{
    return m_pDevice != nullptr && !isWireless();
}

bool BaseHostCommand2::isDongle() const
{
    TRACE_METHOD();
    return false;
}

bool BaseHostCommand2::isSecondaryDevice() const
{
    TRACE_METHOD();
    if (!hasFeatureButton(kSecondaryDevice))
        return false;
    bool on = false;
    return getFeatureUsage(VENDOR_PAGE, kSecondaryDevice, on) == DM_RESULT_SUCCESS && on;
}

bool BaseHostCommand2::isPeripheralDevice() const
{
    TRACE_METHOD();
    return isSecondaryDevice();
}

bool BaseHostCommand2::isMultipleInterfaceSupported() const
{
    TRACE_METHOD();
    const int interfaces = (hasOutputValue(kVoipLink) ? 1 : 0) + (hasOutputValue(kPstnLink) ? 1 : 0) +
                           (hasOutputValue(kMobileLink) ? 1 : 0);
    return interfaces >= 2;
}

bool BaseHostCommand2::isBTDFUSupported() const
{
    TRACE_METHOD();
    return false;
}

bool BaseHostCommand2::isBTHeadset() const
{
    return isBTDFUSupported();
}

bool BaseHostCommand2::isDFUSupported() const
{
    return true;
}

bool BaseHostCommand2::isDisplayDevice() const
{
    return hasFeatureButton(kDisplayDevice);
}

bool BaseHostCommand2::isVendorTopLevel() const
{
    const HidCaps* caps = m_pDeviceAttributes ? m_pDeviceAttributes->GetCaps() : nullptr;
    return caps != nullptr && caps->usagePage == VENDOR_PAGE;
}

bool BaseHostCommand2::isOCMuteLocal() const
{
    TRACE_METHOD();
    if (m_pDeviceAttributes == nullptr ||
        !m_pDeviceAttributes->HasPageBtnUsage(VENDOR_PAGE, kOCMuteLocal, REPORT_TYPE_INPUT))
        return false;
    uint32_t value = 0;
    bool prepared = false;
    return readInputReportValue(m_pDeviceAttributes, kOCMuteLocal, value, prepared) == DM_RESULT_SUCCESS &&
           value == 1;
}

bool BaseHostCommand2::isHeadsetWithNoCallControl() const
{
    TRACE_METHOD();
    if (m_pDeviceAttributes == nullptr ||
        !m_pDeviceAttributes->HasPageValUsage(VENDOR_PAGE, kCallControlType, REPORT_TYPE_INPUT))
        return false;
    uint32_t value = 0;
    bool prepared = false;
    const DMResult read = readInputReportValue(m_pDeviceAttributes, kCallControlType, value, prepared);
    if (!prepared) {
        int32_t type = 0;
        getDeviceType(type);
        return type == static_cast<int32_t>(kNoCallControl);
    }
    return read == DM_RESULT_SUCCESS && value == kNoCallControl;
}

// A connected device's object sits on its base's node, whose support mask describes the
// base: the device answers from its own session's metadata only.
bool BaseHostCommand2::isSettingFeatureSupported(uint32_t feature) const
{
    if (m_pDeviceAttributes == nullptr)
        return false;
    uint32_t mask = 0;
    if (hasSettingValue(kSettingsMask, REPORT_TYPE_FEATURE) &&
        getFeatureValue(VENDOR_PAGE, kSettingsMask, mask) == DM_RESULT_SUCCESS) {
        switch (feature) {
        case FEATURE_TYPE_ANTI_STARTLE: return (mask & 0x1) != 0;
        case FEATURE_TYPE_G616: return (mask & 0x2) != 0;
        case FEATURE_TYPE_AUDIO_LIMITING: return (mask & 0x4) != 0;
        case FEATURE_TYPE_TWA_PERIOD: return (mask & 0x8) != 0;
        default: return false;
        }
    }
    QVDeviceSettings& session = m_qvSettings;
    switch (feature) {
    case FEATURE_TYPE_ANTI_STARTLE: return session.isSettingSupported(0x0F0A);
    case FEATURE_TYPE_G616: return session.isSettingSupported(0x0F0C);
    case FEATURE_TYPE_AUDIO_LIMITING: return session.isSettingSupported(0x0F0E);
    case FEATURE_TYPE_TWA_PERIOD: return session.isSettingSupported(0x0F10);
    default: return false;
    }
}

bool BaseHostCommand2::isBatteryLevelSupported() const
{
    if (m_pDeviceAttributes == nullptr)
        return false;
    return hasFeatureValue(kBatteryLevel) ||
           m_qvSettings.isSettingSupported(kBatteryLevelSetting);
}

DMResult BaseHostCommand2::getDeviceFirmwareVersion()
{
    TRACE_METHOD();
    return hasOutputButton(kVersionRequest) ? pulseOutput(kVersionRequest) : DM_RESULT_NOT_SUPPORTED;
}

bool BaseHostCommand2::isSupported(eFeatureType feature) const
{
    TRACE_METHOD();
    switch (static_cast<int>(feature)) {
    case FEATURE_TYPE_ANTI_STARTLE:
    case FEATURE_TYPE_G616:
    case FEATURE_TYPE_AUDIO_LIMITING:
    case FEATURE_TYPE_TWA_PERIOD:
        return isSettingFeatureSupported(static_cast<uint32_t>(feature));
    case FEATURE_TYPE_DFU: return true;
    case FEATURE_TYPE_AUTO_ANSWER:
        return m_qvSettings.isSettingSupported(kAutoAnswerSetting);
    case FEATURE_TYPE_CORDED: return !isWireless();
    case FEATURE_TYPE_BATTERY_LEVEL: return isBatteryLevelSupported();
    case FEATURE_TYPE_HEADSET_CONFERENCE_MODE: return false;
    case FEATURE_TYPE_DONGLE: return isDongle();
    case FEATURE_TYPE_MAKE_CALL: return isDisplayDevice();
    case FEATURE_TYPE_WEARABLE: return false;
    case FEATURE_TYPE_MULTIPLE_INTERFACE_SUPPORT: return isMultipleInterfaceSupported();
    case FEATURE_TYPE_BT_DFU: return isBTDFUSupported();
    case FEATURE_TYPE_BT_HEADSET: return isBTHeadset();
    case FEATURE_TYPE_PERIPHERAL_DEVICE: return isPeripheralDevice();
    case FEATURE_TYPE_OC_MUTE_LOCAL: return isOCMuteLocal();
    case FEATURE_TYPE_DISPLAY_DEVICE: return isDisplayDevice();
    case kVersionVendorTopLevel: return isVendorTopLevel();
    case kVersionNoCallControl: return isHeadsetWithNoCallControl();
    default: return false;
    }
}

}  // namespace KRVDeviceManager
