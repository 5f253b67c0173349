// MOX4G: the phone adapter's headset daemon. The parent process supervises and
// re-forks a worker process whenever the worker ends. The daemon ends whole: SIGTERM or
// SIGINT to the supervisor ends the worker first, and a worker ends when its supervisor
// has gone, however it went.
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sched.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "DaemonOutput.h"
#include "StopSignals.h"
#include "Supervisor.h"
#include "WorkerProcess.h"

namespace {

// An option's number as the standard conversion reads it: the leading decimal digits,
// 0 when there are none ("-p abc", or "-p -d" where -d became -p's argument). Only an
// unknown option or a missing argument ends the program. Values beyond int are clamped.
int decimalArgument(const char* text)
{
    long parsed = std::strtol(text, nullptr, 10);
    if (parsed < INT_MIN)
        return INT_MIN;
    if (parsed > INT_MAX)
        return INT_MAX;
    return static_cast<int>(parsed);
}

void setRealTimePriority(int priority)
{
    sched_param parameters{};
    if (sched_getparam(0, &parameters) == 0) {
        parameters.sched_priority = priority;
        if (sched_setscheduler(0, SCHED_RR, &parameters) == 0)
            return;
    }
    moxError("[MOX-MAIN]Failed to set the scheduler ...\n");
}

} // namespace

int main(int argc, char** argv)
{
    int priority = 0;
    int commBits = 0;
    int option;
    opterr = 0;
    while ((option = getopt(argc, argv, ":p:c:d")) != -1) {
        switch (option) {
        case 'p':
            priority = decimalArgument(optarg);
            moxPrint("[MOX-MAIN]PRI selected %d\n", priority);
            break;
        case 'c':
            commBits = decimalArgument(optarg);
            break;
        case 'd':
            debug_level = 7;
            break;
        case ':':
            moxError("[MOX-MAIN]Option -%c requires an argument.\n", optopt);
            return 1;
        default:
            moxError("Unknown option character `\\x%x'.\n", static_cast<unsigned>(optopt));
            return 1;
        }
    }

    moxPrint("[MOX-MAIN]MOX4G running options: Priority: %d Comm: %x Debug: %d\n", priority, commBits, debug_level);
    if (priority >= 1)
        setRealTimePriority(priority);

    if (!installStopSignals()) {
        moxError("[MOX-MAIN]Can not set up the stop signals\n");
        return 1;
    }
    SupervisorState state;
    initSupervisorState(state, commBits);
    // Made before the first fork. A worker waits only until a file is at the path, and
    // one left by a daemon killed before would let it announce itself to nobody; and
    // the worker inherits the socket's identity, by which a worker whose supervisor was
    // killed removes this file and never one made at the path since.
    openControlSocket(state);

    while (!stopRequested()) {
        std::fflush(nullptr);
        holdStopSignals();
        pid_t pid = fork();
        if (pid == 0) {
            // The worker must not outlive the supervisor. The death signal is set only
            // now, so a supervisor that ended before it is caught by the parent check.
            if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
                moxError("[MOX-MAIN]Child: can not follow the parent's end\n");
            if (getppid() != state.supervisorPid || !installStopSignals())
                _exit(0);
            releaseStopSignals();
            runWorkerProcess(state);
            return 0;
        }
        releaseStopSignals();
        if (pid < 0) {
            // Becoming the worker would leave nobody to supervise it: try again.
            moxError("[MOX-MAIN]Can not create MOX process, trying again ...\n");
            sleep(1);
            continue;
        }
        state.workerPid = pid;
        state.workerReady = 0;
        moxPrint("[MOX-MAIN]MOX4G process (PID: %d) is created\n", pid);
        if (runSupervisor(state) == -1) {
            awaitRestart(state);
            if (!stopRequested())
                moxPrint("[MOX-MAIN]Recreating MOX processs!\n");
        }
    }
    stopDaemon(state);
    return 0;
}
