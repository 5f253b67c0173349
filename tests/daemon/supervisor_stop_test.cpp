// The daemon ends whole when its supervisor is ended alone, as a pid-file script or a
// service manager that signals only the main process ends it: the worker does not
// outlive the supervisor, and no socket is left behind.
#include <csignal>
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

} // namespace
} // namespace daemon_test
