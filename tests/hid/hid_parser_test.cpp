// The report-descriptor parser on the headset fixtures and on small hand-made
// descriptors: item decoding, report lengths and capabilities, the page choice, the
// report-buffer operations with their bounds, malformed input and the dump texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "emu/DescriptorBuilder.h"
#include "emu/HeadsetDescriptors.h"
#include "hid/hid_parser.h"

using emu::DescriptorBuilder;

namespace {

constexpr uint8_t kIn = HID_MAIN_INPUT;
constexpr uint8_t kOut = HID_MAIN_OUTPUT;
constexpr uint8_t kFeat = HID_MAIN_FEATURE;

bool parseInto(hid_parser& parser, const std::vector<uint8_t>& d, uint16_t page = 0xFFA0)
{
    return parser.parse(d.data(), uint32_t(d.size()), page);
}

// A vendor collection on 0xFFA0 around whatever `body` writes.
std::vector<uint8_t> vendorCollection(void (*body)(DescriptorBuilder&))
{
    DescriptorBuilder b;
    b.usagePage(0xFFA0).usage(0x01).collection(emu::kApplication);
    body(b);
    b.endCollection();
    return b.build();
}

} // namespace

TEST(HidParser, ItemDataIsReadLittleEndianAndNeverSignExtended)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;   // written after the defaults, so they win
        uint16_t bitSize;
        int32_t logicalMin;
        int32_t logicalMax;
    };
    const Case cases[] = {
        {"report size 8", {0x75, 0x08}, 8, 0, 0},
        {"four-byte logical maximum", {0x27, 0xFF, 0xFF, 0x00, 0x00}, 4, 0, 65535},
        {"one-byte logical minimum 0xFF", {0x15, 0xFF}, 4, 255, 0},
        {"pop restores nothing", {0xA4, 0x75, 0x08, 0xB4}, 8, 0, 0},
        {"long item: header as data, its data as items", {0xFE, 0x02, 0x00, 0x75, 0x08}, 8, 0, 0},
    };
    for (const Case& c : cases) {
        DescriptorBuilder b;
        b.usagePage(0xFFA0).usage(0x01).collection().reportSize(4).reportCount(1);
        for (uint8_t byte : c.bytes)
            b.raw({byte});
        b.usage(0x40).input(emu::kVariable).endCollection();
        hid_parser parser;
        ASSERT_TRUE(parseInto(parser, b.build())) << c.name;
        std::vector<HidValueCaps> values;
        parser.getValueCaps(REPORT_TYPE_INPUT, values);
        ASSERT_EQ(values.size(), 1u) << c.name;
        EXPECT_EQ(values[0].bitSize, c.bitSize) << c.name;
        EXPECT_EQ(values[0].logicalMin, c.logicalMin) << c.name;
        EXPECT_EQ(values[0].logicalMax, c.logicalMax) << c.name;
    }
}

TEST(HidParser, ReportLengthsPerIdAndType)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> descriptor;
        uint8_t id;
        uint8_t tag;
        bool known;
        uint32_t length;
    };
    const Case cases[] = {
        {"hid1 buttons and value in", emu::hid1HeadsetDescriptor(), 1, kIn, true, 2},
        {"hid1 button out", emu::hid1HeadsetDescriptor(), 2, kOut, true, 1},
        {"hid1 pipe in", emu::hid1HeadsetDescriptor(), 3, kIn, true, 63},
        {"hid1 pipe out", emu::hid1HeadsetDescriptor(), 3, kOut, true, 63},
        {"hid1 feature", emu::hid1HeadsetDescriptor(), 4, kFeat, true, 4},
        {"hid1 input-only id has no output", emu::hid1HeadsetDescriptor(), 1, kOut, true, 0},
        {"hid1 unknown id", emu::hid1HeadsetDescriptor(), 9, kIn, false, 0},
        {"collection tag is no report", emu::hid1HeadsetDescriptor(), 1, HID_MAIN_COLLECTION, false, 0},
        {"hid2 packet in", emu::hid2HeadsetDescriptor(), emu::kHid2PacketReportId, kIn, true, 63},
        {"hid2 packet out", emu::hid2HeadsetDescriptor(), emu::kHid2PacketReportId, kOut, true, 63},
        {"hid2 feature", emu::hid2HeadsetDescriptor(), 2, kFeat, true, 3},
        {"no ids: input", emu::noReportIdDescriptor(), 0, kIn, true, 1},
        {"no ids: output", emu::noReportIdDescriptor(), 0, kOut, true, 2},
    };
    for (const Case& c : cases) {
        hid_parser parser;
        ASSERT_TRUE(parseInto(parser, c.descriptor)) << c.name;
        uint32_t length = 0xDEAD;
        EXPECT_EQ(parser.getReportLength(c.id, c.tag, length), c.known) << c.name;
        if (c.known) {
            EXPECT_EQ(length, c.length) << c.name;
        }
    }
}

