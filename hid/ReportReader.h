// One caller's subscription to the input reports of one node. Started with a callback,
// it is served on the node's reader thread: the node's LinuxReportReader hands every
// report to dispatch, and the node's end to dispatchNodeGone.
// Stop waits for a delivery to this reader in progress, so after Stop (or the
// destructor) returns the callback is never called again.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "hid/IReportReader.h"

class LinuxReportReader;

class ReportReader : public IReportReader {
public:
    explicit ReportReader(LinuxReportReader* reader);
    int Start(IReportReaderCallback* callback) override;
    void Stop() override;
    ~ReportReader() override;

    // Called by the node's reader thread with no reader lock held.
    void dispatch(const ReportDataEventArgs& report);
    // The node is gone: the callback hears it once, on the node's reader thread.
    void dispatchNodeGone();
    // The node reader is going away; called under the node's list lock, so it takes no
    // lock of its own.
    void detach();

    bool started() const;

    ReportReader(const ReportReader&) = delete;
    ReportReader& operator=(const ReportReader&) = delete;

private:
    std::atomic<LinuxReportReader*> m_reader;
    bool m_started = false;                          // guarded by m_lock
    mutable std::mutex m_lock;                       // serialises Start and Stop
    std::atomic<IReportReaderCallback*> m_callback{nullptr};
};
