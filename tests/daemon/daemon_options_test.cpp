// The daemon's command line: errors end it before it starts anything.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct DaemonRun {
    int status;
    std::string output;
};

DaemonRun runDaemon(const std::string& arguments)
{
    std::string command = std::string(MOX4G_PATH) + " " + arguments + " 2>&1";
    DaemonRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(DaemonOptions, BadCommandLinesEndWithStatusOne)
{
    struct Case {
        const char* arguments;
        const char* printed;
    };
    const Case cases[] = {
        {"-x", "Unknown option character `\\x78'.\n"},
        {"-d -q", "Unknown option character `\\x71'.\n"},
        {"-p", ""},
        {"-d -c", ""},
    };
    for (const Case& c : cases) {
        DaemonRun run = runDaemon(c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments;
        EXPECT_NE(run.output.find(c.printed), std::string::npos) << c.arguments << ": " << run.output;
        // Nothing was started: the banner comes only after the options.
        EXPECT_EQ(run.output.find("running options"), std::string::npos) << c.arguments;
    }
}

} // namespace
