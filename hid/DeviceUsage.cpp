// A usage object: usages set, cleared and read in an own report buffer or a caller's
// report, and reports written and read through the HID layer. Never lets the parser
// work on more bytes than the buffer it is given really has.
#include "hid/DeviceUsage.h"

#include <new>

#include "Utility/Log.h"
#include "hid/DeviceAttributes.h"
#include "hid/hidal.h"
#include "hid/VendorPages.h"

namespace KRVHID {

namespace {

bool validReport(const uint8_t* report, int length)
{
    return report && length > 0;
}
} // namespace

DeviceUsage::DeviceUsage(const DeviceAttributes* attributes, const std::wstring& devicePath, ReportType type,
                         const HIDAL_ParserPtr& parser, int writeDelay)
    : m_attributes(attributes),
      m_devicePath(devicePath),
      m_parser(parser),
      m_type(type),
      m_writeDelay(writeDelay),
      m_sleeper([](int milliseconds) { sleepMs(static_cast<unsigned>(milliseconds)); })
{
    m_buffer.assign(static_cast<size_t>(ReportLength()), 0);
}

DeviceUsage::~DeviceUsage() = default;

void DeviceUsage::Release()
{
    delete this;
}

void DeviceUsage::setSleeper(Sleeper sleeper)
{
    m_sleeper = std::move(sleeper);
}

int DeviceUsage::ReportLength() const
{
    return m_attributes ? m_attributes->reportLength(m_type) : 0;
}

HIDAL_Device* DeviceUsage::device() const
{
    return m_parser ? hidal_get_device(m_parser) : nullptr;
}

uint8_t* DeviceUsage::ownBuffer()
{
    return m_buffer.empty() ? nullptr : m_buffer.data();
}

int DeviceUsage::ownLength() const
{
    return static_cast<int>(m_buffer.size());
}

bool DeviceUsage::ownBufferHoldsLength(HIDAL_res found, uint32_t dataLength) const
{
    return found != HIDAL_SUCCESS || uint64_t(dataLength) + 1 <= m_buffer.size();
}

bool DeviceUsage::ownBufferHolds(uint16_t usagePage, uint16_t usage) const
{
    if (!m_parser)
        return true;
    uint32_t length = 0;
    const HIDAL_res found = hidal_get_report_length_of_usage(m_parser, m_type, usagePage, usage, length);
    return ownBufferHoldsLength(found, length);
}

bool DeviceUsage::ownBufferHoldsIndex(uint16_t dataIndex) const
{
    if (!m_parser)
        return true;
    uint32_t length = 0;
    const HIDAL_res found = hidal_get_report_length_of_index(m_parser, m_type, dataIndex, length);
    return ownBufferHoldsLength(found, length);
}

// ---- the usage list ----

DMResult DeviceUsage::AddUsage(const UsageEntry& entry)
{
    try {
        m_usages.push_back(entry);
    } catch (const std::bad_alloc&) {
        return DM_RESULT_FAIL;
    }
    return DM_RESULT_SUCCESS;
}

DMResult DeviceUsage::AddUsage(uint16_t usagePage, uint16_t usage)
{
    return AddUsage(usagePage, usage, 0);
}

DMResult DeviceUsage::AddUsage(uint16_t usagePage, uint16_t usage, uint32_t value)
{
    return AddUsage(UsageEntry{usagePage, usage, value});
}

UsageEntry* DeviceUsage::FindUsage(uint16_t usage)
{
    for (UsageEntry& entry : m_usages) {
        if (entry.usage == usage)
            return &entry;
    }
    return nullptr;
}

// ---- preparing the own buffer ----

DMResult DeviceUsage::GetReportId(uint16_t usagePage, uint16_t usage, uint8_t& reportId)
{
    const Capabilities* caps = m_attributes ? m_attributes->capabilitiesOf(m_type) : nullptr;
    if (!caps)
        return DM_RESULT_NOT_FOUND;
    if (const HidButtonCaps* button = caps->FindButtonCaps(usagePage, usage)) {
        reportId = button->reportId;
        return DM_RESULT_SUCCESS;
    }
    if (const HidValueCaps* value = caps->FindValueCaps(usagePage, usage)) {
        reportId = value->reportId;
        return DM_RESULT_SUCCESS;
    }
    return DM_RESULT_NOT_FOUND;
}

DMResult DeviceUsage::GetReportId(uint16_t usage, uint8_t& reportId)
{
    return GetReportId(vendor_pages::kHid1, usage, reportId);
}

DMResult DeviceUsage::InitReportBuffer(uint16_t usagePage, uint16_t usage)
{
    TRACE_METHOD();
    if (!m_parser)
        return DM_RESULT_FAIL;
    uint8_t reportId = 0;
    DMResult result = GetReportId(usagePage, usage, reportId);
    if (result == DM_RESULT_NOT_FOUND)
        return DM_RESULT_USAGE_NOT_FOUND;
    if (result != DM_RESULT_SUCCESS)
        return DM_RESULT_FAIL;
    // A descriptor may list a usage in a report type whose reports it gives no length:
    // there is then no byte to hold the report ID.
    if (m_buffer.empty())
        return DM_RESULT_FAIL;
    hidal_init_report_buffer_for_id(m_parser, m_type, reportId, ownBuffer(), ownLength());
    m_bufferInitialised = true;
    return DM_RESULT_SUCCESS;
}

DMResult DeviceUsage::prepareForFirstUsage()
{
    if (m_usages.empty() || m_bufferInitialised)
        return DM_RESULT_SUCCESS;
    return InitReportBuffer(m_usages.front().usagePage, m_usages.front().usage);
}

DMResult DeviceUsage::InitReportWriter()
{
    TRACE_METHOD();
    return prepareForFirstUsage();
}

DMResult DeviceUsage::GetReportBuffer(uint8_t*& buffer, int& length)
{
    const DMResult result = prepareForFirstUsage();
    if (result != DM_RESULT_SUCCESS)
        return result;
    buffer = ownBuffer();
    length = ownLength();
    return DM_RESULT_SUCCESS;
}

DMResult DeviceUsage::prepareOwnBuffer()
{
    // Without a prepared buffer nothing may be touched: the report ID of the first
    // usage is unknown, and setting bits would build a report no device expects.
    const DMResult result = prepareForFirstUsage();
    if (result != DM_RESULT_SUCCESS)
        return result;
    return m_buffer.empty() ? DM_RESULT_FAIL : DM_RESULT_SUCCESS;
}

// ---- buttons and values in the own buffer ----

DMResult DeviceUsage::setButton(const UsageEntry& entry)
{
    if (!m_parser || !ownBufferHolds(entry.usagePage, entry.usage))
        return DM_RESULT_FAIL;
    const uint16_t usage = entry.usage;
    const HIDAL_res status = entry.value != 0
        ? hidal_set_usages(m_parser, m_type, entry.usagePage, &usage, 1, ownBuffer(), ownLength())
        : hidal_unset_usages(m_parser, m_type, entry.usagePage, &usage, 1, ownBuffer(), ownLength());
    const DMResult result = hidStatusToDMResult(status);
    if (result == DM_RESULT_SUCCESS)
        m_ownWritten = true;
    return result;
}

DMResult DeviceUsage::ApplyUsages()
{
    DMResult result = prepareOwnBuffer();
    if (result != DM_RESULT_SUCCESS)
        return result;
    result = DM_RESULT_FAIL;
    for (const UsageEntry& entry : m_usages)
        result = setButton(entry);
    return result;
}

DMResult DeviceUsage::ApplyUsage(const UsageEntry& entry)
{
    const DMResult result = prepareOwnBuffer();
    return result != DM_RESULT_SUCCESS ? result : setButton(entry);
}

DMResult DeviceUsage::ClearButton(uint16_t usagePage, uint16_t usage)
{
    return SetButton(usagePage, usage, false);
}

DMResult DeviceUsage::SetButton(uint16_t usagePage, uint16_t usage, bool on)
{
    return ApplyUsage(UsageEntry{usagePage, usage, on ? 1u : 0u});
}

DMResult DeviceUsage::SetButtonInReport(uint8_t reportId, uint16_t usagePage, uint16_t usage, bool on)
{
    // Prepares the buffer without marking it: a later GetReportBuffer with listed
    // usages prepares it again for the first of them. A buffer already prepared for
    // report 0 (a device without report IDs), or already written for it, keeps the
    // buttons set in it so far.
    const bool holdsReportZero = m_preparedInReport || m_bufferInitialised || m_ownWritten;
    if (m_parser && !m_buffer.empty() && m_buffer[0] == 0 && !(reportId == 0 && holdsReportZero)) {
        hidal_init_report_buffer_for_id(m_parser, m_type, reportId, ownBuffer(), ownLength());
        m_preparedInReport = true;
    }
    return SetButton(usagePage, usage, on);
}

DMResult DeviceUsage::SetValue(uint32_t value)
{
    if (!m_parser || m_usages.empty())
        return DM_RESULT_FAIL;
    return SetValue(UsageEntry{m_usages.front().usagePage, m_usages.front().usage, value});
}

DMResult DeviceUsage::SetValue(const UsageEntry& entry)
{
    if (!m_parser || !ownBufferHolds(entry.usagePage, entry.usage))
        return DM_RESULT_FAIL;
    const DMResult result = hidStatusToDMResult(
        hidal_set_usage_value(m_parser, m_type, entry.usagePage, entry.usage, entry.value, ownBuffer(), ownLength()));
    if (result == DM_RESULT_SUCCESS)
        m_ownWritten = true;
    return result;
}

DMResult DeviceUsage::ApplyValue(const UsageEntry& entry)
{
    const DMResult result = prepareOwnBuffer();
    return result != DM_RESULT_SUCCESS ? result : SetValue(entry);
}

DMResult DeviceUsage::SetUsageValue(uint16_t usagePage, uint16_t usage)
{
    return SetUsageValue(usagePage, usage, 0);
}

DMResult DeviceUsage::SetUsageValue(uint16_t usagePage, uint16_t usage, uint32_t value)
{
    return ApplyValue(UsageEntry{usagePage, usage, value});
}

// ---- reading usages ----

uint32_t DeviceUsage::GetMaxUsageListLength(uint16_t usagePage)
{
    if (!m_parser)
        return 0;
    return hidal_max_usage_list_length(m_parser, m_type, usagePage);
}

DMResult DeviceUsage::GetUsages(uint16_t usagePage, uint16_t* usageList, uint32_t& count)
{
    if (!m_parser)
        return DM_RESULT_FAIL;
    if (!usageList && count != 0)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    return hidStatusToDMResult(
        hidal_get_usages(m_parser, m_type, usagePage, usageList, count, ownBuffer(), ownLength()));
}

DMResult DeviceUsage::GetUsages(uint16_t usagePage, uint16_t* usageList, uint32_t& count, const uint8_t* report,
                                int length)
{
    if (!m_parser)
        return DM_RESULT_FAIL;
    if ((!usageList && count != 0) || !validReport(report, length))
        return DM_RESULT_ILLEGAL_ARGUMENT;
    return hidStatusToDMResult(hidal_get_usages(m_parser, m_type, usagePage, usageList, count, report, length));
}

DMResult DeviceUsage::UpdateUsageStates()
{
    if (!m_parser || m_usages.empty())
        return DM_RESULT_FAIL;
    std::vector<uint16_t> set;
    try {
        set.assign(hidal_get_usage_count(m_parser, m_type), 0);
    } catch (const std::bad_alloc&) {
        return DM_RESULT_FAIL;
    }
    uint32_t count = static_cast<uint32_t>(set.size());
    DMResult result = GetUsages(m_usages.front().usagePage, set.data(), count);
    // A failed read says nothing about the buttons: the states stay as they were.
    if (result != DM_RESULT_SUCCESS)
        return result;
    if (count < set.size())
        set.resize(count);
    for (UsageEntry& entry : m_usages) {
        entry.value = 0;
        for (uint16_t usage : set) {
            if (usage == entry.usage) {
                entry.value = 1;
                break;
            }
        }
    }
    return result;
}

uint32_t DeviceUsage::GetUsageValue()
{
    if (!m_parser || m_usages.empty())
        return 0;
    uint32_t value = 0;
    if (GetUsageValue(m_usages.front().usagePage, m_usages.front().usage, value) != DM_RESULT_SUCCESS)
        return 0;
    return value;
}

DMResult DeviceUsage::GetUsageValue(uint16_t usagePage, uint16_t usage, uint32_t& value)
{
    if (!m_parser || !ownBufferHolds(usagePage, usage))
        return DM_RESULT_FAIL;
    return hidStatusToDMResult(
        hidal_get_usage_value(m_parser, m_type, usagePage, usage, value, ownBuffer(), ownLength()));
}

DMResult DeviceUsage::GetUsageValue(uint16_t usagePage, uint16_t usage, const uint8_t* report, int length,
                                    uint32_t& value)
{
    if (!m_parser)
        return DM_RESULT_FAIL;
    if (!validReport(report, length))
        return DM_RESULT_ILLEGAL_ARGUMENT;
    return hidStatusToDMResult(hidal_get_usage_value(m_parser, m_type, usagePage, usage, value, report, length));
}

DMResult DeviceUsage::GetUsageValueArray(uint8_t* buffer, int length)
{
    if (!m_parser || m_usages.empty())
        return DM_RESULT_FAIL;
    if (length < 0)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    // No report holds that many bytes; a cut length must not turn it into a success.
    if (length > 0xFFFF)
        return DM_RESULT_FAIL;
    const UsageEntry& first = m_usages.front();
    return GetUsageValueArray(first.usagePage, first.usage, buffer, static_cast<uint16_t>(length));
}

DMResult DeviceUsage::GetUsageValueArray(uint16_t usagePage, uint16_t usage, uint8_t* buffer, uint16_t length)
{
    if (!m_parser)
        return DM_RESULT_FAIL;
    if (!buffer && length != 0)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    // The parser reads only inside the own buffer's real length; a usage whose bytes
    // would run past it is refused.
    if (!ownBufferHolds(usagePage, usage))
        return DM_RESULT_FAIL;
    return hidStatusToDMResult(hidal_get_usage_value_array(m_parser, m_type, usagePage, usage, buffer, length,
                                                           ownBuffer(), ownLength()));
}

uint32_t DeviceUsage::GetUsageValueSize()
{
    if (!m_parser || m_usages.empty())
        return 0;
    return GetUsageValueSize(m_usages.front().usagePage, m_usages.front().usage);
}

uint32_t DeviceUsage::GetUsageValueSize(uint16_t usagePage, uint16_t usage)
{
    if (!m_parser)
        return 0;
    return hidal_get_usage_value_size(m_parser, m_type, usagePage, usage);
}

bool DeviceUsage::dataIndexOf(uint16_t usagePage, uint16_t usage, uint16_t& dataIndex) const
{
    const Capabilities* caps = m_attributes ? m_attributes->capabilitiesOf(m_type) : nullptr;
    if (!caps)
        return false;
    if (const HidButtonCaps* button = caps->FindButtonCaps(usagePage, usage)) {
        dataIndex = button->dataIndex;
        return true;
    }
    // Only single value records are found; their data index is the fourth word.
    if (const HidValueCaps* value = caps->FindValueCaps(usagePage, usage)) {
        dataIndex = value->words[3];
        return true;
    }
    return false;
}

DMResult DeviceUsage::GetReportValue(uint16_t usagePage, uint16_t usage, uint32_t& value)
{
    uint16_t dataIndex = 0;
    if (!m_parser || m_buffer.empty() || !dataIndexOf(usagePage, usage, dataIndex)
        || !ownBufferHoldsIndex(dataIndex))
        return DM_RESULT_FAIL;
    return hidStatusToDMResult(hidal_get_report_value(m_parser, m_type, dataIndex, value, ownBuffer(), ownLength()));
}

DMResult DeviceUsage::GetReportValue(uint16_t usagePage, uint16_t usage, const uint8_t* report, int length,
                                     uint32_t& value)
{
    uint16_t dataIndex = 0;
    if (!m_parser || !dataIndexOf(usagePage, usage, dataIndex))
        return DM_RESULT_FAIL;
    if (!validReport(report, length))
        return DM_RESULT_ILLEGAL_ARGUMENT;
    return hidStatusToDMResult(hidal_get_report_value(m_parser, m_type, dataIndex, value, report, length));
}

// ---- make and break lists ----

DMResult DeviceUsage::UsageListDifference(const uint16_t* previous, const uint16_t* current, uint16_t* makeList,
                                          uint16_t* breakList, uint32_t length)
{
    if (length != 0 && (!previous || !current || !makeList || !breakList))
        return DM_RESULT_ILLEGAL_ARGUMENT;
    return hidStatusToDMResult(hidal_usage_list_difference(previous, current, breakList, makeList, length));
}

DMResult DeviceUsage::oneSidedDifference(const uint16_t* previous, const uint16_t* current, uint16_t* list,
                                         bool make, uint32_t length)
{
    // Checked before the scratch list is allocated: a bad call costs nothing.
    if (length != 0 && (!previous || !current || !list))
        return DM_RESULT_ILLEGAL_ARGUMENT;
    std::vector<uint16_t> scratch;
    try {
        scratch.assign(length, 0);
    } catch (const std::bad_alloc&) {
        return DM_RESULT_FAIL;
    }
    return make ? UsageListDifference(previous, current, list, scratch.data(), length)
                : UsageListDifference(previous, current, scratch.data(), list, length);
}

DMResult DeviceUsage::GetMakeList(const uint16_t* previous, const uint16_t* current, uint16_t* makeList,
                                  uint32_t length)
{
    return oneSidedDifference(previous, current, makeList, true, length);
}

DMResult DeviceUsage::GetBreakList(const uint16_t* previous, const uint16_t* current, uint16_t* breakList,
                                   uint32_t length)
{
    return oneSidedDifference(previous, current, breakList, false, length);
}

// ---- writes and reads through the HID layer ----

DMResult DeviceUsage::send(const uint8_t* report, int length)
{
    if (m_type != REPORT_TYPE_OUTPUT && m_type != REPORT_TYPE_FEATURE)
        return DM_RESULT_FAIL;
    if (!validReport(report, length))
        return DM_RESULT_ILLEGAL_ARGUMENT;
    // Held open for the write: another thread may close the device meanwhile.
    const HIDAL_DeviceHold held(m_parser);
    HIDAL_Device* const target = held.get();
    if (!target)
        return DM_RESULT_FAIL;
    const int status = m_type == REPORT_TYPE_OUTPUT ? hidal_write_output_report(target, report, length)
                                                    : hidal_set_feature_report(target, report, length);
    return hidStatusToDMResult(status);
}

DMResult DeviceUsage::WriteReport()
{
    // An object of a type without reports has no buffer to send.
    if (m_buffer.empty())
        return DM_RESULT_FAIL;
    return WriteReport(ownBuffer(), ownLength());
}

DMResult DeviceUsage::WriteReport(const uint8_t* report, int length)
{
    TRACE_METHOD();
    // The own buffer is prepared even when a caller's report goes out: a first usage
    // without a report of this type refuses every buffered write alike.
    if (InitReportWriter() != DM_RESULT_SUCCESS)
        return DM_RESULT_FAIL;
    return send(report, length);
}

DMResult DeviceUsage::WriteReportAndWait()
{
    // Neither an input object nor a buffer that cannot be prepared ever reached the
    // device, so neither needs the pause.
    if (m_type == REPORT_TYPE_INPUT || InitReportWriter() != DM_RESULT_SUCCESS)
        return DM_RESULT_FAIL;
    const DMResult result = m_buffer.empty() ? DM_RESULT_FAIL : send(ownBuffer(), ownLength());
    // The device needs its pause after every write attempt, a failed one included.
    if (m_writeDelay > 0 && m_sleeper)
        m_sleeper(m_writeDelay);
    return result;
}

DMResult DeviceUsage::WriteReportDirect(const uint8_t* report, int length)
{
    return send(report, length);
}

DMResult DeviceUsage::WriteRawReport(const uint8_t* report, int length)
{
    return send(report, length);
}

DMResult DeviceUsage::readReport(ReportType which, uint8_t* report, int length, DMResult noReport)
{
    const DMResult result = InitReportWriter();
    if (result != DM_RESULT_SUCCESS)
        return result;
    if (!validReport(report, length))
        return noReport;
    const HIDAL_DeviceHold held(m_parser);
    HIDAL_Device* const source = held.get();
    if (!source)
        return DM_RESULT_FAIL;
    // The HID layer bounds its wait for an input report: a silent device ends in a
    // failure rather than a caller blocked for good.
    const int status = which == REPORT_TYPE_FEATURE ? hidal_get_feature_report(source, report, length)
                                                    : hidal_get_input_report(source, report, length);
    return hidStatusToDMResult(status);
}

DMResult DeviceUsage::ReadFeatureReport(uint8_t* report, int length)
{
    return readReport(REPORT_TYPE_FEATURE, report, length, DM_RESULT_ILLEGAL_ARGUMENT);
}

DMResult DeviceUsage::ReadFeatureReport()
{
    // An own buffer of length 0 is no caller's mistake.
    return readReport(REPORT_TYPE_FEATURE, ownBuffer(), ownLength(), DM_RESULT_FAIL);
}

DMResult DeviceUsage::ReadInputReport(uint8_t* report, int length)
{
    return readReport(REPORT_TYPE_INPUT, report, length, DM_RESULT_ILLEGAL_ARGUMENT);
}

DMResult DeviceUsage::ReadInputReport()
{
    return readReport(REPORT_TYPE_INPUT, ownBuffer(), ownLength(), DM_RESULT_FAIL);
}

} // namespace KRVHID
