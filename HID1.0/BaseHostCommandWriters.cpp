// BaseHostCommand: output buttons and values through one persistent writer per output
// report id, and the report-id lookups. A writer keeps the last state of every button
// of its report, so the whole set-and-write runs under m_writerMutex: two callers never
// interleave their buttons, and a sign-off never frees a writer while it writes.
#include "HID1.0/BaseHostCommand.h"

#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"
#include "hid/VendorUsageAccess.h"

namespace KRVDeviceManager {

void BaseHostCommand::initOutputReportBuffers()
{
    TRACE_METHOD();
    if (m_pDeviceAttributes == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_writerMutex);
    // Button reports first, then value reports; a second sign-on keeps the writers it
    // finds, with the buttons they hold.
    addOutputWriters(*m_pDeviceAttributes, true, m_outputWriters);
}

IDeviceUsage* BaseHostCommand::findOutputWriter(uint8_t id) const
{
    return outputWriterOf(m_outputWriters, id);
}

void BaseHostCommand::releaseOutputWriters()
{
    std::lock_guard<std::mutex> lock(m_writerMutex);
    clearOutputWriters(m_outputWriters);
}

DMResult BaseHostCommand::setOutputUsage(uint16_t usage, bool on)
{
    LOG_DEBUG("setOutputUsage");
    return setOutputUsages(std::vector<uint16_t>{usage}, on);
}

DMResult BaseHostCommand::setOutputUsages(const std::vector<uint16_t>& usages, bool on)
{
    if (usages.empty())
        return DM_RESULT_ILLEGAL_ARGUMENT;
    uint8_t id = 0;
    if (getReportIdForOutputUsage(VENDOR_PAGE, usages.front(), id) != DM_RESULT_SUCCESS)
        return DM_RESULT_NOT_SUPPORTED;
    std::lock_guard<std::mutex> lock(m_writerMutex);
    IDeviceUsage* writer = findOutputWriter(id);
    if (writer == nullptr)
        return DM_RESULT_FAIL;
    for (uint16_t usage : usages)
        writer->SetButtonInReport(id, VENDOR_PAGE, usage, on);
    return writer->WriteReport();
}

DMResult BaseHostCommand::setOutputValue(uint16_t usage, uint32_t value)
{
    uint8_t id = 0;
    if (getReportIdForOutputUsage(VENDOR_PAGE, usage, id) != DM_RESULT_SUCCESS)
        return DM_RESULT_NOT_SUPPORTED;
    std::lock_guard<std::mutex> lock(m_writerMutex);
    IDeviceUsage* writer = findOutputWriter(id);
    if (writer == nullptr)
        return DM_RESULT_FAIL;
    const DMResult set = writer->SetUsageValue(VENDOR_PAGE, usage, value);
    if (set != DM_RESULT_SUCCESS)
        return set;
    return writer->WriteReport();
}

DMResult BaseHostCommand::pulseOutput(uint16_t usage)
{
    const DMResult on = setOutputUsage(usage, true);
    if (on != DM_RESULT_SUCCESS)
        return on;
    return setOutputUsage(usage, false);
}

DMResult BaseHostCommand::setOutputUsage98()
{
    return setOutputUsage(0x98, true);
}

// ---- Report-id lookups ---------------------------------------------------------------------

DMResult BaseHostCommand::getReportIdForUsage(uint16_t usage, ReportType type, uint8_t& id) const
{
    ScopedDeviceUsage object(m_pDeviceAttributes ? m_pDeviceAttributes->CreateUsage(type) : nullptr);
    if (!object)
        return DM_RESULT_FAIL;
    return object->GetReportId(VENDOR_PAGE, usage, id);
}

DMResult BaseHostCommand::getInputReportIDForUsage(uint16_t usage, uint8_t& id) const
{
    return getReportIdForUsage(usage, REPORT_TYPE_INPUT, id);
}

DMResult BaseHostCommand::getOutputReportIDForUsage(uint16_t usage, uint8_t& id) const
{
    return getReportIdForUsage(usage, REPORT_TYPE_OUTPUT, id);
}

DMResult BaseHostCommand::getInputReportIDForOutputUsage(uint16_t usage, uint8_t& id) const
{
    return getReportIdForUsage(usage, REPORT_TYPE_OUTPUT, id);
}

DMResult BaseHostCommand::getReportIdForOutputUsage(uint16_t usagePage, uint16_t usage, uint8_t& id) const
{
    return findOutputReportId(m_pDeviceAttributes, usagePage, usage, id);
}

uint16_t BaseHostCommand::getOutputReportSize() const
{
    const HidCaps* caps = m_pDeviceAttributes ? m_pDeviceAttributes->GetCaps() : nullptr;
    return caps ? caps->outputReportByteLength : 0;
}

}  // namespace KRVDeviceManager
