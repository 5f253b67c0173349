// The supervisor's loop and its message handling. Runs on the main thread of the
// parent process; it must never block on a peer for long, so that a vanished worker
// is noticed within a supervision period.
#include "Supervisor.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include "DaemonOutput.h"
#include "DaemonPaths.h"
#include "StopSignals.h"

namespace {

// Reaps the worker when it has ended. Only an unreaped child can be signalled, so its
// pid cannot have been taken by another process meanwhile.
bool workerRunning(SupervisorState& state)
{
    if (state.workerPid <= 0)
        return false;
    int status = 0;
    pid_t result = waitpid(state.workerPid, &status, WNOHANG);
    if (result == 0)
        return true;
    if (result < 0 && errno == EINTR)
        return true;
    if (result == state.workerPid)
        state.workerStatus = status;
    return false;
}

bool fromWorker(const SupervisorState& state, const PeerIdentity& sender)
{
    return state.workerPid > 0 && sender.pid == state.workerPid;
}

} // namespace

void initSupervisorState(SupervisorState& state, int commBits)
{
    std::memset(&state, 0, sizeof state);
    state.controlSocket = -1;
    state.commBits = commBits;
    state.supervisorPid = getpid();
}

void openControlSocket(SupervisorState& state)
{
    if (state.controlSocket != -1)
        return;
    state.controlSocket = createServerSocket(CONTROL_SOCKET_PATH);
    if (state.controlSocket < 0)
        std::exit(1);
    state.controlSocketId = socketFileId(CONTROL_SOCKET_PATH);
}

int forwardMessage(SupervisorState& state, bool toApplication, const IpcMessage& message, ssize_t count)
{
    const char* path = toApplication ? state.appPath : state.workerPath;
    if (path[0] == '\0') {
        moxError("[MOX-MAIN] Socket is not available, message is dropped\n");
        return 0;
    }
    return sendToPath(path, &message, static_cast<size_t>(count));
}

int sendAppPathToWorker(SupervisorState& state, const char* path)
{
    if (path == nullptr || path[0] == '\0' || state.workerPath[0] == '\0')
        return 0;
    IpcMessage message = makeIpcMessage(MSG_APP_SIGN_IN, 0);
    size_t n = strnlen(path, IPC_MAX_PATH_CHARS);
    std::memcpy(message.payload, path, n);
    message.payload[n] = '\0';
    message.length = static_cast<uint8_t>(n + 1);
    moxPrint("[MOX-MAIN]Reporting path (%s) still available ...\n", reinterpret_cast<char*>(message.payload));
    return sendToPath(state.workerPath, &message, message.length + IPC_HEADER_SIZE);
}

void handleSupervisorMessage(int connection, SupervisorState& state, IpcMessage& message, ssize_t count,
                             const PeerIdentity& sender)
{
    if (!isWholeMessage(message, count))
        return;
    switch (message.type) {
    case MSG_APP_SIGN_IN:
        copyPayloadText(message, state.appPath, sizeof state.appPath);
        moxVerbose("[MOX-MAIN]An Ruduza signed in (%s) \n", state.appPath);
        forwardMessage(state, false, message, count);
        state.shutdownNotice = 0;
        break;
    case MSG_APP_SIGN_OUT:
        forwardMessage(state, false, message, count);
        state.appPath[0] = '\0';
        moxVerbose("[MOX-MAIN]An Ruduza signed out \n");
        break;
    case MSG_SHUTDOWN_NOTICE:
        state.shutdownNotice = 1;
        moxVerbose("[MOX-MAIN]!!!!!!Prepare to shutdown ...!!!!!\n");
        break;
    case MSG_RING:
    case MSG_MUTE:
    case MSG_CALL_STATE:
        if (!(state.commBits & COMM_NO_CALL_CONTROL))
            forwardMessage(state, false, message, count);
        break;
    case MSG_MANAGED_DEVICE:
        message.value = static_cast<uint16_t>(state.managedDevice & 0xFFFF);
        replyOnSocket(connection, &message, static_cast<size_t>(count));
        moxVerbose("[MOX-MAIN]Reporting number of managed devices: %d \n", message.value);
        break;
    case MSG_WORKER_READY:
        if (!fromWorker(state, sender))
            break;
        copyPayloadText(message, state.workerPath, sizeof state.workerPath);
        // Recorded now, just after the worker made it: by the stop, the file at the
        // path may be another daemon's.
        state.workerSocketId = socketFileId(WORKER_SOCKET_PATH);
        state.workerReady = 1;
        state.managedDevice = message.value;
        moxVerbose("[MOX-MAIN]MOX4G is ready(%d @%s) \n", message.value, state.workerPath);
        if (!(state.commBits & COMM_NO_REMOVAL_OR_PATH))
            sendAppPathToWorker(state, state.appPath);
        break;
    case MSG_DEVICE_ADDED:
        if (!fromWorker(state, sender))
            break;
        state.managedDevice = message.value;
        moxVerbose("[MOX-MAIN]MOX4G new device(%d) is being managed\n", message.value);
        if (message.value != 0)
            forwardMessage(state, true, message, count);
        break;
    case MSG_DEVICE_REMOVED:
        if (!fromWorker(state, sender))
            break;
        state.managedDevice = 0;
        moxVerbose("[MOX-MAIN]Handset is removed and retarting MOX...\n");
        if (!(state.commBits & COMM_NO_REMOVAL_OR_PATH))
            forwardMessage(state, true, message, count);
        // fromWorker holds: the pid is our child and not reaped yet.
        kill(state.workerPid, SIGKILL);
        state.workerPath[0] = '\0';
        break;
    case MSG_LOG_TEXT:
        // The payload is printed as the bytes it holds, not up to a zero it may lack.
        moxVerbose("[MOX-MAIN]Received a message: \"%.*s\"\n", static_cast<int>(message.length),
                   reinterpret_cast<const char*>(message.payload));
        break;
    default:
        moxVerbose("[MOX-MAIN]MAIN: Unknown host message %d %d %d len %d \n", message.type, message.length,
                   message.value, static_cast<int>(count));
        break;
    }
}