TEST(HidParser, TopLevelCapsOfFixtures)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> descriptor;
        HidCaps caps;
    };
    // page, usage, in len, in buttons, in values, in caps, out ..., feature ...
    const Case cases[] = {
        {"hid1", emu::hid1HeadsetDescriptor(), {0xFFA0, 1, 64, 4, 2, 6, 64, 5, 1, 6, 5, 2, 2, 4}},
        {"hid2", emu::hid2HeadsetDescriptor(), {0xFFA2, 1, 64, 2, 1, 3, 64, 0, 1, 1, 4, 0, 2, 2}},
        {"dual page chooses 0xFFA2", emu::dualPageDescriptor(), {0xFFA2, 1, 64, 1, 1, 2, 64, 0, 1, 1, 1, 0, 0, 0}},
        {"no report ids", emu::noReportIdDescriptor(), {0xFFA0, 1, 2, 3, 0, 3, 3, 2, 1, 3, 2, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        hid_parser parser;
        ASSERT_TRUE(parseInto(parser, c.descriptor)) << c.name;
        HidCaps caps;
        ASSERT_TRUE(parser.getCaps(&caps));
        EXPECT_EQ(std::memcmp(&caps, &c.caps, sizeof(caps)), 0) << c.name;
        EXPECT_FALSE(parser.getCaps(nullptr));
    }
}

TEST(HidParser, ASecondParseStartsFromAnEmptyModel)
{
    hid_parser fresh, reused;
    ASSERT_TRUE(parseInto(fresh, emu::hid1HeadsetDescriptor()));
    ASSERT_TRUE(parseInto(reused, emu::hid2HeadsetDescriptor(), 0xFFA2));
    ASSERT_TRUE(parseInto(reused, emu::hid1HeadsetDescriptor()));
    HidCaps expected, got;
    ASSERT_TRUE(fresh.getCaps(&expected));
    ASSERT_TRUE(reused.getCaps(&got));
    EXPECT_EQ(std::memcmp(&expected, &got, sizeof(got)), 0);
    for (ReportType type : {REPORT_TYPE_INPUT, REPORT_TYPE_OUTPUT, REPORT_TYPE_FEATURE})
        EXPECT_EQ(reused.getUsageCount(type), fresh.getUsageCount(type)) << type;
    EXPECT_FALSE(reused.hasUsagePageFFA2());
}

TEST(HidParser, CapabilityRecordsCarryItemState)
{
    hid_parser parser;
    ASSERT_TRUE(parseInto(parser, emu::hid1HeadsetDescriptor()));

    std::vector<HidButtonCaps> buttons;
    ASSERT_TRUE(parser.getButtonCaps(REPORT_TYPE_OUTPUT, buttons));
    ASSERT_EQ(buttons.size(), 5u);
    const uint16_t outUsages[] = {0x8D, 0x9E, 0x17, 0x18, 0x09};
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].usage, outUsages[i]);
        EXPECT_EQ(buttons[i].dataIndex, i);
        EXPECT_EQ(buttons[i].reportId, 2);
        EXPECT_EQ(buttons[i].usagePage, 0xFFA0);
        EXPECT_EQ(buttons[i].linkUsagePage, 0xFFA0);
        EXPECT_EQ(buttons[i].linkUsage, 0x01);
        EXPECT_EQ(buttons[i].bitField, emu::kVariable);
        EXPECT_FALSE(buttons[i].isRange);
    }

    std::vector<HidValueCaps> values;
    ASSERT_TRUE(parser.getValueCaps(REPORT_TYPE_FEATURE, values));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1].words[0], 0xB5);   // usage
    EXPECT_EQ(values[1].words[3], 3);      // data index
    EXPECT_EQ(values[1].bitSize, 16);
    EXPECT_EQ(values[1].reportCount, 1);
    EXPECT_EQ(values[1].logicalMax, 65535);
    EXPECT_EQ(values[1].reportId, 4);

    // Any other report type lists nothing.
    buttons.push_back(buttons[0]);
    EXPECT_TRUE(parser.getButtonCaps(ReportType(3), buttons));
    EXPECT_TRUE(buttons.empty());
}

