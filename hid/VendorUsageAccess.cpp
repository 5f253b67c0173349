#include "hid/VendorUsageAccess.h"

#include <algorithm>
#include <new>

#include "DeviceManager/OutputWriterEntry.h"
#include "hid/ICapabilities.h"

using KRVDeviceManager::OutputWriterEntry;

DMResult readListedUsage(IDeviceAttributes* attributes, ReportType type, uint16_t page, uint16_t usage,
                         uint32_t flag, ScopedDeviceUsage& object)
{
    object.reset(attributes ? attributes->CreateUsage(type) : nullptr);
    if (!object || object->AddUsage(page, usage, flag) != DM_RESULT_SUCCESS)
        return DM_RESULT_FAIL;
    return type == REPORT_TYPE_INPUT ? object->ReadInputReport() : object->ReadFeatureReport();
}

bool listedButtonSet(IDeviceUsage& object, uint16_t usage)
{
    object.UpdateUsageStates();
    const UsageEntry* entry = object.FindUsage(usage);
    return entry != nullptr && entry->value != 0;
}

DMResult findOutputReportId(const IDeviceAttributes* attributes, uint16_t page, uint16_t usage, uint8_t& id)
{
    const ICapabilities* caps = attributes ? attributes->GetOutputCapabilities() : nullptr;
    if (caps == nullptr)
        return DM_RESULT_NOT_FOUND;
    const HidButtonCaps* buttons = nullptr;
    uint32_t buttonCount = 0;
    if (caps->GetButtonCaps(buttons, buttonCount) == DM_RESULT_SUCCESS && buttons != nullptr) {
        for (uint32_t i = 0; i < buttonCount; ++i) {
            if (buttons[i].usagePage == page && buttons[i].usage == usage) {
                id = buttons[i].reportId;
                return DM_RESULT_SUCCESS;
            }
        }
    }
    const HidValueCaps* values = nullptr;
    uint32_t valueCount = 0;
    if (caps->GetValueCaps(values, valueCount) == DM_RESULT_SUCCESS && values != nullptr) {
        for (uint32_t i = 0; i < valueCount; ++i) {
            // A range record names no single usage of its own.
            if (!values[i].isRange && values[i].usagePage == page && values[i].words[0] == usage) {
                id = values[i].reportId;
                return DM_RESULT_SUCCESS;
            }
        }
    }
    return DM_RESULT_NOT_FOUND;
}

std::vector<uint8_t> outputReportIds(const IDeviceAttributes& attributes, bool withValueReports)
{
    std::vector<uint8_t> ids;
    const ICapabilities* caps = attributes.GetOutputCapabilities();
    if (caps == nullptr)
        return ids;
    auto collect = [&ids](uint8_t id) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    };
    const HidButtonCaps* buttons = nullptr;
    uint32_t buttonCount = 0;
    if (caps->GetButtonCaps(buttons, buttonCount) == DM_RESULT_SUCCESS && buttons != nullptr) {
        for (uint32_t i = 0; i < buttonCount; ++i)
            collect(buttons[i].reportId);
    }
    if (!withValueReports)
        return ids;
    const HidValueCaps* values = nullptr;
    uint32_t valueCount = 0;
    if (caps->GetValueCaps(values, valueCount) == DM_RESULT_SUCCESS && values != nullptr) {
        for (uint32_t i = 0; i < valueCount; ++i)
            collect(values[i].reportId);
    }
    return ids;
}

void addOutputWriters(IDeviceAttributes& attributes, bool withValueReports, std::vector<OutputWriterEntry*>& writers)
{
    std::vector<uint8_t> ids;
    try {
        ids = outputReportIds(attributes, withValueReports);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (uint8_t id : ids) {
        if (outputWriterOf(writers, id) != nullptr)
            continue;
        IDeviceUsage* writer = attributes.CreateUsage(REPORT_TYPE_OUTPUT);
        OutputWriterEntry* entry = writer ? new (std::nothrow) OutputWriterEntry(id, writer) : nullptr;
        if (entry == nullptr) {
            disposeDeviceUsage(writer);
            continue;
        }
        try {
            writers.push_back(entry);
        } catch (const std::bad_alloc&) {
            delete entry;
        }
    }
}

IDeviceUsage* outputWriterOf(const std::vector<OutputWriterEntry*>& writers, uint8_t id)
{
    for (const OutputWriterEntry* entry : writers) {
        if (entry->reportId() == id)
            return entry->writer();
    }
    return nullptr;
}

void clearOutputWriters(std::vector<OutputWriterEntry*>& writers)
{
    for (OutputWriterEntry* entry : writers) {
        entry->releaseWriter();
        delete entry;
    }
    writers.clear();
}
