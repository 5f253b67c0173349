// The HID-1.0 command object's primitives against the simulated headset, through the
// device manager: the query object, output writers, feature reads and writes, pipe
// framings and serial numbers.
#include <thread>

#include <gtest/gtest.h>

#include "hid1_test_support.h"

namespace {

using emu::Hid1Kind;
using hid1test::OpenedSim;
using KRVDeviceManager::BaseHostCommand;
using Buttons = std::vector<uint16_t>;
using Report = std::vector<uint8_t>;

template <class I>
bool queried(IHostCommandQuery* query)
{
    I* out = reinterpret_cast<I*>(&query);   // anything but null: a false answer must clear it
    const bool answer = query->query(&out);
    EXPECT_EQ(answer, out != nullptr);
    return answer;
}

TEST(HostCommand, QueryHandsOutTheFacetsTheClassImplements)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    IHostCommandQuery* query = opened.command->getQuery();
    ASSERT_NE(query, nullptr);

    EXPECT_TRUE(queried<IHostCommand>(query));
    EXPECT_TRUE(queried<IExtendedVersion>(query));
    EXPECT_TRUE(queried<IHostCommandExt>(query));
    EXPECT_TRUE(queried<IDeviceSettings>(query));
    EXPECT_TRUE(queried<IAdvanceSettings>(query));
    EXPECT_TRUE(queried<IMOCCommand>(query));
    EXPECT_TRUE(queried<IMOCCommandExt>(query));
    EXPECT_TRUE(queried<IVOIPCall>(query));
    EXPECT_TRUE(queried<IAdvanceSettingsExt>(query));

    EXPECT_FALSE(queried<IDisplayDeviceCommand>(query));
    EXPECT_FALSE(queried<ISarnekCommand>(query));
    EXPECT_FALSE(queried<IATDCommand>(query));
    EXPECT_FALSE(queried<IAudioSense>(query));
    EXPECT_FALSE(queried<IDeviceSettingsExt>(query));
    EXPECT_FALSE(queried<IDeviceExtendedInfo>(query));
    EXPECT_FALSE(queried<IHostCommandOption>(query));
    EXPECT_FALSE(queried<IQVCommandInternal>(query));

    IHostCommand* self = nullptr;
    ASSERT_TRUE(query->query(&self));
    EXPECT_EQ(self, opened.command);
    EXPECT_EQ(opened.facet<IMOCCommand>(), dynamic_cast<IMOCCommand*>(opened.base()));
}

TEST(HostCommand, ButtonsOfOneReportKeepTheirLastState)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    BaseHostCommand* command = opened.base();

    EXPECT_EQ(command->setOutputUsage(0x9E, true), DM_RESULT_SUCCESS);
    EXPECT_EQ(command->setOutputUsage(0xDC, true), DM_RESULT_SUCCESS);
    EXPECT_EQ(command->setOutputUsage(0x9E, false), DM_RESULT_SUCCESS);
    // One write for both usages, in the report of the first; the usage of another
    // report (0xAD is a value) does not move the write elsewhere.
    EXPECT_EQ(command->setOutputUsages({0x8D, 0x8F}, true), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.buttonWrites(), (std::vector<Buttons>{{0x9E}, {0x9E, 0xDC}, {0xDC}, {0x8D, 0x8F, 0xDC}}));

    EXPECT_EQ(command->setOutputUsages({}, true), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(command->setOutputUsage(0x77, true), DM_RESULT_NOT_SUPPORTED);   // in no output report
    EXPECT_EQ(opened.sim.outputReports().size(), 4u);
}

TEST(HostCommand, OutputValuesUseTheWriterOfTheirOwnReport)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    BaseHostCommand* command = opened.base();
    const uint8_t values = opened.sim.options().outputValuesId;

    EXPECT_EQ(command->setOutputValue(0xAD, 7), DM_RESULT_SUCCESS);
    EXPECT_EQ(command->setOutputValue(0x31, 2), DM_RESULT_SUCCESS);
    const auto reports = opened.sim.outputReportsWithId(values);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(opened.sim.outputValue(reports[0], 0xAD), 7u);
    EXPECT_EQ(opened.sim.outputValue(reports[1], 0xAD), 7u);   // kept by the writer
    EXPECT_EQ(opened.sim.outputValue(reports[1], 0x31), 2u);
    EXPECT_EQ(command->setOutputValue(0x77, 1), DM_RESULT_NOT_SUPPORTED);
}

