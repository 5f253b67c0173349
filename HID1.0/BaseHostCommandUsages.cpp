// BaseHostCommand: one vendor usage of page 0xFFA0 read or written in a feature
// report, or read in an input report. Each call works on a fresh usage object of its
// own, so these take no lock; a read that finds no report for the usage answers
// DM_RESULT_NOT_SUPPORTED.
#include "HID1.0/BaseHostCommand.h"

#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

namespace {

DMResult readFailure(DMResult result)
{
    return result == DM_RESULT_USAGE_NOT_FOUND ? DM_RESULT_NOT_SUPPORTED : result;
}

// A usage object of the type with the one usage listed (and its flag for a button
// write); null when the command object has no attributes or no memory.
ScopedDeviceUsage listedUsage(IDeviceAttributes* attributes, ReportType type, uint16_t usage, uint32_t flag = 0)
{
    ScopedDeviceUsage object(attributes ? attributes->CreateUsage(type) : nullptr);
    if (object && object->AddUsage(BaseHostCommand::VENDOR_PAGE, usage, flag) != DM_RESULT_SUCCESS)
        object.reset();
    return object;
}

}  // namespace

DMResult BaseHostCommand::getFeatureValue(uint16_t usage, uint32_t& value) const
{
    ScopedDeviceUsage object = listedUsage(m_pDeviceAttributes, REPORT_TYPE_FEATURE, usage);
    if (!object)
        return DM_RESULT_FAIL;
    const DMResult read = object->ReadFeatureReport();
    if (read != DM_RESULT_SUCCESS)
        return readFailure(read);
    return object->GetUsageValue(VENDOR_PAGE, usage, value);
}

DMResult BaseHostCommand::setFeatureValue(uint16_t usage, int32_t value) const
{
    ScopedDeviceUsage object = listedUsage(m_pDeviceAttributes, REPORT_TYPE_FEATURE, usage);
    if (!object)
        return DM_RESULT_FAIL;
    const DMResult read = object->ReadFeatureReport();
    if (read != DM_RESULT_SUCCESS)
        return readFailure(read);
    const DMResult set = object->SetValue(static_cast<uint32_t>(value));
    if (set != DM_RESULT_SUCCESS)
        return set;
    return object->WriteReportAndWait();
}

DMResult BaseHostCommand::getFeatureUsage(uint16_t usage, bool& on) const
{
    ScopedDeviceUsage object = listedUsage(m_pDeviceAttributes, REPORT_TYPE_FEATURE, usage);
    if (!object)
        return DM_RESULT_FAIL;
    const DMResult read = object->ReadFeatureReport();
    if (read != DM_RESULT_SUCCESS)
        return readFailure(read);
    object->UpdateUsageStates();
    const UsageEntry* entry = object->FindUsage(usage);
    on = entry != nullptr && entry->value != 0;
    return DM_RESULT_SUCCESS;
}

// The other buttons of the report are written back as they were read. A failed write
// is a failure: the caller's setting did not reach the device.
DMResult BaseHostCommand::setFeatureUsage(uint16_t usage, bool on)
{
    ScopedDeviceUsage object = listedUsage(m_pDeviceAttributes, REPORT_TYPE_FEATURE, usage, on ? 1 : 0);
    if (!object)
        return DM_RESULT_FAIL;
    const DMResult read = object->ReadFeatureReport();
    if (read != DM_RESULT_SUCCESS)
        return readFailure(read);
    const DMResult applied = object->ApplyUsages();
    if (applied != DM_RESULT_SUCCESS)
        return applied;
    return object->WriteReportAndWait();
}

DMResult BaseHostCommand::getInputUsage(uint16_t usage, bool& on) const
{
    ScopedDeviceUsage object = listedUsage(m_pDeviceAttributes, REPORT_TYPE_INPUT, usage);
    if (!object)
        return DM_RESULT_FAIL;
    const DMResult read = object->ReadInputReport();
    if (read != DM_RESULT_SUCCESS)
        return readFailure(read);
    object->UpdateUsageStates();
    const UsageEntry* entry = object->FindUsage(usage);
    on = entry != nullptr && entry->value != 0;
    return DM_RESULT_SUCCESS;
}

DMResult BaseHostCommand::getInputValue(uint16_t usage, uint32_t& value) const
{
    ScopedDeviceUsage object = listedUsage(m_pDeviceAttributes, REPORT_TYPE_INPUT, usage);
    if (!object)
        return DM_RESULT_FAIL;
    const DMResult read = object->ReadInputReport();
    if (read == DM_RESULT_USAGE_NOT_FOUND)
        return DM_RESULT_NOT_SUPPORTED;
    if (read != DM_RESULT_SUCCESS)
        return DM_RESULT_FAIL;
    return object->GetUsageValue(VENDOR_PAGE, usage, value);
}

bool BaseHostCommand::hasInputUsage(uint16_t usage) const
{
    return m_pDeviceAttributes != nullptr && m_pDeviceAttributes->HasBtnUsage(usage, REPORT_TYPE_INPUT);
}

// ---- Raw reports --------------------------------------------------------------------------

DMResult BaseHostCommand::writeOutputReport(const std::vector<uint8_t>& report) const
{
    ScopedDeviceUsage object(m_pDeviceAttributes ? m_pDeviceAttributes->CreateUsage(REPORT_TYPE_OUTPUT) : nullptr);
    if (!object)
        return DM_RESULT_FAIL;
    return object->WriteReport(report.data(), static_cast<int>(report.size()));
}

DMResult BaseHostCommand::readInputReport(std::vector<uint8_t>& report) const
{
    ScopedDeviceUsage object(m_pDeviceAttributes ? m_pDeviceAttributes->CreateUsage(REPORT_TYPE_INPUT) : nullptr);
    if (!object)
        return DM_RESULT_FAIL;
    return object->ReadInputReport(report.data(), static_cast<int>(report.size()));
}

}  // namespace KRVDeviceManager
