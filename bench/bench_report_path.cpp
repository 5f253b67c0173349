// The input-report path of the library without the kernel's HID stack: device reader
// poll and read, node queue, node thread and record, report-reader callback, beside a
// raw read of the same kind of node (a thread that polls and reads it, nothing else).
// Nodes are plain packet-mode FIFOs (one write = one report, as hidraw) opened
// directly, without udev or the umockdev preload, so only the library's own cost is
// measured. Every figure: median and p90 beside the raw read's, and their ratio.
//   BM_ReportDelay/<nodes>: write -> callback (or -> raw read), one report on every
//     node at once, the next round after all were delivered; two_threads_p50_us is a
//     raw read handed on to a second thread, the floor of the library's two stages
//   BM_ReportThroughput/<nodes>: 256 reports per node as fast as they go, per round
//   BM_ReportBurst: 20,000 reports written as fast as the node takes them; counters
//     dropped and drop_runs (gaps in the sequence) for the library and the raw read
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchStats.h"
#include "DeviceManager/ReportDataEventArgs.h"
#include "hid/LinuxReportReader.h"
#include "hid/ReportReader.h"

namespace {

using bench::Clock;
using namespace std::chrono_literals;
constexpr uint16_t kReportLength = 64;
constexpr int kPipeSlots = 64;   // hidraw's queue depth

int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Counts deliveries, keeps the delay of each report (its send time is in bytes 1-8) and
// the gaps in their sequence numbers (bytes 9-12). The library's callback and the raw
// reader both end here, so both pay the same for it.
class Collector : public IReportReaderCallback {
public:
    void OnReportDataReceived(const ReportDataEventArgs& report) override
    {
        note(report.data, static_cast<size_t>(report.length));
    }
    void note(const uint8_t* data, size_t length)
    {
        const int64_t now = nowNs();
        int64_t sent = 0;
        uint32_t sequence = 0;
        if (length >= 13) {
            std::memcpy(&sent, data + 1, sizeof sent);
            std::memcpy(&sequence, data + 9, sizeof sequence);
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_keepDelays)
                m_delays.push_back(now - sent);
            if (m_count > 0 && sequence != m_lastSequence + 1)
                ++m_gaps;
            m_lastSequence = sequence;
            ++m_count;
        }
        m_changed.notify_all();
    }
    void waitFor(uint64_t count)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [&] { return m_count >= count; });
    }
    // Waits for `count` deliveries, or until none came for `quiet`; returns the count.
    uint64_t settle(uint64_t count, std::chrono::milliseconds quiet)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        for (;;) {
            const uint64_t before = m_count;
            if (m_changed.wait_for(guard, quiet, [&] { return m_count >= count; }))
                return m_count;
            if (m_count == before)
                return m_count;
        }
    }
    void reset()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_count = 0;
        m_gaps = 0;
        m_delays.clear();
    }
    uint64_t gaps()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_gaps;
    }
    void keepDelays(bool keep) { m_keepDelays = keep; }
    std::vector<int64_t> takeDelays()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return std::move(m_delays);
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    uint64_t m_count = 0;
    uint64_t m_gaps = 0;
    uint32_t m_lastSequence = 0;
    bool m_keepDelays = false;
    std::vector<int64_t> m_delays;
};

// One FIFO node and its writer end.
struct Fifo {
    Fifo(const std::string& directory, const std::string& name)
    {
        path = directory + "/" + name;
        if (mkfifo(path.c_str(), 0600) < 0)
            std::abort();
        writer = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (writer < 0 || fcntl(writer, F_SETFL, O_NONBLOCK | O_DIRECT) < 0)
            std::abort();
        fcntl(writer, F_SETPIPE_SZ, kPipeSlots * 4096);
    }
    ~Fifo()
    {
        close(writer);
        unlink(path.c_str());
    }
    // One report stamped with its send time and sequence number; waits while the
    // node's queue is full.
    void send(uint32_t sequence)
    {
        uint8_t report[kReportLength] = {0x01};
        std::memcpy(report + 9, &sequence, sizeof sequence);
        for (;;) {
            const int64_t stamp = nowNs();
            std::memcpy(report + 1, &stamp, sizeof stamp);
            if (write(writer, report, sizeof report) == static_cast<ssize_t>(sizeof report))
                return;
            pollfd writable{writer, POLLOUT, 0};
            poll(&writable, 1, 100);
        }
    }
    std::string path;
    int writer = -1;
};

