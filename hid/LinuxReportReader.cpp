// The node reader: queue of one node's reports and the thread that delivers them.
// Delivery runs with no lock held; removal of a report reader waits for a delivery
// to it in progress, so a report reader is never used after its Stop returned.
// The per-report path reuses its buffers: no allocation once the queue has warmed up.
#include "hid/LinuxReportReader.h"

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include "DeviceManager/ReportDataEventArgs.h"
#include "Utility/LibraryThread.h"
#include "Utility/Log.h"
#include "hid/DeviceReader.h"
#include "hid/ReportReader.h"

LinuxReportReader::LinuxReportReader(const std::string& devnode, const std::wstring& syspath,
                                     uint16_t inputReportLength, bool numbered)
    : m_fd(-1), m_inputLength(inputReportLength), m_numbered(numbered), m_devnode(devnode), m_syspath(syspath)
{
    // Non-blocking: the device reader reads only after poll said so, and must never
    // sleep in a read that another opener of the node emptied first.
    m_fd = open(devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        LOG_WARN("cannot open %s for reading", devnode.c_str());
    m_threadStarted = pthread_create(&m_thread, nullptr, &LinuxReportReader::thread_func, this) == 0;
    if (!m_threadStarted) {
        // Nobody would drain its queue: the node is not polled and refuses every report
        // reader, so its owner learns that nothing will be delivered.
        LOG_ERROR("cannot start the reader thread of %s", devnode.c_str());
        m_stop.store(1);
        return;
    }
    DeviceReader::add(this);
}

LinuxReportReader::~LinuxReportReader()
{
    DeviceReader::remove(this);
    shutdown();
}

void* LinuxReportReader::thread_func(void* self)
{
    const DMUtility::LibraryThread::Mark mark(self);
    static_cast<LinuxReportReader*>(self)->run();
    return nullptr;
}

bool LinuxReportReader::onNodeThread() const
{
    return DMUtility::LibraryThread::isThreadOf(this);
}

bool LinuxReportReader::addReportReader(ReportReader* reader)
{
    std::lock_guard<std::mutex> guard(m_listLock);
    if (!reader || m_stop.load())
        return false;
    if (std::find(m_readers.begin(), m_readers.end(), reader) == m_readers.end())
        m_readers.push_back(reader);
    return true;
}

void LinuxReportReader::removeReportReader(ReportReader* reader)
{
    std::lock_guard<std::mutex> guard(m_listLock);
    auto it = std::find(m_readers.begin(), m_readers.end(), reader);
    if (it != m_readers.end())
        m_readers.erase(it);
}

void LinuxReportReader::waitForDelivery(ReportReader* reader)
{
    m_deliveries.waitIdle(reader);
}

size_t LinuxReportReader::readerCount() const
{
    std::lock_guard<std::mutex> guard(m_listLock);
    return m_readers.size();
}

void LinuxReportReader::pushReport(const std::vector<uint8_t>& report)
{
    size_t endedRun = 0;
    const bool wasEmpty = enqueue(report, endedRun);
    // Only the node thread waits, and only on an empty queue: a report joining others
    // needs no wake-up.
    if (wasEmpty)
        m_queueCondition.notify_one();
    // logged outside the queue lock, which the node thread waits for
    if (endedRun > 0)
        logDrops(endedRun);
}

void LinuxReportReader::logDrops(size_t count) const
{
    LOG_WARN("report queue of %s full, %zu reports dropped", m_devnode.c_str(), count);
}

bool LinuxReportReader::enqueue(const std::vector<uint8_t>& report, size_t& endedRun)
{
    std::lock_guard<std::mutex> guard(m_queueLock);
    if (m_queueCount == m_queue.size()) {
        if (m_queue.size() >= kMaxQueuedReports) {
            ++m_droppedRun;
            return false;
        }
        // Full ring: put it in order and add one slot at its end.
        std::rotate(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(m_queueHead), m_queue.end());
        m_queueHead = 0;
        m_queue.emplace_back();
    }
    m_queue[(m_queueHead + m_queueCount) % m_queue.size()].assign(report.begin(), report.end());
    endedRun = m_droppedRun;
    m_droppedRun = 0;
    return m_queueCount++ == 0;
}

size_t LinuxReportReader::roomOrHoldBack()
{
    std::lock_guard<std::mutex> guard(m_queueLock);
    const size_t room = kMaxQueuedReports - std::min(m_queueCount, kMaxQueuedReports);
    if (room == 0)
        m_heldBack = true;
    return room;
}

void LinuxReportReader::clearQueue()
{
    size_t droppedRun;
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_queue.clear();
        m_queueHead = 0;
        m_queueCount = 0;
        droppedRun = m_droppedRun;
        m_droppedRun = 0;
    }
    if (droppedRun > 0)
        logDrops(droppedRun);
}

