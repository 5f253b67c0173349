// dmconsole end to end: the real program, fed through its standard input, against
// emulated headsets that the test process owns. Each case reads the console's output
// as a user would see it.
#include <gtest/gtest.h>

#include <memory>

#include "ConsoleProcess.h"
#include "emu/EmulatedDevice.h"
#include "emu/HeadsetDescriptors.h"
#include "emu/Testbed.h"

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

// A console started against the devices present; the device list and the selected
// device's description have been read.
class Console {
public:
    Console() : process(DMCONSOLE_PATH) {}

    // The console's output for the given input lines, up to the prompt for the next
    // command: a line the console cannot know marks the end. `unknown` says how many
    // of the lines themselves are expected to be unknown to the console.
    std::string run(std::initializer_list<std::string> lines, size_t unknown = 0)
    {
        for (const std::string& line : lines)
            process.send(line);
        process.send(kSentinel);
        for (size_t i = 0; i <= unknown; ++i) {
            if (!process.expect("Unknown command.\n"))
                return "<no end mark; output: " + process.unmatched() + ">";
        }
        std::string text = process.output().substr(start, process.output().size() - start);
        text = text.substr(0, text.rfind(">> Unknown command.\n"));
        start = process.output().size();
        return text.compare(0, 3, ">> ") == 0 ? text.substr(3) : text;
    }

    // Moves the start of the next run's output to the current end.
    void skip() { start = process.output().size(); }

    ConsoleProcess process;
    size_t start = 0;
    static constexpr const char* kSentinel = "#end";
};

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

} // namespace
