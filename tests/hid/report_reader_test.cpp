// Report readers on emulated nodes: the record each callback receives, delivery per
// node in order, independence of nodes, unplug while reading, and the device reader's
// life (it ends with its last node and starts again with the next).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "DeviceManager/ReportDataEventArgs.h"
#include "hid/DeviceReader.h"
#include "hid/LinuxReportReader.h"
#include "hid/ReportReader.h"
#include "hid/hidal.h"
#include "Utility/LogCapture.h"
#include "hid_test_support.h"

namespace {

using namespace hidtest;
using Report = std::vector<uint8_t>;

constexpr uint16_t kInputLength = 64;   // the HID-1.0 headset's input report, ID included

// Collects every record delivered to it; optionally blocks inside the callback.
class Collector : public IReportReaderCallback {
public:
    void OnReportDataReceived(const ReportDataEventArgs& report) override
    {
        if (m_block) {
            m_signal.update([&] { m_blocked = true; });
            m_signal.waitFor([&] { return !m_block.load(); }, 30s);
            if (m_afterBlock)
                m_afterBlock();
        }
        m_signal.update([&] {
            m_reports.push_back(Report(report.data, report.data + report.length));
            m_paths.push_back(report.path);
        });
    }
    void OnNodeGone() override
    {
        m_signal.update([&] { ++m_gone; });
    }
    bool waitForCount(size_t n) { return m_signal.waitFor([&] { return m_reports.size() >= n; }); }
    bool waitForGone() { return m_signal.waitFor([&] { return m_gone > 0; }); }
    int goneCount()
    {
        std::lock_guard<std::mutex> guard(m_signal.lock());
        return m_gone;
    }
    bool waitUntilBlocked() { return m_signal.waitFor([&] { return m_blocked; }); }
    void block() { m_block.store(true); }
    // Runs inside the blocked callback once it is released.
    void afterBlock(std::function<void()> action) { m_afterBlock = std::move(action); }
    void release() { m_signal.update([&] { m_block.store(false); }); }
    std::vector<Report> reports()
    {
        std::lock_guard<std::mutex> guard(m_signal.lock());
        return m_reports;
    }
    std::vector<std::wstring> paths()
    {
        std::lock_guard<std::mutex> guard(m_signal.lock());
        return m_paths;
    }

private:
    Signal m_signal;
    std::atomic<bool> m_block{false};
    std::function<void()> m_afterBlock;
    bool m_blocked = false;
    int m_gone = 0;
    std::vector<Report> m_reports;
    std::vector<std::wstring> m_paths;
};

// The report of `id` padded to the node's input length, as the reader delivers it.
Report padded(Report report)
{
    report.resize(kInputLength, 0);
    return report;
}

std::unique_ptr<IReportReader> startReader(OpenDevice& open, Collector& collector)
{
    std::unique_ptr<IReportReader> reader(KRVHID::hidal_create_report_reader(open.path, kInputLength));
    if (reader)
        reader->Start(&collector);
    return reader;
}

bool deviceReaderRunning()
{
    std::lock_guard<std::mutex> guard(DeviceReader::addRemMutex);
    return DeviceReader::deviceReader && DeviceReader::deviceReader->isRunning();
}

TEST(ReportRecord, CutsAndDropsWhatTheRecordCannotHold)
{
    struct Case {
        const char* name;
        Report report;
        Report data;
    };
    Report longReport(200);
    for (size_t i = 0; i < longReport.size(); ++i)
        longReport[i] = static_cast<uint8_t>(i + 1);
    const Case cases[] = {
        {"report ID 0 dropped", {0x00, 0x11, 0x22}, {0x11, 0x22}},
        {"other IDs kept", {0x03, 0x11}, {0x03, 0x11}},
        {"only ID 0", {0x00}, {}},
        {"empty", {}, {}},
        {"longer than the record", longReport, Report(longReport.begin(), longReport.begin() + MAX_REPORT_LEN)},
    };
    for (const Case& c : cases) {
        const ReportDataEventArgs args = KRVDeviceManager::makeReportDataEventArgs(c.report, L"/sys/x");
        EXPECT_EQ(Report(args.data, args.data + args.length), c.data) << c.name;
        EXPECT_STREQ(args.path, L"/sys/x") << c.name;
    }
    const std::wstring longPath(300, L'p');
    const ReportDataEventArgs args = KRVDeviceManager::makeReportDataEventArgs({1}, longPath);
    EXPECT_EQ(std::wstring(args.path), longPath.substr(0, MAX_DEVPATH - 1));
}

TEST(ReportReader, ThreeNodesDeliverTheirReportsInOrder)
{
    constexpr int kReports = 30;
    OpenDevice nodes[3];
    Collector collectors[3];
    std::unique_ptr<IReportReader> readers[3];
    for (int n = 0; n < 3; ++n) {
        ASSERT_NE(nodes[n].device, nullptr);
        readers[n] = startReader(nodes[n], collectors[n]);
        ASSERT_NE(readers[n], nullptr);
    }
    std::vector<std::thread> pushers;
    for (int n = 0; n < 3; ++n)
        pushers.emplace_back([&, n] {
            for (int i = 0; i < kReports; ++i)
                nodes[n].emulated.pushInput({0x01, static_cast<uint8_t>(n), static_cast<uint8_t>(i)}, 5s);
        });
    for (auto& pusher : pushers)
        pusher.join();
    for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(collectors[n].waitForCount(kReports)) << "node " << n;
        const std::vector<Report> got = collectors[n].reports();
        ASSERT_EQ(got.size(), static_cast<size_t>(kReports));
        for (int i = 0; i < kReports; ++i)
            EXPECT_EQ(got[i], padded({0x01, static_cast<uint8_t>(n), static_cast<uint8_t>(i)})) << n << "/" << i;
        EXPECT_EQ(collectors[n].paths().front(), nodes[n].path);
    }
}