TEST(HidParser, PageChoice)
{
    DescriptorBuilder telephony;
    telephony.usagePage(0x0B).usage(0x05).collection().buttons(kIn, {0x20}).endCollection();
    DescriptorBuilder noCollection;
    noCollection.usagePage(0xFFA0).buttons(kIn, {0x20});

    struct Case {
        const char* name;
        std::vector<uint8_t> descriptor;
        uint16_t requested;
        bool ok;
        uint16_t chosen;
    };
    const Case cases[] = {
        {"0xFFA2 before 0xFFA0", emu::dualPageDescriptor(), 0xFFA0, true, 0xFFA2},
        {"0xFFA0 kept", emu::hid1HeadsetDescriptor(), 0xFFA0, true, 0xFFA0},
        {"first collection's page", telephony.build(), 0xFFA0, true, 0x0B},
        {"no collection at all", noCollection.build(), 0xFFA0, false, 0},
        {"other requested page present", emu::hid2HeadsetDescriptor(), 0xFFA2, true, 0xFFA2},
        {"other requested page missing", emu::hid1HeadsetDescriptor(), 0xFFA2, false, 0},
    };
    for (const Case& c : cases) {
        hid_parser parser;
        EXPECT_EQ(parseInto(parser, c.descriptor, c.requested), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(parser.chosenPage(), c.chosen) << c.name;
        }
    }

    // Only items inside collections of the chosen page get capabilities.
    hid_parser dual;
    ASSERT_TRUE(parseInto(dual, emu::dualPageDescriptor()));
    std::vector<HidButtonCaps> buttons;
    dual.getButtonCaps(REPORT_TYPE_INPUT, buttons);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].usage, 0x8F);
    EXPECT_EQ(buttons[0].usagePage, 0xFFA2);
}

TEST(HidParser, DataIndicesRunOnAcrossRangesAndItems)
{
    // Three single input usages, a range 1..8 written maximum first, one more usage;
    // an output usage in between keeps its own count.
    const auto d = vendorCollection([](DescriptorBuilder& b) {
        b.usages({0x20, 0x21, 0x22}).reportSize(1).reportCount(3).input(emu::kVariable);
        b.usage(0x8D).reportCount(1).output(emu::kVariable);
        b.usageMax(8).usageMin(1).reportCount(8).input(emu::kVariable);
        b.usage(0x2F).reportCount(1).input(emu::kVariable);
    });
    hid_parser parser;
    ASSERT_TRUE(parseInto(parser, d));
    std::vector<HidButtonCaps> in;
    parser.getButtonCaps(REPORT_TYPE_INPUT, in);
    ASSERT_EQ(in.size(), 5u);
    EXPECT_EQ(in[2].dataIndex, 2);
    EXPECT_TRUE(in[3].isRange);
    EXPECT_EQ(in[3].usage, 1);
    EXPECT_EQ(in[3].dataIndex, 3);
    EXPECT_EQ(in[4].usage, 0x2F);
    EXPECT_EQ(in[4].dataIndex, 11);
    EXPECT_EQ(parser.getUsageCount(REPORT_TYPE_INPUT), 4u);   // ranges are not single usages
    EXPECT_EQ(parser.getMaxUsageListLength(REPORT_TYPE_INPUT, 0xFFA0), 5u);
    std::vector<HidButtonCaps> out;
    parser.getButtonCaps(REPORT_TYPE_OUTPUT, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].dataIndex, 0);
}

TEST(HidParser, OpenRangeIsFiledUnderTheItemThatCompletesIt)
{
    const auto d = vendorCollection([](DescriptorBuilder& b) {
        b.usage(0x20).usageMin(0x30).reportSize(1).reportCount(1).input(emu::kVariable);
        b.usageMax(0x33).reportCount(4).input(emu::kVariable);
    });
    hid_parser parser;
    ASSERT_TRUE(parseInto(parser, d));
    const hid_usage* entry = nullptr;
    const hid_main_item* item = parser.findMainItem(kIn, 0xFFA0, 0x32, entry);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(entry->isRange);
    EXPECT_EQ(item->globals.reportCount, 4);   // the second input item
    EXPECT_NE(entry->mainItem, item);          // opened under the first
}

TEST(HidParser, FourByteUsageBoundsSetTheItemsPage)
{
    // The collection is on 0xFFA0; the range's four-byte bounds move the item to 0xFFA2.
    const auto d = vendorCollection([](DescriptorBuilder& b) {
        b.item(2, 1, 0xFFA20010, 4).item(2, 2, 0xFFA20012, 4).reportSize(1).reportCount(3).input(emu::kVariable);
    });
    hid_parser parser;
    ASSERT_TRUE(parseInto(parser, d));
    const hid_usage* entry = nullptr;
    EXPECT_EQ(parser.findMainItem(kIn, 0xFFA0, 0x11, entry), nullptr);
    EXPECT_NE(parser.findMainItem(kIn, 0xFFA2, 0x11, entry), nullptr);
    std::vector<HidButtonCaps> buttons;
    parser.getButtonCaps(REPORT_TYPE_INPUT, buttons);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].usagePage, 0xFFA2);
    EXPECT_EQ(buttons[0].linkUsagePage, 0xFFA0);
}

