// Fuzz target for the report-descriptor parser: parses the input as a descriptor and,
// whatever the outcome, runs every query and every report-buffer operation on heap
// buffers of exactly the lengths the parser reports (and one byte shorter), so that any
// access outside the model or a buffer shows up under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hid/hid_parser.h"
#include "hid/hidal_parser.h"

namespace {

const ReportType kTypes[] = {REPORT_TYPE_INPUT, REPORT_TYPE_OUTPUT, REPORT_TYPE_FEATURE, ReportType(3)};

struct Target {
    uint16_t page;
    uint16_t usage;
    uint16_t dataIndex;
};

// One buffer of `length` bytes on the heap, so that a one-byte overrun is caught.
void exerciseBuffer(const hid_parser& parser, ReportType type, const std::vector<Target>& targets, uint8_t id,
                    uint32_t length, const uint8_t* fill, size_t fillLength)
{
    std::vector<uint8_t> storage(length);
    uint8_t* report = length ? storage.data() : nullptr;
    for (uint32_t i = 0; i < length; ++i)
        report[i] = fillLength ? fill[i % fillLength] : uint8_t(i);
    if (length)
        report[0] = id;

    for (const Target& t : targets) {
        uint32_t value = 0;
        parser.getUsageValue(type, t.page, t.usage, value, report, length);
        parser.setUsageValue(type, t.page, t.usage, value ^ 0xA5A5A5A5u, report, length);
        parser.getReportValue(type, t.dataIndex, value, report, length);
        parser.setButton(type, t.dataIndex, value & 1, report, length);
        uint32_t size = 0;
        if (parser.getUsageValueSize(size, type, t.page, t.usage)) {
            // Ask for exactly the size, and for one byte more (which must be refused
            // or stay inside the field).
            for (uint32_t n : {size, size + 1}) {
                if (n > 0xFFFF)
                    continue;
                std::vector<uint8_t> out(n);
                parser.getUsageValueArray(type, t.page, t.usage, n ? out.data() : nullptr, uint16_t(n), report,
                                          length);
            }
        }
        uint16_t usages[2] = {t.usage, uint16_t(t.usage + 1)};
        parser.setUsages(type, t.page, usages, 2, report, length);
        parser.unsetUsages(type, t.page, usages, 1, report, length);
    }

    // Button lists walk every item: once per distinct page of the first targets.
    uint16_t pages[4];
    size_t pageCount = 0;
    for (const Target& t : targets) {
        bool seen = false;
        for (size_t i = 0; i < pageCount; ++i)
            seen = seen || pages[i] == t.page;
        if (seen)
            continue;
        if (pageCount == 4)
            break;
        pages[pageCount++] = t.page;
        const unsigned capacity = parser.getMaxUsageListLength(type, t.page);
        std::vector<uint16_t> list(capacity + 1);
        uint32_t count = uint32_t(list.size());
        parser.getUsages(type, t.page, list.data(), count, report, length);
        count = 1;
        parser.getUsages(type, t.page, list.data(), count, report, length);
    }
}

void exercise(const hid_parser& parser, const uint8_t* data, size_t size)
{
    HidCaps caps;
    parser.getCaps(&caps);
    parser.getCaps(nullptr);

    for (ReportType type : kTypes) {
        std::vector<Target> targets;
        std::vector<HidButtonCaps> buttons;
        std::vector<HidValueCaps> values;
        parser.getButtonCaps(type, buttons);
        parser.getValueCaps(type, values);
        for (const HidButtonCaps& b : buttons)
            targets.push_back({b.usagePage, b.usage, b.dataIndex});
        for (const HidValueCaps& v : values)
            targets.push_back({v.usagePage, v.words[0], v.words[v.isRange ? 6 : 3]});
        // A few usages outside the capabilities reach the items no collection covers.
        for (size_t i = 0; i < 4 && i < size; ++i)
            targets.push_back({uint16_t(data[size - 1 - i] | 0xFF00), data[i], data[size - 1 - i]});
        if (targets.size() > 24)
            targets.resize(24);

        parser.getUsageCount(type);
        const uint8_t tag = hid_parser::mainTagOf(type);
        for (unsigned id = 0; id < 256; ++id) {
            uint32_t length = 0;
            if (!parser.getReportLength(uint8_t(id), tag, length))
                continue;
            exerciseBuffer(parser, type, targets, uint8_t(id), length + 1, data, size);
            exerciseBuffer(parser, type, targets, uint8_t(id), length, data, size);
        }
        exerciseBuffer(parser, type, targets, 0, 0, data, size);

        for (const Target& t : targets) {
            uint8_t id = 0, mainTag = 0;
            uint16_t page = 0;
            int offset = 0;
            uint32_t bits = 0;
            parser.getReportIdOfUsage(t.page, t.usage, id);
            parser.getUsagePageOfReport(id, page);
            parser.getBitOffsetAndSize(id, t.page, t.usage, tag, offset, bits);
            parser.getMainTagOfUsage(id, t.page, t.usage, mainTag);
        }
    }
    parser.hasUsagePageFFA2();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2 * hid_limits::kMaxDescriptorLength)
        return 0;
    {
        hid_parser parser;
        parser.parse(data, uint32_t(size), 0xFFA0);
        // A failed parse leaves a partial model; it must still answer safely.
        exercise(parser, data, size);
    }
    {
        // Through the HID layer's handle, with another requested page.
        KRVHID::HIDAL_ParserPtr handle(new KRVHID::HIDAL_Parser(new hid_parser, nullptr));
        if (handle->parser->parse(data, uint32_t(size), 0xFFA2)) {
            HidCaps caps;
            KRVHID::hidal_get_caps(handle, &caps);
            std::vector<uint8_t> report(caps.inputReportByteLength);
            uint16_t list[8] = {};
            uint32_t count = 8;
            KRVHID::hidal_get_usages(handle, REPORT_TYPE_INPUT, caps.usagePage, list, count, report.data(),
                                     int(report.size()));
            uint32_t value = 0;
            KRVHID::hidal_get_usage_value(handle, REPORT_TYPE_INPUT, caps.usagePage, caps.usage, value,
                                          report.data(), int(report.size()));
        }
    }
    return 0;
}