TEST(ReportReader, TwoReadersOfOneNodeBothReceiveEveryReport)
{
    OpenDevice node(headsetSpec(emu::noReportIdDescriptor()));
    ASSERT_NE(node.device, nullptr);
    Collector first, second;
    std::unique_ptr<IReportReader> a(KRVHID::hidal_create_report_reader(node.path, 2));
    std::unique_ptr<IReportReader> b(KRVHID::hidal_create_report_reader(node.path, 2));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Start(&first), 0);
    EXPECT_EQ(b->Start(&second), 0);
    // no report IDs: the kernel hands over the bare data, which the records carry
    // exactly once, a data byte 0 included
    ASSERT_TRUE(node.emulated.pushInput({0x05}));
    ASSERT_TRUE(node.emulated.pushInput({0x00}));
    ASSERT_TRUE(first.waitForCount(2));
    ASSERT_TRUE(second.waitForCount(2));
    EXPECT_EQ(first.reports(), (std::vector<Report>{{0x05}, {0x00}}));
    EXPECT_EQ(second.reports(), first.reports());

    // a stopped reader receives nothing more; the other one goes on
    b->Stop();
    ASSERT_TRUE(node.emulated.pushInput({0x07}));
    ASSERT_TRUE(first.waitForCount(3));
    EXPECT_EQ(second.reports().size(), 2u);
}

