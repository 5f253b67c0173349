// BaseHostCommand: raw bytes on the pipe usage 0x30 and the serial numbers. Every
// framing is refused before anything is written when it does not fit the output
// report; the answers to the requests arrive later as pipe input reports.
// Passwords, lock codes and serial numbers travel here: none of them is ever logged.
#include "HID1.0/BaseHostCommand.h"

#include <algorithm>
#include <cstring>

#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

namespace {

constexpr uint8_t kBaseTarget = 'Q';
constexpr uint8_t kHeadsetTarget = 'S';
constexpr uint8_t kBaseSerialRequest = 'P';
constexpr uint8_t kHeadsetSerialRequest = 'R';
constexpr int32_t kMaxPipeData = 16;
constexpr int32_t kSerialLength = 16;

enum DataType : int32_t {
    DATA_PASSWORD = 1,
    DATA_FEATURE_LOCK = 2,
    DATA_RAW_REPORT = 3,
    DATA_RAW_READ = 4,
    DATA_HEADSET_SERIAL = 7,
    DATA_BASE_SERIAL = 8,
    DATA_RAW_PIPE = 9,
};

// Pipe commands of the password and feature-lock framings.
constexpr uint8_t kSetPassword = 16;
constexpr uint8_t kGetPassword = 17;
constexpr uint8_t kSetFeatureLock = 21;
constexpr uint8_t kGetFeatureLock = 22;

}  // namespace

std::vector<uint8_t> BaseHostCommand::pipeReport(uint8_t pipeId) const
{
    std::vector<uint8_t> report(getOutputReportSize(), 0);
    if (!report.empty())
        report[0] = pipeId;
    return report;
}

