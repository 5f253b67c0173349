// The process-wide thread that polls every open node at once and queues each report on
// its node's LinuxReportReader. Exists while at least one node is registered. The poll
// runs without the lock and without a time-out; changes to the node list wake it
// through a pipe, so adding or removing a node takes effect at once. Its place among the
// library's threads and locks: THREADS.md.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include <poll.h>
#include <pthread.h>
#include <sys/types.h>

class LinuxReportReader;

class DeviceReader {
public:
    // The singleton, made on first use (a new one when the last one's thread ended).
    // Callers hold addRemMutex.
    static DeviceReader* instance();
    static void add(LinuxReportReader* reader);
    static void remove(LinuxReportReader* reader);
    // A node held back with a full queue has room again: poll it anew.
    static void resume();

    static DeviceReader* deviceReader;
    static std::mutex addRemMutex;

    // Stops and joins the thread; closes the pipe.
    virtual ~DeviceReader();

    bool isRunning() const { return m_running.load() != 0; }

    // Tests only: called on the thread each time a poll has returned, before its
    // results are served, so that a test can change the node list in between.
    static std::atomic<void (*)()> pollReturnedHook;
    // Tests only: stands in for read(2) on the nodes, so that a test can give a read
    // any result a real node may give.
    static std::atomic<ssize_t (*)(int fd, void* buffer, size_t size)> readHook;

    DeviceReader(const DeviceReader&) = delete;
    DeviceReader& operator=(const DeviceReader&) = delete;

private:
    DeviceReader();
    // False when the thread has ended: the reader was not added.
    bool addReader(LinuxReportReader* reader);
    // True when the list is empty afterwards.
    bool removeReader(LinuxReportReader* reader);
    static void* thread_func(void* self);
    void run();
    // `lost` is set when the node is gone for good: hung up, in error, at its end, or a
    // read failed with anything but EINTR or EAGAIN.
    void serve(LinuxReportReader* reader, short events, bool& lost);
    // The poll entry of a node: no input asked while its queue is full.
    static pollfd entryOf(LinuxReportReader* reader);
    void wake();
    void drainPipe();

    static constexpr int kReadsPerPoll = 64;         // one node's reports read per poll
    const uint8_t m_wakeByte = 1;
    std::atomic<int> m_running{1};
    pthread_t m_thread{};
    bool m_threadStarted = false;
    // One registration of a node. The poll runs on a copy taken under the lock; its
    // results are matched back by registration number, never by address: a node
    // removed during the poll and a new one allocated at its address are two entries.
    struct Entry {
        LinuxReportReader* reader;
        uint64_t id;
    };
    std::mutex m_lock;
    std::vector<Entry> m_readers;                    // guarded by m_lock
    uint64_t m_nextId = 1;                           // guarded by m_lock
    std::vector<uint8_t> m_readBuffer;               // the thread's only: one report, reused
    int m_pipe[2] = {-1, -1};
};
