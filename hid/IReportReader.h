// The report-reader interfaces: a caller starts a reader with a callback and receives
// every input report of one node on that node's reader thread until it stops.
// Operations keep their order: callers built against the interfaces reach them by slot.
#pragma once

struct ReportDataEventArgs;

class IReportReaderCallback {
public:
    IReportReaderCallback() = default;
    virtual ~IReportReaderCallback() = default;
    // Runs on the node's reader thread. May stop or delete its own reader and close
    // its device; reports still queued for the node are then dropped.
    virtual void OnReportDataReceived(const ReportDataEventArgs& report) = 0;
    // Runs once on the node's reader thread, after its last report, when the node hung
    // up or failed a read for good (the device went, whether or not udev has said so
    // yet). Nothing is delivered afterwards. Stop waits for it as for a report.
    virtual void OnNodeGone() {}
};

class IReportReader {
public:
    IReportReader() = default;
    // Delivery begins; a second Start keeps the first callback. Returns 0, or 1 when the
    // node delivers nothing (its reader ended with an unplug or never started).
    virtual int Start(IReportReaderCallback* callback) = 0;
    // Delivery ends: once Stop returns the callback is not running and is not called
    // again (from inside the callback itself it only prevents further calls).
    virtual void Stop() = 0;
    virtual ~IReportReader() = default;
};