TEST(HidParser, UsageIdsKeepTheirLowByte)
{
    const auto d = vendorCollection([](DescriptorBuilder& b) { b.value(kIn, 0x0120, 8); });
    hid_parser parser;
    ASSERT_TRUE(parseInto(parser, d));
    const hid_usage* entry = nullptr;
    EXPECT_EQ(parser.findMainItem(kIn, 0xFFA0, 0x120, entry), nullptr);
    EXPECT_NE(parser.findMainItem(kIn, 0xFFA0, 0x20, entry), nullptr);
}

TEST(HidParser, OnlyTwoCollectionLevelsAreTracked)
{
    DescriptorBuilder b;
    b.usagePage(0xFFA0).usage(0x01).collection();
    b.usage(0x02).collection().usage(0x03).collection();
    b.value(kIn, 0x40, 8);
    b.endCollection().endCollection();
    b.value(kIn, 0x41, 8);   // after the second level closes: no collection
    b.endCollection();
    hid_parser parser;
    ASSERT_TRUE(parseInto(parser, b.build()));
    std::vector<HidValueCaps> values;
    parser.getValueCaps(REPORT_TYPE_INPUT, values);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].words[0], 0x40);
    EXPECT_EQ(values[0].linkUsage, 0x03);
}

TEST(HidParser, MalformedDescriptorsFailOrParseSafely)
{
    const auto head = [] {
        DescriptorBuilder b;
        b.usagePage(0xFFA0).usage(0x01).collection();
        return b;
    };
    auto withBody = [&](std::initializer_list<uint8_t> raw) {
        DescriptorBuilder b = head();
        b.raw(raw);
        return b.build();
    };
    auto closed = [&](void (*body)(DescriptorBuilder&)) {
        DescriptorBuilder b = head();
        body(b);
        b.endCollection();
        return b.build();
    };
    std::vector<uint8_t> oversized = closed([](DescriptorBuilder& b) { b.value(kIn, 0x40, 8); });
    oversized.resize(hid_limits::kMaxDescriptorLength + 1, 0x00);   // padding of empty Input items
    std::vector<uint8_t> atLimit = closed([](DescriptorBuilder& b) { b.value(kIn, 0x40, 8); });
    atLimit.resize(hid_limits::kMaxDescriptorLength, 0x00);
    DescriptorBuilder deep = head();
    for (int i = 0; i < 500; ++i)
        deep.collection();
    deep.value(kIn, 0x40, 8);
    for (int i = 0; i < 500; ++i)
        deep.endCollection();
    DescriptorBuilder manyIndices = head();
    manyIndices.reportSize(1).reportCount(1);
    for (int i = 0; i < 300; ++i)   // 256 data indices each: past the 16-bit index space
        manyIndices.usageMin(0).usageMax(255).input(emu::kVariable);

    struct Case {
        const char* name;
        std::vector<uint8_t> descriptor;
        bool ok;
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"truncated one-byte item", withBody({0x75}), false},
        {"truncated four-byte item", withBody({0x27, 0xFF, 0xFF}), false},
        {"global tag 12", withBody({0xC4, 0x00, 0xC0}), false},
        {"local tag 6", withBody({0x68, 0x00, 0xC0}), false},
        {"push and pop change nothing", withBody({0xA4, 0xB4, 0xC0}), true},
        {"long item reads as further items", withBody({0xFE, 0x02, 0x00, 0x75, 0x08, 0xC0}), true},
        {"report size 256", closed([](DescriptorBuilder& b) { b.value(kIn, 0x40, 256); }), true},
        {"report size 257", closed([](DescriptorBuilder& b) { b.value(kIn, 0x40, 257); }), false},
        {"report size 2^32-1", withBody({0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0xC0}), false},
        {"report count past 16 bits", withBody({0x97, 0x01, 0x00, 0x01, 0x00, 0xC0}), false},
        {"report of 4096 bytes",
         closed([](DescriptorBuilder& b) { b.usage(0x30).reportSize(8).reportCount(4096).input(2); }), true},
        {"report of 4097 bytes",
         closed([](DescriptorBuilder& b) { b.usage(0x30).reportSize(8).reportCount(4097).input(2); }), false},
        {"report over 4096 bytes in pieces",
         closed([](DescriptorBuilder& b) {
             b.usage(0x30).reportSize(256).reportCount(100).input(2).usage(0x31).input(2);
         }),
         false},
        {"descriptor of 4096 bytes", atLimit, true},
        {"descriptor of 4097 bytes", oversized, false},
        {"collections nested 500 deep", deep.build(), true},
        {"data indices past 16 bits", manyIndices.build(), false},
    };
    for (const Case& c : cases) {
        hid_parser parser;
        EXPECT_EQ(parseInto(parser, c.descriptor), c.ok) << c.name;
    }
}