TEST(HostCommand, ReportIdsAbove0x7FWork)
{
    emu::SimHid1Options options;
    options.outputButtonsId = 0x85;
    options.outputValuesId = 0xC1;
    options.pipeId = 0x90;
    options.featureButtonsId = 0xFE;
    OpenedSim opened(options);
    ASSERT_TRUE(opened.open());
    BaseHostCommand* command = opened.base();

    EXPECT_EQ(opened.command->setRing(true), DM_RESULT_SUCCESS);
    EXPECT_EQ(command->setOutputValue(0xAD, 3), DM_RESULT_SUCCESS);
    const uint8_t data[] = {1, 2, 3};
    EXPECT_EQ(command->sendHidPipeData(DEVICE_TYPE_BASE, data, 3), DM_RESULT_SUCCESS);
    EXPECT_EQ(command->setFeatureUsage(0x17, true), DM_RESULT_SUCCESS);

    EXPECT_EQ(opened.buttonWrites(), (std::vector<Buttons>{{0x9E}}));
    ASSERT_EQ(opened.sim.outputReportsWithId(0xC1).size(), 1u);
    ASSERT_EQ(opened.sim.outputReportsWithId(0x90).size(), 1u);
    EXPECT_EQ(opened.sim.outputReportsWithId(0x90)[0][1], 'Q');
    EXPECT_TRUE(opened.sim.featureButton(0x17));
}

TEST(HostCommand, FeatureUsagesAreReadModifyWrite)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    BaseHostCommand* command = opened.base();

    opened.sim.setFeatureButton(0xB5, true);
    EXPECT_EQ(command->setFeatureUsage(0x17, true), DM_RESULT_SUCCESS);
    EXPECT_TRUE(opened.sim.featureButton(0x17));
    EXPECT_TRUE(opened.sim.featureButton(0xB5));
    bool on = false;
    EXPECT_EQ(command->getFeatureUsage(0x17, on), DM_RESULT_SUCCESS);
    EXPECT_TRUE(on);
    EXPECT_EQ(command->setFeatureUsage(0x17, false), DM_RESULT_SUCCESS);
    EXPECT_FALSE(opened.sim.featureButton(0x17));

    EXPECT_EQ(command->setFeatureValue(0x9B, 0x35), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.sim.featureValue(0x9B), 0x35u);
    opened.sim.setFeatureValue(0xC2, 0x2E4);
    uint32_t value = 0;
    EXPECT_EQ(command->getFeatureValue(0xC2, value), DM_RESULT_SUCCESS);
    EXPECT_EQ(value, 0x2E4u);
}

TEST(HostCommand, FeatureReadFailuresPassThroughAndTouchNothing)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    BaseHostCommand* command = opened.base();

    // A usage in no feature report.
    uint32_t value = 77;
    EXPECT_EQ(command->getFeatureValue(0x77, value), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(command->setFeatureUsage(0x77, true), DM_RESULT_NOT_SUPPORTED);

    // A device that stalls the read: nothing is written back.
    opened.sim.failFeatureReport(opened.sim.options().featureButtonsId);
    bool on = true;
    EXPECT_EQ(command->getFeatureUsage(0x17, on), DM_RESULT_FAIL);
    EXPECT_TRUE(on);
    EXPECT_EQ(command->setFeatureUsage(0x17, true), DM_RESULT_FAIL);
    EXPECT_EQ(opened.sim.featureWrites(), 0u);
    EXPECT_FALSE(opened.sim.device().featureReport(opened.sim.options().featureButtonsId).has_value());
}