// The library's path on one node: node reader and one started report reader.
struct LibraryNode {
    LibraryNode(const std::string& directory, int index, Collector& collector) : fifo(directory, "lib" + std::to_string(index))
    {
        node.reset(new LinuxReportReader(fifo.path, L"/sys/bench/node" + std::to_wstring(index), kReportLength));
        reader.reset(new ReportReader(node.get()));
        reader->Start(&collector);
    }
    ~LibraryNode()
    {
        reader.reset();
        node.reset();
    }
    Fifo fifo;
    std::unique_ptr<LinuxReportReader> node;
    std::unique_ptr<ReportReader> reader;
};

// The baseline on one node: a thread that polls the node and reads each report. With
// `handOff` the reports go on to a second thread through a locked queue, as the
// library's two stages do: the floor of a reader built of two threads.
struct RawNode {
    RawNode(const std::string& directory, const std::string& name, Collector& collector, bool handOff = false)
        : fifo(directory, name), collector(collector)
    {
        fd = open(fifo.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        wake = eventfd(0, EFD_CLOEXEC);
        if (fd < 0 || wake < 0)
            std::abort();
        thread = std::thread([this] { run(); });
        if (handOff)
            second = std::thread([this] { deliver(); });
    }
    ~RawNode()
    {
        const uint64_t one = 1;
        if (write(wake, &one, sizeof one) < 0) {
        }
        thread.join();
        if (second.joinable()) {
            {
                std::lock_guard<std::mutex> guard(lock);
                stop = true;
            }
            changed.notify_one();
            second.join();
        }
        close(wake);
        close(fd);
    }
    void run()
    {
        uint8_t buffer[kReportLength];
        pollfd entries[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        while (poll(entries, 2, -1) >= 0 && !entries[1].revents) {
            const ssize_t count = read(fd, buffer, sizeof buffer);
            if (count <= 0)
                continue;
            if (!second.joinable()) {
                collector.note(buffer, static_cast<size_t>(count));
                continue;
            }
            {
                std::lock_guard<std::mutex> guard(lock);
                queue.emplace_back(buffer, buffer + count);
            }
            changed.notify_one();
        }
    }
    void deliver()
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            changed.wait(guard, [&] { return stop || !queue.empty(); });
            if (stop)
                return;
            std::vector<uint8_t> report = std::move(queue.front());
            queue.pop_front();
            guard.unlock();
            collector.note(report.data(), report.size());
            guard.lock();
        }
    }
    Fifo fifo;
    Collector& collector;
    int fd = -1;
    int wake = -1;
    std::thread thread;
    std::thread second;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::vector<uint8_t>> queue;
    bool stop = false;
};

struct Bench {
    explicit Bench(int nodes)
    {
        char pattern[] = "/tmp/bench_report_path.XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        directory = pattern;
        libraryCollectors = std::vector<Collector>(static_cast<size_t>(nodes));
        rawCollectors = std::vector<Collector>(static_cast<size_t>(nodes));
        for (int i = 0; i < nodes; ++i) {
            library.emplace_back(new LibraryNode(directory, i, libraryCollectors[static_cast<size_t>(i)]));
            raw.emplace_back(new RawNode(directory, "raw" + std::to_string(i), rawCollectors[static_cast<size_t>(i)]));
        }
    }
    ~Bench()
    {
        library.clear();
        raw.clear();
        rmdir(directory.c_str());
    }
    std::string directory;
    std::vector<Collector> libraryCollectors, rawCollectors;
    std::vector<std::unique_ptr<LibraryNode>> library;
    std::vector<std::unique_ptr<RawNode>> raw;
};

