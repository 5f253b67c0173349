// A usage object: a list of usages and an own report buffer of one report type of one
// device, written and read through the parser and the HID layer. No lock: whoever
// holds the object serialises its calls. Every parser call gets the real length of the
// buffer it works on, so no device-declared offset reaches outside it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hid/IDeviceUsage.h"
#include "hid/hidal_parser.h"

namespace KRVHID {

class DeviceAttributes;

class DeviceUsage : public IDeviceUsage {
public:
    // Made only by DeviceAttributes::CreateUsage. The buffer takes the report length of
    // the type from the attributes (empty for any other type).
    DeviceUsage(const DeviceAttributes* attributes, const std::wstring& devicePath, ReportType type,
                const HIDAL_ParserPtr& parser, int writeDelay);
    virtual ~DeviceUsage();

    DeviceUsage(const DeviceUsage&) = delete;
    DeviceUsage& operator=(const DeviceUsage&) = delete;

    void Release() override;

    DMResult AddUsage(const UsageEntry& entry) override;
    DMResult AddUsage(uint16_t usagePage, uint16_t usage) override;
    DMResult AddUsage(uint16_t usagePage, uint16_t usage, uint32_t value) override;
    UsageEntry* FindUsage(uint16_t usage) override;

    DMResult ApplyUsages() override;
    DMResult ApplyUsage(const UsageEntry& entry) override;
    DMResult ClearButton(uint16_t usagePage, uint16_t usage) override;
    DMResult SetButton(uint16_t usagePage, uint16_t usage, bool on) override;
    DMResult SetButtonInReport(uint8_t reportId, uint16_t usagePage, uint16_t usage, bool on) override;
    DMResult SetValue(uint32_t value) override;
    DMResult SetValue(const UsageEntry& entry) override;
    DMResult ApplyValue(const UsageEntry& entry) override;
    DMResult SetUsageValue(uint16_t usagePage, uint16_t usage) override;
    DMResult SetUsageValue(uint16_t usagePage, uint16_t usage, uint32_t value) override;

    DMResult GetReportId(uint16_t usagePage, uint16_t usage, uint8_t& reportId) override;
    DMResult GetReportId(uint16_t usage, uint8_t& reportId) override;
    uint32_t GetMaxUsageListLength(uint16_t usagePage) override;
    DMResult GetUsages(uint16_t usagePage, uint16_t* usageList, uint32_t& count) override;
    DMResult GetUsages(uint16_t usagePage, uint16_t* usageList, uint32_t& count, const uint8_t* report,
                       int length) override;
    DMResult UpdateUsageStates() override;

    uint32_t GetUsageValue() override;
    DMResult GetUsageValue(uint16_t usagePage, uint16_t usage, uint32_t& value) override;
    DMResult GetUsageValue(uint16_t usagePage, uint16_t usage, const uint8_t* report, int length,
                           uint32_t& value) override;
    DMResult GetUsageValueArray(uint8_t* buffer, int length) override;
    DMResult GetUsageValueArray(uint16_t usagePage, uint16_t usage, uint8_t* buffer, uint16_t length) override;
    uint32_t GetUsageValueSize() override;
    uint32_t GetUsageValueSize(uint16_t usagePage, uint16_t usage) override;
    DMResult GetReportValue(uint16_t usagePage, uint16_t usage, uint32_t& value) override;
    DMResult GetReportValue(uint16_t usagePage, uint16_t usage, const uint8_t* report, int length,
                            uint32_t& value) override;

    DMResult GetMakeList(const uint16_t* previous, const uint16_t* current, uint16_t* makeList,
                         uint32_t length) override;
    DMResult GetBreakList(const uint16_t* previous, const uint16_t* current, uint16_t* breakList,
                          uint32_t length) override;
    DMResult UsageListDifference(const uint16_t* previous, const uint16_t* current, uint16_t* makeList,
                                 uint16_t* breakList, uint32_t length) override;

    DMResult WriteReport() override;
    DMResult WriteReport(const uint8_t* report, int length) override;
    DMResult WriteReportDirect(const uint8_t* report, int length) override;
    DMResult WriteRawReport(const uint8_t* report, int length) override;
    DMResult WriteReportAndWait() override;
    DMResult GetReportBuffer(uint8_t*& buffer, int& length) override;
    DMResult ReadFeatureReport(uint8_t* report, int length) override;
    DMResult ReadFeatureReport() override;
    DMResult ReadInputReport(uint8_t* report, int length) override;
    DMResult ReadInputReport() override;

    // The pause after WriteReportAndWait; sleepMs unless a test replaces it.
    using Sleeper = std::function<void(int milliseconds)>;
    void setSleeper(Sleeper sleeper);

private:
    DMResult InitReportBuffer(uint16_t usagePage, uint16_t usage);
    DMResult InitReportWriter();
    // Prepares the own buffer for the first listed usage unless that happened before
    // (or nothing is listed); the step behind InitReportWriter and GetReportBuffer.
    DMResult prepareForFirstUsage();
    // The same, and DM_RESULT_FAIL for an empty own buffer: success means the buffer
    // may be written.
    DMResult prepareOwnBuffer();
    int ReportLength() const;
    bool dataIndexOf(uint16_t usagePage, uint16_t usage, uint16_t& dataIndex) const;
    // Whether the report of this type that holds the usage (or data index) fits the own
    // buffer whole. A usage the parser does not know passes: the parser refuses it itself.
    bool ownBufferHolds(uint16_t usagePage, uint16_t usage) const;
    bool ownBufferHoldsIndex(uint16_t dataIndex) const;
    // Whether a report of that data length fits the own buffer; passes when the lookup
    // found no report (no parser, or a usage unknown to it).
    bool ownBufferHoldsLength(HIDAL_res found, uint32_t dataLength) const;
    // The own buffer and its length; null and 0 when it is empty.
    uint8_t* ownBuffer();
    int ownLength() const;
    // The device of the parser handle; null without one.
    HIDAL_Device* device() const;
    // Sends a report as this object's type: output or feature; input objects refuse.
    DMResult send(const uint8_t* report, int length);
    // Reads a feature or an input report; `noReport` answers a missing or empty report.
    DMResult readReport(ReportType which, uint8_t* report, int length, DMResult noReport);
    // Sets or clears one button in the own buffer by the entry's value.
    DMResult setButton(const UsageEntry& entry);
    // The make list (make) or the break list alone; the other side goes to scratch.
    DMResult oneSidedDifference(const uint16_t* previous, const uint16_t* current, uint16_t* list, bool make,
                                uint32_t length);

    const DeviceAttributes* m_attributes;   // not owned
    std::vector<uint8_t> m_buffer;
    std::vector<UsageEntry> m_usages;
    std::wstring m_devicePath;
    HIDAL_ParserPtr m_parser;
    ReportType m_type;
    int m_writeDelay;                       // milliseconds
    bool m_bufferInitialised = false;
    bool m_preparedInReport = false;        // SetButtonInReport prepared the buffer
    bool m_ownWritten = false;              // a usage was set in the own buffer
    Sleeper m_sleeper;
};

} // namespace KRVHID
