// The worker process's start: it runs on the child's only thread before the library
// starts any of its own.
#include "WorkerProcess.h"

#include <cstdlib>
#include <sched.h>
#include <unistd.h>

#include "DMWorker.h"
#include "DaemonOutput.h"
#include "DaemonPaths.h"

int runWorkerProcess(SupervisorState& state)
{
    sched_param parameters{};
    sched_getparam(0, &parameters);
    moxPrint("[MOX-MAIN]MOX Process Policy: %s, PRI: %d\n", sched_getscheduler(0) == SCHED_RR ? "SCHED_RR" : "OTHER",
             parameters.sched_priority);

    // The control socket belongs to the supervisor; the worker only sends to its path.
    if (state.controlSocket >= 0) {
        close(state.controlSocket);
        state.controlSocket = -1;
    }
    while (access(CONTROL_SOCKET_PATH, F_OK) != 0) {
        moxPrint("[MOX-MAIN]Child: Waiting for parent's control socket to be ready\n");
        sleep(1);
    }
    // A worker started again within a run of failed starts keeps quiet about the same
    // reason: the first of the run said it, and the supervisor said it keeps trying.
    const bool firstOfRun = state.failedStarts == 0;
    int socket = createServerSocket(WORKER_SOCKET_PATH, firstOfRun);
    if (socket < 0) {
        if (firstOfRun)
            moxError("[MOX-MAIN]Child: can not create socket \n");
        std::exit(1);
    }
    // Never deleted: the worker lives as long as the process.
    new DMWorker(socket);
    return 0;
}
