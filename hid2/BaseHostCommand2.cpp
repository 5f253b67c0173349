// BaseHostCommand2: construction and lifetime, raw data (setData, getData), the
// packet session's set-up, registration, the display commands and DSP tuning.
#include "hid2/BaseHostCommand2.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"
#include "hid/IDeviceUsage.h"

namespace KRVDeviceManager {

namespace {
constexpr uint16_t kPacketUsage = 0xBE;
constexpr uint16_t kPipeUsage = 0x30;
constexpr uint16_t kHidPipeModeUsage = 0x31;
constexpr uint16_t kSignOnUsage = 0x8F;
constexpr uint16_t kDisplayC9 = 0xC9;
constexpr uint16_t kDisplayCE = 0xCE;

enum DataType : int32_t {
    DATA_PASSWORD = 1,
    DATA_FEATURE_LOCK = 2,
    DATA_RAW_OUTPUT = 3,
    DATA_RAW_INPUT = 4,
    DATA_HEADSET_SERIAL = 7,
    DATA_BASE_SERIAL = 8,
    DATA_PIPE = 9,
};

// Tuning packets after which the device's tuning file is another one.
bool changesTuningFile(uint16_t packetId)
{
    return packetId == 9 || packetId == 13 || packetId == 14 || packetId == 15;
}
}  // namespace

BaseHostCommand2::BaseHostCommand2(IDevice* device, const boost::shared_ptr<QVAddress>& address)
    : m_pDevice(device), m_address(address), m_qvSettings(device, address), m_pDeviceAttributes(nullptr),
      m_hasPacketReport(false), m_packetReportId(0), m_hasPacketOutput(false), m_packetOutputId(0)
{
    TRACE_METHOD();
    assert(device != nullptr);
    if (device == nullptr || device->getDeviceAttributes(&m_pDeviceAttributes) != DM_RESULT_SUCCESS ||
        m_pDeviceAttributes == nullptr) {
        m_pDeviceAttributes = nullptr;
        return;
    }
    ScopedDeviceUsage input(m_pDeviceAttributes->CreateUsage(REPORT_TYPE_INPUT));
    if (input && input->GetReportId(VENDOR_PAGE, kPacketUsage, m_packetReportId) == DM_RESULT_SUCCESS)
        m_hasPacketReport = true;
    if (hasQVReport()) {
        ScopedDeviceUsage output(m_pDeviceAttributes->CreateUsage(REPORT_TYPE_OUTPUT));
        m_hasPacketOutput =
            output && output->GetReportId(VENDOR_PAGE, kPacketUsage, m_packetOutputId) == DM_RESULT_SUCCESS;
    }
    initOutputReportBuffers();
}

BaseHostCommand2::~BaseHostCommand2()
{
    cleanupOutputReportUsages();
}

// The device holds its command object through a shared pointer whose deleter calls
// Release, and releases it after the event source and the listener that use it: an
// empty Release would leak the object and its packet session on every attach.
void BaseHostCommand2::Release()
{
    delete this;
}

IHostCommandQuery* BaseHostCommand2::getQuery()
{
    return nullptr;
}

bool BaseHostCommand2::getPacketReportId(uint8_t& reportId) const
{
    if (!m_hasPacketReport)
        return false;
    reportId = m_packetReportId;
    return true;
}

bool BaseHostCommand2::hasQVReport() const
{
    return m_pDeviceAttributes != nullptr &&
           m_pDeviceAttributes->HasPageValUsage(VENDOR_PAGE, kPacketUsage, REPORT_TYPE_OUTPUT);
}

DMResult BaseHostCommand2::initQVSession()
{
    return hasQVReport() ? m_qvSettings.InitDevice() : DM_RESULT_SUCCESS;
}

void BaseHostCommand2::InitDevice()
{
    TRACE_METHOD();
    initQVSession();
}

// ---- Raw data ---------------------------------------------------------------------------

DMResult BaseHostCommand2::setData(int32_t dataType, const uint8_t* data, int32_t length)
{
    TRACE_METHOD();
    if (data == nullptr || length < 0)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    switch (dataType) {
    case DATA_PASSWORD:
        return setPassword(data, length);
    case DATA_FEATURE_LOCK: {
        // The values may sit at any address: copy them out rather than cast.
        std::vector<uint16_t> values(static_cast<size_t>(length) / 2);
        std::copy_n(data, values.size() * 2, reinterpret_cast<uint8_t*>(values.data()));
        return setFeatureLock(values.data(), static_cast<uint32_t>(values.size() * 2));
    }
    case DATA_RAW_OUTPUT:
        return writeRawData(data, length);
    case DATA_RAW_INPUT:
        return readRawData(data, length);
    case DATA_HEADSET_SERIAL:
        return setSerialNumber(2, data, static_cast<uint32_t>(length));
    case DATA_BASE_SERIAL:
        return setSerialNumber(1, data, static_cast<uint32_t>(length));
    case DATA_PIPE:
        return writeRawHidPipeData(data, length);
    case QV_DATA_RECEIVED:
        return m_qvSettings.setQVData(QV_DATA_RECEIVED, data, length);
    case QV_DATA_SEND:
        if (length > 0xFFFF)
            return DM_RESULT_ILLEGAL_ARGUMENT;
        return writePacketReports(data, static_cast<uint16_t>(length));
    default:
        return DM_RESULT_FAIL;
    }
}

DMResult BaseHostCommand2::getData(int32_t dataType)
{
    TRACE_METHOD();
    // The feature lock needs no request: its mask is read by packet when it is set.
    return dataType == DATA_FEATURE_LOCK ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

DMResult BaseHostCommand2::writeOutput(const std::vector<uint8_t>& report) const
{
    TRACE_METHOD();
    ScopedDeviceUsage object(m_pDeviceAttributes ? m_pDeviceAttributes->CreateUsage(REPORT_TYPE_OUTPUT) : nullptr);
    if (!object)
        return DM_RESULT_FAIL;
    return object->WriteReport(report.data(), static_cast<int>(report.size()));
}

DMResult BaseHostCommand2::readInputCT(std::vector<uint8_t>& report) const
{
    TRACE_METHOD();
    ScopedDeviceUsage object(m_pDeviceAttributes ? m_pDeviceAttributes->CreateUsage(REPORT_TYPE_INPUT) : nullptr);
    if (!object)
        return DM_RESULT_FAIL;
    return object->ReadInputReport(report.data(), static_cast<int>(report.size()));
}

uint16_t BaseHostCommand2::getOutputReportSize() const
{
    const HidCaps* caps = m_pDeviceAttributes ? m_pDeviceAttributes->GetCaps() : nullptr;
    return caps ? caps->outputReportByteLength : 0;
}

DMResult BaseHostCommand2::setPassword(const uint8_t* data, int32_t length)
{
    TRACE_METHOD();
    const int32_t reportLength = getOutputReportSize();
    if (data == nullptr || length < 0 || length > reportLength - 3)
        return DM_RESULT_FAIL;
    // Without the pipe usage there is no report to carry the password: a report id
    // that no lookup found would send it into a report of another meaning.
    uint8_t id = 0;
    if (getInputReportIDForUsage(kPipeUsage, id) != DM_RESULT_SUCCESS)
        return DM_RESULT_NOT_SUPPORTED;
    std::vector<uint8_t> report(static_cast<size_t>(reportLength), 0);
    report[0] = id;
    report[1] = 0x10;
    report[2] = static_cast<uint8_t>(length);
    std::copy_n(data, length, report.begin() + 3);
    return writeOutput(report);
}

DMResult BaseHostCommand2::writeRawData(const uint8_t* data, int32_t length)
{
    TRACE_METHOD();
    const int32_t reportLength = getOutputReportSize();
    if (data == nullptr || length < 0 || length > reportLength)
        return DM_RESULT_FAIL;
    std::vector<uint8_t> report(static_cast<size_t>(reportLength), 0);
    std::copy_n(data, length, report.begin());
    return writeOutput(report);
}

// The report read is not handed back: the call only tells whether it could be read.
DMResult BaseHostCommand2::readRawData(const uint8_t* data, int32_t length)
{
    TRACE_METHOD();
    if (data == nullptr || length <= 1)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    const uint8_t size = data[1];
    if (size == 0)
        return DM_RESULT_SUCCESS;
    std::vector<uint8_t> report(size, 0);
    report[0] = data[0];
    return readInputCT(report);
}

DMResult BaseHostCommand2::writeRawHidPipeData(const uint8_t* data, int32_t length)
{
    TRACE_METHOD();
    const int32_t reportLength = getOutputReportSize();
    if (data == nullptr || length < 0 || length > reportLength - 1)
        return DM_RESULT_BUFFER_TOO_SMALL;
    uint8_t id = 0;
    if (getOutputReportIDForUsage(kPipeUsage, id) != DM_RESULT_SUCCESS || id == 0)
        return DM_RESULT_BUFFER_TOO_SMALL;
    std::vector<uint8_t> report(static_cast<size_t>(reportLength), 0);
    report[0] = id;
    std::copy_n(data, length, report.begin() + 1);
    return writeOutput(report);
}

DMResult BaseHostCommand2::setSerialNumber(int32_t kind, const uint8_t* data, uint32_t length)
{
    TRACE_METHOD();
    if (length >= 17)
        return DM_RESULT_FAIL;
    if (data == nullptr || length == 0)
        return DM_RESULT_BUFFER_TOO_SMALL;
    if (isDisplayDevice()) {
        uint8_t id = 0;
        if (getReportIdForUsage(kPipeUsage, REPORT_TYPE_OUTPUT, id) != DM_RESULT_SUCCESS)
            return DM_RESULT_NOT_SUPPORTED;
        const int32_t reportLength = getOutputReportSize();
        if (reportLength - 2 < static_cast<int32_t>(length))
            return DM_RESULT_BUFFER_TOO_SMALL;
        std::vector<uint8_t> report(static_cast<size_t>(reportLength), 0);
        report[0] = id;
        report[1] = kind == 1 ? 'Q' : kind == 2 ? 'S' : 0;
        std::copy_n(data, length, report.begin() + 2);
        return writeOutput(report);
    }
    if (kind == 1)
        return m_qvSettings.setQuelmGUID(data, length);
    return kind == 2 ? DM_RESULT_NOT_SUPPORTED : DM_RESULT_ILLEGAL_ARGUMENT;
}

// Only the features the device lists in its lock mask are sent; others are dropped.
DMResult BaseHostCommand2::setFeatureLock(const uint16_t* values, uint32_t byteLength)
{
    TRACE_METHOD();
    uint16_t mask[128] = {};
    uint32_t count = 128;
    if (m_qvSettings.getFeatureLockMask(mask, &count) != DM_RESULT_SUCCESS)
        return DM_RESULT_FAIL;
    count = std::min<uint32_t>(count, 128);
    std::vector<uint16_t> accepted;
    const uint32_t given = values ? byteLength / 2 : 0;
    for (uint32_t i = 0; i < given; ++i) {
        if (std::find(mask, mask + count, values[i]) != mask + count)
            accepted.push_back(values[i]);
    }
    return m_qvSettings.setFeatureLock(accepted.data(), static_cast<int32_t>(accepted.size()));
}

// The session cuts the packet into fragments of [id][index from 1][count][bytes...]
// under the node's write lock; it refuses, with nothing written, an output report too
// short to carry a fragment and a packet of more than 255 fragments.
DMResult BaseHostCommand2::writePacketReports(const uint8_t* data, uint16_t length)
{
    if (!m_hasPacketOutput || data == nullptr)
        return DM_RESULT_FAIL;
    IDeviceAttributes* attributes = nullptr;
    if (m_pDevice == nullptr || m_pDevice->getDeviceAttributes(&attributes) != DM_RESULT_SUCCESS ||
        attributes == nullptr)
        return DM_RESULT_FAIL;
    return m_qvSettings.setQVData(QV_DATA_SEND, data, length);
}

// ---- Registration -------------------------------------------------------------------------

DMResult BaseHostCommand2::initSignOnExclusive(bool on)
{
    TRACE_METHOD();
    if (!hasOutputValue(kSignOnUsage))
        return DM_RESULT_NOT_SUPPORTED;
    return setOutputValue(VENDOR_PAGE, kSignOnUsage, on ? 1u : 0xFFFFFFFFu);
}

DMResult BaseHostCommand2::setRegistration(int32_t flags)
{
    m_registration.store(flags);
    switch (flags) {
    case REGISTRATION_SIGNON:
    case REGISTRATION_EXSIGN:
    case REGISTRATION_EXSIGNCM:
    case REGISTRATION_ATTACH: {
        initOutputReportBuffers();
        const DMResult signOn = initSignOnExclusive(true);
        if (signOn != DM_RESULT_SUCCESS)
            return signOn;
        initQVSession();
        initDisplayDevice();
        getDeviceFirmwareVersion();
        return DM_RESULT_SUCCESS;
    }
    case REGISTRATION_SIGNOFF:
    case REGISTRATION_DETACH_SIGNOFF: {
        const DMResult signOff = initSignOnExclusive(false);
        if (signOff == DM_RESULT_SUCCESS)
            cleanupOutputReportUsages();
        return signOff;
    }
    case REGISTRATION_DETACH:
        return initSignOnExclusive(false);
    default:
        return DM_RESULT_FAIL;
    }
}

// ---- Display commands -----------------------------------------------------------------------

DMResult BaseHostCommand2::setHIDPipeMode(HIDPipeMode mode)
{
    TRACE_METHOD();
    if (!hasOutputValue(kHidPipeModeUsage))
        return DM_RESULT_FAIL;
    return setOutputValue(VENDOR_PAGE, kHidPipeModeUsage, static_cast<uint32_t>(mode));
}

DMResult BaseHostCommand2::setDisplayUsageC9(bool on)
{
    return hasFeatureButton(kDisplayC9) ? setFeatureUsage(VENDOR_PAGE, kDisplayC9, on) : DM_RESULT_FAIL;
}

DMResult BaseHostCommand2::getDisplayUsageC9(bool& on)
{
    return getFeatureUsage(VENDOR_PAGE, kDisplayC9, on);
}

DMResult BaseHostCommand2::setDisplayUsageCE(bool on)
{
    return hasFeatureButton(kDisplayCE) ? setFeatureUsage(VENDOR_PAGE, kDisplayCE, on) : DM_RESULT_FAIL;
}

DMResult BaseHostCommand2::getDisplayUsageCE(bool& on)
{
    return getFeatureUsage(VENDOR_PAGE, kDisplayCE, on);
}

void BaseHostCommand2::initDisplayDevice()
{
    if (!isDisplayDevice())
        return;
    if (setHIDPipeMode(static_cast<HIDPipeMode>(2)) == DM_RESULT_SUCCESS && setDisplayUsageC9(true) == DM_RESULT_SUCCESS)
        setDisplayUsageCE(true);
}

// ---- DSP tuning -------------------------------------------------------------------------------

DMResult BaseHostCommand2::setDspTuningCommand(const uint8_t* payload, uint32_t length, uint8_t* reply,
                                               uint32_t* replyLength, int32_t timeoutMs)
{
    TRACE_METHOD();
    forgetTuningVersion(payload, length);
    return m_qvSettings.setDspTuningCommand(payload, length, reply, replyLength, timeoutMs);
}

void BaseHostCommand2::forgetTuningVersion(const uint8_t* payload, uint32_t length)
{
    if (payload == nullptr || length <= 1 || !changesTuningFile(static_cast<uint16_t>(payload[0] | (payload[1] << 8))))
        return;
    std::lock_guard<std::mutex> lock(m_versionMutex);
    m_tuningFileVersion.clear();
    ++m_tuningGeneration;
}

DMResult BaseHostCommand2::sendDspTuningPayload(const std::vector<uint8_t>& request, std::vector<uint8_t>& reply,
                                                int32_t timeoutMs)
{
    TRACE_METHOD();
    uint8_t buffer[128] = {};
    uint32_t replyLength = sizeof(buffer);
    const DMResult result = setDspTuningCommand(request.data(), static_cast<uint32_t>(request.size()), buffer,
                                                &replyLength, timeoutMs);
    if (result != DM_RESULT_SUCCESS)
        return result;
    // A session that claims more than the buffer holds is not believed beyond it.
    replyLength = std::min<uint32_t>(replyLength, sizeof(buffer));
    if (replyLength <= 1)
        return DM_RESULT_FAIL;
    reply.assign(buffer, buffer + replyLength);
    const bool echoed = request.size() >= 2 && reply[0] == request[0] && reply[1] == request[1];
    return echoed ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

}  // namespace KRVDeviceManager