// Sends `batch` reports on every node of one side and waits for all of them.
template <typename Node>
Clock::duration round(std::vector<std::unique_ptr<Node>>& nodes, std::vector<Collector>& collectors, int batch,
                      uint64_t& sent)
{
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < batch; ++i)
        for (auto& node : nodes)
            node->fifo.send(static_cast<uint32_t>(sent + static_cast<uint64_t>(i)));
    sent += static_cast<uint64_t>(batch);
    for (auto& collector : collectors)
        collector.waitFor(sent);
    return Clock::now() - start;
}

void BM_ReportThroughput(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    constexpr int kBatch = 256;   // reports per node per round
    Bench b(nodes);
    uint64_t librarySent = 0, rawSent = 0;
    bench::Samples library, raw;
    for (auto _ : state) {
        library.add(round(b.library, b.libraryCollectors, kBatch, librarySent));
        raw.add(round(b.raw, b.rawCollectors, kBatch, rawSent));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch * nodes);
    bench::report(state, library, raw, "us_round");
}

void BM_ReportDelay(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    Bench b(nodes);
    for (auto& collector : b.libraryCollectors)
        collector.keepDelays(true);
    for (auto& collector : b.rawCollectors)
        collector.keepDelays(true);
    uint64_t librarySent = 0, rawSent = 0;
    // The floor of two threads: a raw read handed to a second thread.
    std::vector<Collector> handOffCollectors(static_cast<size_t>(nodes));
    std::vector<std::unique_ptr<RawNode>> handOff;
    for (int i = 0; i < nodes; ++i) {
        handOffCollectors[static_cast<size_t>(i)].keepDelays(true);
        handOff.emplace_back(new RawNode(b.directory, "handoff" + std::to_string(i), handOffCollectors[static_cast<size_t>(i)], true));
    }
    uint64_t handOffSent = 0;
    for (auto _ : state) {
        round(b.library, b.libraryCollectors, 1, librarySent);
        round(b.raw, b.rawCollectors, 1, rawSent);
        round(handOff, handOffCollectors, 1, handOffSent);
    }
    auto delays = [](std::vector<Collector>& collectors) {
        bench::Samples samples;
        for (auto& collector : collectors)
            for (int64_t delay : collector.takeDelays())
                samples.add(static_cast<double>(delay) / 1000.0);
        return samples;
    };
    const bench::Samples library = delays(b.libraryCollectors), floor = delays(handOffCollectors);
    bench::report(state, library, delays(b.rawCollectors), "us");
    state.counters["two_threads_p50_us"] = floor.quantile(0.5);
    state.counters["ratio_two_threads"] = library.quantile(0.5) / std::max(floor.quantile(0.5), 1e-9);
    handOff.clear();
}

// A burst as fast as the node takes it: what arrives, and the runs of reports lost.
void BM_ReportBurst(benchmark::State& state)
{
    constexpr uint32_t kReports = 20000;
    Bench b(1);
    bench::Samples library, raw;
    uint64_t libraryDropped = 0, libraryRuns = 0, rawDropped = 0, rawRuns = 0;
    auto burst = [&](Fifo& fifo, Collector& collector, bench::Samples& times, uint64_t& dropped, uint64_t& runs) {
        collector.reset();
        const Clock::time_point start = Clock::now();
        for (uint32_t i = 0; i < kReports; ++i)
            fifo.send(i);
        const uint64_t got = collector.settle(kReports, 200ms);
        times.add(Clock::now() - start);
        dropped += kReports - got;
        runs += collector.gaps();
    };
    for (auto _ : state) {
        burst(b.library[0]->fifo, b.libraryCollectors[0], library, libraryDropped, libraryRuns);
        burst(b.raw[0]->fifo, b.rawCollectors[0], raw, rawDropped, rawRuns);
    }
    bench::report(state, library, raw, "us_burst");
    const double bursts = static_cast<double>(state.iterations());
    state.counters["dropped"] = static_cast<double>(libraryDropped) / bursts;
    state.counters["drop_runs"] = static_cast<double>(libraryRuns) / bursts;
    state.counters["bare_dropped"] = static_cast<double>(rawDropped) / bursts;
    state.counters["bare_drop_runs"] = static_cast<double>(rawRuns) / bursts;
}

BENCHMARK(BM_ReportDelay)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReportThroughput)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportBurst)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
