// The HID layer's parser functions: statuses with and without a parser, report lengths
// passed down to the parser, buffer preparation, usage-list differences and the mapping
// of HID-layer statuses to DMResult.
#include <gtest/gtest.h>

#include <vector>

#include "emu/HeadsetDescriptors.h"
#include "hid/hidal_parser.h"

using namespace KRVHID;

namespace {

HIDAL_ParserPtr parsed(const std::vector<uint8_t>& descriptor)
{
    hid_parser* parser = new hid_parser;
    EXPECT_TRUE(parser->parse(descriptor.data(), uint32_t(descriptor.size()), 0xFFA0));
    return HIDAL_ParserPtr(new HIDAL_Parser(parser, nullptr));
}

} // namespace

TEST(HidalParser, WithoutParserEveryCallSaysSo)
{
    const HIDAL_ParserPtr empty(new HIDAL_Parser);
    HidCaps caps;
    std::vector<HidButtonCaps> buttons;
    std::vector<HidValueCaps> values;
    uint8_t report[8] = {};
    uint16_t list[4] = {};
    uint32_t count = 4, value = 0;
    EXPECT_EQ(hidal_get_caps(empty, &caps), HIDAL_NO_PARSER);
    EXPECT_EQ(hidal_get_button_caps(empty, REPORT_TYPE_INPUT, buttons), HIDAL_NO_PARSER);
    EXPECT_EQ(hidal_get_value_caps(empty, REPORT_TYPE_INPUT, values), HIDAL_NO_PARSER);
    EXPECT_EQ(hidal_get_usages(empty, REPORT_TYPE_INPUT, 0xFFA0, list, count, report, 8), HIDAL_NO_PARSER);
    EXPECT_EQ(hidal_set_usages(empty, REPORT_TYPE_OUTPUT, 0xFFA0, list, 1, report, 8), HIDAL_NO_PARSER);
    EXPECT_EQ(hidal_get_usage_value(empty, REPORT_TYPE_INPUT, 0xFFA0, 0xB0, value, report, 8), HIDAL_NO_PARSER);
    EXPECT_EQ(hidal_set_button(empty, REPORT_TYPE_OUTPUT, 0, true, report, 8), HIDAL_NO_PARSER);
    EXPECT_EQ(hidal_get_usage_count(empty, REPORT_TYPE_INPUT), 0u);
    EXPECT_EQ(hidal_max_usage_list_length(empty, REPORT_TYPE_INPUT, 0xFFA0), 0u);
    // No parser, no usage: a size of 0, not one that looks like a two-byte usage.
    EXPECT_EQ(hidal_get_usage_value_size(empty, REPORT_TYPE_INPUT, 0xFFA0, 0xB0), 0u);
    EXPECT_EQ(hidStatusToDMResult(hidal_get_caps(empty, &caps)), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(hidal_get_device(empty), nullptr);
}

TEST(HidalParser, ForwardsAnswersAndReportLengths)
{
    const HIDAL_ParserPtr handle = parsed(emu::hid1HeadsetDescriptor());
    HidCaps caps;
    ASSERT_EQ(hidal_get_caps(handle, &caps), HIDAL_SUCCESS);
    EXPECT_EQ(caps.usagePage, 0xFFA0);
    EXPECT_EQ(hidal_get_caps(handle, nullptr), HIDAL_FAILURE);
    EXPECT_EQ(hidal_get_usage_value_size(handle, REPORT_TYPE_FEATURE, 0xFFA0, 0xB5), 2u);
    EXPECT_EQ(hidal_get_usage_value_size(handle, REPORT_TYPE_FEATURE, 0xFFA0, 0x77), 0u);
    EXPECT_EQ(hidal_get_usage_count(handle, REPORT_TYPE_OUTPUT), 6u);
    EXPECT_EQ(hidal_max_usage_list_length(handle, REPORT_TYPE_OUTPUT, 0xFFA0), 5u);

    // Feature 4 holds 0xB5 in buffer bytes 3-4: a 4-byte buffer is too short for it.
    std::vector<uint8_t> report(6, 0);
    ASSERT_EQ(hidal_set_usage_value(handle, REPORT_TYPE_FEATURE, 0xFFA0, 0xB5, 0xBEEF, report.data(), 6),
              HIDAL_SUCCESS);
    uint32_t value = 0;
    EXPECT_EQ(hidal_get_usage_value(handle, REPORT_TYPE_FEATURE, 0xFFA0, 0xB5, value, report.data(), 6),
              HIDAL_SUCCESS);
    EXPECT_EQ(value, 0xBEEFu);
    EXPECT_EQ(hidal_get_usage_value(handle, REPORT_TYPE_FEATURE, 0xFFA0, 0xB5, value, report.data(), 4),
              HIDAL_FAILURE);
    EXPECT_EQ(hidal_get_report_value(handle, REPORT_TYPE_FEATURE, 3, value, report.data(), -1), HIDAL_FAILURE);
    uint8_t bytes[2] = {};
    EXPECT_EQ(hidal_get_usage_value_array(handle, REPORT_TYPE_FEATURE, 0xFFA0, 0xB5, bytes, 2, report.data(), 6),
              HIDAL_SUCCESS);
    EXPECT_EQ(bytes[0], 0xEF);
    EXPECT_EQ(bytes[1], 0xBE);
    EXPECT_EQ(hidal_get_usage_value(handle, REPORT_TYPE_FEATURE, 0xFFA0, 0x77, value, report.data(), 6),
              HIDAL_FAILURE);
    EXPECT_EQ(hidStatusToDMResult(HIDAL_FAILURE), DM_RESULT_FAIL);
}

TEST(HidalParser, InitReportBuffer)
{
    const HIDAL_ParserPtr handle = parsed(emu::hid1HeadsetDescriptor());
    struct Case {
        uint8_t id;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {{0, {0, 0, 0, 0}}, {4, {4, 0, 0, 0}}};
    for (const Case& c : cases) {
        std::vector<uint8_t> report(5, 0xAA);
        EXPECT_EQ(hidal_init_report_buffer_for_id(handle, REPORT_TYPE_FEATURE, c.id, report.data(), 4),
                  HIDAL_SUCCESS);
        EXPECT_EQ(std::vector<uint8_t>(report.begin(), report.begin() + 4), c.expected);
        EXPECT_EQ(report[4], 0xAA);   // nothing past the given length
    }
    uint8_t untouched = 0xAA;
    EXPECT_EQ(hidal_init_report_buffer_for_id(handle, REPORT_TYPE_FEATURE, 4, &untouched, 0), HIDAL_FAILURE);
    EXPECT_EQ(untouched, 0xAA);
}

TEST(HidalParser, UsageListDifference)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> previous, current, breaks, makes;
    };
    const Case cases[] = {
        {"one released, one pressed", {0x20, 0x2F, 0}, {0x2F, 0x21, 0}, {0x20, 0xEE, 0xEE}, {0x21, 0xEE, 0xEE}},
        {"equal lists", {0x20, 0x2F, 0}, {0x2F, 0x20, 0}, {0xEE, 0xEE, 0xEE}, {0xEE, 0xEE, 0xEE}},
        {"empty slots are never listed", {0, 0, 0x24}, {0x21, 0, 0}, {0x24, 0xEE, 0xEE}, {0x21, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> breaks(3, 0xEE), makes(3, 0xEE);
        EXPECT_EQ(hidal_usage_list_difference(c.previous.data(), c.current.data(), breaks.data(), makes.data(), 3),
                  HIDAL_SUCCESS)
            << c.name;
        EXPECT_EQ(breaks, c.breaks) << c.name;
        EXPECT_EQ(makes, c.makes) << c.name;
    }
}

TEST(HidalParser, StatusToDMResult)
{
    struct Case {
        int status;
        DMResult result;
    };
    const Case cases[] = {
        {0, DM_RESULT_SUCCESS},          {1, DM_RESULT_FAIL},           {2, DM_RESULT_ILLEGAL_ARGUMENT},
        {3, DM_RESULT_ILLEGAL_ARGUMENT}, {4, DM_RESULT_ILLEGAL_ARGUMENT}, {5, DM_RESULT_BUFFER_TOO_SMALL},
        {6, DM_RESULT_NOT_FOUND},        {7, DM_RESULT_FAIL},           {13, DM_RESULT_FAIL},
        {14, DM_RESULT_NOT_FOUND},       {16, DM_RESULT_NOT_FOUND},     {17, DM_RESULT_NOT_SUPPORTED},
        {18, DM_RESULT_NOT_FOUND},       {19, DM_RESULT_NOT_FOUND},     {20, DM_RESULT_FAIL},
        {23, DM_RESULT_FAIL},            {24, DM_RESULT_ILLEGAL_ARGUMENT}, {25, DM_RESULT_FAIL},
        {-1, DM_RESULT_FAIL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hidStatusToDMResult(c.status), c.result) << c.status;
}
