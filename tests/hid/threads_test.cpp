// The HID layer's threads under application patterns: a hot-plug callback in progress
// while another thread unregisters it or stops the monitor, callbacks that throw, a
// report reader started on a node that delivers nothing, and a node replaced by a new
// one at the same address while the device reader polls. Bounded: a hang fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "DeviceManager/ReportDataEventArgs.h"
#include "hid/DeviceNotification.h"
#include "hid/DeviceReader.h"
#include "hid/LinuxReportReader.h"
#include "hid/ReportReader.h"
#include "hid/hidal.h"
#include "emu/Testbed.h"
#include "hid_test_support.h"

namespace {

using namespace hidtest;

template <typename T>
void mustFinish(std::future<T>& future, const char* what)
{
    if (future.wait_for(20s) != std::future_status::ready) {
        ADD_FAILURE() << what;
        std::_Exit(1);
    }
}

// What the monitor callbacks below see and do; one test at a time uses it.
struct MonitorProbe {
    Signal signal;
    int calls = 0;             // guarded by signal
    bool inside = false;       // a call is blocked, guarded by signal
    bool release = false;      // guarded by signal
    bool blockNext = false;    // guarded by signal
    bool throwNext = false;    // guarded by signal
    std::atomic<bool> running{false};
};
MonitorProbe* g_probe = nullptr;

void probeCallback(eDeviceNotificationEvent, const wchar_t*)
{
    MonitorProbe& probe = *g_probe;
    probe.running = true;
    bool block = false, fail = false;
    probe.signal.update([&] {
        ++probe.calls;
        block = std::exchange(probe.blockNext, false);
        fail = std::exchange(probe.throwNext, false);
        probe.inside = block;
    });
    if (block)
        probe.signal.waitFor([&] { return probe.release; }, 20s);
    probe.running = false;
    if (fail)
        throw std::runtime_error("application fault");
}

class MonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_probe = &probe;
        monitor.reset(new DeviceNotification(DeviceNotification::MODE_HIDRAW));
        ASSERT_EQ(monitor->Start(), 0);
        monitor->Register(probeCallback);
    }
    void TearDown() override
    {
        probe.signal.update([&] { probe.release = true; });
        monitor.reset();
        g_probe = nullptr;
    }
    void blockInNextCall(std::unique_ptr<emu::EmulatedDevice>& device)
    {
        probe.signal.update([&] { probe.blockNext = true; });
        device.reset(new emu::EmulatedDevice(headsetSpec()));
        ASSERT_TRUE(probe.signal.waitFor([&] { return probe.inside; }));
    }

    MonitorProbe probe;
    std::unique_ptr<DeviceNotification> monitor;
};

// Unregister from another thread returns only once the call in progress has returned.
TEST_F(MonitorTest, UnregisterWaitsForTheCallInProgress)
{
    std::unique_ptr<emu::EmulatedDevice> device;
    blockInNextCall(device);
    auto unregistered = std::async(std::launch::async, [&] { return monitor->Unregister(probeCallback); });
    EXPECT_EQ(unregistered.wait_for(50ms), std::future_status::timeout) << "returned during the call";
    probe.signal.update([&] { probe.release = true; });
    mustFinish(unregistered, "Unregister hangs");
    EXPECT_FALSE(probe.running);
    EXPECT_EQ(unregistered.get(), DEVICE_NOTIFICATION_SUCCESS);
    const int calls = probe.calls;
    device->unplug();
    emu::EmulatedDevice marker(headsetSpec());   // a later event reaches nobody
    EXPECT_FALSE(probe.signal.waitFor([&] { return probe.calls > calls; }, 200ms));
}

// Once Stop has returned nothing is reported any more, and a call in progress when it
// was called has ended.
TEST_F(MonitorTest, NothingIsReportedAfterStopReturns)
{
    std::unique_ptr<emu::EmulatedDevice> device;
    blockInNextCall(device);
    auto stopped = std::async(std::launch::async, [&] { monitor->Stop(); });
    EXPECT_EQ(stopped.wait_for(50ms), std::future_status::timeout) << "returned during the call";
    probe.signal.update([&] { probe.release = true; });
    mustFinish(stopped, "Stop hangs");
    EXPECT_FALSE(probe.running);
    const int calls = probe.calls;
    device->unplug();
    emu::EmulatedDevice more(headsetSpec());
    EXPECT_FALSE(probe.signal.waitFor([&] { return probe.calls > calls; }, 200ms));
}

