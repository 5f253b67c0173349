// The simulated HID-1.0 headset as the library sees it: its own layout agrees with the
// library's reading of its descriptor, its feature images and its reactions.
#include <gtest/gtest.h>

#include "hid/IDeviceAttributes.h"
#include "hid1_test_support.h"

namespace {

using emu::Hid1Kind;
using hid1test::OpenedSim;

ReportType typeOf(Hid1Kind kind)
{
    return kind == Hid1Kind::Input ? REPORT_TYPE_INPUT : kind == Hid1Kind::Output ? REPORT_TYPE_OUTPUT
                                                                                   : REPORT_TYPE_FEATURE;
}

TEST(SimHid1, LibraryFindsEveryUsageInTheReportTheSimulatorPlacedIt)
{
    emu::SimHid1Options options;
    options.outputButtonsId = 0x85;   // ids above 0x7F read back unsigned
    options.featureValuesId = 0xF0;
    OpenedSim opened(options);
    ASSERT_TRUE(opened.open());
    IDeviceAttributes* attributes = nullptr;
    ASSERT_EQ(opened.device->getDeviceAttributes(&attributes), DM_RESULT_SUCCESS);

    struct Case { Hid1Kind kind; std::vector<uint16_t> usages; };
    std::vector<uint16_t> featureValues, outputValues;
    for (const emu::Hid1Field& f : options.featureValues)
        featureValues.push_back(f.usage);
    for (const emu::Hid1Field& f : options.outputValues)
        outputValues.push_back(f.usage);
    const Case cases[] = {
        {Hid1Kind::Input, options.inputButtons},
        {Hid1Kind::Input, {0x33, 0x84, 0x85, 0x86, 0x91, 0xAA, 0xE7, 0x71, 0x8C, 0x88, 0x30}},
        {Hid1Kind::Output, options.outputButtons},
        {Hid1Kind::Output, outputValues},
        {Hid1Kind::Output, {0x30}},
        {Hid1Kind::Feature, options.featureButtons},
        {Hid1Kind::Feature, featureValues},
    };
    for (const Case& c : cases) {
        ScopedDeviceUsage usage(attributes->CreateUsage(typeOf(c.kind)));
        ASSERT_NE(usage, nullptr);
        for (uint16_t u : c.usages) {
            uint8_t id = 0;
            EXPECT_EQ(usage->GetReportId(0xFFA0, u, id), DM_RESULT_SUCCESS) << std::hex << u;
            EXPECT_EQ(id, opened.sim.reportIdOf(c.kind, u).value_or(0)) << std::hex << u;
        }
    }
    EXPECT_EQ(attributes->GetCaps()->usagePage, 0xFFA0);
    EXPECT_EQ(attributes->GetCaps()->outputReportByteLength, 64);
}

TEST(SimHid1, FeatureImagesRoundTripThroughTheLibrary)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    IDeviceAttributes* attributes = nullptr;
    ASSERT_EQ(opened.device->getDeviceAttributes(&attributes), DM_RESULT_SUCCESS);

    opened.sim.setFeatureValue(0xC2, 0x2E4);
    opened.sim.setFeatureButton(0xB5, true);
    ScopedDeviceUsage value(attributes->CreateUsage(REPORT_TYPE_FEATURE));
    value->AddUsage(0xFFA0, 0xC2);
    ASSERT_EQ(value->ReadFeatureReport(), DM_RESULT_SUCCESS);
    uint32_t read = 0;
    ASSERT_EQ(value->GetUsageValue(0xFFA0, 0xC2, read), DM_RESULT_SUCCESS);
    EXPECT_EQ(read, 0x2E4u);

    ScopedDeviceUsage button(attributes->CreateUsage(REPORT_TYPE_FEATURE));
    button->AddUsage(0xFFA0, 0x17, 1);
    ASSERT_EQ(button->ReadFeatureReport(), DM_RESULT_SUCCESS);
    ASSERT_EQ(button->ApplyUsages(), DM_RESULT_SUCCESS);
    ASSERT_EQ(button->WriteReport(), DM_RESULT_SUCCESS);
    EXPECT_TRUE(opened.sim.featureButton(0x17));
    EXPECT_TRUE(opened.sim.featureButton(0xB5));   // the rest of the image as it was read
    // The device counts the request after it answered it.
    EXPECT_TRUE(dmtest::eventually([&] { return opened.sim.featureWrites() == 1u; }));
}

TEST(SimHid1, AnswersTheVersionPulseAndSerialRequests)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    IDeviceAttributes* attributes = nullptr;
    ASSERT_EQ(opened.device->getDeviceAttributes(&attributes), DM_RESULT_SUCCESS);
    const uint8_t out = opened.sim.options().outputButtonsId;
    const uint8_t pipe = opened.sim.options().pipeId;

    ScopedDeviceUsage writer(attributes->CreateUsage(REPORT_TYPE_OUTPUT));
    ASSERT_EQ(writer->SetButtonInReport(out, 0xFFA0, 0xF2, true), DM_RESULT_SUCCESS);
    ASSERT_EQ(writer->WriteReport(), DM_RESULT_SUCCESS);
    ASSERT_EQ(writer->SetButtonInReport(out, 0xFFA0, 0xF2, false), DM_RESULT_SUCCESS);
    ASSERT_EQ(writer->WriteReport(), DM_RESULT_SUCCESS);
    std::vector<uint8_t> request(64, 0);
    request[0] = pipe;
    request[1] = 'R';
    ASSERT_EQ(writer->WriteReport(request.data(), int(request.size())), DM_RESULT_SUCCESS);

    ASSERT_TRUE(opened.sim.waitForOutputReports(3));
    const auto reports = opened.sim.outputReports();
    EXPECT_EQ(opened.sim.outputButtonsSet(reports[0]), std::vector<uint16_t>{0xF2});
    EXPECT_TRUE(opened.sim.outputButtonsSet(reports[1]).empty());
    // One pulse, one answer; the reactions follow the answered write.
    EXPECT_TRUE(dmtest::eventually([&] {
        return opened.sim.versionRequestsAnswered() == 1u && opened.sim.serialRequestsAnswered() == 1u;
    }));
}

}  // namespace