TEST(ReportReader, BlockedCallbackStallsOnlyItsOwnNode)
{
    OpenDevice slow, fast, other;
    Collector slowCollector, fastCollector;
    slowCollector.block();
    auto slowReader = startReader(slow, slowCollector);
    auto fastReader = startReader(fast, fastCollector);
    ASSERT_TRUE(slowReader && fastReader);

    ASSERT_TRUE(slow.emulated.pushInput({0x01, 0xAA}));
    ASSERT_TRUE(slowCollector.waitUntilBlocked());
    ASSERT_TRUE(slow.emulated.pushInput({0x01, 0xAB}));   // queues behind the blocked one
    ASSERT_TRUE(fast.emulated.pushInput({0x01, 0xBB}));
    EXPECT_TRUE(fastCollector.waitForCount(1));

    // opening, reading from and closing other devices goes on meanwhile
    ASSERT_NE(other.device, nullptr);
    Collector otherCollector;
    auto otherReader = startReader(other, otherCollector);
    ASSERT_TRUE(other.emulated.pushInput({0x01, 0xCC}));
    EXPECT_TRUE(otherCollector.waitForCount(1));
    otherReader.reset();

    slowCollector.release();
    ASSERT_TRUE(slowCollector.waitForCount(2));
    EXPECT_EQ(slowCollector.reports(), (std::vector<Report>{padded({0x01, 0xAA}), padded({0x01, 0xAB})}));
}

TEST(ReportReader, StopWaitsForTheCallbackInProgress)
{
    OpenDevice node;
    Collector collector;
    collector.block();
    auto reader = startReader(node, collector);
    ASSERT_TRUE(reader);
    // the callback stops its own reader too, while the other thread's Stop waits for it
    collector.afterBlock([&] { reader->Stop(); });
    ASSERT_TRUE(node.emulated.pushInput({0x01, 0x01}));
    ASSERT_TRUE(collector.waitUntilBlocked());

    std::atomic<size_t> deliveredWhenStopped{0};
    std::thread stopper([&] {
        reader->Stop();
        deliveredWhenStopped.store(collector.reports().size() + 1);   // +1: 0 means "not yet"
    });
    // Stop has left the node's list: it now waits for the callback
    ASSERT_TRUE(eventually([&] { return node.device->reader->readerCount() == 0; }));
    collector.release();
    stopper.join();
    EXPECT_EQ(deliveredWhenStopped.load(), 2u);   // the callback had finished before Stop returned
}

// A callback may stop its own reader on the node thread without waiting for itself.
class StopsItself : public IReportReaderCallback {
public:
    void OnReportDataReceived(const ReportDataEventArgs&) override
    {
        reader->Stop();
        signal.update([&] { ++calls; });
    }
    IReportReader* reader = nullptr;
    Signal signal;
    int calls = 0;
};

TEST(ReportReader, CallbackMayStopItsOwnReader)
{
    OpenDevice node;
    StopsItself callback;
    std::unique_ptr<IReportReader> reader(KRVHID::hidal_create_report_reader(node.path, kInputLength));
    ASSERT_TRUE(reader);
    callback.reader = reader.get();
    reader->Start(&callback);
    ASSERT_TRUE(node.emulated.pushInput({0x01, 0x01}));
    ASSERT_TRUE(node.emulated.pushInput({0x01, 0x02}));
    ASSERT_TRUE(callback.signal.waitFor([&] { return callback.calls == 1; }));
    // the second report finds no started reader; a reader of its own shows it was served
    Collector after;
    auto probe = startReader(node, after);
    ASSERT_TRUE(node.emulated.pushInput({0x01, 0x03}));
    ASSERT_TRUE(after.waitForCount(1));
    std::lock_guard<std::mutex> guard(callback.signal.lock());
    EXPECT_EQ(callback.calls, 1);
}

// Deletes its reader and closes its device from inside the callback, as a device
// does when its owner releases the last hold on it from a report callback.
class ClosesItsDevice : public IReportReaderCallback {
public:
    void OnReportDataReceived(const ReportDataEventArgs&) override
    {
        reader.reset();
        KRVHID::hidal_close(device);
        signal.update([&] { ++calls; });
    }
    std::unique_ptr<IReportReader> reader;
    KRVHID::HIDAL_Device* device = nullptr;
    Signal signal;
    int calls = 0;
};

