// The device reader thread: one poll over every open node and the wake-up pipe, one
// read per ready node, the report queued on that node's reader. It never joins a node
// thread and never runs a caller's callback; an unplugged node is only told to end.
#include "hid/DeviceReader.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "Utility/LibraryThread.h"
#include "Utility/Log.h"
#include "hid/LinuxReportReader.h"

DeviceReader* DeviceReader::deviceReader = nullptr;
std::mutex DeviceReader::addRemMutex;
std::atomic<void (*)()> DeviceReader::pollReturnedHook{nullptr};
std::atomic<ssize_t (*)(int, void*, size_t)> DeviceReader::readHook{nullptr};

DeviceReader::DeviceReader()
{
    if (pipe2(m_pipe, O_NONBLOCK | O_CLOEXEC) < 0) {
        LOG_ERROR("device reader: no wake-up pipe, errno %d", errno);
        m_pipe[0] = m_pipe[1] = -1;
        m_running.store(0);
        return;
    }
    m_threadStarted = pthread_create(&m_thread, nullptr, &DeviceReader::thread_func, this) == 0;
    if (!m_threadStarted) {
        LOG_ERROR("device reader: cannot start its thread");
        m_running.store(0);
    }
}

DeviceReader::~DeviceReader()
{
    m_running.store(0);
    wake();
    if (m_threadStarted && !DMUtility::LibraryThread::isThreadOf(this))
        pthread_join(m_thread, nullptr);
    for (int fd : m_pipe)
        if (fd >= 0)
            close(fd);
}

DeviceReader* DeviceReader::instance()
{
    if (deviceReader && !deviceReader->isRunning()) {
        // Its thread ended (last node unplugged, or a poll failure): start afresh.
        delete deviceReader;
        deviceReader = nullptr;
    }
    if (!deviceReader)
        deviceReader = new (std::nothrow) DeviceReader();
    return deviceReader;
}

void DeviceReader::add(LinuxReportReader* reader)
{
    std::lock_guard<std::mutex> guard(addRemMutex);
    DeviceReader* current = instance();
    if (current && current->addReader(reader))
        return;
    // The thread ended between the check and the add: one more fresh start.
    delete deviceReader;
    deviceReader = nullptr;
    current = instance();
    if (!current || !current->addReader(reader))
        LOG_ERROR("device reader: node not added");
}

void DeviceReader::remove(LinuxReportReader* reader)
{
    std::lock_guard<std::mutex> guard(addRemMutex);
    if (!deviceReader)
        return;
    if (deviceReader->removeReader(reader)) {
        delete deviceReader;   // joins its thread; it takes no lock held here
        deviceReader = nullptr;
    }
}

void DeviceReader::resume()
{
    std::lock_guard<std::mutex> guard(addRemMutex);
    if (deviceReader)
        deviceReader->wake();
}

bool DeviceReader::addReader(LinuxReportReader* reader)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_running.load())
            return false;
        if (std::none_of(m_readers.begin(), m_readers.end(), [&](const Entry& e) { return e.reader == reader; }))
            m_readers.push_back(Entry{reader, m_nextId++});
    }
    wake();
    return true;
}

bool DeviceReader::removeReader(LinuxReportReader* reader)
{
    bool empty;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = std::find_if(m_readers.begin(), m_readers.end(), [&](const Entry& e) { return e.reader == reader; });
        if (it != m_readers.end())
            m_readers.erase(it);
        empty = m_readers.empty();
    }
    wake();
    return empty;
}

void DeviceReader::wake()
{
    if (m_pipe[1] >= 0 && write(m_pipe[1], &m_wakeByte, 1) < 0) {
        // pipe full: the thread is woken already
    }
}

