// A caller's report reader: start, stop and delivery to its callback. Lock order
// (THREADS.md): this reader's lock, then the node's list lock; delivery takes neither,
// and Stop waits for a delivery in progress only after it released its own lock.
#include "hid/ReportReader.h"

#include "Utility/LibraryThread.h"
#include "hid/LinuxReportReader.h"

ReportReader::ReportReader(LinuxReportReader* reader)
    : m_reader(reader)
{
}

ReportReader::~ReportReader()
{
    Stop();
    detach();
}

int ReportReader::Start(IReportReaderCallback* callback)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_started)
        return 0;
    // A node whose reader thread ended (unplugged) or never ran delivers nothing: the
    // start is refused rather than reported as working.
    LinuxReportReader* reader = m_reader.load();
    if (!reader)
        return 1;
    m_callback.store(callback);
    if (!reader->addReportReader(this)) {
        m_callback.store(nullptr);
        return 1;
    }
    m_started = true;
    return 0;
}

void ReportReader::Stop()
{
    LinuxReportReader* reader = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_started)
            return;
        m_callback.store(nullptr);
        m_started = false;
        reader = m_reader.load();
        if (reader)
            reader->removeReportReader(this);
    }
    // Outside the lock: a callback in progress may itself call Stop on this reader.
    if (reader)
        reader->waitForDelivery(this);
}

void ReportReader::dispatch(const ReportDataEventArgs& report)
{
    if (IReportReaderCallback* callback = m_callback.load()) {
        // The callback can tell that the report in progress on this thread is its own.
        const DMUtility::LibraryThread::Dispatch delivering(callback);
        callback->OnReportDataReceived(report);
    }
}

void ReportReader::dispatchNodeGone()
{
    if (IReportReaderCallback* callback = m_callback.load()) {
        const DMUtility::LibraryThread::Dispatch delivering(callback);
        callback->OnNodeGone();
    }
}

void ReportReader::detach()
{
    m_reader.store(nullptr);
}

bool ReportReader::started() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_started;
}
