// Device attributes and capability records on the emulated headsets: the family tests,
// the usage tests and the records behind them.
#include <gtest/gtest.h>

#include "emu/DescriptorBuilder.h"
#include "emu/HeadsetDescriptors.h"
#include "emu/Testbed.h"
#include "hid/Capabilities.h"
#include "OpenedDevice.h"

namespace {

using usagetest::OpenedDevice;

constexpr uint8_t kInput = 8;
constexpr uint8_t kOutput = 9;
constexpr uint8_t kFeature = 11;

// One application collection on `page` holding what `fill` adds.
template <typename Fill>
std::vector<uint8_t> collectionOn(uint16_t page, Fill fill)
{
    emu::DescriptorBuilder b;
    b.usagePage(page).usage(0x01).collection(emu::kApplication);
    fill(b);
    b.endCollection();
    return b.build();
}

TEST(DeviceAttributes, FamilyTests)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    struct Case {
        const char* name;
        std::vector<uint8_t> descriptor;
        bool hid1;
        bool hid2;
    };
    const Case cases[] = {
        {"HID-1.0 headset", emu::hid1HeadsetDescriptor(), true, false},
        {"HID-2.0 headset", emu::hid2HeadsetDescriptor(), false, true},
        // The parser serves the 0xFFA2 page of a device that has both.
        {"both vendor pages", emu::dualPageDescriptor(), false, true},
        {"no report IDs", emu::noReportIdDescriptor(), true, false},
        {"only feature button 0x08",
         collectionOn(0xFFA0, [](emu::DescriptorBuilder& b) { b.reportId(1).buttons(kFeature, {0x08}); }), true,
         false},
        {"0x8D as output value, not button",
         collectionOn(0xFFA0, [](emu::DescriptorBuilder& b) { b.reportId(1).value(kOutput, 0x8D, 8); }), false,
         false},
        {"0x8F as feature button",
         collectionOn(0xFFA2, [](emu::DescriptorBuilder& b) { b.reportId(1).buttons(kFeature, {0x8F}); }), false,
         true},
        {"0x8F as input value",
         collectionOn(0xFFA2, [](emu::DescriptorBuilder& b) { b.reportId(1).value(kInput, 0x8F, 8); }), false,
         true},
        {"only output button 0x98",
         collectionOn(0xFFA2, [](emu::DescriptorBuilder& b) { b.reportId(1).buttons(kOutput, {0x98}); }), false,
         true},
        {"0x98 as input button",
         collectionOn(0xFFA2, [](emu::DescriptorBuilder& b) { b.reportId(1).buttons(kInput, {0x98}); }), false,
         false},
    };
    for (const Case& c : cases) {
        OpenedDevice opened(c.descriptor);
        ASSERT_NE(opened.device, nullptr) << c.name;
        EXPECT_EQ(isHid1Device(opened.attributes.get()), c.hid1) << c.name;
        EXPECT_EQ(isHid2Device(opened.attributes.get()), c.hid2) << c.name;
    }
    EXPECT_FALSE(isHid1Device(nullptr));
    EXPECT_FALSE(isHid2Device(nullptr));
}

TEST(DeviceAttributes, UsageTestsFindEveryReportTypeAndKind)
{
    OpenedDevice opened(emu::hid1HeadsetDescriptor());
    ASSERT_NE(opened.device, nullptr);
    const KRVHID::DeviceAttributes& attributes = *opened.attributes;

    struct Case {
        uint16_t usage;
        ReportType type;
        bool button;
    };
    const Case cases[] = {
        {0x81, REPORT_TYPE_FEATURE, true}, {0xB5, REPORT_TYPE_FEATURE, false},
        {0x8D, REPORT_TYPE_OUTPUT, true},  {0x30, REPORT_TYPE_OUTPUT, false},
        {0x2F, REPORT_TYPE_INPUT, true},   {0xB0, REPORT_TYPE_INPUT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "usage 0x" << std::hex << c.usage << " type " << c.type);
        EXPECT_TRUE(attributes.HasUsage(0xFFA0, c.usage));
        EXPECT_TRUE(attributes.HasVendorUsage(c.usage));
        EXPECT_EQ(attributes.HasBtnUsage(c.usage, c.type), c.button);
        EXPECT_EQ(attributes.HasValUsage(c.usage, c.type), !c.button);
        EXPECT_FALSE(attributes.HasUsage(0xFFA2, c.usage));
        for (ReportType other : {REPORT_TYPE_INPUT, REPORT_TYPE_OUTPUT, REPORT_TYPE_FEATURE}) {
            if (other != c.type && c.usage != 0x30) {
                EXPECT_FALSE(attributes.HasBtnUsage(c.usage, other));
                EXPECT_FALSE(attributes.HasValUsage(c.usage, other));
            }
        }
    }
    EXPECT_FALSE(attributes.HasUsage(0xFFA0, 0x77));
    EXPECT_FALSE(attributes.HasBtnUsage(0x8D, static_cast<ReportType>(3)));
    EXPECT_EQ(attributes.GetCaps()->usagePage, 0xFFA0);
}