TEST(HidParser, NoReportIdsStillCountTheIdByte)
{
    // 8 input bits and 16 output bits in the vendor collection.
    const auto d = vendorCollection([](DescriptorBuilder& b) {
        b.value(kIn, 0x40, 8);
        b.value(kOut, 0x41, 16);
    });
    hid_parser parser;
    ASSERT_TRUE(parseInto(parser, d));
    HidCaps caps;
    parser.getCaps(&caps);
    EXPECT_EQ(caps.inputReportByteLength, 2);
    EXPECT_EQ(caps.outputReportByteLength, 3);
}

TEST(HidParser, AUsagePastTheReportCountHasNoField)
{
    // Two usages for one 8-bit field: the second has no field of its own, and the bits
    // after the first are the next item's.
    const auto d = vendorCollection([](DescriptorBuilder& b) {
        b.usages({0x50, 0x51}).logicalMin(0).logicalMax(255).reportSize(8).reportCount(1).input(emu::kVariable);
        b.value(kIn, 0x52, 8);
    });
    hid_parser parser;
    ASSERT_TRUE(parseInto(parser, d));
    uint8_t report[3] = {0x00, 0x11, 0x22};
    uint32_t value = 0;
    ASSERT_TRUE(parser.getUsageValue(REPORT_TYPE_INPUT, 0xFFA0, 0x50, value, report, sizeof(report)));
    EXPECT_EQ(value, 0x11u);
    ASSERT_TRUE(parser.getUsageValue(REPORT_TYPE_INPUT, 0xFFA0, 0x52, value, report, sizeof(report)));
    EXPECT_EQ(value, 0x22u);
    value = 7;
    EXPECT_FALSE(parser.getUsageValue(REPORT_TYPE_INPUT, 0xFFA0, 0x51, value, report, sizeof(report)));
    EXPECT_EQ(value, 7u);
    EXPECT_FALSE(parser.setUsageValue(REPORT_TYPE_INPUT, 0xFFA0, 0x51, 0x99, report, sizeof(report)));
    EXPECT_EQ(report[2], 0x22);
}

TEST(HidParser, ValueFieldsAreLsbFirstAfterTheIdByte)
{
    // A 12-bit field at data-bit offset 4 of report 5.
    const auto d = vendorCollection([](DescriptorBuilder& b) {
        b.reportId(5).reportSize(4).reportCount(1).input(emu::kConstant);
        b.value(kIn, 0x50, 12);
    });
    hid_parser parser;
    ASSERT_TRUE(parseInto(parser, d));
    uint8_t report[3] = {0, 0, 0};
    ASSERT_TRUE(parser.setUsageValue(REPORT_TYPE_INPUT, 0xFFA0, 0x50, 0xABC, report, sizeof(report)));
    EXPECT_EQ(report[0], 0x05);
    EXPECT_EQ(report[1], 0xC0);
    EXPECT_EQ(report[2], 0xAB);
    uint32_t value = 0;
    ASSERT_TRUE(parser.getUsageValue(REPORT_TYPE_INPUT, 0xFFA0, 0x50, value, report, sizeof(report)));
    EXPECT_EQ(value, 0xABCu);
    // A non-zero byte 0 stays as the caller set it.
    report[0] = 9;
    ASSERT_TRUE(parser.setUsageValue(REPORT_TYPE_INPUT, 0xFFA0, 0x50, 1, report, sizeof(report)));
    EXPECT_EQ(report[0], 9);
    // Wider than 32 bits: the low 32 land, the rest read and write as 0.
    hid_parser wide;
    ASSERT_TRUE(parseInto(wide, vendorCollection([](DescriptorBuilder& b) { b.value(kFeat, 0x60, 40); })));
    uint8_t longReport[6];
    std::memset(longReport, 0xFF, sizeof(longReport));
    ASSERT_TRUE(wide.setUsageValue(REPORT_TYPE_FEATURE, 0xFFA0, 0x60, 0x12345678, longReport, 6));
    const uint8_t expected[6] = {0xFF, 0x78, 0x56, 0x34, 0x12, 0x00};
    EXPECT_EQ(std::memcmp(longReport, expected, 6), 0);
}

