// The node reader: queue of one node's reports and the thread that delivers them.
// Delivery runs with no lock held; removal of a report reader waits for a delivery
// to it in progress, so a report reader is never used after its Stop returned.
#include "hid/LinuxReportReader.h"

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include "DeviceManager/ReportDataEventArgs.h"
#include "Utility/Log.h"
#include "hid/DeviceReader.h"
#include "hid/ReportReader.h"

LinuxReportReader::LinuxReportReader(const std::string& devnode, const std::wstring& syspath,
                                     uint16_t inputReportLength)
    : m_fd(-1), m_inputLength(inputReportLength), m_devnode(devnode), m_syspath(syspath)
{
    // Non-blocking: the device reader reads only after poll said so, and must never
    // sleep in a read that another opener of the node emptied first.
    m_fd = open(devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        LOG_WARN("cannot open %s for reading", devnode.c_str());
    m_threadStarted = pthread_create(&m_thread, nullptr, &LinuxReportReader::thread_func, this) == 0;
    if (!m_threadStarted) {
        LOG_ERROR("cannot start the reader thread of %s", devnode.c_str());
        m_stop.store(1);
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
    static_cast<LinuxReportReader*>(self)->run();
    return nullptr;
}

bool LinuxReportReader::onNodeThread() const
{
    return m_threadStarted && pthread_equal(pthread_self(), m_thread);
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
    if (onNodeThread())
        return;
    std::unique_lock<std::mutex> guard(m_listLock);
    m_deliveryDone.wait(guard, [&] { return m_delivering != reader; });
}

size_t LinuxReportReader::readerCount() const
{
    std::lock_guard<std::mutex> guard(m_listLock);
    return m_readers.size();
}

void LinuxReportReader::pushReport(const std::vector<uint8_t>& report)
{
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        if (m_queue.size() >= kMaxQueuedReports) {
            LOG_WARN("report queue of %s full, report dropped", m_devnode.c_str());
            return;
        }
        m_queue.push_back(report);
    }
    m_queueCondition.notify_all();
}

void LinuxReportReader::run()
{
    for (;;) {
        std::vector<uint8_t> report;
        {
            std::unique_lock<std::mutex> guard(m_queueLock);
            m_queueCondition.wait(guard, [this] { return !m_queue.empty() || m_stop.load(); });
            if (m_stop.load())
                break;
            report = std::move(m_queue.front());
            m_queue.pop_front();
        }
        deliver(KRVDeviceManager::makeReportDataEventArgs(report, m_syspath));
    }
    detachAll();
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_queue.clear();
}

void LinuxReportReader::deliver(const ReportDataEventArgs& report)
{
    std::vector<ReportReader*> readers;
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        readers = m_readers;
    }
    // In the order the readers were started; one removed meanwhile is skipped.
    for (ReportReader* reader : readers) {
        {
            std::lock_guard<std::mutex> guard(m_listLock);
            if (std::find(m_readers.begin(), m_readers.end(), reader) == m_readers.end())
                continue;
            m_delivering = reader;
        }
        reader->dispatch(report);
        {
            std::lock_guard<std::mutex> guard(m_listLock);
            m_delivering = nullptr;
        }
        m_deliveryDone.notify_all();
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

void LinuxReportReader::shutdown()
{
    if (m_shutDown.exchange(true))
        return;
    nodeGone();
    if (m_threadStarted) {
        if (onNodeThread()) {
            LOG_ERROR("reader of %s shut down from its own thread", m_devnode.c_str());
            pthread_detach(m_thread);
        } else {
            pthread_join(m_thread, nullptr);
        }
    }
    detachAll();
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_queue.clear();
    }
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}