TEST(DeviceAttributes, VendorUsageFollowsTheDevicePage)
{
    OpenedDevice hid2(emu::hid2HeadsetDescriptor());
    ASSERT_NE(hid2.device, nullptr);
    EXPECT_TRUE(hid2.attributes->HasVendorUsage(0x90));      // tests (0xFFA2, 0x90)
    EXPECT_FALSE(hid2.attributes->HasBtnUsage(0x8F, REPORT_TYPE_INPUT));   // page 0xFFA0 only
    EXPECT_TRUE(hid2.attributes->HasPageBtnUsage(0xFFA2, 0x8F, REPORT_TYPE_INPUT));

    // A device that declares only the telephony page has no vendor usage at all.
    OpenedDevice telephony(collectionOn(0x000B, [](emu::DescriptorBuilder& b) {
        b.reportId(1).buttons(kInput, {0x20, 0x2F});
    }));
    ASSERT_NE(telephony.device, nullptr); {
        EXPECT_NE(telephony.attributes->GetCaps()->usagePage, 0xFFA0);
        EXPECT_NE(telephony.attributes->GetCaps()->usagePage, 0xFFA2);
        EXPECT_FALSE(telephony.attributes->HasVendorUsage(0x20));
    }
}

TEST(DeviceAttributes, ConstantFeatureUsages)
{
    OpenedDevice opened(collectionOn(0xFFA0, [](emu::DescriptorBuilder& b) {
        b.reportId(1).logicalMin(0).logicalMax(1).reportSize(1).reportCount(1);
        b.usage(0x31).feature(emu::kConstant | emu::kVariable);
        b.usage(0x32).feature(emu::kData | emu::kVariable);
        b.usage(0x33).input(emu::kConstant | emu::kVariable);
        b.reportCount(5).feature(emu::kConstant).reportCount(7).input(emu::kConstant);
        b.reportId(2).value(kFeature, 0x34, 8);
    }));
    ASSERT_NE(opened.device, nullptr);
    EXPECT_TRUE(opened.attributes->IsConstant(0x31));
    EXPECT_FALSE(opened.attributes->IsConstant(0x32));
    EXPECT_FALSE(opened.attributes->IsConstant(0x33));   // input only
    EXPECT_FALSE(opened.attributes->IsConstant(0x34));   // data value
    EXPECT_FALSE(opened.attributes->IsConstant(0x77));
}

TEST(DeviceAttributes, RangesAreFoundOnlyAsButtons)
{
    OpenedDevice opened(collectionOn(0xFFA0, [](emu::DescriptorBuilder& b) {
        b.reportId(1).logicalMin(0).logicalMax(1).reportSize(1).reportCount(4);
        b.usageMin(0x40).usageMax(0x43).input(emu::kVariable);
        b.reportCount(4).input(emu::kConstant);
        b.logicalMax(255).reportSize(8).reportCount(2).usageMin(0x50).usageMax(0x51).input(emu::kVariable);
    }));
    ASSERT_NE(opened.device, nullptr);
    const ICapabilities* input = opened.attributes->GetInputCapabilities();
    ASSERT_NE(input, nullptr);
    const HidButtonCaps* range = input->FindButtonCaps(0xFFA0, 0x40);
    ASSERT_NE(range, nullptr);
    EXPECT_TRUE(range->isRange);
    EXPECT_EQ(input->FindButtonCaps(0xFFA0, 0x41), nullptr);
    EXPECT_EQ(input->FindValueCaps(0xFFA0, 0x50), nullptr);
    EXPECT_EQ(input->GetValueCapsCount(), 1u);
    EXPECT_FALSE(opened.attributes->HasUsage(0xFFA0, 0x50));
}