namespace {

// Accepts and handles one connection of the control socket when one comes within
// timeoutMs.
void serveOneConnection(SupervisorState& state, int timeoutMs)
{
    if (!waitReadable(state.controlSocket, timeoutMs, stopSignalFd()))
        return;
    IpcMessage message;
    std::memset(&message, 0, sizeof message);
    int connection = -1;
    PeerIdentity sender;
    ssize_t count = receiveMessage(state.controlSocket, &message, sizeof message, 0, &connection, &sender);
    if (count >= 1)
        handleSupervisorMessage(connection, state, message, count, sender);
    if (connection >= 0)
        close(connection);
}

} // namespace

int runSupervisor(SupervisorState& state)
{
    openControlSocket(state);
    while (workerRunning(state)) {
        if (stopRequested())
            return 0;
        serveOneConnection(state, SUPERVISION_PERIOD_MS);
    }
    moxPrint("[MOX-MAIN]Child (pid: %d) is terminated, what is happening ?!\n", state.workerPid);
    state.workerPid = 0;
    return -1;
}

RestartPlan planRestart(SupervisorState& state)
{
    if (state.workerReady) {
        state.workerReady = 0;
        state.failedStarts = 0;
        return RestartPlan{0, false};
    }
    int wait = RESTART_FIRST_WAIT_MS;
    for (int i = 0; i < state.failedStarts && wait < RESTART_MAX_WAIT_MS; ++i)
        wait *= 2;
    if (wait > RESTART_MAX_WAIT_MS)
        wait = RESTART_MAX_WAIT_MS;
    // Bounded, so that a run of any length never overflows the count.
    if (state.failedStarts < 1000)
        ++state.failedStarts;
    return RestartPlan{wait, state.failedStarts == 1};
}

void awaitRestart(SupervisorState& state)
{
    RestartPlan plan = planRestart(state);
    if (plan.runStarts) {
        int status = state.workerStatus;
        bool exited = WIFEXITED(status);
        moxPrint("[MOX-MAIN]The MOX process ended before it was ready (%s %d): it is started again after waits "
                 "that double up to %d ms until one is ready\n",
                 exited ? "exit status" : "signal", exited ? WEXITSTATUS(status) : WTERMSIG(status),
                 RESTART_MAX_WAIT_MS);
    }
    if (plan.waitMs <= 0)
        return;
    // The application is still answered while no worker runs.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(plan.waitMs);
    while (!stopRequested()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        serveOneConnection(state, static_cast<int>(std::min<long long>(left.count(), SUPERVISION_PERIOD_MS)));
    }
}

void stopDaemon(SupervisorState& state)
{
    if (workerRunning(state)) {
        moxPrint("[MOX-MAIN]Stopping: ending the MOX process (PID: %d)\n", state.workerPid);
        // workerRunning holds: the pid is our child and not reaped yet.
        kill(state.workerPid, SIGTERM);
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WORKER_STOP_WAIT_MS);
        while (workerRunning(state) && std::chrono::steady_clock::now() < end)
            usleep(5000);
        if (workerRunning(state)) {
            kill(state.workerPid, SIGKILL);
            int status = 0;
            while (waitpid(state.workerPid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        state.workerPid = 0;
    }
    if (state.controlSocket >= 0) {
        close(state.controlSocket);
        state.controlSocket = -1;
    }
    removeSocketFile(CONTROL_SOCKET_PATH, state.controlSocketId);
    // The worker removes its own socket as it ends; one that had to be killed leaves it.
    removeSocketFile(WORKER_SOCKET_PATH, state.workerSocketId);
    moxPrint("[MOX-MAIN]MOX4G stopped\n");
}
