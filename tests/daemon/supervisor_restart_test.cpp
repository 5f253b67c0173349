// The supervisor's restarts: a worker that ends before it is ready is started again
// after waits that double up to a cap, and the reason is printed once per run of
// such failures; a worker that got ready is restarted at once.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DaemonFixture.h"
#include "Supervisor.h"

namespace daemon_test {
namespace {

TEST(SupervisorRestart, WaitsDoubleUpToTheCapAndAReadyWorkerEndsTheRun)
{
    struct Step {
        bool ready;     // the worker that ended had announced itself
        int waitMs;
        bool runStarts;
    };
    const Step steps[] = {
        {true, 0, false},      {false, 500, true},  {false, 1000, false}, {false, 2000, false},
        {false, 4000, false},  {false, 4000, false}, {true, 0, false},    {false, 500, true},
        {true, 0, false},      {true, 0, false},
    };
    SupervisorState state;
    initSupervisorState(state, 0);
    int i = 0;
    for (const Step& step : steps) {
        state.workerReady = step.ready ? 1 : 0;
        RestartPlan plan = planRestart(state);
        EXPECT_EQ(plan.waitMs, step.waitMs) << "step " << i;
        EXPECT_EQ(plan.runStarts, step.runStarts) << "step " << i;
        ++i;
    }

    // However long a run grows, the wait stays at the cap.
    for (int n = 0; n < 5000; ++n)
        planRestart(state);
    RestartPlan plan = planRestart(state);
    EXPECT_EQ(plan.waitMs, RESTART_MAX_WAIT_MS);
    EXPECT_FALSE(plan.runStarts);
}

// A directory where the worker's socket belongs: every worker fails to make it.
TEST_F(DaemonTest, WorkerThatCannotMakeItsSocketIsRetriedWithGrowingWaitsAndTheReasonOnce)
{
    ASSERT_EQ(mkdir(sandbox.workerSocket().c_str(), 0700), 0);
    sandbox.start();
    const std::string terminated = "[MOX-MAIN]Child (pid: ";
    // Two failed starts: the second is started after the first wait and says nothing new.
    ASSERT_TRUE(sandbox.waitForOutput(terminated, 2)) << sandbox.output();
    EXPECT_EQ(sandbox.count("[MOX-MAIN]The MOX process ended before it was ready (exit status 1)"), 1u)
        << sandbox.output();
    EXPECT_EQ(sandbox.count("[MOX-MAIN]Child: can not create socket \n"), 1u);
    EXPECT_EQ(sandbox.count("[MOX-SKT]bind unix socket"), 1u);
    // The supervisor answers the application between two starts.
    EXPECT_EQ(managedDevice(), 0);

    // Once the path is free, the next start gets ready and ends the run; a ready worker
    // that is killed is started again at once, without a new run.
    ASSERT_EQ(rmdir(sandbox.workerSocket().c_str()), 0);
    ASSERT_TRUE(sandbox.waitForWorkerReady()) << sandbox.output();
    const size_t before = sandbox.count(terminated);
    ASSERT_EQ(kill(sandbox.workerPid(), SIGKILL), 0);
    ASSERT_TRUE(sandbox.waitForWorkerReady(2)) << sandbox.output();
    EXPECT_EQ(sandbox.count(terminated), before + 1);
    EXPECT_EQ(sandbox.count("ended before it was ready"), 1u) << sandbox.output();
}

} // namespace
} // namespace daemon_test