TEST(ReportReader, CallbackMayCloseItsOwnDevice)
{
    OpenDevice node;
    ClosesItsDevice callback;
    callback.device = node.device;
    callback.reader.reset(KRVHID::hidal_create_report_reader(node.path, kInputLength));
    ASSERT_TRUE(callback.reader);
    // a second owner's reader, started after it, still held when the device goes
    Collector other;
    std::unique_ptr<IReportReader> reader(KRVHID::hidal_create_report_reader(node.path, kInputLength));
    ASSERT_TRUE(reader);
    callback.reader->Start(&callback);
    reader->Start(&other);
    node.device = nullptr;   // the callback closes it
    ASSERT_TRUE(node.emulated.pushInput({0x01, 0x01}));
    ASSERT_TRUE(node.emulated.pushInput({0x01, 0x02}));
    ASSERT_TRUE(callback.signal.waitFor([&] { return callback.calls == 1; }));
    // the node's reader ends on its own thread, and with it the device reader
    EXPECT_TRUE(eventually([] {
        std::lock_guard<std::mutex> guard(DeviceReader::addRemMutex);
        return DeviceReader::deviceReader == nullptr;
    }));
    reader.reset();   // detached: stopping and deleting it touches nothing of the node

    // the path opens and reads afresh
    KRVHID::HIDAL_Device* again = KRVHID::hidal_open(node.path.c_str());
    ASSERT_NE(again, nullptr);
    node.device = again;
    Collector collector;
    auto fresh = startReader(node, collector);
    ASSERT_TRUE(node.emulated.pushInput({0x01, 0x03}));
    // report 2 may still wait in the emulated node and come first
    EXPECT_TRUE(eventually([&] {
        const std::vector<Report> got = collector.reports();
        return !got.empty() && got.back() == padded({0x01, 0x03});
    }));
    EXPECT_TRUE(other.reports().empty());
    EXPECT_EQ(other.goneCount(), 0);   // closed by its owner, the node did not go
    std::lock_guard<std::mutex> guard(callback.signal.lock());
    EXPECT_EQ(callback.calls, 1);
}

// Lets one report through per permit, so a test decides where the node thread stands.
class PermitCallback : public IReportReaderCallback {
public:
    void OnReportDataReceived(const ReportDataEventArgs& report) override
    {
        m_signal.update([&] { ++m_waiting; });
        m_signal.waitFor([&] { return m_permits > 0; }, 30s);
        m_signal.update([&] {
            --m_permits;
            --m_waiting;
            m_reports.push_back(report.data[0]);
        });
    }
    void permit(int n) { m_signal.update([&] { m_permits += n; }); }
    bool waitUntilHeld(size_t delivered)
    {
        return m_signal.waitFor([&] { return m_waiting == 1 && m_reports.size() == delivered; });
    }
    bool waitForCount(size_t n) { return m_signal.waitFor([&] { return m_reports.size() >= n; }); }
    std::vector<uint8_t> reports()
    {
        std::lock_guard<std::mutex> guard(m_signal.lock());
        return m_reports;
    }

private:
    Signal m_signal;
    int m_permits = 0;
    int m_waiting = 0;
    std::vector<uint8_t> m_reports;
};

