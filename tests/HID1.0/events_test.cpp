// The HID-1.0 event source on the simulated headset: input reports pushed by the device
// reach the real reader thread, and the events they fire are checked line by line.
// Each step ends with a marker (usage 0xD5, base event 4 on both edges), so a step
// that must fire nothing is seen to have been handled.
#include <functional>

#include <gtest/gtest.h>

#include "events_test_support.h"
#include "hid/IDeviceAttributes.h"

namespace {

using namespace evtest;
using Lines = std::vector<std::string>;

class HidEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dev.ok());
        ASSERT_TRUE(recorder.subscribeTo(dev.events));
        ASSERT_TRUE(dev.attach());
    }

    // Runs push, then the marker with `held` kept pressed, and answers the lines that
    // came before the marker.
    Lines after(const std::function<void()>& push, std::set<uint16_t> held = {})
    {
        log.clear();
        push();
        std::set<uint16_t> marked = held;
        marked.insert(kMarker);
        EXPECT_TRUE(dev.sim.pushButtons(marked));
        EXPECT_TRUE(dev.sim.pushButtons(held));
        EXPECT_TRUE(log.waitFor("base 4", 2));
        Lines lines = log.lines();
        lines.erase(std::find(lines.begin(), lines.end(), "base 4"), lines.end());
        return lines;
    }

    static constexpr uint16_t kMarker = 0xD5;
    // The device goes first: its reader may call the recorder until then.
    LineLog log;
    EventRecorder recorder{log};
    SimDevice dev;
};

