// The input-report path of the library without the kernel's HID stack: device reader
// poll and read, node queue, node thread and record, report-reader callback. Nodes are
// plain packet-mode FIFOs (one write = one report, as hidraw) opened directly, without
// udev or the umockdev preload, so only the library's own cost is measured.
//   reports/s: BM_ReportThroughput/<nodes> (items_per_second)
//   delay from write to callback: BM_ReportDelay/<nodes> (delay_median_us, delay_p99_us)
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "DeviceManager/ReportDataEventArgs.h"
#include "hid/LinuxReportReader.h"
#include "hid/ReportReader.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint16_t kReportLength = 64;
constexpr int kPipeSlots = 64;   // hidraw's queue depth

int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Counts deliveries and keeps the delay of each report (its send time is in bytes 1-8).
class DelayCollector : public IReportReaderCallback {
public:
    void OnReportDataReceived(const ReportDataEventArgs& report) override
    {
        const int64_t now = nowNs();
        int64_t sent = 0;
        if (report.length >= 9)
            std::memcpy(&sent, report.data + 1, sizeof sent);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_keepDelays)
                m_delays.push_back(now - sent);
            ++m_count;
        }
        m_changed.notify_all();
    }
    void waitFor(uint64_t count)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [&] { return m_count >= count; });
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
    bool m_keepDelays = false;
    std::vector<int64_t> m_delays;
};

// One FIFO node with the library's node reader and one started report reader on it.
struct FifoNode {
    FifoNode(const std::string& directory, int index, DelayCollector& collector)
    {
        path = directory + "/node" + std::to_string(index);
        if (mkfifo(path.c_str(), 0600) < 0)
            std::abort();
        writer = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (writer < 0 || fcntl(writer, F_SETFL, O_NONBLOCK | O_DIRECT) < 0)
            std::abort();
        fcntl(writer, F_SETPIPE_SZ, kPipeSlots * 4096);
        node.reset(new LinuxReportReader(path, L"/sys/bench/node" + std::to_wstring(index), kReportLength));
        reader.reset(new ReportReader(node.get()));
        reader->Start(&collector);
    }
    ~FifoNode()
    {
        reader.reset();
        node.reset();
        close(writer);
        unlink(path.c_str());
    }
    // One report stamped with its send time; waits while the node's queue is full.
    void send(uint8_t id)
    {
        uint8_t report[kReportLength] = {id};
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
    std::unique_ptr<LinuxReportReader> node;
    std::unique_ptr<ReportReader> reader;
};

struct Bench {
    explicit Bench(int nodes)
    {
        char pattern[] = "/tmp/bench_report_path.XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        directory = pattern;
        collectors = std::vector<DelayCollector>(static_cast<size_t>(nodes));
        for (int i = 0; i < nodes; ++i)
            fifos.emplace_back(new FifoNode(directory, i, collectors[static_cast<size_t>(i)]));
    }
    ~Bench()
    {
        fifos.clear();
        rmdir(directory.c_str());
    }
    std::string directory;
    std::vector<DelayCollector> collectors;
    std::vector<std::unique_ptr<FifoNode>> fifos;
};

// Reports per second through the whole path, every node fed at once.
void BM_ReportThroughput(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    constexpr int kBatch = 256;   // reports per node per iteration
    Bench bench(nodes);
    uint64_t sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            for (auto& fifo : bench.fifos)
                fifo->send(0x01);
        sent += kBatch;
        for (auto& collector : bench.collectors)
            collector.waitFor(sent);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch * nodes);
}

// Delay from the write of a report to its callback: one report on every node at once,
// the next round after all were delivered.
void BM_ReportDelay(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    Bench bench(nodes);
    for (auto& collector : bench.collectors)
        collector.keepDelays(true);
    uint64_t sent = 0;
    for (auto _ : state) {
        for (auto& fifo : bench.fifos)
            fifo->send(0x01);
        ++sent;
        for (auto& collector : bench.collectors)
            collector.waitFor(sent);
    }
    std::vector<int64_t> delays;
    for (auto& collector : bench.collectors) {
        std::vector<int64_t> part = collector.takeDelays();
        delays.insert(delays.end(), part.begin(), part.end());
    }
    if (delays.empty())
        return;
    std::sort(delays.begin(), delays.end());
    auto at = [&](double fraction) {
        return static_cast<double>(delays[static_cast<size_t>(fraction * static_cast<double>(delays.size() - 1))]) / 1000.0;
    };
    state.counters["delay_median_us"] = at(0.5);
    state.counters["delay_p99_us"] = at(0.99);
    state.SetItemsProcessed(static_cast<int64_t>(delays.size()));
}

BENCHMARK(BM_ReportThroughput)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportDelay)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
