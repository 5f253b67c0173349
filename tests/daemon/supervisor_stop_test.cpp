// The daemon ends whole when its supervisor is ended alone, as a pid-file script or a
// service manager that signals only the main process ends it: the worker does not
// outlive the supervisor, and no socket is left behind.
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "DaemonFixture.h"

namespace daemon_test {
namespace {

// The bound a user may expect of a stop: nothing of the daemon is left after it.
constexpr auto kStopBound = std::chrono::seconds(2);

struct Ending {
    const char* name;
    int signal;
    int launcherStatus;   // the supervisor's exit status, or 128 + the signal that ended it
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << "SIG" << ending.name;
}

class SupervisorEnded : public DaemonTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(SupervisorEnded, LeavesNoWorkerAndNoSocket)
{
    startDaemon();
    const pid_t supervisor = sandbox.supervisorPid();
    ASSERT_GT(supervisor, 0);
    ASSERT_GT(sandbox.workerPid(), 0);
    ASSERT_EQ(access(sandbox.controlSocket().c_str(), F_OK), 0);
    ASSERT_EQ(access(sandbox.workerSocket().c_str(), F_OK), 0);

    ASSERT_EQ(kill(supervisor, GetParam().signal), 0);
    // The sandbox's first process ends only once every process of the daemon has.
    EXPECT_EQ(sandbox.waitForEnd(kStopBound), GetParam().launcherStatus) << sandbox.output();
    EXPECT_NE(access(sandbox.controlSocket().c_str(), F_OK), 0) << "control socket left";
    EXPECT_NE(access(sandbox.workerSocket().c_str(), F_OK), 0) << "worker socket left";
}

INSTANTIATE_TEST_SUITE_P(Signals, SupervisorEnded,
                         ::testing::Values(Ending{"TERM", SIGTERM, 0}, Ending{"INT", SIGINT, 0},
                                           Ending{"KILL", SIGKILL, 128 + SIGKILL}),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// A daemon started since may have made its own socket at a path: the stop removes only
// the files this daemon made.
TEST_F(DaemonTest, StopLeavesASocketMadeAtItsPathSince)
{
    startDaemon();
    const std::string paths[] = {sandbox.controlSocket(), sandbox.workerSocket()};
    ino_t replacements[2] = {};
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(unlink(paths[i].c_str()), 0) << paths[i];
        ASSERT_EQ(mknod(paths[i].c_str(), S_IFSOCK | 0600, 0), 0) << paths[i];
        struct stat info {};
        ASSERT_EQ(stat(paths[i].c_str(), &info), 0);
        replacements[i] = info.st_ino;
    }

    ASSERT_EQ(kill(sandbox.supervisorPid(), SIGTERM), 0);
    EXPECT_EQ(sandbox.waitForEnd(kStopBound), 0) << sandbox.output();
    for (size_t i = 0; i < 2; ++i) {
        struct stat info {};
        EXPECT_EQ(stat(paths[i].c_str(), &info), 0) << paths[i] << " removed";
        EXPECT_EQ(info.st_ino, replacements[i]) << paths[i];
        unlink(paths[i].c_str());
    }
}

} // namespace
} // namespace daemon_test
