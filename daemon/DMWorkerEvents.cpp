// Messages the worker sends on its own: events to the supervisor or to itself, and
// reports to the application. reportEvent and reportKey run on the report thread:
// they read the reporting path under its own lock and send with a bounded time-out,
// and an application that stops taking reports costs that thread one time-out, not
// one per report.
#include <cstdio>
#include <cstring>

#include "DMWorker.h"
#include "DaemonOutput.h"
#include "DaemonPaths.h"
#include "SocketTransport.h"

void DMWorker::setReportingPath(const char* path)
{
    std::lock_guard<std::mutex> lock(reportingLock);
    std::snprintf(reportingPath, sizeof reportingPath, "%s", path);
    reportingStalled = false;
}

DMWorker::ReportOutcome DMWorker::sendReport(const IpcMessage& message, size_t count)
{
    char path[IPC_PATH_CAPACITY];
    bool stalled = false;
    {
        std::lock_guard<std::mutex> lock(reportingLock);
        std::memcpy(path, reportingPath, sizeof path);
        stalled = reportingStalled;
    }
    if (path[0] == '\0')
        return ReportOutcome::Dropped;
    bool busy = false;
    int sent = sendToPathTellingBusy(path, &message, count, stalled ? PeerWait::None : PeerWait::Bounded, busy);
    if (stalled && busy)
        return ReportOutcome::Dropped;
    bool stalls = false;
    bool recovers = false;
    {
        // Only for the application the report was meant for: it may have changed meanwhile.
        std::lock_guard<std::mutex> lock(reportingLock);
        if (std::strcmp(path, reportingPath) == 0) {
            stalls = busy && !reportingStalled;
            recovers = sent > 0 && reportingStalled;
            if (stalls || recovers)
                reportingStalled = stalls;
        }
    }
    if (stalls)
        moxPrint("[MOX-DM] The application (%s) does not take reports: they are dropped until it takes one again\n",
                 path);
    if (recovers)
        moxPrint("[MOX-DM] The application (%s) takes reports again\n", path);
    return sent == static_cast<int>(count) ? ReportOutcome::Sent : ReportOutcome::Failed;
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
    IpcMessage message = makeIpcMessage(type, 0);
    if (sendReport(message, IPC_HEADER_SIZE) == ReportOutcome::Failed)
        moxPrint("[MOX-DM] Couldn't send the DM event (%d:%d)\n", type, 0);
}

void DMWorker::reportKey(uint16_t code, int32_t value)
{
    // The payload is a key event as a 32-bit system lays it out: time (zero), type 0,
    // code and value.
    IpcMessage message = makeIpcMessage(MSG_HEADSET_KEY, 0);
    message.length = 16;
    std::memcpy(message.payload + 10, &code, sizeof code);
    std::memcpy(message.payload + 12, &value, sizeof value);
    size_t total = IPC_HEADER_SIZE + message.length;
    ReportOutcome outcome = sendReport(message, total);
    if (outcome == ReportOutcome::Failed)
        moxPrint("[MOX-DM] Couldn't send key event\n");
    else if (outcome == ReportOutcome::Sent)
        moxVerbose("[MOX-DM]Key (%3d) is reported !\n", code);
}
