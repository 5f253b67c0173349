// dmconsole end to end: the real program, fed through its standard input, against
// emulated headsets that the test process owns. Each case reads the console's output
// as a user would see it.
#include <gtest/gtest.h>

#include <memory>

#include "ConsoleSession.h"
#include "emu/EmulatedDevice.h"
#include "emu/HeadsetDescriptors.h"
#include "emu/SimHid1.h"
#include "emu/Testbed.h"

using console_test::Console;
using console_test::ConsoleProcess;

namespace {

emu::DeviceSpec hid1Spec(uint16_t productId, const std::string& name)
{
    emu::DeviceSpec spec;
    spec.productId = productId;
    spec.product = name;
    spec.descriptor = emu::hid1HeadsetDescriptor();
    return spec;
}

class ConsoleE2E : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(emu::Testbed::preloaded()) << "run under the umockdev preload"; }
};

TEST_F(ConsoleE2E, OneDeviceIsListedSelectedAndDescribed)
{
    emu::EmulatedDevice device(hid1Spec(0x0112, "Corded Headset"));
    Console console;
    ASSERT_TRUE(console.process.expect("Devices: \n[1] PID=112, Corded Headset\n"));
    const std::string path = device.hidrawSyspath();
    EXPECT_TRUE(console.process.expect("Device Name: Corded Headset\nPID: 112\nPath: " + path +
                                       "\nUsage Page: ffa0\n>> "));
    console.skip();
    EXPECT_EQ(console.run({"get device path"}), "Device Path: " + path + "\n");

    // "select" gives the device up and chooses again from a fresh list.
    EXPECT_EQ(console.run({"s"}), "Devices: \n[1] PID=112, Corded Headset\nDevice Name: Corded Headset\nPID: 112\nPath: " +
                                      path + "\nUsage Page: ffa0\n");
    console.process.send("quit");
    EXPECT_EQ(console.process.wait(), 0);
}

TEST_F(ConsoleE2E, LoopWordsLogLevelAndUnknownLines)
{
    emu::EmulatedDevice device(hid1Spec(0x0112, "Corded Headset"));
    Console console;
    ASSERT_TRUE(console.process.expect("Usage Page: ffa0\n"));
    console.skip();

    struct Row {
        std::initializer_list<std::string> input;
        std::string output;
    };
    const Row rows[] = {
        {{"gll"}, "Log Level = 0\n"},
        {{""}, ""},
        // A number leaves the rest of its line, which the loop then reads as an empty line.
        {{"sll", "3"}, "log Level=0, new value (0-5)? >> "},
        {{"gll"}, "Log Level = 3\n"},
        {{"sll", "9"}, "log Level=3, new value (0-5)? wrong value\n>> "},
        {{"sll", "x"}, "log Level=3, new value (0-5)? >> Unknown command.\n"},   // "x" is then a command line
        {{"sll 1"}, ""},
        {{"sll1"}, ""},
        {{"gll and more"}, "Log Level = 3\n"},
        {{"sll", "0"}, "log Level=3, new value (0-5)? >> "},
        {{"QUIT"}, "Unknown command.\n"},
        {{"quit "}, "Unknown command.\n"},
        {{"enablelq"}, ""},
        {{"getlq"}, ""},
    };
    for (const Row& row : rows) {
        size_t unknown = 0;
        for (size_t p = row.output.find("Unknown"); p != std::string::npos; p = row.output.find("Unknown", p + 1))
            ++unknown;
        EXPECT_EQ(console.run(row.input, unknown), row.output) << *row.input.begin();
    }

    console.process.send("q");
    EXPECT_EQ(console.process.wait(), 0);
}

