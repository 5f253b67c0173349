// Fuzz target for what every open does with a device's descriptor: the parse and the
// capability records, and nothing else. One parse per input, the requested vendor page
// taken from the input's length, so both branches of the page choice are reached.
// Fast enough to cover many inputs per second; fuzz_descriptor runs every report-buffer
// operation instead.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hid/hid_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2 * hid_limits::kMaxDescriptorLength)
        return 0;
    {
        const uint16_t page = size % 2 ? 0xFFA2 : 0xFFA0;
        hid_parser parser;
        // A failed parse leaves a partial model; its records must still be safe to read.
        parser.parse(data, uint32_t(size), page);
        HidCaps caps;
        parser.getCaps(&caps);
        std::vector<HidButtonCaps> buttons;
        std::vector<HidValueCaps> values;
        for (ReportType type : {REPORT_TYPE_INPUT, REPORT_TYPE_OUTPUT, REPORT_TYPE_FEATURE}) {
            parser.getButtonCaps(type, buttons);
            parser.getValueCaps(type, values);
            uint32_t length = 0;
            for (const HidButtonCaps& b : buttons)
                parser.getReportLength(b.reportId, hid_parser::mainTagOf(type), length);
            for (const HidValueCaps& v : values)
                parser.getReportLength(v.reportId, hid_parser::mainTagOf(type), length);
        }
        parser.numberedReports();
    }
    return 0;
}