DMResult BaseHostCommand::sendHidPipeData(eDevice_Type type, const uint8_t* data, int32_t length)
{
    TRACE_METHOD();
    if (length < 1 || length > kMaxPipeData)
        return DM_RESULT_FAIL;
    if (data == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    uint8_t pipeId = 0;
    if (getReportIdForUsage(PIPE_USAGE, REPORT_TYPE_OUTPUT, pipeId) != DM_RESULT_SUCCESS)
        return DM_RESULT_FAIL;
    if (length + 2 > getOutputReportSize())
        return DM_RESULT_FAIL;
    std::vector<uint8_t> report = pipeReport(pipeId);
    if (type == DEVICE_TYPE_BASE)
        report[1] = kBaseTarget;
    else if (type == DEVICE_TYPE_HEADSET)
        report[1] = kHeadsetTarget;
    std::copy(data, data + length, report.begin() + 2);
    return writeOutputReport(report);
}

// [pipe id][command][length][data]: the password and the feature lock.
DMResult BaseHostCommand::framedPipeData(uint8_t command, const uint8_t* data, int32_t length)
{
    if (length < 1)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    const int32_t size = getOutputReportSize();
    if (length > size - 3)
        return DM_RESULT_FAIL;
    uint8_t pipeId = 0;
    getInputReportIDForUsage(PIPE_USAGE, pipeId);   // no pipe: the report goes out as id 0
    std::vector<uint8_t> report = pipeReport(pipeId);
    report[1] = command;
    report[2] = static_cast<uint8_t>(length);
    std::copy(data, data + length, report.begin() + 3);
    return writeOutputReport(report);
}

DMResult BaseHostCommand::setData(int32_t dataType, const uint8_t* data, int32_t length)
{
    TRACE_METHOD();
    if (data == nullptr || length < 0)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    switch (dataType) {
    case DATA_PASSWORD:
        return framedPipeData(kSetPassword, data, length);
    case DATA_FEATURE_LOCK:
        return framedPipeData(kSetFeatureLock, data, length);
    case DATA_RAW_REPORT: {
        // The data brings its own report id in byte 0; the rest of the report is 0.
        if (length < 1)
            return DM_RESULT_ILLEGAL_ARGUMENT;
        const int32_t size = getOutputReportSize();
        if (length > size)
            return DM_RESULT_FAIL;
        std::vector<uint8_t> report(static_cast<size_t>(size), 0);
        std::copy(data, data + length, report.begin());
        return writeOutputReport(report);
    }
    case DATA_RAW_READ: {
        if (length <= 1)
            return DM_RESULT_ILLEGAL_ARGUMENT;
        if (data[1] == 0)
            return DM_RESULT_SUCCESS;
        std::vector<uint8_t> report(data[1], 0);
        report[0] = data[0];
        return readInputReport(report);
    }
    case DATA_HEADSET_SERIAL:
        return sendHidPipeData(DEVICE_TYPE_HEADSET, data, length);
    case DATA_BASE_SERIAL:
        return sendHidPipeData(DEVICE_TYPE_BASE, data, length);
    case DATA_RAW_PIPE: {
        if (length < 1)
            return DM_RESULT_ILLEGAL_ARGUMENT;
        const int32_t size = getOutputReportSize();
        if (length > size - 1)
            return DM_RESULT_BUFFER_TOO_SMALL;
        uint8_t pipeId = 0;
        const DMResult lookup = getOutputReportIDForUsage(PIPE_USAGE, pipeId);
        if (lookup != DM_RESULT_SUCCESS)
            return lookup;
        std::vector<uint8_t> report = pipeReport(pipeId);
        std::copy(data, data + length, report.begin() + 1);
        return writeOutputReport(report);
    }
    default:
        return DM_RESULT_FAIL;
    }
}

DMResult BaseHostCommand::getData(int32_t dataType)
{
    TRACE_METHOD();
    uint8_t command = 0;
    if (dataType == DATA_PASSWORD)
        command = kGetPassword;
    else if (dataType == DATA_FEATURE_LOCK)
        command = kGetFeatureLock;
    else
        return DM_RESULT_FAIL;
    if (getOutputReportSize() < 2)
        return DM_RESULT_FAIL;
    uint8_t pipeId = 0;
    getInputReportIDForUsage(PIPE_USAGE, pipeId);
    std::vector<uint8_t> report = pipeReport(pipeId);
    report[1] = command;
    return writeOutputReport(report);
}

// ---- Serial numbers --------------------------------------------------------------------

DMResult BaseHostCommand::requestSerialNumber(eDevice_Type type)
{
    TRACE_METHOD();
    uint8_t pipeId = 0;
    const DMResult lookup = getReportIdForUsage(PIPE_USAGE, REPORT_TYPE_OUTPUT, pipeId);
    if (lookup == DM_RESULT_NOT_FOUND)
        return DM_RESULT_NOT_SUPPORTED;
    if (lookup != DM_RESULT_SUCCESS)
        return lookup;
    std::vector<uint8_t> report = pipeReport(pipeId);
    if (report.empty())
        return DM_RESULT_SUCCESS;
    if (report.size() > 1) {
        if (type == DEVICE_TYPE_BASE)
            report[1] = kBaseSerialRequest;
        else if (type == DEVICE_TYPE_HEADSET)
            report[1] = kHeadsetSerialRequest;
    }
    return writeOutputReport(report);
}

DMResult BaseHostCommand::sendSerialNumberReq(eDevice_Type type)
{
    return requestSerialNumber(type);
}

void BaseHostCommand::persistSerialNumber(eDevice_Type type, const uint8_t* serial)
{
    if (serial == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_serialMutex);
    if (type == DEVICE_TYPE_BASE) {
        std::memcpy(m_baseSerial, serial, kSerialLength);
        m_baseSerialValid = true;
    } else if (type == DEVICE_TYPE_HEADSET) {
        std::memcpy(m_headsetSerial, serial, kSerialLength);
        m_headsetSerialValid = true;
    }
}

DMResult BaseHostCommand::getSerialNumber(eDevice_Type type, uint8_t* buffer, int32_t length) const
{
    if (buffer == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    if (length > kSerialLength)
        return DM_RESULT_FAIL;
    std::lock_guard<std::mutex> lock(m_serialMutex);
    const uint8_t* stored = nullptr;
    if (type == DEVICE_TYPE_BASE && m_baseSerialValid)
        stored = m_baseSerial;
    else if (type == DEVICE_TYPE_HEADSET && m_headsetSerialValid)
        stored = m_headsetSerial;
    if (stored == nullptr)
        return DM_RESULT_DATA_NOT_AVAILABLE;
    if (length < kSerialLength)
        return DM_RESULT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, stored, kSerialLength);
    return DM_RESULT_SUCCESS;
}

}  // namespace KRVDeviceManager
