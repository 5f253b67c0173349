// The supervisor process: owns the control socket, relays messages between the
// application and the worker, and notices when the worker has gone. It signals only
// its own unreaped worker, and accepts the worker's own messages (16, 17, 18) only
// from that worker's process. On SIGTERM or SIGINT it ends the worker, waits for it and
// removes the sockets; a worker whose supervisor has gone ends by itself.
#pragma once

#include <sys/types.h>

#include "IpcMessage.h"
#include "SocketTransport.h"

struct SupervisorState {
    int controlSocket;
    // The control socket's file as made, so that only that file is ever removed.
    SocketFileId controlSocketId;
    // The supervisor's own pid: a worker whose parent is another has lost it.
    pid_t supervisorPid;
    pid_t workerPid;
    // The socket file of the last worker that announced itself, as it was then (zeros
    // before): a stop removes that file, also when its worker was killed and left it,
    // and never one made at the path by anybody else since.
    SocketFileId workerSocketId;
    int shutdownNotice;
    int managedDevice;
    char appPath[IPC_PATH_CAPACITY];
    char workerPath[IPC_PATH_CAPACITY];
    int commBits;
    // The restart back-off: whether the current worker has announced itself, how many
    // workers in a row ended before they did, and how the last one ended (wait status).
    int workerReady;
    int failedStarts;
    int workerStatus;
};

// -c bit 0: message 18 is not forwarded to the application and a newly ready worker
// is not told the application's path. Bit 1: messages 5, 6 and 7 stay here.
constexpr int COMM_NO_REMOVAL_OR_PATH = 0x1;
constexpr int COMM_NO_CALL_CONTROL = 0x2;

// How long the supervisor waits for its socket before looking at the worker again.
constexpr int SUPERVISION_PERIOD_MS = 500;

// A worker that ends before it has announced itself (its socket cannot be made, say)
// is started again after this wait, doubled for each further such worker in a row up
// to the cap; one that got ready ends the run.
constexpr int RESTART_FIRST_WAIT_MS = 500;
constexpr int RESTART_MAX_WAIT_MS = 4000;

// How long a stopping supervisor waits for its worker to end after SIGTERM before it
// kills it.
constexpr int WORKER_STOP_WAIT_MS = 1000;

void initSupervisorState(SupervisorState& state, int commBits);

// Makes the control socket unless it is open. Exits the process with status 1 when it
// cannot be made.
void openControlSocket(SupervisorState& state);

struct RestartPlan {
    int waitMs;          // before the next worker is started
    bool runStarts;      // this failure opens a run of failures: its reason is printed
};

// Called once the worker has gone: counts it as a failed start unless it was ready,
// and says how the next start goes. Decides from the state alone, without a clock.
RestartPlan planRestart(SupervisorState& state);

// Between two workers: plans the restart, prints the reason of a run of failures once,
// and serves the control socket for the planned wait, or until a stop is asked for.
void awaitRestart(SupervisorState& state);

// One supervision period: serves the control socket until the worker has gone, then
// returns -1; returns 0 at once when a stop was asked for. Exits the process with
// status 1 when the control socket cannot be made.
int runSupervisor(SupervisorState& state);

// The end of the daemon: ends the worker (SIGTERM, then SIGKILL after WORKER_STOP_WAIT_MS),
// reaps it and removes the control socket and the worker's socket, each only while it is
// still the file recorded when it was made.
void stopDaemon(SupervisorState& state);

void handleSupervisorMessage(int connection, SupervisorState& state, IpcMessage& message, ssize_t count,
                             const PeerIdentity& sender);

// To the application's path when toApplication is set, else to the worker's path.
int forwardMessage(SupervisorState& state, bool toApplication, const IpcMessage& message, ssize_t count);

int sendAppPathToWorker(SupervisorState& state, const char* path);