void DeviceReader::drainPipe()
{
    uint8_t bytes[64];
    while (read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

void* DeviceReader::thread_func(void* self)
{
    const DMUtility::LibraryThread::Mark mark(self);
    DeviceReader* reader = static_cast<DeviceReader*>(self);
    if (!DMUtility::LibraryThread::guarded("device reader", [reader] { reader->run(); }))
        reader->m_running.store(0);   // the next add starts a new one
    return nullptr;
}

// The reports of a node that poll found ready.
void DeviceReader::serve(LinuxReportReader* reader, short events, bool& lost)
{
    lost = false;
    if (events & (POLLERR | POLLHUP | POLLNVAL)) {
        lost = true;
        return;
    }
    if (!(events & POLLIN))
        return;
    // Bytes the read leaves out stay 0: the report is always the full input length.
    // An unnumbered report arrives as bare data: it goes in behind a report number 0.
    // Every report the node holds is read (up to a bound, so that one busy node cannot
    // starve the others): a burst costs one poll, not one per report.
    const size_t idByte = reader->numbered() ? 0 : 1;
    const size_t length = std::max<size_t>(reader->getInputLength(), idByte + 1);
    const size_t reads = std::min<size_t>(kReadsPerPoll, reader->roomOrHoldBack());
    if (reads == 0)
        return;   // held back: the reports wait in the node until the queue has room
    ssize_t (*const readNode)(int, void*, size_t) = readHook.load();
    ssize_t count = 0;
    int error = 0;
    for (size_t i = 0; i < reads; ++i) {
        m_readBuffer.assign(length, 0);
        void* const into = m_readBuffer.data() + idByte;
        count = readNode ? readNode(reader->getFd(), into, length - idByte)
                         : read(reader->getFd(), into, length - idByte);
        error = errno;
        if (count <= 0)
            break;
        reader->pushReport(m_readBuffer);
    }
    // Interrupted, or emptied by another opener of the node since the poll: the next
    // poll tells.
    if (count > 0 || (count < 0 && (error == EAGAIN || error == EINTR)))
        return;
    // EIO or ENODEV (hidraw after a disconnect), end of file, or a failure that would
    // recur on every read: ignoring it would spin, as poll keeps reporting the node
    // readable, and no report will come from it again.
    lost = true;
}

pollfd DeviceReader::entryOf(LinuxReportReader* reader)
{
    // Held back, the node is still polled for its end (error flags need no request).
    return pollfd{reader->getFd(), static_cast<short>(reader->roomOrHoldBack() > 0 ? POLLIN : 0), 0};
}

void DeviceReader::run()
{
    std::vector<Entry> polled;
    std::vector<pollfd> entries;
    while (m_running.load()) {
        entries.assign(1, pollfd{m_pipe[0], POLLIN, 0});
        {
            // Under the lock: a reader is only touched while it is listed.
            std::lock_guard<std::mutex> guard(m_lock);
            polled = m_readers;
            for (const Entry& entry : polled)
                entries.push_back(entryOf(entry.reader));
        }

        // No time-out: every change of the list and the end of the thread come through
        // the pipe, so an idle process is never woken for nothing.
        const int ready = poll(entries.data(), entries.size(), -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            LOG_ERROR("device reader: poll failed, errno %d", errno);
            break;
        }
        if (entries[0].revents & POLLIN)
            drainPipe();
        if (entries[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            break;
        if (void (*hook)() = pollReturnedHook.load())
            hook();

        std::lock_guard<std::mutex> guard(m_lock);
        bool served = false;
        // From the last to the first, as removals erase from the list.
        for (size_t i = polled.size(); i-- > 0;) {
            const uint64_t id = polled[i].id;
            auto it = std::find_if(m_readers.begin(), m_readers.end(), [&](const Entry& e) { return e.id == id; });
            if (it == m_readers.end() || entries[i + 1].revents == 0)
                continue;   // removed while we polled: its descriptor may be closed already
            LinuxReportReader* reader = it->reader;
            bool lost = false;
            // A report that cannot be queued (no memory) is lost, not the thread.
            DMUtility::LibraryThread::guarded("device reader", [&] { serve(reader, entries[i + 1].revents, lost); });
            served = true;
            if (lost) {
                // Its owner hears it on the node's own thread: this one never waits
                // for a device or calls back.
                reader->nodeLost();
                m_readers.erase(it);
            }
        }
        if (served && m_readers.empty())
            m_running.store(0);
    }

    std::lock_guard<std::mutex> guard(m_lock);
    m_running.store(0);
    for (const Entry& entry : m_readers)
        entry.reader->nodeGone();
    m_readers.clear();
}
