// The reader of one open hidraw node: the device reader thread queues the node's
// reports here, and the node's own thread hands each one, in order, to every started
// ReportReader. Delivery runs outside the queue and list locks, so a slow callback
// delays only its own node. What runs on the node thread, and the lock order: THREADS.md.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <pthread.h>

#include "Utility/CallGate.h"

struct ReportDataEventArgs;
class ReportReader;

class LinuxReportReader {
public:
    // Opens the node read-only and starts the node thread; registers with the device reader.
    // `numbered` false: the node's reads carry no report-ID byte (a device without IDs).
    LinuxReportReader(const std::string& devnode, const std::wstring& syspath, uint16_t inputReportLength,
                      bool numbered = true);
    // Must not run on this node's own thread: owners end a reader through dispose().
    virtual ~LinuxReportReader();

    // Ends and deletes the reader. From one of its own callbacks (the device closed on
    // the node's thread) the reader is cut loose at once (no more reports, report
    // readers detached) and the thread deletes it when it leaves that callback.
    void dispose();

    bool addReportReader(ReportReader* reader);
    void removeReportReader(ReportReader* reader);
    // Returns once no delivery to `reader` is in progress; at once on the node thread
    // (a callback stopping its own reader must not wait for itself).
    void waitForDelivery(ReportReader* reader);
    // Queues a copy; a buffer delivered earlier is reused, so steady delivery allocates nothing.
    // A report that finds the queue full is dropped and counted; each run of drops is
    // logged once, with its count, when the run ends.
    void pushReport(const std::vector<uint8_t>& report);
    // Reports the queue has room for. At 0 the device reader holds the node back (reads
    // none, so they wait in the kernel's queue as for any slow reader) and the node
    // thread wakes it as soon as it has taken reports off the full queue.
    size_t roomOrHoldBack();
    // Stops the node thread, joins it, detaches every report reader; once.
    void shutdown();
    // The node thread ends by itself and detaches the report readers. Never blocks.
    void nodeGone();
    // The node hung up or failed a read for good: as nodeGone, and every started report
    // reader hears OnNodeGone first, on the node thread. Called by the device reader
    // under its lock.
    void nodeLost();

    int getFd() const { return m_fd; }
    uint16_t getInputLength() const { return m_inputLength; }
    bool numbered() const { return m_numbered; }
    bool isStopped() const { return m_stop.load() != 0; }
    size_t readerCount() const;

    // Reports queued and not yet delivered above this are dropped (a callback that
    // never returns must not make the queue grow without end).
    static constexpr size_t kMaxQueuedReports = 1024;

    LinuxReportReader(const LinuxReportReader&) = delete;
    LinuxReportReader& operator=(const LinuxReportReader&) = delete;

private:
    static void* thread_func(void* self);
    void run();
    // Calls dispatch(reader) for every started report reader, in the order they were
    // started, each outside the list lock and inside the delivery gate.
    template <class Dispatch>
    void deliver(Dispatch dispatch);
    void detachAll();
    // False when the queue is full. `endedRun` gets the length of a run of drops that
    // this report ends (0 when none).
    bool enqueue(const std::vector<uint8_t>& report, size_t& endedRun);
    void logDrops(size_t count) const;
    void clearQueue();
    bool onNodeThread() const;

    int m_fd;
    uint16_t m_inputLength;
    bool m_numbered;
    std::string m_devnode;
    std::wstring m_syspath;
    // First in, first out: a ring of report buffers that grows up to kMaxQueuedReports
    // and keeps its buffers, so a report reuses the storage of one delivered before.
    std::vector<std::vector<uint8_t>> m_queue;   // guarded by m_queueLock
    size_t m_queueHead = 0;
    size_t m_queueCount = 0;
    size_t m_droppedRun = 0;                         // guarded by m_queueLock
    bool m_heldBack = false;                         // guarded by m_queueLock
    std::mutex m_queueLock;
    std::vector<ReportReader*> m_readers;
    std::vector<ReportReader*> m_delivery;           // node thread only: the readers of one report
    std::vector<std::vector<uint8_t>> m_batch;       // node thread only: reports taken at once
    mutable std::mutex m_listLock;
    DMUtility::CallGate m_deliveries;                // entered under m_listLock
    pthread_t m_thread{};
    std::condition_variable m_queueCondition;
    bool m_threadStarted = false;
    std::atomic<int> m_stop{0};
    std::atomic<bool> m_lost{false};                 // set before m_stop by nodeLost
    std::atomic<bool> m_shutDown{false};
    bool m_disposeOnExit = false;                    // node thread only
};
