// The daemon's command line: errors end it before it starts anything.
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

} // namespace
