// Messages the worker sends on its own: events to the supervisor or to itself, and
// reports to the application. reportEvent and reportKey run on the report thread:
// they read the reporting path under its own lock and send with a bounded time-out.
#include <cstring>

#include "DMWorker.h"
#include "DaemonOutput.h"
#include "DaemonPaths.h"
#include "SocketTransport.h"

void DMWorker::copyReportingPath(char (&out)[IPC_PATH_CAPACITY])
{
    std::lock_guard<std::mutex> lock(reportingLock);
    std::memcpy(out, reportingPath, sizeof out);
}

void DMWorker::sendEvent(const char* path, uint8_t type, uint16_t value)
{
    if (path == nullptr || path[0] == '\0')
        return;
    IpcMessage message = makeIpcMessage(type, value);
    if (sendToPath(path, &message, IPC_HEADER_SIZE) < static_cast<int>(IPC_HEADER_SIZE))
        moxPrint("[MOX-DM] Couldn't send the DM event (%d:%d)\n", type, value);
}

void DMWorker::notifyProcess(bool toControl, uint8_t type)
{
    sendEvent(toControl ? CONTROL_SOCKET_PATH : WORKER_SOCKET_PATH, type, 0);
}

void DMWorker::reportEvent(uint8_t type)
{
    char path[IPC_PATH_CAPACITY];
    copyReportingPath(path);
    if (path[0] != '\0')
        sendEvent(path, type, 0);
}

void DMWorker::reportKey(uint16_t code, int32_t value)
{
    char path[IPC_PATH_CAPACITY];
    copyReportingPath(path);
    if (path[0] == '\0')
        return;
    // The payload is a key event as a 32-bit system lays it out: time (zero), type 0,
    // code and value.
    IpcMessage message = makeIpcMessage(MSG_HEADSET_KEY, 0);
    message.length = 16;
    std::memcpy(message.payload + 10, &code, sizeof code);
    std::memcpy(message.payload + 12, &value, sizeof value);
    size_t total = IPC_HEADER_SIZE + message.length;
    if (sendToPath(path, &message, total) < static_cast<int>(total))
        moxPrint("[MOX-DM] Couldn't send key event\n");
    else
        moxVerbose("[MOX-DM]Key (%3d) is reported !\n", code);
}