TEST_F(ConsoleE2E, HelpShowsTheCommandsAndTheLoggedTimingLine)
{
    emu::EmulatedDevice device(hid1Spec(0x0112, "Corded Headset"));
    Console console;
    ASSERT_TRUE(console.process.expect("Usage Page: ffa0\n"));
    console.skip();
    const std::string help = console.run({"help"});
    const char* const expected[] = {
        "Supported commands\n\n************************ HOST COMMANDS ****************************\n"
        "* All of the following commands work with currently active device *\n"
        "*******************************************************************\n"
        "get audio state:                      gets current audio state\n",
        "get pcband:                           gets pc audio bandwidth\n"
        "get dial tone:             ||      dt:  gets dial tone \n",
        "set autoanswer ns off      || aaonsff:  sets Auto Answer no sensor OFF\n",
        "set extendedrangemode on   ||   ermon:  sets Extended Range ModeON\n",
        "set callerid         off   ||     cid:  sets CallerID OFF\n",
        "set audiosensing off       ||   seoff:  gets Audio Sensing\n",
        "get volumetone             ||      vt:  sets Volume Level Tone\n",
        "set answerignore           ||    sani:  sets Answer/Ignore\n",
        "Test Melko getters          ||     tmg:  test timings for Melko 6xx getters",
        "Select or s:                       selects one of available devices\n"
        "***************** END OF HOST COMMAND SECTION *********************\n"
        "quit, exit, q:                   close application\n"
        "sll n:                           set log level to n(0-4(v))\n"
        "gll:                             get current log level\n",
    };
    size_t at = 0;
    for (const char* part : expected) {
        size_t found = help.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part << "\nin:\n" << help;
        at = found + std::string(part).size();
    }
    // Ten single lines and 125 group lines stand between the banner and the log line.
    size_t groupLines = 0;
    for (size_t p = help.find("||"); p != std::string::npos; p = help.find("||", p + 2))
        ++groupLines;
    EXPECT_EQ(groupLines, 125u + 1u);   // the logged timing line has one too
    console.process.send("exit");
    EXPECT_EQ(console.process.wait(), 0);
}

TEST_F(ConsoleE2E, TwoDevicesAskForAnIdUntilAValidOne)
{
    emu::EmulatedDevice first(hid1Spec(0x0112, "Corded Headset"));
    emu::EmulatedDevice second(hid1Spec(0x0115, "Second Headset"));
    Console console;
    ASSERT_TRUE(console.process.expect("Enter device id: "));
    EXPECT_NE(console.process.output().find("[1] PID="), std::string::npos);
    EXPECT_NE(console.process.output().find("[2] PID="), std::string::npos);
    for (const char* answer : {"0", "3", "x"}) {
        console.process.send(answer);
        EXPECT_TRUE(console.process.expect("Entered invalid id!\nDevices: \nEnter device id: ")) << answer;
    }
    // The letter's line end was left in the input: the number after it is read on.
    console.process.send("2");
    const std::string listing = console.process.output();
    const bool secondListedSecond = listing.find("[2] PID=115") != std::string::npos;
    EXPECT_TRUE(console.process.expect(secondListedSecond ? "Device Name: Second Headset\n" : "Device Name: Corded Headset\n"));
    console.process.send("quit");
    EXPECT_EQ(console.process.wait(), 0);
}

TEST_F(ConsoleE2E, UnplugOfTheSelectedDeviceIsShownAndLeavesNoDevice)
{
    auto device = std::make_unique<emu::EmulatedDevice>(hid1Spec(0x0112, "Corded Headset"));
    const std::string path = device->hidrawSyspath();
    Console console;
    ASSERT_TRUE(console.process.expect("Usage Page: ffa0\n>> "));
    device->unplug();
    EXPECT_TRUE(console.process.expect("Device removed (path):" + path + "\n>> "));
    console.skip();
    // Commands on a device that is gone print nothing.
    EXPECT_EQ(console.run({"get device path"}), "");
    EXPECT_EQ(console.run({"sdpb", "3"}), "Current 1: Unknown\n2: Narrowband\n3: Wideband\n4: Stereo\n"
                                          "5: Wideband Stereo\nEnter id: New >> ");
    console.process.send("quit");
    EXPECT_EQ(console.process.wait(), 0);
}