// A callback that throws ends neither the process nor the monitor thread.
TEST_F(MonitorTest, AThrowingCallbackLeavesTheMonitorRunning)
{
    probe.signal.update([&] { probe.throwNext = true; });
    emu::EmulatedDevice first(headsetSpec());
    ASSERT_TRUE(probe.signal.waitFor([&] { return probe.calls >= 1; }));
    emu::EmulatedDevice second(headsetSpec());
    EXPECT_TRUE(probe.signal.waitFor([&] { return probe.calls >= 2; }));
}

class CountingCallback : public IReportReaderCallback {
public:
    explicit CountingCallback(bool throws = false) : m_throws(throws) {}
    void OnReportDataReceived(const ReportDataEventArgs&) override
    {
        signal.update([&] { ++count; });
        if (m_throws)
            throw std::bad_alloc();
    }
    bool waitForCount(int n, std::chrono::milliseconds timeout = 5s)
    {
        return signal.waitFor([&] { return count >= n; }, timeout);
    }
    Signal signal;
    int count = 0;

private:
    bool m_throws;
};

// A report callback that throws: the node thread logs it and delivers the next report.
TEST(ReportReaderThreads, AThrowingCallbackLeavesTheNodeDelivering)
{
    OpenDevice open;
    ASSERT_NE(open.device, nullptr);
    CountingCallback callback(true);
    std::unique_ptr<IReportReader> reader(KRVHID::hidal_create_report_reader(open.path, 64));
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->Start(&callback), 0);
    ASSERT_TRUE(open.emulated.pushInput({0x01, 0x01}));
    ASSERT_TRUE(open.emulated.pushInput({0x01, 0x02}));
    EXPECT_TRUE(callback.waitForCount(2));
}

// A node that delivers nothing any more (unplugged) refuses a start instead of
// answering success for a reader that will never call back.
TEST(ReportReaderThreads, StartOnANodeThatEndedIsRefused)
{
    OpenDevice open;
    ASSERT_NE(open.device, nullptr);
    CountingCallback callback;
    std::unique_ptr<IReportReader> first(KRVHID::hidal_create_report_reader(open.path, 64));
    ASSERT_TRUE(first);
    open.emulated.unplug();
    LinuxReportReader* node = open.device->reader;
    ASSERT_TRUE(eventually([&] { return node->isStopped(); }));
    std::unique_ptr<IReportReader> late(KRVHID::hidal_create_report_reader(open.path, 64));
    ASSERT_TRUE(late);
    EXPECT_EQ(late->Start(&callback), 1);
    EXPECT_EQ(first->Start(&callback), 1);
    EXPECT_EQ(node->readerCount(), 0u);
}