TEST(ReportReader, NodeQueueKeepsOrderAndDropsBeyondItsCap)
{
    // no node to poll: the test queues the reports itself
    LinuxReportReader node("/dev/none", L"/sys/none", 4);
    ReportReader reader(&node);
    PermitCallback gate;
    reader.Start(&gate);
    auto push = [&](uint8_t id) { node.pushReport({id, 0, 0, 0}); };

    push(1);
    ASSERT_TRUE(gate.waitUntilHeld(0));   // 1 in hand, the queue empty
    push(2);
    push(3);
    gate.permit(1);
    ASSERT_TRUE(gate.waitUntilHeld(1));   // 2 in hand, 3 queued past a freed slot
    push(4);                              // wraps round
    push(5);                              // full: grows
    gate.permit(4);
    ASSERT_TRUE(gate.waitForCount(5));
    EXPECT_EQ(gate.reports(), (std::vector<uint8_t>{1, 2, 3, 4, 5}));

    // a callback that does not return: the queue stops growing at its cap
    push(6);
    ASSERT_TRUE(gate.waitUntilHeld(5));
    for (size_t i = 0; i < LinuxReportReader::kMaxQueuedReports + 10; ++i)
        push(static_cast<uint8_t>(i));
    gate.permit(1 << 20);
    ASSERT_TRUE(gate.waitForCount(6 + LinuxReportReader::kMaxQueuedReports));
    reader.Stop();
    const std::vector<uint8_t> got = gate.reports();
    ASSERT_EQ(got.size(), 6 + LinuxReportReader::kMaxQueuedReports);
    for (size_t i = 0; i < LinuxReportReader::kMaxQueuedReports; ++i)
        ASSERT_EQ(got[6 + i], static_cast<uint8_t>(i)) << i;
}

TEST(ReportReader, DropsAreCountedAndLoggedOncePerRun)
{
    LogCapture& capture = LogCapture::instance();
    const uint8_t level = Log::setLevel(4);
    capture.drain();
    auto dropLines = [&] {
        std::vector<std::string> lines;
        for (const std::string& line : LogCapture::splitLines(capture.drain()))
            if (line.find("reports dropped") != std::string::npos)
                lines.push_back(line);
        return lines;
    };
    // a callback holds one report while the queue fills and `extra` more arrive
    auto overflow = [](LinuxReportReader& node, PermitCallback& gate, size_t extra) {
        node.pushReport({0x01, 0, 0, 0});
        ASSERT_TRUE(gate.waitUntilHeld(0));
        for (size_t i = 0; i < LinuxReportReader::kMaxQueuedReports + extra; ++i)
            node.pushReport({0x01, 0, 0, 0});
        gate.permit(1 << 20);
        ASSERT_TRUE(gate.waitForCount(1 + LinuxReportReader::kMaxQueuedReports));
    };
    {
        PermitCallback gate;
        LinuxReportReader node("/dev/none", L"/sys/none", 4);
        ReportReader reader(&node);
        reader.Start(&gate);
        overflow(node, gate, 5);
        EXPECT_TRUE(dropLines().empty());   // the run goes on until a report is queued again
        node.pushReport({0x01, 0, 0, 0});
        const std::vector<std::string> lines = dropLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("/dev/none full, 5 reports dropped"), std::string::npos) << lines[0];
        reader.Stop();
    }
    {
        PermitCallback gate;
        LinuxReportReader node("/dev/none", L"/sys/none", 4);
        ReportReader reader(&node);
        reader.Start(&gate);
        overflow(node, gate, 3);
        reader.Stop();
    }
    // a run still open when the node goes is logged as it goes
    const std::vector<std::string> lines = dropLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("3 reports dropped"), std::string::npos) << lines[0];
    Log::setLevel(level);
}