TEST_F(ConsoleE2E, EndOfInputEndsTheConsoleAsQuitDoes)
{
    emu::EmulatedDevice device(hid1Spec(0x0112, "Corded Headset"));
    Console console;
    ASSERT_TRUE(console.process.expect("Usage Page: ffa0\n"));
    console.process.send("gll");
    console.process.closeInput();
    EXPECT_EQ(console.process.wait(), 0);
    EXPECT_NE(console.process.output().find("Log Level = 0\n"), std::string::npos);
}

TEST_F(ConsoleE2E, TimingTestsLogEveryReadAndTheirTotal)
{
    emu::EmulatedDevice device(hid1Spec(0x0112, "Corded Headset"));
    Console console;
    ASSERT_TRUE(console.process.expect("Usage Page: ffa0\n"));
    console.skip();
    struct Row {
        const char* word;
        const char* startLine;
        const char* endLine;
    };
    const Row rows[] = {
        {"tmg", "Melko settings timings.....start\n", "Melko settings timings..... microsecond timing: "},
        {"tr71g", "Stelvoran R7140 settings timings.....start\n",
         "Stelvoran R7140 settings timings.....  microsecond timing: "},
    };
    for (const Row& row : rows) {
        const std::string text = console.run({row.word});
        size_t startAt = text.find(row.startLine);
        size_t firstRead = text.find("----Iter 99, cmd 1\n");
        size_t lastRead = text.find("----Iter 0, cmd 13\n");
        size_t lastPass = text.find("Finished iteration 0,-------------------------------------------------\n");
        size_t end = text.find(row.endLine);
        ASSERT_NE(startAt, std::string::npos) << row.word;
        EXPECT_LT(startAt, firstRead) << row.word;
        EXPECT_LT(firstRead, lastRead) << row.word;
        EXPECT_LT(lastRead, lastPass) << row.word;
        EXPECT_LT(lastPass, end) << row.word;
        EXPECT_EQ(text.find("----Iter 100,"), std::string::npos) << row.word;
    }
    console.process.send("quit");
    EXPECT_EQ(console.process.wait(), 0);
}

// The simulated HID-1.0 headset: commands reach the device as output and feature
// reports, its input reports come back as events.
TEST_F(ConsoleE2E, Hid1HeadsetCommandsAndEvents)
{
    constexpr uint16_t kRing = 0x9E;
    constexpr uint16_t kMute = 0xB5;
    emu::SimHid1 sim;
    Console console;
    ASSERT_TRUE(console.process.expect("Device Name: Sim HID-1.0 Headset\nPID: 111\n"));
    ASSERT_TRUE(console.process.expect("Usage Page: ffa0\n>> "));
    console.skip();

    // The device answers the version request of the selection with an input report;
    // the versions are known once the library has read it.
    std::string versions = console.run({"get version"});
    for (int i = 0; i < 50 && versions.find("\nREMOTE: ") == std::string::npos; ++i)
        versions = console.run({"get version"});
    EXPECT_EQ(versions.compare(0, 5, "USB: "), 0) << versions;
    EXPECT_NE(versions.find("\nREMOTE: "), std::string::npos) << versions;

    EXPECT_EQ(console.run({"get mute state"}), "Current mute state: OFF\n");
    sim.setFeatureButton(kMute, true);
    EXPECT_EQ(console.run({"get mute state"}), "Current mute state: ON\n");
    sim.setFeatureButton(kMute, false);

    struct Row {
        std::initializer_list<std::string> input;
        std::string output;
        uint16_t usage;   // the output button the device must see
        bool set;
    };
    const Row rows[] = {
        {{"ring on"}, "", kRing, true},
        {{"ring off"}, "", kRing, false},
        {{"mute on"}, "Current mute state: OFF\nNew mute state: OFF\n", kMute, true},
    };
    for (const Row& row : rows) {
        sim.clearOutputReports();
        EXPECT_EQ(console.run(row.input), row.output) << *row.input.begin();
        const auto reports = sim.outputReports();
        ASSERT_FALSE(reports.empty()) << *row.input.begin();
        EXPECT_EQ(sim.outputButton(reports.back(), row.usage), row.set) << *row.input.begin();
    }

    // The HID-1.0 command object has no anti-startle setting.
    EXPECT_EQ(console.run({"as"}), "Failed to get Anti Startle\n");
    EXPECT_EQ(console.run({"get audio state"}).compare(0, 33, "Current audio state: AUDIO_STATE_"), 0);

    // Button presses and state changes, each shown with the prompt after it.
    struct Event {
        uint16_t usage;
        const char* text;
    };
    const Event events[] = {
        {0xB1, "Volume Up button pressed\n>> "},
        {0xB2, "Volume Down pressed\n>> "},
        {0xB7, "Talk button pressed\n>> "},
        {0xB9, "Headset button pressed\n>> "},   // play
        {0xD0, "Headset state changed\n>> "},    // undocked
    };
    for (const Event& event : events) {
        ASSERT_TRUE(sim.pushButtons({event.usage}));
        ASSERT_TRUE(sim.pushButtons({}));
        EXPECT_TRUE(console.process.expect(event.text)) << event.text << console.process.unmatched();
    }

    const std::string path = sim.device().hidrawSyspath();
    sim.device().unplug();
    EXPECT_TRUE(console.process.expect("Device removed (path):" + path + "\n>> "));
    console.process.send("quit");
    EXPECT_EQ(console.process.wait(), 0);
}

