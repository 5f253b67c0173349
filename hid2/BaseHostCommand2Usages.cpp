// BaseHostCommand2: vendor usages read or written in feature and input reports, output
// buttons and values through one persistent writer per output report, and the report-id
// lookups. A writer keeps the last state of every button of its report, so every
// set-and-write on it runs under m_writerMutex.
#include "hid2/BaseHostCommand2.h"

#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"
#include "hid/VendorUsageAccess.h"

namespace KRVDeviceManager {

namespace {
DMResult notFoundAsUnsupported(DMResult result)
{
    return result == DM_RESULT_USAGE_NOT_FOUND ? DM_RESULT_NOT_SUPPORTED : result;
}
}  // namespace

// ---- Feature and input usages ---------------------------------------------------------------

DMResult BaseHostCommand2::getFeatureUsage(uint16_t page, uint16_t usage, bool& on) const
{
    TRACE_METHOD();
    ScopedDeviceUsage object;
    const DMResult read = notFoundAsUnsupported(
        readListedUsage(m_pDeviceAttributes, REPORT_TYPE_FEATURE, page, usage, on ? 1 : 0, object));
    if (read == DM_RESULT_SUCCESS)
        on = listedButtonSet(*object, usage);
    return read;
}

// Read, modify, write: the other usages of the report go back as the device reported them.
DMResult BaseHostCommand2::setFeatureUsage(uint16_t page, uint16_t usage, bool on)
{
    TRACE_METHOD();
    ScopedDeviceUsage object;
    const DMResult read = notFoundAsUnsupported(
        readListedUsage(m_pDeviceAttributes, REPORT_TYPE_FEATURE, page, usage, on ? 1 : 0, object));
    if (read != DM_RESULT_SUCCESS)
        return read;
    const DMResult applied = object->ApplyUsages();
    return applied != DM_RESULT_SUCCESS ? applied : object->WriteReportAndWait();
}

DMResult BaseHostCommand2::getFeatureValue(uint16_t page, uint16_t usage, uint32_t& value) const
{
    TRACE_METHOD();
    ScopedDeviceUsage object;
    const DMResult read =
        notFoundAsUnsupported(readListedUsage(m_pDeviceAttributes, REPORT_TYPE_FEATURE, page, usage, 0, object));
    return read != DM_RESULT_SUCCESS ? read : object->GetUsageValue(page, usage, value);
}

DMResult BaseHostCommand2::setFeatureValue(uint16_t page, uint16_t usage, uint32_t value) const
{
    TRACE_METHOD();
    ScopedDeviceUsage object;
    const DMResult read =
        notFoundAsUnsupported(readListedUsage(m_pDeviceAttributes, REPORT_TYPE_FEATURE, page, usage, 0, object));
    if (read != DM_RESULT_SUCCESS)
        return read;
    const DMResult set = object->SetValue(value);
    return set != DM_RESULT_SUCCESS ? set : object->WriteReportAndWait();
}

DMResult BaseHostCommand2::getInputUsage(uint16_t page, uint16_t usage, bool& on) const
{
    TRACE_METHOD();
    ScopedDeviceUsage object;
    const DMResult read = readListedUsage(m_pDeviceAttributes, REPORT_TYPE_INPUT, page, usage, on ? 1 : 0, object);
    if (read == DM_RESULT_SUCCESS)
        on = listedButtonSet(*object, usage);
    return read;
}

DMResult BaseHostCommand2::getInputValue(uint16_t page, uint16_t usage, uint32_t& value) const
{
    TRACE_METHOD();
    ScopedDeviceUsage object;
    const DMResult read =
        notFoundAsUnsupported(readListedUsage(m_pDeviceAttributes, REPORT_TYPE_INPUT, page, usage, 0, object));
    return read != DM_RESULT_SUCCESS ? read : object->GetUsageValue(page, usage, value);
}

bool BaseHostCommand2::hasFeatureButton(uint16_t usage) const
{
    return m_pDeviceAttributes != nullptr && m_pDeviceAttributes->HasPageBtnUsage(VENDOR_PAGE, usage, REPORT_TYPE_FEATURE);
}

bool BaseHostCommand2::hasFeatureValue(uint16_t usage) const
{
    return m_pDeviceAttributes != nullptr && m_pDeviceAttributes->HasPageValUsage(VENDOR_PAGE, usage, REPORT_TYPE_FEATURE);
}

bool BaseHostCommand2::hasOutputValue(uint16_t usage) const
{
    return m_pDeviceAttributes != nullptr && m_pDeviceAttributes->HasPageValUsage(VENDOR_PAGE, usage, REPORT_TYPE_OUTPUT);
}

bool BaseHostCommand2::hasOutputButton(uint16_t usage) const
{
    return m_pDeviceAttributes != nullptr && m_pDeviceAttributes->HasPageBtnUsage(VENDOR_PAGE, usage, REPORT_TYPE_OUTPUT);
}

bool BaseHostCommand2::hasSettingValue(uint16_t usage, ReportType type) const
{
    return !m_address && m_pDeviceAttributes != nullptr && m_pDeviceAttributes->HasPageValUsage(VENDOR_PAGE, usage, type);
}

bool BaseHostCommand2::hasSettingButton(uint16_t usage, ReportType type) const
{
    return !m_address && m_pDeviceAttributes != nullptr && m_pDeviceAttributes->HasPageBtnUsage(VENDOR_PAGE, usage, type);
}

// ---- Output writers ----------------------------------------------------------------------------

// Only button reports get a writer: a value is written whole, a button must keep its
// neighbours' last state.
void BaseHostCommand2::initOutputReportBuffers()
{
    TRACE_METHOD();
    if (m_pDeviceAttributes == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_writerMutex);
    // A second sign-on keeps the writers it finds, with the buttons they hold.
    addOutputWriters(*m_pDeviceAttributes, false, m_outputWriters);
}

void BaseHostCommand2::cleanupOutputReportUsages()
{
    TRACE_METHOD();
    std::lock_guard<std::mutex> lock(m_writerMutex);
    clearOutputWriters(m_outputWriters);
}

IDeviceUsage* BaseHostCommand2::getDeviceUsageForReportId(uint8_t id) const
{
    return outputWriterOf(m_outputWriters, id);
}

DMResult BaseHostCommand2::setOutputUsage(uint16_t page, uint16_t usage, bool on)
{
    return setOutputUsages(page, std::vector<uint16_t>{usage}, on);
}

// After a sign-off there is no writer until the next sign-on: nothing is written then.
DMResult BaseHostCommand2::setOutputUsages(uint16_t page, const std::vector<uint16_t>& usages, bool on)
{
    TRACE_METHOD();
    if (usages.empty())
        return DM_RESULT_ILLEGAL_ARGUMENT;
    uint8_t id = 0;
    const DMResult found = getReportIdForOutputUsage(page, usages.front(), id);
    if (found != DM_RESULT_SUCCESS)
        return found;
    std::lock_guard<std::mutex> lock(m_writerMutex);
    IDeviceUsage* writer = getDeviceUsageForReportId(id);
    if (writer == nullptr)
        return found;
    for (uint16_t usage : usages)
        writer->SetButtonInReport(id, page, usage, on);
    return writer->WriteReport();
}

DMResult BaseHostCommand2::setOutputValue(uint16_t page, uint16_t usage, uint32_t value)
{
    TRACE_METHOD();
    ScopedDeviceUsage object(m_pDeviceAttributes ? m_pDeviceAttributes->CreateUsage(REPORT_TYPE_OUTPUT) : nullptr);
    if (!object)
        return DM_RESULT_FAIL;
    const DMResult set = object->SetUsageValue(page, usage, value);
    return set != DM_RESULT_SUCCESS ? set : object->WriteReport();
}

DMResult BaseHostCommand2::pulseOutput(uint16_t usage)
{
    const DMResult on = setOutputUsage(VENDOR_PAGE, usage, true);
    return on != DM_RESULT_SUCCESS ? on : setOutputUsage(VENDOR_PAGE, usage, false);
}

DMResult BaseHostCommand2::setOutputBool(uint16_t usage, bool on)
{
    return setOutputValue(VENDOR_PAGE, usage, on ? 1u : 2u);
}

// ---- Report ids ---------------------------------------------------------------------------------

DMResult BaseHostCommand2::getReportIdForUsage(uint16_t usage, ReportType type, uint8_t& id) const
{
    TRACE_METHOD();
    ScopedDeviceUsage object(m_pDeviceAttributes ? m_pDeviceAttributes->CreateUsage(type) : nullptr);
    if (!object)
        return DM_RESULT_FAIL;
    return object->GetReportId(VENDOR_PAGE, usage, id);
}

DMResult BaseHostCommand2::getInputReportIDForUsage(uint16_t usage, uint8_t& id) const
{
    return getReportIdForUsage(usage, REPORT_TYPE_INPUT, id);
}

DMResult BaseHostCommand2::getOutputReportIDForUsage(uint16_t usage, uint8_t& id) const
{
    return getReportIdForUsage(usage, REPORT_TYPE_OUTPUT, id);
}

DMResult BaseHostCommand2::getReportIdForOutputUsage(uint16_t page, uint16_t usage, uint8_t& id) const
{
    TRACE_METHOD();
    return findOutputReportId(m_pDeviceAttributes, page, usage, id);
}

}  // namespace KRVDeviceManager
