// A working view of the reports of one type of one device: a list of usages, an own
// report buffer, and the reads and writes of reports through the HID layer.
// Byte 0 of every report buffer is the report ID, also on devices without report IDs.
#pragma once

#include <cstdint>

#include "DeviceManager/DMExport.h"
#include "Utility/DMResult.h"
#include "Utility/IDisposable.h"

// One listed usage. For a button `value` is the on/off flag (non-zero is set); for a
// value usage it is the value.
struct UsageEntry {
    uint16_t usagePage;
    uint16_t usage;
    uint32_t value;
};

// Operations keep this order: callers built against the interface reach them by slot.
// Report lengths are byte counts of whole reports, report ID included.
class DM_EXPORT IDeviceUsage : public IDisposable {
public:
    virtual DMResult AddUsage(const UsageEntry& entry) = 0;
    virtual DMResult AddUsage(uint16_t usagePage, uint16_t usage) = 0;
    virtual DMResult AddUsage(uint16_t usagePage, uint16_t usage, uint32_t value) = 0;
    // The first listed entry of this usage on any page; null when none.
    virtual UsageEntry* FindUsage(uint16_t usage) = 0;

    virtual DMResult ApplyUsages() = 0;
    virtual DMResult ApplyUsage(const UsageEntry& entry) = 0;
    virtual DMResult ClearButton(uint16_t usagePage, uint16_t usage) = 0;
    virtual DMResult SetButton(uint16_t usagePage, uint16_t usage, bool on) = 0;
    virtual DMResult SetButtonInReport(uint8_t reportId, uint16_t usagePage, uint16_t usage, bool on) = 0;
    virtual DMResult SetValue(uint32_t value) = 0;
    virtual DMResult SetValue(const UsageEntry& entry) = 0;
    virtual DMResult ApplyValue(const UsageEntry& entry) = 0;
    virtual DMResult SetUsageValue(uint16_t usagePage, uint16_t usage) = 0;
    virtual DMResult SetUsageValue(uint16_t usagePage, uint16_t usage, uint32_t value) = 0;

    // DM_RESULT_NOT_FOUND (reportId untouched) when no report of this type holds the usage.
    virtual DMResult GetReportId(uint16_t usagePage, uint16_t usage, uint8_t& reportId) = 0;
    virtual DMResult GetReportId(uint16_t usage, uint8_t& reportId) = 0;
    virtual uint32_t GetMaxUsageListLength(uint16_t usagePage) = 0;
    // `count` is the capacity of `usageList` on entry and the number of usages found on return.
    virtual DMResult GetUsages(uint16_t usagePage, uint16_t* usageList, uint32_t& count) = 0;
    virtual DMResult GetUsages(uint16_t usagePage, uint16_t* usageList, uint32_t& count,
                               const uint8_t* report, int length) = 0;
    virtual DMResult UpdateUsageStates() = 0;

    virtual uint32_t GetUsageValue() = 0;
    virtual DMResult GetUsageValue(uint16_t usagePage, uint16_t usage, uint32_t& value) = 0;
    virtual DMResult GetUsageValue(uint16_t usagePage, uint16_t usage, const uint8_t* report, int length,
                                   uint32_t& value) = 0;
    virtual DMResult GetUsageValueArray(uint8_t* buffer, int length) = 0;
    virtual DMResult GetUsageValueArray(uint16_t usagePage, uint16_t usage, uint8_t* buffer, uint16_t length) = 0;
    virtual uint32_t GetUsageValueSize() = 0;
    virtual uint32_t GetUsageValueSize(uint16_t usagePage, uint16_t usage) = 0;
    virtual DMResult GetReportValue(uint16_t usagePage, uint16_t usage, uint32_t& value) = 0;
    virtual DMResult GetReportValue(uint16_t usagePage, uint16_t usage, const uint8_t* report, int length,
                                    uint32_t& value) = 0;

    // Lists of `length` slots each; 0 is an empty slot. Only the first slots of the
    // output lists are written: callers clear them first.
    virtual DMResult GetMakeList(const uint16_t* previous, const uint16_t* current, uint16_t* makeList,
                                 uint32_t length) = 0;
    virtual DMResult GetBreakList(const uint16_t* previous, const uint16_t* current, uint16_t* breakList,
                                  uint32_t length) = 0;
    virtual DMResult UsageListDifference(const uint16_t* previous, const uint16_t* current, uint16_t* makeList,
                                         uint16_t* breakList, uint32_t length) = 0;

    virtual DMResult WriteReport() = 0;
    virtual DMResult WriteReport(const uint8_t* report, int length) = 0;
    virtual DMResult WriteReportDirect(const uint8_t* report, int length) = 0;
    virtual DMResult WriteRawReport(const uint8_t* report, int length) = 0;
    virtual DMResult WriteReportAndWait() = 0;
    // The own buffer, prepared for the report of the first listed usage; valid until Release.
    virtual DMResult GetReportBuffer(uint8_t*& buffer, int& length) = 0;
    virtual DMResult ReadFeatureReport(uint8_t* report, int length) = 0;
    virtual DMResult ReadFeatureReport() = 0;
    virtual DMResult ReadInputReport(uint8_t* report, int length) = 0;
    virtual DMResult ReadInputReport() = 0;

protected:
    ~IDeviceUsage() = default;
};