TEST_F(HidEvents, EachVendorUsageFiresItsEventsWhenSetAndWhenCleared)
{
    struct Case {
        uint16_t usage;
        Lines pressed;
        Lines released;
    };
    const Case cases[] = {
        {0xB7, {"talk 7", "button 7"}, {}},
        {0xB3, {"button 3", "flash 3"}, {}},
        {0xB1, {"button 1"}, {}},
        {0xB2, {"button 2"}, {}},
        {0xB4, {"button 4"}, {}},
        {0xB6, {"button 6"}, {}},
        {0xB9, {"button 9"}, {}},
        {0xBA, {"button 10"}, {}},
        {0xBB, {"button 13"}, {}},
        {0xBC, {"button 14"}, {}},
        {0xBD, {"button 11"}, {}},
        {0xBE, {"button 12"}, {}},
        {0xBF, {"button 15"}, {}},
        {0xDD, {"button 33"}, {}},
        {0x5B, {"button 34"}, {}},
        {0xB8, {"button 0"}, {}},   // no row: an unknown button
        {0x3F, {"button 0"}, {}},
        {0x21, {"base 19"}, {"base 19"}},
        {0x34, {"base 32"}, {"base 33"}},
        {0x60, {"base 6"}, {}},
        {0x61, {"base 5"}, {}},
        {0x62, {"base 24"}, {}},
        {0x63, {"base 9"}, {}},
        {0x64, {"base 8"}, {}},
        {0x65, {"base 25"}, {}},
        {0x66, {"base 23"}, {}},
        {0x67, {"base 20"}, {}},
        {0x6A, {"base 7"}, {}},
        {0x6B, {"base 29"}, {}},
        {0x6C, {"base 28"}, {}},
        {0x6F, {"base 31"}, {}},
        {0x70, {"base 21"}, {}},
        {0x72, {"base 22"}, {}},
        {0x73, {"base 10"}, {}},
        {0xA6, {"base 3"}, {"base 3"}},
        {0xC6, {"base 27"}, {"base 27"}},
        {0xD1, {"base 17"}, {"base 18"}},
        {0xD2, {"base 15"}, {"base 16"}},
        {0xD3, {"base 11"}, {"base 12"}},
        {0xD4, {"base 13"}, {"base 14"}},
        {0xA1, {"audio 8 1"}, {"audio 8 2"}},
        {0xF9, {"moc 128 1", "sense 2 1"}, {"moc 128 0", "sense 2 0"}},
        {0x82, {"headset 1 0"}, {"headset 2 0"}},
        {0x59, {"headset 16 0"}, {}},
        {0xD0, {"headset 4 0"}, {"headset 3 0"}},   // no dock usage 0xDF to poll
        {0x80, {"battery 3"}, {"battery 3"}},
        {0x81, {"headset 5 2"}, {"headset 5 2"}},
        {0xB5, {"mute 5 0", "button 5"}, {}},       // no 0x9C: the state is read back
        {0x9D, {}, {}},                              // not registered exclusively
        {0x32, {"presence 0 ''"}, {"presence 0 ''"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(after([&] { dev.sim.pushButtons({c.usage}); }, {c.usage}), c.pressed) << std::hex << c.usage;
        EXPECT_EQ(after([&] { dev.sim.pushButtons({}); }), c.released) << std::hex << c.usage;
        // The same report again changes nothing.
        EXPECT_EQ(after([&] { dev.sim.pushButtons({}); }), Lines{}) << std::hex << c.usage;
    }
}

TEST_F(HidEvents, FactsOfTheDeviceAreAskedAtTheMomentOfTheChange)
{
    // The conference count and the battery level come from the command object.
    dev.command->conference = 4;
    dev.command->battery = BATTERY_LEVEL_LOW;
    EXPECT_EQ(after([&] { dev.sim.pushButtons({0x81, 0x80}); }, {0x81, 0x80}), (Lines{"battery 1", "headset 5 4"}));
    EXPECT_FALSE(std::wstring(recorder.lastHeadsetState.devicePath).empty());

    // Exclusive registration lets 0x9D through.
    EXPECT_EQ(after([&] { dev.sim.pushButtons({}); }), (Lines{"battery 1", "headset 5 4"}));
    dev.command->exclusive = true;
    EXPECT_EQ(after([&] { dev.sim.pushButtons({0x9D}); }, {0x9D}), Lines{"base 26"});

    // A mute state read back is passed on and cached; a failed read reports nothing.
    dev.command->muted = true;
    EXPECT_EQ(after([&] { dev.sim.pushButtons({0xB5}); }, {0xB5}), (Lines{"mute 5 1", "button 5"}));
    EXPECT_EQ(dev.command->told().back(), "muteState 1");
    dev.command->muteResult = DM_RESULT_FAIL;
    EXPECT_EQ(after([&] { dev.sim.pushButtons({}); }), Lines{});
    EXPECT_EQ(after([&] { dev.sim.pushButtons({0xB5}); }, {0xB5}), Lines{});

    // The presence value is read from the same report.
    EXPECT_EQ(after([&] { dev.sim.pushButtons({0x32}, {{0x33, 2}}); }, {0x32}), Lines{"presence 2 ''"});
}

TEST_F(HidEvents, UsagesSetTogetherFireInTheOrderOfTheReport)
{
    // 0xB1 comes before 0xB7 in the device's button list.
    EXPECT_EQ(after([&] { dev.sim.pushButtons({0xB7, 0xB1}); }, {0xB7, 0xB1}), (Lines{"button 1", "talk 7", "button 7"}));
    EXPECT_EQ(after([&] { dev.sim.pushButtons({0xB7, 0x34}); }, {0xB7, 0x34}), Lines{"base 32"});
}

TEST_F(HidEvents, ReportsKnownByTheirId)
{
    struct Case {
        const char* name;
        std::function<void()> push;
        Lines lines;
    };
    emu::SimHid1& sim = dev.sim;
    auto pipe = [&](uint8_t type, std::vector<uint8_t> from2) { return [&sim, type, from2] { sim.pushPipe(type, from2); }; };
    const Case cases[] = {
        {"worn", [&] { sim.pushWearing(1); }, {"headset 6 0"}},
        {"worn again", [&] { sim.pushWearing(4); }, {"headset 6 0"}},
        {"taken off", [&] { sim.pushWearing(5); }, {"headset 7 0"}},
        {"other wearing value", [&] { sim.pushWearing(3); }, {}},
        {"call control", [&] { sim.pushMoc(24, 0); }, {"moc 4 0"}},
        {"call control on", [&] { sim.pushMoc(9, 1); }, {"moc 1 1"}},
        {"unknown call control", [&] { sim.pushMoc(99, 7); }, {"moc 0 1"}},
        {"firmware update", [&] { sim.pushFirmwareUpdate({1}); }, {"dfu 1 0"}},
        {"firmware update ignored", [&] { sim.pushFirmwareUpdate({255}); }, {}},
        {"base serial", pipe(80, std::vector<uint8_t>(16, 0xB1)), {"base 30"}},
        {"headset serial", pipe(82, std::vector<uint8_t>(16, 0xC1)), {"headset 12 0"}},
        {"base status", pipe(22, {0, 5, 0, 0, 0}), {"base 1"}},
        {"configuration", pipe(17, {}), {"base 2"}},
        {"firmware status", pipe(26, {}), {"dfu 3 64"}},
        {"firmware data", pipe(92, {}), {"dfu 2 64"}},
        {"raw pipe", pipe(50, {0, 15}), {"pipe 1 64"}},
        {"raw pipe 17", pipe(50, {0, 17}), {"pipe 1 64"}},
        {"sub-type above 17", pipe(50, {0, 18}), {}},
        {"sub-type 12", pipe(50, {0, 12}), {}},
        {"display message", pipe(50, {0, 10, 0, 20, 0, 20, 0}), {"display 2 1"}},
        {"caller id without the family's command", pipe(95, {'1', '2', 0, 0, 0}), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(after(c.push), c.lines) << c.name;

    EXPECT_EQ(after(pipe(80, std::vector<uint8_t>(16, 0xB1))), Lines{"base 30"});
    EXPECT_EQ(recorder.lastBaseEvent.serialNumber[15], 0xB1);
    EXPECT_EQ(after(pipe(22, {0, 5, 0, 0, 0})), Lines{"base 1"});
    EXPECT_EQ(recorder.lastBaseEvent.bits[0], 1u);
    EXPECT_EQ(recorder.lastBaseEvent.bits[2], 4u);
}

TEST_F(HidEvents, VersionAndProductReportsUpdateTheCommandObject)
{
    EXPECT_EQ(after([&] { dev.sim.pushVersionReport(); }), Lines{});
    EXPECT_EQ(after([&] { dev.sim.pushProductInfo(); }), Lines{});
    EXPECT_EQ(dev.command->told(), (Lines{"base 01.02", "remote 03.04", "pic 12c", "bt 01.02.03, 04", "headsetId 5",
                                          "features 15", "productId 4660", "versionNumber 86"}));
}

TEST(HidEventsDirect, ArgumentsAndQueries)
{
    SimDevice dev;
    ASSERT_TRUE(dev.ok());
    IDeviceEvents* events = dev.events;
    const uint8_t report[] = {1, 0};
    EXPECT_EQ(events->setInputReport(nullptr, 2), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(events->setInputReport(report, 0), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(events->regCbDeviceEvents(nullptr), DM_RESULT_ILLEGAL_ARGUMENT);

    IDeviceEventsQuery* query = events->getQuery();
    ASSERT_NE(query, nullptr);
    IDeviceEvents* self = nullptr;
    EXPECT_TRUE(query->query(&self));
    EXPECT_EQ(self, events);
    ILinkQualityEvents* link = reinterpret_cast<ILinkQualityEvents*>(1);
    EXPECT_FALSE(query->query(&link));
    EXPECT_EQ(link, nullptr);
}

// Reports handed in directly, of any length: nothing is read past the bytes given.
TEST(HidEventsDirect, ShortAndLongReportsAreReadOnlyAsFarAsTheyGo)
{
    SimDevice dev;   // not attached: only the test feeds the event source
    ASSERT_TRUE(dev.ok());
    LineLog log;
    EventRecorder recorder(log);
    ASSERT_TRUE(recorder.subscribeTo(dev.events));
    std::vector<uint8_t> longRaw(100, 0);
    longRaw[0] = 3;
    longRaw[1] = 50;
    longRaw[3] = 15;
    struct Case {
        const char* name;
        std::vector<uint8_t> report;
        Lines lines;
    };
    const Case cases[] = {
        {"pipe id alone", {3}, {}},
        {"base status without its last byte", {3, 22, 0, 5, 0, 0}, {}},
        {"base status", {3, 22, 0, 5, 0, 0, 0}, {"base 1"}},
        {"serial number cut short", {3, 80, 1, 2, 3}, {"base 30"}},
        {"headset serial cut short", {3, 82, 1, 2, 3}, {"headset 12 0"}},
        {"call control without its value", {7, 24}, {}},
        {"call control", {7, 24, 1}, {"moc 4 1"}},
        {"firmware update id alone", {10}, {"dfu 1 0"}},
        {"pipe without its sub-type", {3, 50, 0}, {}},
        {"raw pipe of four bytes", {3, 50, 0, 15}, {"pipe 1 4"}},
        {"raw pipe longer than the record", longRaw, {"pipe 1 64"}},
        {"display report of another length", {3, 50, 0, 10, 0, 20, 0, 20, 0, 1, 2, 3}, {}},
        {"product report cut short", {8, 0, 1}, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_EQ(dev.events->setInputReport(c.report.data(), int32_t(c.report.size())), DM_RESULT_SUCCESS) << c.name;
        EXPECT_EQ(log.lines(), c.lines) << c.name;
    }
    EXPECT_TRUE(dev.command->told().empty());
    EXPECT_EQ(recorder.lastHeadsetState.serialNumber[0], 0);   // no serial from five bytes
}

// The input report holding `button`, with it set or clear, as the library builds it.
std::vector<uint8_t> inputReportWith(IDeviceAttributes* attributes, uint16_t button, bool on)
{
    ScopedDeviceUsage usage(attributes->CreateUsage(REPORT_TYPE_INPUT));
    usage->AddUsage(0xFFA0, button, on ? 1 : 0);
    uint8_t* buffer = nullptr;
    int length = 0;
    if (usage->GetReportBuffer(buffer, length) != DM_RESULT_SUCCESS || usage->ApplyUsages() != DM_RESULT_SUCCESS)
        return {};
    return std::vector<uint8_t>(buffer, buffer + length);
}

// A report holds only its own buttons: one of another id neither releases nor presses
// again what is held in the button report.
TEST(HidEventsDirect, HeldButtonsStayHeldAcrossReportsOfAnotherId)
{
    SimDevice dev;   // not attached: only the test feeds the event source
    ASSERT_TRUE(dev.ok());
    LineLog log;
    EventRecorder recorder(log);
    ASSERT_TRUE(recorder.subscribeTo(dev.events));
    IDeviceAttributes* attributes = dev.device->getAttributes();
    ScopedDeviceUsage usage(attributes->CreateUsage(REPORT_TYPE_INPUT));
    usage->AddUsage(0xFFA0, 0xB7, 1);
    usage->AddUsage(0xFFA0, 0xD1, 1);
    uint8_t* buffer = nullptr;
    int length = 0;
    ASSERT_EQ(usage->GetReportBuffer(buffer, length), DM_RESULT_SUCCESS);
    ASSERT_EQ(usage->ApplyUsages(), DM_RESULT_SUCCESS);
    const std::vector<uint8_t> held(buffer, buffer + length);
    const std::vector<uint8_t> released = inputReportWith(attributes, 0xD1, false);
    ASSERT_FALSE(held.empty() || released.empty());
    // An id no known report has, with no vendor button of the button report in it.
    std::vector<uint8_t> other(held.size(), 0);
    other[0] = 0x20;

    struct Step {
        const char* name;
        const std::vector<uint8_t>& report;
        Lines lines;
    };
    const Step steps[] = {
        {"talk and a base button pressed", held, {"talk 7", "button 7", "base 17"}},
        {"a report of another id", other, {}},
        {"both still held", held, {}},
        {"another id again", other, {}},
        {"both released", released, {"base 18"}},
    };
    for (const Step& step : steps) {
        log.clear();
        EXPECT_EQ(dev.events->setInputReport(step.report.data(), int32_t(step.report.size())), DM_RESULT_SUCCESS)
            << step.name;
        EXPECT_EQ(log.lines(), step.lines) << step.name;
    }
}

// A device that tells whether a dock change is real (usage 0xDF) is asked at once; the
// question waits no longer than the lowered input-report time-out.
TEST(HidEventsDirect, DockPollIsBoundedAndOnlyAConfirmedChangeCounts)
{
    emu::SimHid1Options options;
    options.inputButtons.push_back(0xDF);
    SimDevice dev(options);   // not attached: the poll is the only reader of the node
    ASSERT_TRUE(dev.ok());
    LineLog log;
    EventRecorder recorder(log);
    ASSERT_TRUE(recorder.subscribeTo(dev.events));
    IDeviceAttributes* attributes = dev.device->getAttributes();
    const std::vector<uint8_t> undocked = inputReportWith(attributes, 0xD0, true);
    const std::vector<uint8_t> empty = inputReportWith(attributes, 0xD0, false);
    ASSERT_FALSE(undocked.empty() || empty.empty());
    const int previous = KRVHID::hidal_set_input_report_timeout(50);

    // A silent device: the poll ends with its time-out and nothing is fired.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dev.events->setInputReport(undocked.data(), int32_t(undocked.size())), DM_RESULT_SUCCESS);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_TRUE(log.lines().empty());

    // The device answers the poll with 0xDF set: the change is fired.
    ASSERT_TRUE(dev.sim.pushButtons({0xDF}));
    EXPECT_EQ(dev.events->setInputReport(empty.data(), int32_t(empty.size())), DM_RESULT_SUCCESS);
    EXPECT_EQ(log.lines(), Lines{"headset 3 0"});
    KRVHID::hidal_set_input_report_timeout(previous);
}

}  // namespace
