// The worker process's start and end: it starts on the child's only thread before the
// library starts any of its own, and ends on that thread when a stop was asked for (by
// the supervisor, or by the death signal when the supervisor has gone).
#include "WorkerProcess.h"

#include <cstdlib>
#include <sched.h>
#include <unistd.h>

#include "DMWorker.h"
#include "DaemonOutput.h"
#include "DaemonPaths.h"
#include "StopSignals.h"

namespace {

// Removes what this worker made, and the control socket too when the supervisor has
// gone without removing it (killed, say); each only while it is still the file made
// then. _exit: the library's threads still run, and the worker lives as long as the
// process (the kernel closes its nodes).
[[noreturn]] void endWorker(const SupervisorState& state, SocketFileId workerSocket)
{
    removeSocketFile(WORKER_SOCKET_PATH, workerSocket);
    if (getppid() != state.supervisorPid)
        removeSocketFile(CONTROL_SOCKET_PATH, state.controlSocketId);
    std::fflush(nullptr);
    _exit(0);
}

} // namespace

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
        if (stopRequested())
            endWorker(state, SocketFileId{0, 0});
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
    const SocketFileId workerSocket = socketFileId(WORKER_SOCKET_PATH);
    // Never deleted: the worker lives as long as the process. It returns when it could
    // not announce itself, or when a stop was asked for.
    new DMWorker(socket);
    if (stopRequested())
        endWorker(state, workerSocket);
    return 0;
}