// One row per framing: what the call gives and the report it must put on the wire.
TEST(HostCommand, PipeFramingsAreByteExact)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    BaseHostCommand* command = opened.base();
    const uint8_t pipe = opened.sim.options().pipeId;
    const size_t size = 64;

    std::vector<uint8_t> sixteen(16);
    for (size_t i = 0; i < sixteen.size(); ++i)
        sixteen[i] = uint8_t(0xA0 + i);
    const std::vector<uint8_t> four = {9, 8, 7, 6};
    auto framed = [&](std::vector<uint8_t> head, const std::vector<uint8_t>& data) {
        head.insert(head.end(), data.begin(), data.end());
        head.resize(size, 0);
        return head;
    };
    std::vector<uint8_t> rawPipe(63, 0x55);
    const std::vector<uint8_t> raw = {0x0B, 1, 2};   // the output value report

    struct Case {
        const char* name;
        std::function<DMResult()> call;
        DMResult result;
        std::vector<uint8_t> wire;   // empty: nothing written
    };
    const Case cases[] = {
        {"pipe to base", [&] { return command->sendHidPipeData(DEVICE_TYPE_BASE, sixteen.data(), 16); },
         DM_RESULT_SUCCESS, framed({pipe, 'Q'}, sixteen)},
        {"pipe to headset", [&] { return command->sendHidPipeData(DEVICE_TYPE_HEADSET, four.data(), 4); },
         DM_RESULT_SUCCESS, framed({pipe, 'S'}, four)},
        {"pipe of 17 bytes", [&] { return command->sendHidPipeData(DEVICE_TYPE_BASE, rawPipe.data(), 17); },
         DM_RESULT_FAIL, {}},
        {"pipe of 0 bytes", [&] { return command->sendHidPipeData(DEVICE_TYPE_BASE, four.data(), 0); },
         DM_RESULT_FAIL, {}},
        {"password", [&] { return command->setData(1, four.data(), 4); }, DM_RESULT_SUCCESS,
         framed({pipe, 16, 4}, four)},
        {"feature lock", [&] { return command->setData(2, four.data(), 4); }, DM_RESULT_SUCCESS,
         framed({pipe, 21, 4}, four)},
        {"password of 0 bytes", [&] { return command->setData(1, four.data(), 0); }, DM_RESULT_ILLEGAL_ARGUMENT, {}},
        {"password filling the report", [&] { return command->setData(1, rawPipe.data(), 62); }, DM_RESULT_FAIL, {}},
        // The HID layer sends a report at its own length (4 bytes for report 0x0B).
        {"raw report", [&] { return command->setData(3, raw.data(), 3); }, DM_RESULT_SUCCESS, {0x0B, 1, 2, 0}},
        {"raw report too long", [&] { return command->setData(3, rawPipe.data(), 65); }, DM_RESULT_FAIL, {}},
        {"headset serial", [&] { return command->setData(7, sixteen.data(), 16); }, DM_RESULT_SUCCESS,
         framed({pipe, 'S'}, sixteen)},
        {"base serial", [&] { return command->setData(8, sixteen.data(), 16); }, DM_RESULT_SUCCESS,
         framed({pipe, 'Q'}, sixteen)},
        {"raw pipe", [&] { return command->setData(9, rawPipe.data(), 63); }, DM_RESULT_SUCCESS,
         framed({pipe}, rawPipe)},
        {"raw pipe of the report length", [&] { return command->setData(9, rawPipe.data(), 64); },
         DM_RESULT_BUFFER_TOO_SMALL, {}},
        {"raw read of 0 bytes", [&] { const uint8_t r[] = {1, 0}; return command->setData(4, r, 2); },
         DM_RESULT_SUCCESS, {}},
        {"unknown type", [&] { return command->setData(5, four.data(), 4); }, DM_RESULT_FAIL, {}},
        {"null data", [&] { return command->setData(3, nullptr, 4); }, DM_RESULT_ILLEGAL_ARGUMENT, {}},
        {"negative length", [&] { return command->setData(9, four.data(), -1); }, DM_RESULT_ILLEGAL_ARGUMENT, {}},
        {"ask for the password", [&] { return command->getData(1); }, DM_RESULT_SUCCESS, framed({pipe, 17}, {})},
        {"ask for the feature lock", [&] { return command->getData(2); }, DM_RESULT_SUCCESS, framed({pipe, 22}, {})},
        {"ask for something else", [&] { return command->getData(3); }, DM_RESULT_FAIL, {}},
        {"base serial request", [&] { return command->sendSerialNumberReq(DEVICE_TYPE_BASE); }, DM_RESULT_SUCCESS,
         framed({pipe, 'P'}, {})},
    };
    for (const Case& c : cases) {
        opened.sim.clearOutputReports();
        EXPECT_EQ(c.call(), c.result) << c.name;
        const auto written = opened.sim.outputReports();
        if (c.wire.empty()) {
            EXPECT_TRUE(written.empty()) << c.name;
        } else {
            ASSERT_EQ(written.size(), 1u) << c.name;
            EXPECT_EQ(written[0], c.wire) << c.name;
        }
    }
}

