// The daemon's command line: an unknown option or a missing argument ends it before it
// starts anything; an argument that is no number reads as 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DaemonSandbox.h"

namespace {

TEST(DaemonOptions, BadCommandLinesEndWithStatusOne)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* printed;
    };
    const Case cases[] = {
        {"unknown option", {"-x"}, "Unknown option character `\\x78'.\n"},
        {"unknown after a known one", {"-d", "-q"}, "Unknown option character `\\x71'.\n"},
        {"-p without its number", {"-p"}, ""},
        {"-c without its number", {"-d", "-c"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {MOX4G_PATH};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::string output;
        EXPECT_EQ(daemon_test::runProgram(arguments, &output), 1) << c.name;
        EXPECT_NE(output.find(c.printed), std::string::npos) << c.name << ": " << output;
        // Nothing was started: the banner comes only after the options.
        EXPECT_EQ(output.find("running options"), std::string::npos) << c.name;
    }
}

// "-p -d": the option parser hands "-d" to -p as its argument, so debug stays off.
TEST(DaemonOptions, ArgumentsThatAreNoNumberReadAsZeroAndTheDaemonRuns)
{
    if (!daemon_test::DaemonSandbox::available())
        GTEST_SKIP() << "no private mount and PID namespace on this machine";
    struct Case {
        std::vector<std::string> arguments;
        const char* banner;
    };
    const Case cases[] = {
        {{"-p", "abc"}, "[MOX-MAIN]MOX4G running options: Priority: 0 Comm: 0 Debug: 0\n"},
        {{"-p", "-d"}, "[MOX-MAIN]MOX4G running options: Priority: 0 Comm: 0 Debug: 0\n"},
        {{"-c", "3z", "-p", "q"}, "[MOX-MAIN]MOX4G running options: Priority: 0 Comm: 3 Debug: 0\n"},
    };
    for (const Case& c : cases) {
        const std::string name = c.arguments[0] + " " + c.arguments[1];
        daemon_test::DaemonSandbox sandbox;
        sandbox.start(c.arguments, false);
        EXPECT_TRUE(sandbox.waitForOutput("[MOX-MAIN]MOX4G process (PID: ")) << name << ": " << sandbox.output();
        EXPECT_EQ(sandbox.count(c.banner), 1u) << name << ": " << sandbox.output();
        EXPECT_EQ(sandbox.count("[MOX-MAIN]PRI selected "), 1u) << name;
    }
}

} // namespace
