// The HID layer's handle-based parser functions: one hid_parser operation each, its
// answer turned into a status, and the mapping of every HID-layer status to a DMResult.
// Never locks and never touches a buffer beyond the length its caller gave.
#include "hid/hidal_parser.h"

#include <cassert>
#include <cstring>

#include "Utility/Log.h"

namespace KRVHID {

namespace {

// The status of one parser operation: no parser, or the parser's answer.
template <typename Operation>
HIDAL_res ask(const HIDAL_ParserPtr& parser, Operation operation)
{
    if (!parser->parser)
        return HIDAL_NO_PARSER;
    return operation(static_cast<const hid_parser&>(*parser->parser)) ? HIDAL_SUCCESS : HIDAL_FAILURE;
}

// A negative length is an empty buffer: nothing may be read or written then.
uint32_t lengthOf(int reportLength)
{
    return reportLength > 0 ? uint32_t(reportLength) : 0;
}

} // namespace

HIDAL_res hidal_get_caps(const HIDAL_ParserPtr& parser, HidCaps* caps)
{
    return ask(parser, [&](const hid_parser& p) {
        return p.getCaps(caps);
    });
}

HIDAL_res hidal_get_button_caps(const HIDAL_ParserPtr& parser, ReportType type, std::vector<HidButtonCaps>& caps)
{
    return ask(parser, [&](const hid_parser& p) {
        return p.getButtonCaps(type, caps);
    });
}

HIDAL_res hidal_get_value_caps(const HIDAL_ParserPtr& parser, ReportType type, std::vector<HidValueCaps>& caps)
{
    return ask(parser, [&](const hid_parser& p) {
        return p.getValueCaps(type, caps);
    });
}

uint32_t hidal_get_usage_count(const HIDAL_ParserPtr& parser, ReportType type)
{
    return parser->parser ? parser->parser->getUsageCount(type) : 0;
}

uint32_t hidal_max_usage_list_length(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage)
{
    return parser->parser ? parser->parser->getMaxUsageListLength(type, usagePage) : 0;
}

uint32_t hidal_get_usage_value_size(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage,
                                    uint16_t usage)
{
    // Without a parser there is no usage, so no size: callers size reads and writes by it.
    if (!parser->parser)
        return 0;
    uint32_t size = 0;
    return parser->parser->getUsageValueSize(size, type, usagePage, usage) ? size : 0;
}

HIDAL_res hidal_get_usages(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage,
                           uint16_t* usageList, uint32_t& count, const uint8_t* report, int reportLength)
{
    return ask(parser, [&](const hid_parser& p) {
        return p.getUsages(type, usagePage, usageList, count, report, lengthOf(reportLength));
    });
}

HIDAL_res hidal_set_usages(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage,
                           const uint16_t* usageList, uint32_t number, uint8_t* report, int reportLength)
{
    return ask(parser, [&](const hid_parser& p) {
        return p.setUsages(type, usagePage, usageList, number, report, lengthOf(reportLength));
    });
}

HIDAL_res hidal_unset_usages(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage,
                             const uint16_t* usageList, uint32_t number, uint8_t* report, int reportLength)
{
    return ask(parser, [&](const hid_parser& p) {
        return p.unsetUsages(type, usagePage, usageList, number, report, lengthOf(reportLength));
    });
}

HIDAL_res hidal_get_usage_value(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage, uint16_t usage,
                                uint32_t& value, const uint8_t* report, int reportLength)
{
    return ask(parser, [&](const hid_parser& p) {
        return p.getUsageValue(type, usagePage, usage, value, report, lengthOf(reportLength));
    });
}

HIDAL_res hidal_set_usage_value(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage, uint16_t usage,
                                uint32_t value, uint8_t* report, int reportLength)
{
    return ask(parser, [&](const hid_parser& p) {
        return p.setUsageValue(type, usagePage, usage, value, report, lengthOf(reportLength));
    });
}

HIDAL_res hidal_get_usage_value_array(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage,
                                      uint16_t usage, uint8_t* buffer, uint16_t length, const uint8_t* report,
                                      int reportLength)
{
    return ask(parser, [&](const hid_parser& p) {
        return p.getUsageValueArray(type, usagePage, usage, buffer, length, report, lengthOf(reportLength));
    });
}

HIDAL_res hidal_get_report_value(const HIDAL_ParserPtr& parser, ReportType type, uint16_t dataIndex,
                                 uint32_t& value, const uint8_t* report, int reportLength)
{
    return ask(parser, [&](const hid_parser& p) {
        return p.getReportValue(type, dataIndex, value, report, lengthOf(reportLength));
    });
}

HIDAL_res hidal_set_button(const HIDAL_ParserPtr& parser, ReportType type, uint16_t dataIndex, bool on,
                           uint8_t* report, int reportLength)
{
    return ask(parser, [&](const hid_parser& p) {
        return p.setButton(type, dataIndex, on, report, lengthOf(reportLength));
    });
}

namespace {

// A main item of a parsed descriptor always belongs to a report; one that did not would
// fit no buffer.
HIDAL_res reportLengthOf(const hid_main_item* mainItem, ReportType type, uint32_t& length)
{
    if (!mainItem)
        return HIDAL_FAILURE;
    length = mainItem->reportIdInfo ? mainItem->reportIdInfo->lengthOf(hid_parser::mainTagOf(type)) : UINT32_MAX;
    return HIDAL_SUCCESS;
}

} // namespace

HIDAL_res hidal_get_report_length_of_usage(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage,
                                           uint16_t usage, uint32_t& length)
{
    if (!parser->parser)
        return HIDAL_NO_PARSER;
    const hid_usage* entry = nullptr;
    return reportLengthOf(parser->parser->findMainItem(hid_parser::mainTagOf(type), usagePage, usage, entry), type,
                          length);
}

HIDAL_res hidal_get_report_length_of_index(const HIDAL_ParserPtr& parser, ReportType type, uint16_t dataIndex,
                                           uint32_t& length)
{
    if (!parser->parser)
        return HIDAL_NO_PARSER;
    const hid_usage* entry = nullptr;
    return reportLengthOf(parser->parser->findMainItemByDataIndex(hid_parser::mainTagOf(type), dataIndex, entry),
                          type, length);
}

HIDAL_res hidal_init_report_buffer_for_id(const HIDAL_ParserPtr& /*parser*/, ReportType /*type*/,
                                          uint8_t reportId, uint8_t* report, int reportLength)
{
    LOG_DEBUG("hidal_init_report_buffer_for_id DUZINE %d", reportLength);
    // An empty buffer has no byte 0 to hold the report ID.
    if (!report || reportLength <= 0)
        return HIDAL_FAILURE;
    std::memset(report, 0, size_t(reportLength));
    report[0] = reportId;
    return HIDAL_SUCCESS;
}

void hidal_dump_report_descriptor(const HIDAL_ParserPtr& parser)
{
    assert(parser != __null);   // spelt so that the failure reads "parser != __null"
    if (parser->parser)
        parser->parser->dumpItems();
}

HIDAL_res hidal_usage_list_difference(const uint16_t previous[], const uint16_t current[], uint16_t breakList[],
                                      uint16_t makeList[], uint32_t length)
{
    if (length == 0)
        return HIDAL_SUCCESS;
    if (!previous || !current || !breakList || !makeList)
        return HIDAL_FAILURE;
    auto contains = [length](const uint16_t list[], uint16_t usage) {
        for (uint32_t i = 0; i < length; ++i)
            if (list[i] == usage)
                return true;
        return false;
    };
    uint32_t released = 0;
    for (uint32_t i = 0; i < length; ++i)
        if (previous[i] != 0 && !contains(current, previous[i]))
            breakList[released++] = previous[i];
    uint32_t pressed = 0;
    for (uint32_t i = 0; i < length; ++i)
        if (current[i] != 0 && !contains(previous, current[i]))
            makeList[pressed++] = current[i];
    return HIDAL_SUCCESS;
}

DMResult hidStatusToDMResult(int status)
{
    switch (status) {
    case 0:
        return DM_RESULT_SUCCESS;
    case 2:
    case 3:
    case 4:
    case 24:
        return DM_RESULT_ILLEGAL_ARGUMENT;
    case 5:
        return DM_RESULT_BUFFER_TOO_SMALL;
    case 6:
    case 14:
    case 15:
    case 16:
    case 18:
    case 19:
        return DM_RESULT_NOT_FOUND;
    case 17:
        return DM_RESULT_NOT_SUPPORTED;
    default:
        return DM_RESULT_FAIL;
    }
}

} // namespace KRVHID