TEST(HostCommand, SerialNumbersAreKeptPerDeviceType)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    BaseHostCommand* command = opened.base();
    uint8_t buffer[20] = {};

    EXPECT_EQ(command->getSerialNumber(DEVICE_TYPE_HEADSET, buffer, 16), DM_RESULT_DATA_NOT_AVAILABLE);
    EXPECT_EQ(command->getSerialNumber(DEVICE_TYPE_HEADSET, buffer, 20), DM_RESULT_FAIL);
    EXPECT_EQ(command->getSerialNumber(DEVICE_TYPE_HEADSET, nullptr, 16), DM_RESULT_ILLEGAL_ARGUMENT);

    const std::vector<uint8_t>& serial = opened.sim.options().headsetSerial;
    command->persistSerialNumber(DEVICE_TYPE_HEADSET, serial.data());
    command->persistSerialNumber(DEVICE_TYPE_BASE, nullptr);
    EXPECT_EQ(command->getSerialNumber(DEVICE_TYPE_HEADSET, buffer, 8), DM_RESULT_BUFFER_TOO_SMALL);
    EXPECT_EQ(command->getSerialNumber(DEVICE_TYPE_HEADSET, buffer, 16), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 16), serial);
    EXPECT_EQ(command->getSerialNumber(DEVICE_TYPE_BASE, buffer, 16), DM_RESULT_DATA_NOT_AVAILABLE);
}

// Two callers of one report write their buttons into the same writer buffer while a
// third signs on again: every change lands (no lost update of a shared byte), and a
// second sign-on keeps the writer with its state instead of adding another.
TEST(HostCommand, WritersKeepEveryCallersButtonsUnderConcurrentUse)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    BaseHostCommand* base = opened.base();
    constexpr int kRounds = 200;

    std::atomic<int> failures{0};
    auto toggle = [&](uint16_t usage) {
        for (int i = 0; i < kRounds; ++i) {   // ends with the button set
            if (base->setOutputUsage(usage, (i & 1) != 0) != DM_RESULT_SUCCESS)
                ++failures;
        }
    };
    std::thread ring(toggle, uint16_t(0x9E));
    std::thread voip(toggle, uint16_t(0xDC));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(opened.command->setRegistration(REGISTRATION_SIGNON), DM_RESULT_SUCCESS);
    ring.join();
    voip.join();
    EXPECT_EQ(failures.load(), 0);

    ASSERT_EQ(base->setOutputUsage(0xD9, true), DM_RESULT_SUCCESS);
    const auto writes = opened.buttonWrites();
    EXPECT_EQ(writes.back(), (Buttons{0x8D, 0x8F, 0x9E, 0xD9, 0xDC}));
    // Two toggling callers, three writes per sign-on, the last write.
    EXPECT_EQ(writes.size(), size_t(2 * kRounds + 20 * 3 + 1));
}

// Sign-off drops the writers and sign-on makes them while another thread writes: a
// write either finds a writer and reaches the device whole, or answers
// DM_RESULT_FAIL. The sanitizer runs show a writer used after its release.
TEST(HostCommand, SignOffAndSignOnRaceNoWrite)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    BaseHostCommand* base = opened.base();

    std::atomic<int> succeeded{0};
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 300; ++i) {
            const DMResult result = base->setOutputUsage(0xDC, (i & 1) != 0);
            EXPECT_TRUE(result == DM_RESULT_SUCCESS || result == DM_RESULT_FAIL) << result;
            succeeded += result == DM_RESULT_SUCCESS ? 1 : 0;
        }
        done = true;
    });
    int round = 0;
    while (!done)
        opened.command->setRegistration(++round % 2 ? REGISTRATION_DETACH : REGISTRATION_SIGNON);
    writer.join();

    const uint8_t id = opened.sim.options().outputButtonsId;
    const auto reports = opened.sim.outputReportsWithId(id);
    EXPECT_GE(reports.size(), size_t(succeeded.load()));
    for (const auto& report : reports)
        ASSERT_EQ(report.size(), opened.sim.reportLength(Hid1Kind::Output, id));
    EXPECT_EQ(opened.command->setRegistration(REGISTRATION_DETACH), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.command->setRing(true), DM_RESULT_FAIL);
}

}  // namespace