TEST(HidParser, ButtonListsOfAnInputReport)
{
    hid_parser parser;
    ASSERT_TRUE(parseInto(parser, emu::hid1HeadsetDescriptor()));
    // Report 1: hook switch, redial and mute set (bits 0, 2, 3).
    const uint8_t report[3] = {1, 0x0D, 0x7F};
    uint16_t list[4] = {};
    uint32_t count = 4;
    ASSERT_TRUE(parser.getUsages(REPORT_TYPE_INPUT, 0xFFA0, list, count, report, 3));
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(list[0], 0x20);
    EXPECT_EQ(list[1], 0x24);
    EXPECT_EQ(list[2], 0x2F);

    // Capacity 2: the first two in descriptor order.
    uint16_t small[2] = {};
    count = 2;
    ASSERT_TRUE(parser.getUsages(REPORT_TYPE_INPUT, 0xFFA0, small, count, report, 3));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(small[1], 0x24);

    // Byte 0 = 3: the buttons of report 1 are not looked at.
    const uint8_t other[3] = {3, 0x0D, 0x7F};
    count = 4;
    ASSERT_TRUE(parser.getUsages(REPORT_TYPE_INPUT, 0xFFA0, list, count, other, 3));
    EXPECT_EQ(count, 0u);

    // Another collection page: none of them.
    count = 4;
    ASSERT_TRUE(parser.getUsages(REPORT_TYPE_INPUT, 0xFFA2, list, count, report, 3));
    EXPECT_EQ(count, 0u);
}

TEST(HidParser, ButtonWritesOfAnOutputReport)
{
    hid_parser parser;
    ASSERT_TRUE(parseInto(parser, emu::hid1HeadsetDescriptor()));
    uint8_t report[2] = {0, 0};
    const uint16_t on[] = {0x8D, 0x18, 0x77};   // 0x77 is unknown: skipped
    ASSERT_TRUE(parser.setUsages(REPORT_TYPE_OUTPUT, 0xFFA0, on, 3, report, 2));
    EXPECT_EQ(report[0], 2);
    EXPECT_EQ(report[1], 0x09);
    const uint16_t off[] = {0x8D};
    ASSERT_TRUE(parser.unsetUsages(REPORT_TYPE_OUTPUT, 0xFFA0, off, 1, report, 2));
    EXPECT_EQ(report[1], 0x08);
    ASSERT_TRUE(parser.setButton(REPORT_TYPE_OUTPUT, 4, true, report, 2));   // 0x09
    EXPECT_EQ(report[1], 0x18);
    EXPECT_FALSE(parser.setButton(REPORT_TYPE_OUTPUT, 9, true, report, 2));
}

TEST(HidParser, RangesAddressTheirFirstField)
{
    const auto d = vendorCollection([](DescriptorBuilder& b) {
        b.reportId(1).usageMin(1).usageMax(8).reportSize(1).reportCount(8).output(emu::kVariable);
    });
    hid_parser parser;
    ASSERT_TRUE(parseInto(parser, d));
    uint8_t report[2] = {0, 0};
    ASSERT_TRUE(parser.setButton(REPORT_TYPE_OUTPUT, 5, true, report, 2));
    EXPECT_EQ(report[0], 1);
    EXPECT_EQ(report[1], 0x01);
    uint32_t value = 0;
    EXPECT_FALSE(parser.getUsageValue(REPORT_TYPE_OUTPUT, 0xFFA0, 3, value, report, 2));
    EXPECT_FALSE(parser.setUsageValue(REPORT_TYPE_OUTPUT, 0xFFA0, 3, 1, report, 2));
}

TEST(HidParser, ValuesByDataIndexAndByteArrays)
{
    hid_parser parser;
    ASSERT_TRUE(parseInto(parser, emu::hid1HeadsetDescriptor()));
    const uint8_t report1[3] = {1, 0x00, 0x5A};
    uint32_t value = 0;
    ASSERT_TRUE(parser.getReportValue(REPORT_TYPE_INPUT, 4, value, report1, 3));   // 0xB0
    EXPECT_EQ(value, 0x5Au);
    uint32_t size = 0;
    ASSERT_TRUE(parser.getUsageValueSize(size, REPORT_TYPE_INPUT, 0xFFA0, 0x30));
    EXPECT_EQ(size, 63u);
    EXPECT_FALSE(parser.getUsageValueSize(size, REPORT_TYPE_INPUT, 0xFFA0, 0x8D));

    std::vector<uint8_t> pipe(64);
    pipe[0] = 3;
    for (size_t i = 1; i < pipe.size(); ++i)
        pipe[i] = uint8_t(i);
    std::vector<uint8_t> out(63);
    ASSERT_TRUE(parser.getUsageValueArray(REPORT_TYPE_INPUT, 0xFFA0, 0x30, out.data(), 63, pipe.data(), 64));
    EXPECT_EQ(out.front(), 1);
    EXPECT_EQ(out.back(), 63);

    // Fields narrower than a byte: output byte i takes only the field's bits from data
    // bit 8 x i on, so each byte keeps its low nibble here.
    hid_parser nibbles;
    ASSERT_TRUE(parseInto(nibbles, vendorCollection([](DescriptorBuilder& b) {
        b.usage(0x70).reportSize(4).reportCount(4).feature(emu::kVariable);
    })));
    const uint8_t report[3] = {0, 0xA5, 0x3C};
    uint8_t bytes[2] = {0xEE, 0xEE};
    ASSERT_TRUE(nibbles.getUsageValueArray(REPORT_TYPE_FEATURE, 0xFFA0, 0x70, bytes, 2, report, 3));
    EXPECT_EQ(bytes[0], 0x05);
    EXPECT_EQ(bytes[1], 0x0C);
}