TEST(ReportReader, FullQueueLeavesReportsInTheNodeUntilThereIsRoom)
{
    // A packet-mode FIFO stands in for the node (one write = one report, 64 slots as
    // hidraw's queue), so that nothing but the node holds what the reader leaves there.
    char directory[] = "/tmp/report_reader_test.XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string path = std::string(directory) + "/node";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const int writer = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(fcntl(writer, F_SETFL, O_NONBLOCK | O_DIRECT), 0);
    fcntl(writer, F_SETPIPE_SZ, 64 * 4096);
    auto send = [&](size_t i) {
        const uint8_t report[3] = {0x01, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
        return testwait::eventually([&] { return write(writer, report, sizeof report) == 3; });
    };
    // the callback holds the first report while more than the queue holds arrives: the
    // rest waits in the node, and every report comes through once it returns
    const size_t total = 1 + LinuxReportReader::kMaxQueuedReports + 40;
    {
        LinuxReportReader node(path, L"/sys/node", 3);
        ReportReader reader(&node);
        Collector collector;
        collector.block();
        ASSERT_EQ(reader.Start(&collector), 0);
        ASSERT_TRUE(send(0));
        ASSERT_TRUE(collector.waitUntilBlocked());
        for (size_t i = 1; i < total; ++i)
            ASSERT_TRUE(send(i)) << i;
        collector.release();
        ASSERT_TRUE(collector.waitForCount(total));
        const std::vector<Report> got = collector.reports();
        ASSERT_EQ(got.size(), total);
        for (size_t i = 0; i < total; ++i)
            ASSERT_EQ(got[i], (Report{0x01, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)})) << i;
        reader.Stop();
    }
    close(writer);
    unlink(path.c_str());
    rmdir(directory);
}

// A packet-mode FIFO standing in for a node (one write = one report), its writing end
// opened after the reader's end, so that closing it hangs the node up.
class FifoNode {
public:
    FifoNode()
    {
        char directory[] = "/tmp/report_reader_test.XXXXXX";
        if (mkdtemp(directory) == nullptr)
            return;
        m_directory = directory;
        path = m_directory + "/node";
        if (mkfifo(path.c_str(), 0600) != 0)
            path.clear();
    }
    ~FifoNode()
    {
        hangUp();
        if (!path.empty())
            unlink(path.c_str());
        if (!m_directory.empty())
            rmdir(m_directory.c_str());
    }
    bool openWriter()
    {
        m_writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return m_writer >= 0 && fcntl(m_writer, F_SETFL, O_NONBLOCK | O_DIRECT) == 0;
    }
    bool send(const Report& report) { return write(m_writer, report.data(), report.size()) == ssize_t(report.size()); }
    void hangUp()
    {
        if (m_writer >= 0)
            close(m_writer);
        m_writer = -1;
    }
    std::string path;

private:
    std::string m_directory;
    int m_writer = -1;
};

// The next read of one descriptor fails with `readError` (0: end of file).
std::atomic<int> failingFd{-1};
std::atomic<int> readError{0};
ssize_t failOnce(int fd, void* buffer, size_t size)
{
    int expected = fd;
    if (fd >= 0 && failingFd.compare_exchange_strong(expected, -1)) {
        if (readError.load() == 0)
            return 0;
        errno = readError.load();
        return -1;
    }
    return read(fd, buffer, size);
}

TEST(ReportReader, OnlyANodeThatIsGoneEndsItsReaderAndTellsItsCallbacks)
{
    constexpr int kHangUp = -1;   // not a read error: the writing end closes
    struct Case {
        const char* name;
        int error;
        bool gone;
    };
    const Case cases[] = {
        {"hung up", kHangUp, true},   {"EIO", EIO, true},       {"ENODEV", ENODEV, true},
        {"end of file", 0, true},     {"EINTR", EINTR, false}, {"EAGAIN", EAGAIN, false},
    };
    DeviceReader::readHook.store(&failOnce);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FifoNode fifo;
        ASSERT_FALSE(fifo.path.empty());
        LinuxReportReader node(fifo.path, L"/sys/node", 3);
        ASSERT_TRUE(fifo.openWriter());
        ReportReader reader(&node);
        Collector collector;
        ASSERT_EQ(reader.Start(&collector), 0);
        if (c.error == kHangUp) {
            fifo.hangUp();
        } else {
            readError.store(c.error);
            failingFd.store(node.getFd());
            ASSERT_TRUE(fifo.send({0x01, 0x01, 0x01}));
        }
        if (c.gone) {
            ASSERT_TRUE(collector.waitForGone());
            EXPECT_TRUE(eventually([&] { return node.readerCount() == 0; }));
            EXPECT_TRUE(node.isStopped());
            EXPECT_TRUE(collector.reports().empty());
        } else {
            // The failed read lost nothing: the report is read on the next poll.
            ASSERT_TRUE(collector.waitForCount(1));
            ASSERT_TRUE(fifo.send({0x01, 0x02, 0x02}));
            ASSERT_TRUE(collector.waitForCount(2));
            EXPECT_EQ(collector.reports(), (std::vector<Report>{{0x01, 0x01, 0x01}, {0x01, 0x02, 0x02}}));
            EXPECT_FALSE(node.isStopped());
        }
        EXPECT_EQ(collector.goneCount(), c.gone ? 1 : 0);
        EXPECT_EQ(failingFd.exchange(-1), -1);   // the read did fail
        reader.Stop();
    }
    DeviceReader::readHook.store(nullptr);
}

