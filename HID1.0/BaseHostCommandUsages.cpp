// BaseHostCommand: one vendor usage of page 0xFFA0 read or written in a feature
// report, or read in an input report. Each call works on a fresh usage object of its
// own, so these take no lock; a read that finds no report for the usage answers
// DM_RESULT_NOT_SUPPORTED.
#include "HID1.0/BaseHostCommand.h"

#include "hid/IDeviceAttributes.h"
#include "hid/VendorUsageAccess.h"

namespace KRVDeviceManager {

namespace {

// A usage object of the type with the one usage listed (and its flag for a button
// write), its report read into the object's own buffer. A report type without that
// usage answers DM_RESULT_NOT_SUPPORTED; other failures of the HID layer pass on.
DMResult readListed(IDeviceAttributes* attributes, ReportType type, uint16_t usage, uint32_t flag,
                    ScopedDeviceUsage& object)
{
    const DMResult read = readListedUsage(attributes, type, BaseHostCommand::VENDOR_PAGE, usage, flag, object);
    return read == DM_RESULT_USAGE_NOT_FOUND ? DM_RESULT_NOT_SUPPORTED : read;
}

}  // namespace

DMResult BaseHostCommand::getFeatureValue(uint16_t usage, uint32_t& value) const
{
    ScopedDeviceUsage object;
    const DMResult read = readListed(m_pDeviceAttributes, REPORT_TYPE_FEATURE, usage, 0, object);
    return read != DM_RESULT_SUCCESS ? read : object->GetUsageValue(VENDOR_PAGE, usage, value);
}

DMResult BaseHostCommand::setFeatureValue(uint16_t usage, int32_t value) const
{
    ScopedDeviceUsage object;
    const DMResult read = readListed(m_pDeviceAttributes, REPORT_TYPE_FEATURE, usage, 0, object);
    if (read != DM_RESULT_SUCCESS)
        return read;
    const DMResult set = object->SetValue(static_cast<uint32_t>(value));
    return set != DM_RESULT_SUCCESS ? set : object->WriteReportAndWait();
}

DMResult BaseHostCommand::getFeatureUsage(uint16_t usage, bool& on) const
{
    ScopedDeviceUsage object;
    const DMResult read = readListed(m_pDeviceAttributes, REPORT_TYPE_FEATURE, usage, 0, object);
    if (read == DM_RESULT_SUCCESS)
        on = listedButtonSet(*object, usage);
    return read;
}

// The other buttons of the report are written back as they were read. A failed write
// is a failure: the caller's setting did not reach the device.
DMResult BaseHostCommand::setFeatureUsage(uint16_t usage, bool on)
{
    ScopedDeviceUsage object;
    const DMResult read = readListed(m_pDeviceAttributes, REPORT_TYPE_FEATURE, usage, on ? 1 : 0, object);
    if (read != DM_RESULT_SUCCESS)
        return read;
    const DMResult applied = object->ApplyUsages();
    return applied != DM_RESULT_SUCCESS ? applied : object->WriteReportAndWait();
}

DMResult BaseHostCommand::getInputUsage(uint16_t usage, bool& on) const
{
    ScopedDeviceUsage object;
    const DMResult read = readListed(m_pDeviceAttributes, REPORT_TYPE_INPUT, usage, 0, object);
    if (read == DM_RESULT_SUCCESS)
        on = listedButtonSet(*object, usage);
    return read;
}

DMResult BaseHostCommand::getInputValue(uint16_t usage, uint32_t& value) const
{
    ScopedDeviceUsage object;
    const DMResult read = readListed(m_pDeviceAttributes, REPORT_TYPE_INPUT, usage, 0, object);
    if (read == DM_RESULT_NOT_SUPPORTED)
        return read;
    // Every other failed read of an input value is one failure to its callers.
    return read != DM_RESULT_SUCCESS ? DM_RESULT_FAIL : object->GetUsageValue(VENDOR_PAGE, usage, value);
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
