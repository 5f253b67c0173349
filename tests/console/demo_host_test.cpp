// The README's demo as a user runs it: the demo host starts dmconsole on its own
// terminal (here a pipe) against its simulated headsets, and a second command acts on
// a headset through the control socket.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include "ConsoleProcess.h"
#include "emu/Testbed.h"

using console_test::ConsoleProcess;

namespace {

TEST(DemoHost, ServesTheConsoleAndTakesControlCommands)
{
    ASSERT_TRUE(emu::Testbed::preloaded()) << "run under the umockdev preload";
    char dir[] = "/tmp/dmdemoXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string socket = std::string(dir) + "/demo.sock";

    ConsoleProcess host(DM_DEMO_HOST_PATH, {"serve", socket, DMCONSOLE_PATH});
    ASSERT_TRUE(host.expect("[1] PID=111, Demo HID-1.0 Headset\n"));
    ASSERT_TRUE(host.expect("Enter device id: "));
    host.send("1");
    ASSERT_TRUE(host.expect("Device Name: Demo HID-1.0 Headset\n"));
    ASSERT_TRUE(host.expect("Usage Page: ffa0\n>> "));

    struct Row {
        std::vector<std::string> words;
        const char* reply;
        const char* console;   // what the console then shows; null: refused, nothing to wait for
    };
    const Row rows[] = {
        {{"press", "talk"}, "ok\n", "Talk button pressed\n>> "},
        {{"press", "hid1", "volup"}, "ok\n", "Volume Up button pressed\n>> "},
        {{"undock"}, "ok\n", "Headset state changed\n>> "},
        {{"press", "nosuch"}, "press which button? ", nullptr},
        {{"fly"}, "hid1 does not know fly\n", nullptr},
    };
    for (const Row& row : rows) {
        std::vector<std::string> arguments = {"send", socket};
        arguments.insert(arguments.end(), row.words.begin(), row.words.end());
        ConsoleProcess control(DM_DEMO_HOST_PATH, arguments);
        EXPECT_TRUE(control.expect(row.reply)) << row.words[0] << ": " << control.output();
        EXPECT_EQ(control.wait(), row.console ? 0 : 1) << row.words[0];
        if (row.console) {
            EXPECT_TRUE(host.expect(row.console)) << row.console << host.unmatched();
        }
    }

    host.send("quit");
    EXPECT_EQ(host.wait(), 0);
    EXPECT_NE(access(socket.c_str(), F_OK), 0) << "the host removes its socket";
    rmdir(dir);
}

// A control command that would change nothing says so and fails, as a refused one does:
// "ok" means the devices changed. A word the demo does not know is refused as such
// whatever the devices' state.
TEST(DemoHost, ACommandThatChangesNothingSaysSo)
{
    ASSERT_TRUE(emu::Testbed::preloaded()) << "run under the umockdev preload";
    char dir[] = "/tmp/dmdemoXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string socket = std::string(dir) + "/demo.sock";

    ConsoleProcess host(DM_DEMO_HOST_PATH, {"serve", socket, DMCONSOLE_PATH});
    ASSERT_TRUE(host.expect("Enter device id: ")) << host.unmatched();

    struct Row {
        std::vector<std::string> words;
        const char* reply;   // "ok" on standard output (exit 0), else the reason (exit 1)
    };
    // In order: each row finds the devices as the rows before it left them.
    const Row rows[] = {
        {{"plug"}, "nothing changed: hid1 is plugged in already\n"},
        {{"plug", "base"}, "nothing changed: base is plugged in already\n"},
        {{"plug", "headset"}, "nothing changed: headset is connected already\n"},
        {{"dock"}, "nothing changed: hid1 is docked already\n"},
        {{"doff"}, "ok\n"},
        {{"doff"}, "nothing changed: hid1 is off already\n"},
        {{"unplug", "headset"}, "ok\n"},
        {{"unplug", "headset"}, "nothing changed: headset is disconnected already\n"},
        {{"doff", "headset"}, "nothing changed: headset is disconnected\n"},
        {{"unplug"}, "ok\n"},
        {{"unplug"}, "nothing changed: hid1 is unplugged already\n"},
        {{"press", "talk"}, "nothing changed: hid1 is unplugged\n"},
        {{"press", "nosuch"}, "press which button? "},
        {{"unplug", "base"}, "ok\n"},
        {{"plug", "headset"}, "nothing changed: the headset's base is unplugged\n"},
        {{"plug"}, "ok\n"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> arguments = {"send", socket};
        arguments.insert(arguments.end(), row.words.begin(), row.words.end());
        ConsoleProcess control(DM_DEMO_HOST_PATH, arguments);
        EXPECT_TRUE(control.expect(row.reply)) << row.words[0] << ": " << control.output();
        EXPECT_EQ(control.wait(), std::string(row.reply) == "ok\n" ? 0 : 1) << row.words[0];
    }

    // The end of the input at the device question leaves the console.
    host.closeInput();
    EXPECT_EQ(host.wait(), 0) << host.unmatched();
    rmdir(dir);
}

// The demo's HID-2.0 base answers as a real base: its mute follows the host's command
// and reads back, and its firmware versions are its own, not zeros.
TEST(DemoHost, TheBaseAnswersMuteAndVersions)
{
    ASSERT_TRUE(emu::Testbed::preloaded()) << "run under the umockdev preload";
    char dir[] = "/tmp/dmdemoXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string socket = std::string(dir) + "/demo.sock";

    ConsoleProcess host(DM_DEMO_HOST_PATH, {"serve", socket, DMCONSOLE_PATH});
    ASSERT_TRUE(host.expect("[2] PID=ab0, Demo HID-2.0 Base\n"));
    ASSERT_TRUE(host.expect("Enter device id: "));
    host.send("2");
    ASSERT_TRUE(host.expect("Usage Page: ffa2\n")) << host.unmatched();
    struct Row {
        const char* command;
        const char* answer;
    };
    const Row rows[] = {
        {"get version", "USB: 215\nBASE: 215\nREMOTE: 215\n"},
        {"mute on", "Current mute state: OFF\nNew mute state: ON\n"},
        {"get mute state", "Current mute state: ON\n"},
        {"mute off", "Current mute state: ON\nNew mute state: OFF\n"},
    };
    for (const Row& row : rows) {
        host.send(row.command);
        EXPECT_TRUE(host.expect(row.answer)) << row.command << host.unmatched();
    }
    host.send("quit");
    EXPECT_EQ(host.wait(), 0);
    rmdir(dir);
}

// The adapter daemon's demo: one headset, of a product the daemon serves. Any program of
// the library runs on it; the example shows what it sees.
TEST(DemoHost, TheAdapterDemoServesOneHeadsetTheDaemonTakes)
{
    if (std::string(DM_LISTEN_PATH).empty())
        GTEST_SKIP() << "the examples are not part of this build";
    ASSERT_TRUE(emu::Testbed::preloaded()) << "run under the umockdev preload";
    char dir[] = "/tmp/dmdemoXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string socket = std::string(dir) + "/demo.sock";

    ConsoleProcess host(DM_DEMO_HOST_PATH, {"serve", "--adapter", socket, DM_LISTEN_PATH});
    ASSERT_TRUE(host.expect("device b664: Demo Adapter Headset\n")) << host.unmatched();
    ASSERT_TRUE(host.expect("listening; type quit to leave\n")) << host.unmatched();
    {
        ConsoleProcess press(DM_DEMO_HOST_PATH, {"send", socket, "press", "flash"});
        EXPECT_TRUE(press.expect("ok\n")) << press.output();
        EXPECT_EQ(press.wait(), 0);
        EXPECT_TRUE(host.expect("button: HEADSET_BUTTON_VOLUME_UP_HELD\n")) << host.unmatched();
    }
    {
        ConsoleProcess none(DM_DEMO_HOST_PATH, {"send", socket, "doff", "headset"});
        EXPECT_TRUE(none.expect("this demo has no headset\n")) << none.output();
        EXPECT_EQ(none.wait(), 1);
    }
    host.send("quit");
    EXPECT_EQ(host.wait(), 0);
    rmdir(dir);
}

} // namespace