template <class Dispatch>
void LinuxReportReader::deliver(Dispatch dispatch)
{
    std::unique_lock<std::mutex> guard(m_listLock);
    m_delivery.assign(m_readers.begin(), m_readers.end());
    // In the order the readers were started; one removed meanwhile is skipped.
    for (ReportReader* reader : m_delivery) {
        if (std::find(m_readers.begin(), m_readers.end(), reader) == m_readers.end())
            continue;
        m_deliveries.enter(reader);
        guard.unlock();
        {
            const DMUtility::CallGate::Call delivering(m_deliveries, reader);
            DMUtility::LibraryThread::guarded("report callback", [&] { dispatch(reader); });
        }
        guard.lock();
    }
}

void LinuxReportReader::run()
{
    // Every report queued is taken at once (up to a batch), so a burst costs one lock
    // and no wake-up per report.
    constexpr size_t kBatch = 64;
    m_batch.resize(kBatch);
    for (;;) {
        size_t taken = 0;
        bool wasHeldBack = false;
        {
            std::unique_lock<std::mutex> guard(m_queueLock);
            m_queueCondition.wait(guard, [this] { return m_queueCount > 0 || m_stop.load(); });
            if (m_stop.load())
                break;
            // The swaps hand the buffers of the last batch to the slots for reuse.
            for (; taken < kBatch && m_queueCount > 0; ++taken) {
                m_batch[taken].swap(m_queue[m_queueHead]);
                m_queueHead = (m_queueHead + 1) % m_queue.size();
                --m_queueCount;
            }
            wasHeldBack = m_heldBack;
            m_heldBack = false;
        }
        if (wasHeldBack)
            DeviceReader::resume();
        for (size_t i = 0; i < taken && !m_stop.load(); ++i) {
            const ReportDataEventArgs report = KRVDeviceManager::makeReportDataEventArgs(m_batch[i], m_syspath);
            deliver([&report](ReportReader* reader) { reader->dispatch(report); });
        }
    }
    // After the last report, so that a callback hears of the loss only once nothing of
    // the node is left to reach it. Cut loose by dispose, the reader has nobody to tell.
    if (m_lost.load() && !m_disposeOnExit)
        deliver([](ReportReader* reader) { reader->dispatchNodeGone(); });
    detachAll();
    clearQueue();
    if (m_disposeOnExit) {
        // Closed from one of its callbacks: nobody joins this thread, it ends the reader.
        pthread_detach(m_thread);
        m_threadStarted = false;
        delete this;
    }
}

void LinuxReportReader::detachAll()
{
    std::lock_guard<std::mutex> guard(m_listLock);
    for (ReportReader* reader : m_readers)
        reader->detach();
    m_readers.clear();
}

void LinuxReportReader::nodeGone()
{
    m_stop.store(1);
    std::lock_guard<std::mutex> guard(m_queueLock);   // a thread about to wait cannot miss it
    m_queueCondition.notify_all();
}

void LinuxReportReader::nodeLost()
{
    m_lost.store(true);
    nodeGone();
}

void LinuxReportReader::dispose()
{
    if (!onNodeThread()) {
        delete this;
        return;
    }
    // The thread cannot join itself: cut the reader loose now, so that nothing reaches
    // it once the device is closed, and let the thread delete it as it leaves.
    DeviceReader::remove(this);
    nodeGone();
    detachAll();
    m_disposeOnExit = true;
}

void LinuxReportReader::shutdown()
{
    if (m_shutDown.exchange(true))
        return;
    nodeGone();
    if (m_threadStarted) {
        if (onNodeThread()) {
            // deleted by its own callback instead of through dispose(): cannot be made safe
            LOG_ERROR("reader of %s shut down from its own thread", m_devnode.c_str());
            pthread_detach(m_thread);
        } else {
            pthread_join(m_thread, nullptr);
        }
    }
    detachAll();
    clearQueue();
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}