// A report reader stopped before its node goes hears nothing of it.
TEST(ReportReader, StoppedReaderHearsNothingOfItsNodeGoing)
{
    FifoNode fifo;
    ASSERT_FALSE(fifo.path.empty());
    LinuxReportReader node(fifo.path, L"/sys/node", 3);
    ASSERT_TRUE(fifo.openWriter());
    ReportReader stopped(&node), started(&node);
    Collector stoppedCollector, startedCollector;
    ASSERT_EQ(stopped.Start(&stoppedCollector), 0);
    ASSERT_EQ(started.Start(&startedCollector), 0);
    stopped.Stop();
    fifo.hangUp();
    ASSERT_TRUE(startedCollector.waitForGone());
    EXPECT_EQ(stoppedCollector.goneCount(), 0);
    started.Stop();
}

TEST(ReportReader, UnplugEndsTheNodeReaderAndOthersGoOn)
{
    OpenDevice gone, stays;
    Collector goneCollector, staysCollector;
    auto goneReader = startReader(gone, goneCollector);
    auto staysReader = startReader(stays, staysCollector);
    ASSERT_TRUE(goneReader && staysReader);
    ASSERT_TRUE(gone.emulated.pushInput({0x01, 0x01}));
    ASSERT_TRUE(goneCollector.waitForCount(1));

    gone.emulated.unplug();
    LinuxReportReader* node = gone.device->reader;
    ASSERT_TRUE(eventually([&] { return node->isStopped() && node->readerCount() == 0; }));
    EXPECT_EQ(goneCollector.goneCount(), 1);   // heard before the reader let it go

    ASSERT_TRUE(stays.emulated.pushInput({0x01, 0x02}));
    EXPECT_TRUE(staysCollector.waitForCount(1));
    EXPECT_EQ(staysCollector.goneCount(), 0);
    // the owner still stops and deletes its reader and closes the device as usual
    goneReader.reset();
}

TEST(ReportReader, DeviceReaderEndsWithItsLastNodeAndStartsAgain)
{
    {
        OpenDevice node;
        Collector collector;
        auto reader = startReader(node, collector);
        ASSERT_TRUE(reader);
        EXPECT_TRUE(deviceReaderRunning());
        // the only node goes: the device reader's thread ends
        node.emulated.unplug();
        ASSERT_TRUE(eventually([] { return !deviceReaderRunning(); }));
    }
    {
        // a new node restarts it
        OpenDevice node;
        Collector collector;
        auto reader = startReader(node, collector);
        ASSERT_TRUE(reader);
        ASSERT_TRUE(node.emulated.pushInput({0x01, 0x09}));
        EXPECT_TRUE(collector.waitForCount(1));
    }
    // closing the last node removes the device reader altogether
    std::lock_guard<std::mutex> guard(DeviceReader::addRemMutex);
    EXPECT_EQ(DeviceReader::deviceReader, nullptr);
}

TEST(ReportReader, PathNotOpenGivesNoReader)
{
    EXPECT_EQ(KRVHID::hidal_create_report_reader(L"/sys/devices/none", kInputLength), nullptr);
}

} // namespace
