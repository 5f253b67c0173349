// Usage objects on the emulated headsets: usages written into reports that reach the
// device byte-exact, reports read back, button lists across input reports, and the
// refusals that keep every buffer operation inside its buffer.
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "emu/DescriptorBuilder.h"
#include "emu/HeadsetDescriptors.h"
#include "emu/Testbed.h"
#include "hid/DeviceUsage.h"
#include "OpenedDevice.h"

namespace {

using namespace std::chrono_literals;
using usagetest::OpenedDevice;
using Report = std::vector<uint8_t>;

constexpr uint16_t kPage = 0xFFA0;
constexpr uint8_t kOutput = 9;

ScopedDeviceUsage usageOf(OpenedDevice& opened, ReportType type)
{
    return ScopedDeviceUsage(opened.attributes->CreateUsage(type));
}

// The output reports the device received, once `n` have arrived (a bounded poll);
// nothing when they never came.
std::vector<Report> received(OpenedDevice& opened, size_t n)
{
    if (!opened.emulated.waitForOutputReports(n, 2s))
        return {};
    return opened.emulated.outputReports();
}

TEST(DeviceUsage, ButtonsArriveByteExact)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    // HID-1.0 output report 2: buttons 0x8D, 0x9E, 0x17, 0x18, 0x09 in bits 0-4.
    struct Case {
        const char* name;
        void (*build)(IDeviceUsage&);
        Report expected;
    };
    const Case cases[] = {
        {"set, set, clear on a listed usage",
         [](IDeviceUsage& u) {
             u.AddUsage(kPage, 0x8D);
             EXPECT_EQ(u.SetButton(kPage, 0x8D, true), DM_RESULT_SUCCESS);
             EXPECT_EQ(u.SetButton(kPage, 0x17, true), DM_RESULT_SUCCESS);
             EXPECT_EQ(u.ClearButton(kPage, 0x8D), DM_RESULT_SUCCESS);
         },
         {0x02, 0x04}},
        {"empty list: the parser supplies the report ID",
         [](IDeviceUsage& u) { EXPECT_EQ(u.SetButton(kPage, 0x18, true), DM_RESULT_SUCCESS); }, {0x02, 0x08}},
        {"buttons of a named report",
         [](IDeviceUsage& u) {
             EXPECT_EQ(u.SetButtonInReport(2, kPage, 0x8D, true), DM_RESULT_SUCCESS);
             EXPECT_EQ(u.SetButtonInReport(2, kPage, 0x09, true), DM_RESULT_SUCCESS);
         },
         {0x02, 0x11}},
        {"listed flags applied at once",
         [](IDeviceUsage& u) {
             u.AddUsage(kPage, 0x9E, 1);
             u.AddUsage(kPage, 0x18, 1);
             u.AddUsage(kPage, 0x09, 0);
             EXPECT_EQ(u.ApplyUsages(), DM_RESULT_SUCCESS);
         },
         {0x02, 0x0A}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedDevice opened(emu::hid1HeadsetDescriptor());
        ASSERT_NE(opened.device, nullptr);
        ScopedDeviceUsage usage = usageOf(opened, REPORT_TYPE_OUTPUT);
        ASSERT_NE(usage, nullptr);
        c.build(*usage);
        EXPECT_EQ(usage->WriteReport(), DM_RESULT_SUCCESS);
        EXPECT_EQ(received(opened, 1), std::vector<Report>{c.expected});
    }
}

TEST(DeviceUsage, OwnBufferKeepsTheReportIdAcrossChanges)
{
    OpenedDevice opened(emu::hid1HeadsetDescriptor());
    ASSERT_NE(opened.device, nullptr);
    ScopedDeviceUsage usage = usageOf(opened, REPORT_TYPE_OUTPUT);
    usage->AddUsage(kPage, 0x17);
    ASSERT_EQ(usage->SetButton(kPage, 0x17, true), DM_RESULT_SUCCESS);
    ASSERT_EQ(usage->ClearButton(kPage, 0x17), DM_RESULT_SUCCESS);

    uint8_t* buffer = nullptr;
    int length = 0;
    ASSERT_EQ(usage->GetReportBuffer(buffer, length), DM_RESULT_SUCCESS);
    ASSERT_EQ(length, opened.attributes->GetCaps()->outputReportByteLength);
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(Report(buffer + 1, buffer + length), Report(length - 1, 0));
}

TEST(DeviceUsage, UnnumberedInputReadsAsReportZero)
{
    // No report IDs: a read returns the bare data byte (0x20 and 0x2F pressed), which
    // lands behind a report number 0 in the own buffer and in a caller's.
    OpenedDevice opened(emu::noReportIdDescriptor());
    ASSERT_NE(opened.device, nullptr);
    ScopedDeviceUsage usage = usageOf(opened, REPORT_TYPE_INPUT);
    ASSERT_TRUE(opened.emulated.pushInput({0x05}));
    ASSERT_EQ(usage->ReadInputReport(), DM_RESULT_SUCCESS);
    std::vector<uint16_t> pressed(4, 0);
    uint32_t count = 4;
    ASSERT_EQ(usage->GetUsages(kPage, pressed.data(), count), DM_RESULT_SUCCESS);
    pressed.resize(count);
    EXPECT_EQ(pressed, (std::vector<uint16_t>{0x20, 0x2F}));

    ASSERT_TRUE(opened.emulated.pushInput({0x02}));
    uint8_t report[2] = {0xEE, 0xEE};
    ASSERT_EQ(usage->ReadInputReport(report, 2), DM_RESULT_SUCCESS);
    EXPECT_EQ(Report(report, report + 2), (Report{0x00, 0x02}));
}

TEST(DeviceUsage, ValueArrivesByteExact)
{
    // No report IDs: output byte 1 holds buttons 0x8D and 0x17, byte 2 the value 0x9C;
    // the ID byte 0 does not go out.
    OpenedDevice opened(emu::noReportIdDescriptor());
    ASSERT_NE(opened.device, nullptr);
    ScopedDeviceUsage usage = usageOf(opened, REPORT_TYPE_OUTPUT);
    usage->AddUsage(kPage, 0x9C);
    EXPECT_EQ(usage->SetUsageValue(kPage, 0x9C, 0xA5), DM_RESULT_SUCCESS);
    EXPECT_EQ(usage->SetButton(kPage, 0x17, true), DM_RESULT_SUCCESS);
    EXPECT_EQ(usage->GetUsageValue(), 0xA5u);
    EXPECT_EQ(usage->WriteReport(), DM_RESULT_SUCCESS);
    EXPECT_EQ(received(opened, 1), (std::vector<Report>{{0x02, 0xA5}}));
}

TEST(DeviceUsage, FeatureValuesReadBackAfterASet)
{
    // HID-1.0 feature report 4: buttons 0x81, 0x82; 0x9C in byte 2; 0xB5 in bytes 3-4.
    OpenedDevice opened(emu::hid1HeadsetDescriptor());
    ASSERT_NE(opened.device, nullptr);
    {
        ScopedDeviceUsage writer = usageOf(opened, REPORT_TYPE_FEATURE);
        writer->AddUsage(kPage, 0xB5);
        EXPECT_EQ(writer->SetUsageValue(kPage, 0xB5, 0x1234), DM_RESULT_SUCCESS);
        EXPECT_EQ(writer->SetUsageValue(kPage, 0x9C, 0x42), DM_RESULT_SUCCESS);
        EXPECT_EQ(writer->SetButton(kPage, 0x82, true), DM_RESULT_SUCCESS);
        EXPECT_EQ(writer->WriteReport(), DM_RESULT_SUCCESS);
    }
    EXPECT_EQ(opened.emulated.featureReport(4), (Report{0x04, 0x02, 0x42, 0x34, 0x12}));

    ScopedDeviceUsage reader = usageOf(opened, REPORT_TYPE_FEATURE);
    reader->AddUsage(kPage, 0xB5);
    reader->AddUsage(kPage, 0x81, 1);
    reader->AddUsage(kPage, 0x82, 0);
    ASSERT_EQ(reader->ReadFeatureReport(), DM_RESULT_SUCCESS);
    EXPECT_EQ(reader->GetUsageValue(), 0x1234u);
    uint32_t value = 0;
    EXPECT_EQ(reader->GetUsageValue(kPage, 0x9C, value), DM_RESULT_SUCCESS);
    EXPECT_EQ(value, 0x42u);
    EXPECT_EQ(reader->GetUsageValueSize(), 2u);
    uint8_t bytes[2] = {};
    EXPECT_EQ(reader->GetUsageValueArray(bytes, 2), DM_RESULT_SUCCESS);
    EXPECT_EQ(Report(bytes, bytes + 2), (Report{0x34, 0x12}));

    ASSERT_EQ(reader->UpdateUsageStates(), DM_RESULT_SUCCESS);
    EXPECT_EQ(reader->FindUsage(0xB5)->value, 0u);
    EXPECT_EQ(reader->FindUsage(0x81)->value, 0u);
    EXPECT_EQ(reader->FindUsage(0x82)->value, 1u);
}

TEST(DeviceUsage, MakeAndBreakListsAcrossTwoInputReports)
{
    // HID-1.0 input report 1: buttons 0x20, 0x21, 0x24, 0x2F in bits 0-3; 0xB0 in byte 2.
    OpenedDevice opened(emu::hid1HeadsetDescriptor());
    ASSERT_NE(opened.device, nullptr);
    ScopedDeviceUsage usage = usageOf(opened, REPORT_TYPE_INPUT);
    usage->AddUsage(kPage, 0x20);
    usage->AddUsage(kPage, 0x2F);
    const uint32_t n = usage->GetMaxUsageListLength(kPage);
    ASSERT_EQ(n, 4u);

    std::vector<uint16_t> previous(n, 0), current(n, 0);
    ASSERT_TRUE(opened.emulated.pushInput({0x01, 0x03, 0x00}));       // 0x20, 0x21
    ASSERT_EQ(usage->ReadInputReport(), DM_RESULT_SUCCESS);
    uint32_t count = n;
    ASSERT_EQ(usage->GetUsages(kPage, previous.data(), count), DM_RESULT_SUCCESS);
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(usage->UpdateUsageStates(), DM_RESULT_SUCCESS);
    EXPECT_EQ(usage->FindUsage(0x20)->value, 1u);
    EXPECT_EQ(usage->FindUsage(0x2F)->value, 0u);

    const Report second = {0x01, 0x0A, 0x77};                          // 0x21, 0x2F; 0xB0 = 0x77
    ASSERT_TRUE(opened.emulated.pushInput(second));
    ASSERT_EQ(usage->ReadInputReport(), DM_RESULT_SUCCESS);
    ASSERT_EQ(usage->UpdateUsageStates(), DM_RESULT_SUCCESS);
    EXPECT_EQ(usage->FindUsage(0x20)->value, 0u);
    EXPECT_EQ(usage->FindUsage(0x2F)->value, 1u);
    uint32_t value = 0;
    EXPECT_EQ(usage->GetReportValue(kPage, 0xB0, value), DM_RESULT_SUCCESS);
    EXPECT_EQ(value, 0x77u);

    // The event path lists the buttons of the report it was handed.
    count = n;
    ASSERT_EQ(usage->GetUsages(kPage, current.data(), count, second.data(), int(second.size())), DM_RESULT_SUCCESS);
    EXPECT_EQ(count, 2u);

    std::vector<uint16_t> make(n, 0), brk(n, 0);
    EXPECT_EQ(usage->UsageListDifference(previous.data(), current.data(), make.data(), brk.data(), n),
              DM_RESULT_SUCCESS);
    EXPECT_EQ(make, (std::vector<uint16_t>{0x2F, 0, 0, 0}));
    EXPECT_EQ(brk, (std::vector<uint16_t>{0x20, 0, 0, 0}));

    std::vector<uint16_t> makeOnly(n, 0xEE), breakOnly(n, 0xEE);
    EXPECT_EQ(usage->GetMakeList(previous.data(), current.data(), makeOnly.data(), n), DM_RESULT_SUCCESS);
    EXPECT_EQ(usage->GetBreakList(previous.data(), current.data(), breakOnly.data(), n), DM_RESULT_SUCCESS);
    EXPECT_EQ(makeOnly, (std::vector<uint16_t>{0x2F, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(breakOnly, (std::vector<uint16_t>{0x20, 0xEE, 0xEE, 0xEE}));
}

TEST(DeviceUsage, ReportIdsAndListedUsages)
{
    OpenedDevice opened(emu::hid2HeadsetDescriptor());
    ASSERT_NE(opened.device, nullptr);
    ScopedDeviceUsage feature = usageOf(opened, REPORT_TYPE_FEATURE);
    ScopedDeviceUsage output = usageOf(opened, REPORT_TYPE_OUTPUT);
    uint8_t id = 0x55;
    EXPECT_EQ(feature->GetReportId(0xFFA2, 0x90, id), DM_RESULT_SUCCESS);   // a value record
    EXPECT_EQ(id, 2);
    EXPECT_EQ(output->GetReportId(0xFFA2, 0xBE, id), DM_RESULT_SUCCESS);
    EXPECT_EQ(id, emu::kHid2PacketReportId);
    id = 0x55;
    EXPECT_EQ(output->GetReportId(0xFFA2, 0x90, id), DM_RESULT_NOT_FOUND);  // feature only
    EXPECT_EQ(feature->GetReportId(0x90, id), DM_RESULT_NOT_FOUND);         // page 0xFFA0
    EXPECT_EQ(id, 0x55);

    // FindUsage ignores the page: the first entry of the usage wins.
    feature->AddUsage(0x000B, 0x20);
    feature->AddUsage(kPage, 0x20, 7);
    ASSERT_NE(feature->FindUsage(0x20), nullptr);
    EXPECT_EQ(feature->FindUsage(0x20)->usagePage, 0x000B);
    EXPECT_EQ(feature->FindUsage(0x21), nullptr);
}

TEST(DeviceUsage, AnUnknownFirstUsageTouchesNothing)
{
    // No report IDs: a zero own buffer already reads as report 0, so any bit an
    // operation set would show.
    OpenedDevice opened(emu::noReportIdDescriptor());
    ASSERT_NE(opened.device, nullptr);
    const unsigned ioctlsAfterOpen = opened.emulated.ioctlCount();
    ScopedDeviceUsage usage = usageOf(opened, REPORT_TYPE_OUTPUT);
    usage->AddUsage(kPage, 0x77);   // lies in no output report

    EXPECT_EQ(usage->SetButton(kPage, 0x8D, true), DM_RESULT_USAGE_NOT_FOUND);
    EXPECT_EQ(usage->ApplyUsage({kPage, 0x17, 1}), DM_RESULT_USAGE_NOT_FOUND);
    EXPECT_EQ(usage->ApplyUsages(), DM_RESULT_USAGE_NOT_FOUND);
    EXPECT_EQ(usage->SetUsageValue(kPage, 0x9C, 5), DM_RESULT_USAGE_NOT_FOUND);
    EXPECT_EQ(usage->ApplyValue({kPage, 0x9C, 5}), DM_RESULT_USAGE_NOT_FOUND);
    uint8_t* buffer = nullptr;
    int length = -1;
    EXPECT_EQ(usage->GetReportBuffer(buffer, length), DM_RESULT_USAGE_NOT_FOUND);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(length, -1);

    for (uint16_t listed : {0x8D, 0x17, 0x9C}) {
        uint32_t value = 0xFFFF;
        EXPECT_EQ(usage->GetUsageValue(kPage, listed, value), DM_RESULT_SUCCESS);
        EXPECT_EQ(value, 0u) << std::hex << listed;
    }

    EXPECT_EQ(usage->WriteReport(), DM_RESULT_FAIL);
    EXPECT_EQ(usage->WriteReportAndWait(), DM_RESULT_FAIL);
    EXPECT_EQ(usage->ReadFeatureReport(), DM_RESULT_USAGE_NOT_FOUND);
    EXPECT_EQ(usage->ReadInputReport(), DM_RESULT_USAGE_NOT_FOUND);
    EXPECT_TRUE(opened.emulated.outputReports().empty());
    EXPECT_EQ(opened.emulated.ioctlCount(), ioctlsAfterOpen);
}

TEST(DeviceUsage, ReadsStayInsideTheirBuffers)
{
    OpenedDevice opened(emu::hid1HeadsetDescriptor());
    ASSERT_NE(opened.device, nullptr);

    // Caller reports cut short of the field asked for: exact-size heap buffers, so a read
    // past the end would not go unnoticed under the sanitizers.
    ScopedDeviceUsage input = usageOf(opened, REPORT_TYPE_INPUT);
    const Report full = {0x01, 0x0F, 0x33};
    const Report shortReport(full.begin(), full.begin() + 2);
    uint32_t value = 0xAB;
    EXPECT_EQ(input->GetUsageValue(kPage, 0xB0, full.data(), int(full.size()), value), DM_RESULT_SUCCESS);
    EXPECT_EQ(value, 0x33u);
    value = 0xAB;
    EXPECT_EQ(input->GetUsageValue(kPage, 0xB0, shortReport.data(), int(shortReport.size()), value),
              DM_RESULT_FAIL);
    EXPECT_EQ(input->GetReportValue(kPage, 0xB0, shortReport.data(), int(shortReport.size()), value),
              DM_RESULT_FAIL);
    EXPECT_EQ(value, 0xABu);
    EXPECT_EQ(input->GetReportValue(kPage, 0x2F, shortReport.data(), int(shortReport.size()), value),
              DM_RESULT_SUCCESS);
    EXPECT_EQ(value, 1u);

    // The own output buffer holds 64 bytes; the 63-byte pipe 0x30 fits, a longer read not.
    ScopedDeviceUsage output = usageOf(opened, REPORT_TYPE_OUTPUT);
    output->AddUsage(kPage, 0x30);
    EXPECT_EQ(output->GetUsageValueSize(), 63u);
    std::vector<uint8_t> bytes(200, 0xCC);
    EXPECT_EQ(output->GetUsageValueArray(bytes.data(), 63), DM_RESULT_SUCCESS);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[63], 0xCC);
    std::fill(bytes.begin(), bytes.end(), 0xCC);
    EXPECT_EQ(output->GetUsageValueArray(bytes.data(), 64), DM_RESULT_FAIL);
    EXPECT_EQ(output->GetUsageValueArray(bytes.data(), 200), DM_RESULT_FAIL);
    EXPECT_EQ(output->GetUsageValueArray(bytes.data(), 0x10000 + 2), DM_RESULT_FAIL);   // not cut to 2
    EXPECT_EQ(bytes, std::vector<uint8_t>(200, 0xCC));

    // The feature buffer holds 5 bytes: the 2-byte 0xB5 at its end, nothing beyond.
    ScopedDeviceUsage feature = usageOf(opened, REPORT_TYPE_FEATURE);
    EXPECT_EQ(feature->GetUsageValueArray(kPage, 0xB5, bytes.data(), 2), DM_RESULT_SUCCESS);
    EXPECT_EQ(feature->GetUsageValueArray(kPage, 0xB5, bytes.data(), 3), DM_RESULT_FAIL);
}

TEST(DeviceUsage, UsagesOfReportsLongerThanTheBufferAreRefused)
{
    // The vendor collection sizes the output buffer (2 bytes); a telephony report of
    // 4 bytes is longer, although its first field would fit.
    emu::DescriptorBuilder b;
    b.usagePage(0xFFA0).usage(0x01).collection(emu::kApplication);
    b.reportId(1).buttons(kOutput, {0x8D});
    b.endCollection();
    b.usagePage(0x000B).usage(0x05).collection(emu::kApplication);
    b.reportId(5).value(kOutput, 0x2A, 8).value(kOutput, 0x2B, 8).value(kOutput, 0x2C, 8);
    b.endCollection();
    OpenedDevice opened(b.build());
    ASSERT_NE(opened.device, nullptr);
    ASSERT_EQ(opened.attributes->GetCaps()->outputReportByteLength, 2);

    ScopedDeviceUsage usage = usageOf(opened, REPORT_TYPE_OUTPUT);
    EXPECT_EQ(usage->SetUsageValue(0x000B, 0x2A, 5), DM_RESULT_FAIL);
    EXPECT_EQ(usage->SetValue(UsageEntry{0x000B, 0x2A, 5}), DM_RESULT_FAIL);
    uint32_t value = 0xAB;
    EXPECT_EQ(usage->GetUsageValue(0x000B, 0x2A, value), DM_RESULT_FAIL);
    EXPECT_EQ(value, 0xABu);
    uint8_t* buffer = nullptr;
    int length = 0;
    ASSERT_EQ(usage->GetReportBuffer(buffer, length), DM_RESULT_SUCCESS);
    EXPECT_EQ(Report(buffer, buffer + length), (Report{0x00, 0x00}));

    EXPECT_EQ(usage->SetButton(0xFFA0, 0x8D, true), DM_RESULT_SUCCESS);
    EXPECT_EQ(Report(buffer, buffer + length), (Report{0x01, 0x01}));
}

TEST(DeviceUsage, ButtonsOfAReportWithoutIdAccumulate)
{
    OpenedDevice opened(emu::noReportIdDescriptor());
    ASSERT_NE(opened.device, nullptr);
    ScopedDeviceUsage usage = usageOf(opened, REPORT_TYPE_OUTPUT);
    EXPECT_EQ(usage->SetButtonInReport(0, kPage, 0x8D, true), DM_RESULT_SUCCESS);
    EXPECT_EQ(usage->SetButtonInReport(0, kPage, 0x17, true), DM_RESULT_SUCCESS);
    EXPECT_EQ(usage->WriteReport(), DM_RESULT_SUCCESS);
    EXPECT_EQ(received(opened, 1), (std::vector<Report>{{0x03, 0x00}}));

    // A plain SetButton first: the buffer already holds report 0's data.
    ScopedDeviceUsage mixed = usageOf(opened, REPORT_TYPE_OUTPUT);
    EXPECT_EQ(mixed->SetButton(kPage, 0x8D, true), DM_RESULT_SUCCESS);
    EXPECT_EQ(mixed->SetButtonInReport(0, kPage, 0x17, true), DM_RESULT_SUCCESS);
    EXPECT_EQ(mixed->WriteReport(), DM_RESULT_SUCCESS);
    EXPECT_EQ(received(opened, 2), (std::vector<Report>{{0x03, 0x00}, {0x03, 0x00}}));
}

TEST(DeviceUsage, DirectWritesSendTheCallersReportUnchanged)
{
    // The packet path: each fragment goes out as given, whatever the object's own list
    // holds, and the own buffer stays as it was.
    OpenedDevice opened(emu::hid2HeadsetDescriptor());
    ASSERT_NE(opened.device, nullptr);
    ScopedDeviceUsage output = usageOf(opened, REPORT_TYPE_OUTPUT);
    output->AddUsage(0xFFA2, 0x77);   // in no output report: buffered writes refuse
    Report first(64, 0);
    first[0] = emu::kHid2PacketReportId;
    first[1] = 0x12;
    first[63] = 0xEF;
    Report second = first;
    second[1] = 0x13;
    EXPECT_EQ(output->WriteReportDirect(first.data(), int(first.size())), DM_RESULT_SUCCESS);
    EXPECT_EQ(output->WriteReport(first.data(), int(first.size())), DM_RESULT_FAIL);
    EXPECT_EQ(output->WriteRawReport(second.data(), int(second.size())), DM_RESULT_SUCCESS);
    EXPECT_EQ(received(opened, 2), (std::vector<Report>{first, second}));

    ScopedDeviceUsage feature = usageOf(opened, REPORT_TYPE_FEATURE);
    const Report direct = {0x02, 0x11, 0x22, 0x33};
    EXPECT_EQ(feature->WriteReportDirect(direct.data(), int(direct.size())), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.emulated.featureReport(2), direct);
    const Report buffered = {0x02, 0x44, 0x55, 0x66};   // nothing listed: nothing to prepare
    EXPECT_EQ(feature->WriteReport(buffered.data(), int(buffered.size())), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.emulated.featureReport(2), buffered);
    uint8_t* buffer = nullptr;
    int length = 0;
    ASSERT_EQ(feature->GetReportBuffer(buffer, length), DM_RESULT_SUCCESS);
    EXPECT_EQ(Report(buffer, buffer + length), Report(4, 0));
}

TEST(DeviceUsage, CallerBuffersAreChecked)
{
    OpenedDevice opened(emu::hid1HeadsetDescriptor());
    ASSERT_NE(opened.device, nullptr);
    const unsigned ioctlsAfterOpen = opened.emulated.ioctlCount();
    ScopedDeviceUsage output = usageOf(opened, REPORT_TYPE_OUTPUT);
    ScopedDeviceUsage feature = usageOf(opened, REPORT_TYPE_FEATURE);
    ScopedDeviceUsage input = usageOf(opened, REPORT_TYPE_INPUT);
    uint8_t report[4] = {0x02, 0x01, 0, 0};
    uint16_t list[4] = {};
    uint32_t count = 4;
    uint32_t value = 0;

    struct Case {
        const char* name;
        DMResult result;
    };
    const Case cases[] = {
        {"write null", output->WriteReport(nullptr, 2)},
        {"write negative", output->WriteReport(report, -1)},
        {"write empty", output->WriteReport(report, 0)},
        {"direct null", output->WriteReportDirect(nullptr, 2)},
        {"raw negative", output->WriteRawReport(report, -5)},
        {"feature read null", feature->ReadFeatureReport(nullptr, 5)},
        {"feature read negative", feature->ReadFeatureReport(report, -1)},
        {"input read null", input->ReadInputReport(nullptr, 3)},
        {"usages of null report", input->GetUsages(kPage, list, count, nullptr, 3)},
        {"usages into null list", input->GetUsages(kPage, nullptr, count, report, 3)},
        {"value of negative report", input->GetUsageValue(kPage, 0xB0, report, -3, value)},
        {"array into null", output->GetUsageValueArray(kPage, 0x30, nullptr, 4)},
        {"list difference of null", input->UsageListDifference(nullptr, list, list, list, 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, DM_RESULT_ILLEGAL_ARGUMENT) << c.name;

    EXPECT_TRUE(opened.emulated.outputReports().empty());
    EXPECT_EQ(opened.emulated.ioctlCount(), ioctlsAfterOpen);
}

TEST(DeviceUsage, OperationsOnTheFirstListedUsageNeedOne)
{
    OpenedDevice opened(emu::hid1HeadsetDescriptor());
    ASSERT_NE(opened.device, nullptr);
    ScopedDeviceUsage feature = usageOf(opened, REPORT_TYPE_FEATURE);
    uint8_t bytes[2] = {0xCC, 0xCC};
    struct Case {
        const char* name;
        DMResult result;
    };
    const Case cases[] = {
        {"apply usages", feature->ApplyUsages()},
        {"set value", feature->SetValue(5u)},
        {"value array", feature->GetUsageValueArray(bytes, 2)},
        {"update states", feature->UpdateUsageStates()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, DM_RESULT_FAIL) << c.name;
    EXPECT_EQ(feature->GetUsageValue(), 0u);
    EXPECT_EQ(feature->GetUsageValueSize(), 0u);
    EXPECT_EQ(Report(bytes, bytes + 2), (Report{0xCC, 0xCC}));
    uint8_t* buffer = nullptr;
    int length = 0;
    ASSERT_EQ(feature->GetReportBuffer(buffer, length), DM_RESULT_SUCCESS);
    EXPECT_EQ(Report(buffer, buffer + length), Report(5, 0));
}

TEST(DeviceUsage, InputObjectsNeverWrite)
{
    OpenedDevice opened(emu::hid1HeadsetDescriptor());
    ASSERT_NE(opened.device, nullptr);
    opened.attributes->SetWriteDelay(20);
    ScopedDeviceUsage input = usageOf(opened, REPORT_TYPE_INPUT);
    int sleeps = 0;
    static_cast<KRVHID::DeviceUsage*>(input.get())->setSleeper([&](int) { ++sleeps; });
    const uint8_t report[2] = {0x02, 0x01};
    input->AddUsage(kPage, 0x20);
    EXPECT_EQ(input->WriteReportDirect(report, 2), DM_RESULT_FAIL);
    EXPECT_EQ(input->WriteRawReport(report, 2), DM_RESULT_FAIL);
    EXPECT_EQ(input->WriteReport(report, 2), DM_RESULT_FAIL);
    EXPECT_EQ(input->WriteReportAndWait(), DM_RESULT_FAIL);
    EXPECT_EQ(sleeps, 0);
    EXPECT_TRUE(opened.emulated.outputReports().empty());
}

TEST(DeviceUsage, WriteDelayFollowsEveryWriteAttempt)
{
    OpenedDevice opened(emu::hid1HeadsetDescriptor());
    ASSERT_NE(opened.device, nullptr);
    opened.attributes->SetWriteDelay(20);
    ScopedDeviceUsage delayed = usageOf(opened, REPORT_TYPE_OUTPUT);
    opened.attributes->SetWriteDelay(0);
    ScopedDeviceUsage prompt = usageOf(opened, REPORT_TYPE_OUTPUT);
    std::vector<int> slept;
    for (IDeviceUsage* usage : {delayed.get(), prompt.get()}) {
        static_cast<KRVHID::DeviceUsage*>(usage)->setSleeper([&](int ms) { slept.push_back(ms); });
        usage->AddUsage(kPage, 0x8D);
        usage->SetButton(kPage, 0x8D, true);
    }

    EXPECT_EQ(delayed->WriteReportAndWait(), DM_RESULT_SUCCESS);
    EXPECT_EQ(prompt->WriteReportAndWait(), DM_RESULT_SUCCESS);
    EXPECT_EQ(slept, std::vector<int>{20});
    EXPECT_EQ(received(opened, 2), (std::vector<Report>{{0x02, 0x01}, {0x02, 0x01}}));

    // A write that fails still leaves the device its pause.
    opened.emulated.unplug();
    EXPECT_EQ(delayed->WriteReportAndWait(), DM_RESULT_FAIL);
    EXPECT_EQ(slept, (std::vector<int>{20, 20}));
}

TEST(DeviceUsage, InputReadEndsWhenNoReportComes)
{
    // The HID layer's bounded wait, lowered so the silent device costs milliseconds.
    struct LowTimeout {
        int previous = KRVHID::hidal_set_input_report_timeout(10);
        ~LowTimeout() { KRVHID::hidal_set_input_report_timeout(previous); }
    } lowTimeout;
    OpenedDevice opened(emu::hid1HeadsetDescriptor());
    ASSERT_NE(opened.device, nullptr);
    ScopedDeviceUsage input = usageOf(opened, REPORT_TYPE_INPUT);
    input->AddUsage(kPage, 0x20);
    EXPECT_EQ(input->ReadInputReport(), DM_RESULT_FAIL);
}

} // namespace
