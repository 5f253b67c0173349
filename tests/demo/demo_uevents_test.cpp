// The demo's arrangement as the README runs it: the demo host owns the simulated devices
// on its testbed, and a program it starts there listens with udev monitors of its own.
// Every uevent the host sends reaches each of the program's monitors once.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ConsoleProcess.h"

using console_test::ConsoleProcess;

namespace {

// Enough monitors to cover the low descriptor numbers the host's own descriptors have.
constexpr int kMonitors = 24;
constexpr int kStarts = 5;
constexpr int kUnplugsPerStart = 2;

bool control(const std::string& socket, const std::vector<std::string>& words, std::string& output)
{
    std::vector<std::string> arguments = {"send", socket};
    arguments.insert(arguments.end(), words.begin(), words.end());
    ConsoleProcess sender(DM_DEMO_HOST_PATH, arguments);
    const bool answered = sender.expect("ok\n");
    output = sender.output();
    return sender.wait() == 0 && answered;
}

// The rest of the current line of the host's output (the program's counts).
std::string nextLine(ConsoleProcess& host)
{
    const size_t from = host.output().size() - host.unmatched().size();
    if (!host.expect("\n"))
        return host.unmatched();
    const size_t to = host.output().size() - host.unmatched().size();
    return host.output().substr(from, to - from);
}

TEST(DemoUevents, EachMonitorOfTheHostsProgramHearsAnUnplugOnce)
{
    std::string once;
    for (int i = 0; i < kMonitors; ++i)
        once += " 1";
    once += "\n";

    for (int start = 0; start < kStarts; ++start) {
        char dir[] = "/tmp/dmdemoXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        const std::string socket = std::string(dir) + "/demo.sock";
        {
            ConsoleProcess host(DM_DEMO_HOST_PATH,
                                {"serve", socket, DM_UEVENT_COUNTER_PATH, std::to_string(kMonitors)});
            ASSERT_TRUE(host.expect("ready: " + std::to_string(kMonitors) + " monitors\n"))
                << "start " << start << ": " << host.unmatched();
            for (int unplug = 0; unplug < kUnplugsPerStart; ++unplug) {
                std::string said;
                ASSERT_TRUE(control(socket, {"unplug", "hid1"}, said)) << said;
                ASSERT_TRUE(control(socket, {"plug", "hid1"}, said)) << said;
                ASSERT_TRUE(host.expect("removals:")) << host.unmatched();
                EXPECT_EQ(nextLine(host), once) << "start " << start << ", unplug " << unplug
                                                << ": each monitor's removals\n" << host.unmatched();
            }
            host.closeInput();
            EXPECT_EQ(host.wait(), 0) << host.unmatched();
        }
        rmdir(dir);
    }
}

} // namespace