TEST(DeviceAttributes, RecordListsMatchTheCaps)
{
    OpenedDevice opened(emu::hid2HeadsetDescriptor());
    ASSERT_NE(opened.device, nullptr);
    const HidCaps& caps = *opened.attributes->GetCaps();
    struct Case {
        ICapabilities* records;
        uint16_t buttons;
        uint16_t values;
    };
    const Case cases[] = {
        {opened.attributes->GetInputCapabilities(), caps.numberInputButtonCaps, caps.numberInputValueCaps},
        {opened.attributes->GetOutputCapabilities(), caps.numberOutputButtonCaps, caps.numberOutputValueCaps},
        {opened.attributes->GetFeatureCapabilities(), caps.numberFeatureButtonCaps, caps.numberFeatureValueCaps},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.records, nullptr);
        const HidButtonCaps* buttons = nullptr;
        const HidValueCaps* values = nullptr;
        uint32_t buttonCount = 99, valueCount = 99;
        EXPECT_EQ(c.records->GetButtonCaps(buttons, buttonCount), DM_RESULT_SUCCESS);
        EXPECT_EQ(c.records->GetValueCaps(values, valueCount), DM_RESULT_SUCCESS);
        EXPECT_EQ(buttonCount, c.buttons);
        EXPECT_EQ(valueCount, c.values);
        // An empty list hands out no pointer at all.
        EXPECT_EQ(buttons == nullptr, buttonCount == 0);
        EXPECT_EQ(values == nullptr, valueCount == 0);
    }
    // The HID-2.0 headset has no output or feature buttons.
    EXPECT_EQ(caps.numberOutputButtonCaps, 0);
    EXPECT_EQ(caps.numberFeatureButtonCaps, 0);
}

TEST(DeviceAttributes, WithoutADeviceEverythingIsEmpty)
{
    KRVHID::DeviceAttributes attributes(nullptr);
    EXPECT_EQ(attributes.GetCaps()->numberInputButtonCaps, 0);
    EXPECT_EQ(attributes.GetCaps()->usagePage, 0);
    EXPECT_FALSE(attributes.HasUsage(0xFFA0, 0x20));
    EXPECT_FALSE(attributes.HasVendorUsage(0x20));
    EXPECT_FALSE(attributes.IsConstant(0x20));
    EXPECT_FALSE(isHid1Device(&attributes));
    EXPECT_FALSE(isHid2Device(&attributes));

    ScopedDeviceUsage usage(attributes.CreateUsage(REPORT_TYPE_OUTPUT));
    ASSERT_NE(usage, nullptr);
    uint8_t id = 0x55;
    EXPECT_EQ(usage->GetReportId(0x8D, id), DM_RESULT_NOT_FOUND);
    EXPECT_EQ(id, 0x55);
    usage->AddUsage(0xFFA0, 0x8D);
    EXPECT_EQ(usage->SetButton(0xFFA0, 0x8D, true), DM_RESULT_FAIL);
    EXPECT_EQ(usage->WriteReport(), DM_RESULT_FAIL);
}

TEST(Capabilities, EmptyListsGiveNull)
{
    KRVHID::Capabilities* caps = new KRVHID::Capabilities();
    const HidButtonCaps someButton{};
    const HidValueCaps someValue{};
    const HidButtonCaps* buttons = &someButton;
    const HidValueCaps* values = &someValue;
    uint32_t count = 7;
    EXPECT_EQ(caps->GetButtonCaps(buttons, count), DM_RESULT_SUCCESS);
    EXPECT_EQ(buttons, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(caps->GetValueCaps(values, count), DM_RESULT_SUCCESS);
    EXPECT_EQ(values, nullptr);
    caps->Release();
}

} // namespace
