// Fuzz target for the report-descriptor parser: parses the input as a descriptor and,
// whatever the outcome, runs every query, lookup, dump and report-buffer operation
// through the HID layer's parser functions on heap buffers of exactly the lengths the
// parser reports (and one byte shorter), so that any access outside the model or a
// buffer shows up under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "hid/hid_parser.h"
#include "hid/hidal_parser.h"

using namespace KRVHID;

namespace {

const ReportType kTypes[] = {REPORT_TYPE_INPUT, REPORT_TYPE_OUTPUT, REPORT_TYPE_FEATURE, ReportType(3)};

struct Target {
    uint16_t page;
    uint16_t usage;
    uint16_t dataIndex;
};

// The button usages set in `report`, listed into a list as long as the parser says.
std::vector<uint16_t> listButtons(const HIDAL_ParserPtr& handle, ReportType type, uint16_t page,
                                  const uint8_t* report, int length)
{
    std::vector<uint16_t> list(hidal_max_usage_list_length(handle, type, page) + 1, 0);
    uint32_t count = uint32_t(list.size());
    hidal_get_usages(handle, type, page, list.data(), count, report, length);
    return list;
}

// One buffer of `length` bytes on the heap, so that a one-byte overrun is caught.
void exerciseBuffer(const HIDAL_ParserPtr& handle, ReportType type, const std::vector<Target>& targets,
                    uint8_t id, uint32_t length, const uint8_t* fill, size_t fillLength)
{
    std::vector<uint8_t> storage(length);
    uint8_t* report = length ? storage.data() : nullptr;
    const int n = int(length);
    hidal_init_report_buffer_for_id(handle, type, id, report, n);
    for (uint32_t i = 1; i < length; ++i)
        report[i] = fillLength ? fill[i % fillLength] : uint8_t(i);

    for (const Target& t : targets) {
        uint32_t value = 0;
        hidal_get_usage_value(handle, type, t.page, t.usage, value, report, n);
        hidal_set_usage_value(handle, type, t.page, t.usage, value ^ 0xA5A5A5A5u, report, n);
        hidal_get_report_value(handle, type, t.dataIndex, value, report, n);
        hidal_set_button(handle, type, t.dataIndex, value & 1, report, n);
        // Exactly the usage's size, and one byte more (refused, or inside the field).
        const uint32_t size = hidal_get_usage_value_size(handle, type, t.page, t.usage);
        for (uint32_t bytes : {size, size + 1}) {
            if (bytes > 0xFFFF)
                continue;
            std::vector<uint8_t> out(bytes);
            hidal_get_usage_value_array(handle, type, t.page, t.usage, bytes ? out.data() : nullptr,
                                        uint16_t(bytes), report, n);
        }
    }

    // Button lists before and after pressing and releasing, once per distinct page of
    // the first targets; a list of capacity 1 stops at the first set button.
    std::vector<uint16_t> pages;
    for (const Target& t : targets) {
        bool seen = false;
        for (uint16_t p : pages)
            seen = seen || p == t.page;
        if (seen)
            continue;
        if (pages.size() == 4)
            break;
        pages.push_back(t.page);
        const std::vector<uint16_t> before = listButtons(handle, type, t.page, report, n);
        const uint16_t usages[2] = {t.usage, uint16_t(t.usage + 1)};
        hidal_set_usages(handle, type, t.page, usages, 2, report, n);
        hidal_unset_usages(handle, type, t.page, usages, 1, report, n);
        const std::vector<uint16_t> after = listButtons(handle, type, t.page, report, n);
        if (before.size() == after.size()) {
            std::vector<uint16_t> breaks(before.size()), makes(before.size());
            hidal_usage_list_difference(before.data(), after.data(), breaks.data(), makes.data(),
                                        uint32_t(before.size()));
        }
        uint16_t one = 0;
        uint32_t count = 1;
        hidal_get_usages(handle, type, t.page, &one, count, report, n);
    }
}

void exercise(const HIDAL_ParserPtr& handle, const uint8_t* data, size_t size)
{
    const hid_parser& parser = *handle->parser;
    HidCaps caps;
    hidal_get_caps(handle, &caps);
    hidal_get_caps(handle, nullptr);

    for (ReportType type : kTypes) {
        std::vector<Target> targets;
        std::vector<HidButtonCaps> buttons;
        std::vector<HidValueCaps> values;
        hidal_get_button_caps(handle, type, buttons);
        hidal_get_value_caps(handle, type, values);
        for (const HidButtonCaps& b : buttons)
            targets.push_back({b.usagePage, b.usage, b.dataIndex});
        for (const HidValueCaps& v : values) {
            targets.push_back({v.usagePage, v.words[0], v.words[v.isRange ? 6 : 3]});
            hid_parser::isOneShotControl(v.bitField, v.logicalMin, v.logicalMax);
            hid_parser::isMomentaryControl(v.bitField, v.logicalMin, v.logicalMax);
            hid_parser::isOnOffControl(v.bitField, v.logicalMin, v.logicalMax);
        }
        // A few usages outside the capabilities reach the items no collection covers.
        for (size_t i = 0; i < 4 && i < size; ++i)
            targets.push_back({uint16_t(data[size - 1 - i] | 0xFF00), data[i], data[size - 1 - i]});
        if (targets.size() > 24)
            targets.resize(24);

        hidal_get_usage_count(handle, type);
        const uint8_t tag = hid_parser::mainTagOf(type);
        for (unsigned id = 0; id < 256; ++id) {
            uint32_t length = 0;
            if (!parser.getReportLength(uint8_t(id), tag, length))
                continue;
            exerciseBuffer(handle, type, targets, uint8_t(id), length + 1, data, size);
            exerciseBuffer(handle, type, targets, uint8_t(id), length, data, size);
        }
        exerciseBuffer(handle, type, targets, 0, 0, data, size);

        for (const Target& t : targets) {
            uint8_t id = 0, mainTag = 0;
            uint16_t page = 0;
            int offset = 0;
            uint32_t bits = 0;
            parser.getReportIdOfUsage(t.page, t.usage, id);
            parser.getUsagePageOfReport(id, page);
            parser.getBitOffsetAndSize(id, t.page, t.usage, tag, offset, bits);
            parser.getMainTagOfUsage(id, t.page, t.usage, mainTag);
            const hid_usage* entry = nullptr;
            for (uint8_t dumped : {tag, uint8_t(HID_MAIN_COLLECTION), uint8_t(HID_MAIN_END_COLLECTION)})
                parser.dumpMainItem(parser.findMainItem(dumped, t.page, t.usage, entry));
            parser.dumpMainItem(parser.findMainItemByDataIndex(tag, t.dataIndex, entry));
        }
    }
    parser.hasUsagePageFFA2();
    hidal_dump_report_descriptor(handle);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The dumps print every item; only their memory accesses matter here.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2 * hid_limits::kMaxDescriptorLength)
        return 0;
    {
        const HIDAL_ParserPtr handle(new HIDAL_Parser(new hid_parser, nullptr));
        handle->parser->parse(data, uint32_t(size), 0xFFA0);
        // A failed parse leaves a partial model; it must still answer safely.
        exercise(handle, data, size);
    }
    {
        // Another requested page takes the other branch of the page choice.
        hid_parser parser;
        if (parser.parse(data, uint32_t(size), 0xFFA2)) {
            HidCaps caps;
            parser.getCaps(&caps);
        }
    }
    return 0;
}