TEST(HidParser, BufferOperationsRefuseFieldsBeyondTheBuffer)
{
    hid_parser parser;
    ASSERT_TRUE(parseInto(parser, emu::hid1HeadsetDescriptor()));
    // Every buffer is one byte short of its report; a guard byte follows it.
    struct Case {
        const char* name;
        uint32_t length;   // what the caller says the buffer holds
        bool (*op)(const hid_parser&, uint8_t*, uint32_t);
    };
    const Case cases[] = {
        {"get value 0xB5 of feature 4", 4,
         [](const hid_parser& p, uint8_t* r, uint32_t n) {
             uint32_t v = 0;
             return p.getUsageValue(REPORT_TYPE_FEATURE, 0xFFA0, 0xB5, v, r, n);
         }},
        {"set value 0xB5 of feature 4", 4,
         [](const hid_parser& p, uint8_t* r, uint32_t n) {
             return p.setUsageValue(REPORT_TYPE_FEATURE, 0xFFA0, 0xB5, 0xFFFF, r, n);
         }},
        {"value by data index", 4,
         [](const hid_parser& p, uint8_t* r, uint32_t n) {
             uint32_t v = 0;
             return p.getReportValue(REPORT_TYPE_FEATURE, 3, v, r, n);
         }},
        {"set button with empty buffer", 0,
         [](const hid_parser& p, uint8_t* r, uint32_t n) { return p.setButton(REPORT_TYPE_OUTPUT, 0, true, r, n); }},
        {"set usages with only the id byte", 1,
         [](const hid_parser& p, uint8_t* r, uint32_t n) {
             const uint16_t u[] = {0x8D, 0x17};
             return p.setUsages(REPORT_TYPE_OUTPUT, 0xFFA0, u, 2, r, n);
         }},
        {"list buttons of a short input report", 1,
         [](const hid_parser& p, uint8_t* r, uint32_t n) {
             uint16_t list[4];
             uint32_t count = 4;
             return p.getUsages(REPORT_TYPE_INPUT, 0xFFA0, list, count, r, n);
         }},
        {"pipe bytes from a 63-byte buffer", 63,
         [](const hid_parser& p, uint8_t* r, uint32_t n) {
             uint8_t out[63];
             return p.getUsageValueArray(REPORT_TYPE_OUTPUT, 0xFFA0, 0x30, out, 63, r, n);
         }},
        {"more pipe bytes than the field holds", 200,
         [](const hid_parser& p, uint8_t* r, uint32_t n) {
             uint8_t out[64];
             return p.getUsageValueArray(REPORT_TYPE_OUTPUT, 0xFFA0, 0x30, out, 64, r, n);
         }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> buffer(256, 0xEE);
        buffer[0] = 0;
        const std::vector<uint8_t> before = buffer;
        EXPECT_FALSE(c.op(parser, buffer.data(), c.length)) << c.name;
        EXPECT_EQ(buffer, before) << c.name;
    }
}

TEST(HidParser, ReportIdLookupsAndClassification)
{
    hid_parser parser;
    ASSERT_TRUE(parseInto(parser, emu::hid1HeadsetDescriptor()));
    uint8_t id = 0;
    ASSERT_TRUE(parser.getReportIdOfUsage(0xFFA0, 0x9C, id));
    EXPECT_EQ(id, 4);
    int offset = -1;
    uint32_t size = 0;
    ASSERT_TRUE(parser.getBitOffsetAndSize(4, 0xFFA0, 0xB5, kFeat, offset, size));
    EXPECT_EQ(offset, 16);
    EXPECT_EQ(size, 16u);
    uint8_t tag = 0;
    ASSERT_TRUE(parser.getMainTagOfUsage(2, 0xFFA0, 0x8D, tag));
    EXPECT_EQ(tag, kOut);
    uint16_t page = 0;
    ASSERT_TRUE(parser.getUsagePageOfReport(3, page));
    EXPECT_EQ(page, 0xFFA0);
    EXPECT_FALSE(parser.hasUsagePageFFA2());

    // bits: Data/Constant 0x01, Variable 0x02, Relative 0x04, No Preferred 0x20
    EXPECT_TRUE(hid_parser::isOneShotControl(0x06, 0, 1));
    EXPECT_TRUE(hid_parser::isMomentaryControl(0x02, 0, 1));
    EXPECT_FALSE(hid_parser::isMomentaryControl(0x03, 0, 1));
    EXPECT_TRUE(hid_parser::isOnOffControl(0x22, 0, 1));
    EXPECT_TRUE(hid_parser::isOnOffControl(0x26, 0xFFFF, 1));
    EXPECT_FALSE(hid_parser::isOnOffControl(0x02, 0, 1));
}

TEST(HidParser, DumpTexts)
{
    DescriptorBuilder b;
    b.usagePage(0xFFA0).collection(emu::kApplication).reportSize(1).input(emu::kVariable).endCollection();
    hid_parser parser;
    ASSERT_TRUE(parseInto(parser, b.build()));
    testing::internal::CaptureStdout();
    parser.dumpItems();
    const std::string text = testing::internal::GetCapturedStdout();
    const std::string expected =
        "ALL ITEMS -------------------------------------------------\n"
        "Item: \ttype:Global \tUSAGE_PAGE:tag:0x00 \tsize:2 \tdata: [ 0xa0 0xff ] \n\tUsage Page: 0xffa0 (Korvane)\n\n"
        "Item: \ttype:Main \tCOLLECTION:tag:0x0a \tsize:1 \tdata: [ 0x01 ] \n\tCollection: Application (mouse, "
        "keyboard)\n\n"
        "Item: \ttype:Global \tREPORT_SIZE:tag:0x07 \tsize:1 \tdata: [ 0x01 ] \n\tReport Size: 1\n\n"
        "Item: \ttype:Main \tINPUT:tag:0x08 \tsize:1 \tdata: [ 0x02 ] \n\tInput: Data, Variable, Absolute, "
        "No_Wrap, Linear, Preferred_State, No_Null_Position, Bitfield\n\n"
        "Item: \ttype:Main \tEND_COLLECTION:tag:0x0c \tsize:0 \tdata: none\n\tEnd Collection\n\n"
        "\n";
    EXPECT_EQ(text, expected);

    EXPECT_STREQ(hid_parser::itemName(HID_ITEM_LOCAL, 10), "DELIMINATOR");
    EXPECT_STREQ(hid_parser::itemName(HID_ITEM_LOCAL, 6), "UNKOWN");
    EXPECT_STREQ(hid_parser::itemName(HID_ITEM_RESERVED, 15), "UNKOWN");
}

TEST(HidParser, MainItemDumpTexts)
{
    DescriptorBuilder b;
    b.usagePage(0xFFA0).usage(0x01).collection(emu::kApplication);
    b.reportId(2).reportSize(8).reportCount(2).logicalMin(-1).logicalMax(100);
    b.usage(0x40).usageMin(0x10).usageMax(0x12).item(2, 3, 5).item(2, 7, 6).input(emu::kVariable);
    b.endCollection();
    hid_parser parser;
    ASSERT_TRUE(parseInto(parser, b.build()));
    const std::string rule = "\n\t-------------------------------------------------------------\n";
    struct Case {
        const char* name;
        uint8_t tag;
        uint16_t usage;
        std::string expected;
    };
    const Case cases[] = {
        {"collection", HID_MAIN_COLLECTION, 0x01, rule + "\tCOLLECTION\tusage_page: 0xffa0\n\tusages:  0x01 "},
        {"input item with a usage and a range", kIn, 0x40,
         rule
             + "Item: \ttype:Main \tINPUT:tag:0x08 \tsize:1 \tdata: [ 0x02 ] \n\tInput: Data, Variable, Absolute, "
               "No_Wrap, Linear, Preferred_State, No_Null_Position, Bitfield\n\n"
               "\treport_id: 2\n\tbuffer_size: 16 bits\n"
               "\tcollection usage_page: 0xffa0\n\tcollection usages:"
               "\tusage_page: 0xffa0\n\tusages:  0x40 \tusage_min:  0x10\n\tusage_max:  0x12\n"
               "\tlogical_min: 255\n\tlogical_max: 100\n\tphysical_min: 0\n\tphysical_max: 0\n"
               "\tunit_exponent: 0\n\tunit: 0\n\treport_size: 8\n\treport_count: 2\n"
               "\tdesignator_index: 5\n\tdesignator_min: 6\n\tdesignator_max: 5\n"
               "\tstring_index: 6\n\tstring_min: 0\n\tstring_max: 0\n"},
    };
    for (const Case& c : cases) {
        const hid_usage* entry = nullptr;
        const hid_main_item* item = parser.findMainItem(c.tag, 0xFFA0, c.usage, entry);
        ASSERT_NE(item, nullptr) << c.name;
        testing::internal::CaptureStdout();
        parser.dumpMainItem(item);
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected) << c.name;
    }
}