// A flag setting (over-the-air subscriptions, a feature button) and an enumerated one
// (range, a feature value) read and changed through their menus.
TEST_F(ConsoleE2E, Hid1FlagAndEnumeratedSettings)
{
    constexpr uint16_t kOta = 0xA4;
    constexpr uint16_t kRange = 0xA6;
    emu::SimHid1 sim;
    Console console;
    ASSERT_TRUE(console.process.expect("Usage Page: ffa0\n>> "));
    console.skip();
    EXPECT_NE(console.run({"oae"}), "Failed to get Over-the-Air Subscriptions\n");

    EXPECT_EQ(console.run({"oaeon"}), "Current Over-the-Air Subscriptions: OFF\n"
                                      "Setting Over-the-Air Subscription changing to: ON\n"
                                      "New Over-the-Air Subscription: ON\n");
    EXPECT_TRUE(sim.featureButton(kOta));
    EXPECT_EQ(console.run({"get oaesubscrition"}), "Over-the-Air Subscriptions: ON\n");
    EXPECT_EQ(console.run({"oaeoff"}), "Current Over-the-Air Subscription: ON\n"
                                       "Setting Over-the-Air Subscription changing to: OFF\n"
                                       "New Over-the-Air Subscription: OFF\n");
    EXPECT_FALSE(sim.featureButton(kOta));

    // The third menu entry writes the third power level; the device keeps it and the
    // read after the change shows it.
    const uint32_t before = sim.featureValue(kRange);
    const std::string range = console.run({"srng", "3"});
    EXPECT_EQ(range.compare(0, 8, "Current "), 0) << range;
    const std::string tail = "Select Range: \n1: POWER_LEVEL_FIXED_LOW \n2: POWER_LEVEL_ADAPTIVE_MEDIUM \n"
                             "3: POWER_LEVEL_ADAPTIVE_HIGH \nEnter id: Set Range success:\n"
                             "New Range setting is: POWER_LEVEL_ADAPTIVE_HIGH = 2\n>> ";
    EXPECT_NE(range.find(tail), std::string::npos) << range;
    EXPECT_NE(sim.featureValue(kRange), before);
    EXPECT_EQ(console.run({"rng"}), "Range setting is: POWER_LEVEL_ADAPTIVE_HIGH = 2\n");
    console.process.send("quit");
    EXPECT_EQ(console.process.wait(), 0);
}

} // namespace