// A FIFO standing in for a hidraw node, outside the emulation: a writer that leaves
// makes the poll report a hang-up, as an unplugged node does.
struct Fifo {
    explicit Fifo(int index)
    {
        path = "/tmp/dm-threads-" + std::to_string(getpid()) + "-" + std::to_string(index);
        unlink(path.c_str());
        ok = mkfifo(path.c_str(), 0600) == 0;
    }
    ~Fifo()
    {
        if (writer >= 0)
            close(writer);
        unlink(path.c_str());
    }
    bool openWriter() { return (writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }
    void closeWriter()
    {
        close(writer);
        writer = -1;
    }
    std::string path;
    int writer = -1;
    bool ok = false;
};

// Holds the device reader thread between a poll and the serving of its results.
struct PollPause {
    Signal signal;
    bool armed = false;   // guarded by signal
    bool held = false;    // guarded by signal
};
PollPause g_pause;

void holdAfterPoll()
{
    std::unique_lock<std::mutex> guard(g_pause.signal.lock());
    if (!g_pause.armed)
        return;
    guard.unlock();
    g_pause.signal.update([] { g_pause.held = true; });
    g_pause.signal.waitFor([] { return !g_pause.armed; }, 20s);
}

// A node whose hang-up the device reader has polled is removed, and a new node is made
// at the same address, before the poll's results are served: the new node must not
// inherit the old one's hang-up and go deaf.
TEST(ReportReaderThreads, ANodeReplacedAtTheSameAddressKeepsDelivering)
{
    // A node that stays keeps the device reader's thread (and its poll) alive throughout.
    Fifo kept(-1);
    ASSERT_TRUE(kept.ok);
    kept.writer = open(kept.path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);   // never hangs up
    ASSERT_GE(kept.writer, 0);
    LinuxReportReader keeper(kept.path, L"/sys/test/kept", 8);
    DeviceReader::pollReturnedHook = &holdAfterPoll;
    int sameAddress = 0;
    for (int round = 0; round < 20 && sameAddress < 3; ++round) {
        Fifo gone(2 * round), next(2 * round + 1);
        ASSERT_TRUE(gone.ok && next.ok);
        auto* old = new LinuxReportReader(gone.path, L"/sys/test/gone", 8);
        ASSERT_TRUE(gone.openWriter());
        g_pause.signal.update([] { g_pause.held = false; g_pause.armed = true; });
        gone.closeWriter();   // hang-up: the poll returns with it and is held
        ASSERT_TRUE(g_pause.signal.waitFor([] { return g_pause.held; }));
        const void* oldAddress = old;
        delete old;
        std::unique_ptr<LinuxReportReader> node(new LinuxReportReader(next.path, L"/sys/test/next", 8));
        sameAddress += node.get() == oldAddress ? 1 : 0;
        g_pause.signal.update([] { g_pause.armed = false; });
        ASSERT_TRUE(next.openWriter());
        CountingCallback callback;
        ReportReader reader(node.get());
        ASSERT_EQ(reader.Start(&callback), 0) << "round " << round;
        const uint8_t report[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        ASSERT_EQ(write(next.writer, report, sizeof report), ssize_t(sizeof report));
        ASSERT_TRUE(callback.waitForCount(1, 2s)) << "round " << round << ": the new node is deaf";
    }
    DeviceReader::pollReturnedHook = nullptr;
    // An allocator that never hands a freed block out again (a sanitizer's quarantine)
    // cannot set the race up; the rounds above still had to deliver.
    if (sameAddress == 0)
        GTEST_SKIP() << "no new node took the old one's address";
}

// A usage object reaches its device through the parser handle. Held, the device stays
// open for the write even when the application closes it meanwhile; once closed for the
// last time the handle holds no device. Closes race sends from another thread too.
TEST(HidalThreads, AParserHandleKeepsItsDeviceOpenForAWrite)
{
    emu::EmulatedDevice emulated(headsetSpec());
    const std::wstring path = wide(emulated.hidrawSyspath());
    const uint8_t report[] = {0x02, 0x15};
    {
        KRVHID::HIDAL_Device* device = KRVHID::hidal_open(path.c_str());
        ASSERT_NE(device, nullptr);
        const KRVHID::HIDAL_ParserPtr parser = KRVHID::hidal_get_parser(device);
        {
            const KRVHID::HIDAL_DeviceHold held(parser);
            ASSERT_EQ(held.get(), device);
            KRVHID::hidal_close(device);   // the application's close
            EXPECT_EQ(KRVHID::hidal_get_device(parser), device);
            EXPECT_EQ(KRVHID::hidal_write_output_report(held.get(), report, sizeof report), 0);
        }
        EXPECT_EQ(KRVHID::hidal_get_device(parser), nullptr);
        const KRVHID::HIDAL_DeviceHold after(parser);
        EXPECT_EQ(after.get(), nullptr);
        EXPECT_TRUE(emulated.waitForOutputReports(1, 2s));
    }
    for (int round = 0; round < 20; ++round) {
        KRVHID::HIDAL_Device* device = KRVHID::hidal_open(path.c_str());
        ASSERT_NE(device, nullptr);
        const KRVHID::HIDAL_ParserPtr parser = KRVHID::hidal_get_parser(device);
        std::atomic<bool> closed{false};
        auto sender = std::async(std::launch::async, [&] {
            int writes = 0;
            for (bool last = false; !last;) {
                last = closed.load();
                const KRVHID::HIDAL_DeviceHold held(parser);
                if (held.get() && KRVHID::hidal_write_output_report(held.get(), report, sizeof report) == 0)
                    ++writes;
            }
            return writes;
        });
        KRVHID::hidal_close(device);
        closed = true;
        mustFinish(sender, "the sender hangs");
        sender.get();
        EXPECT_EQ(KRVHID::hidal_get_device(parser), nullptr);
    }
}

} // namespace
