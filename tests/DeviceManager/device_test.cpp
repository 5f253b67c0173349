// Device on an emulated node, built without a manager: report routing through the
// real reader threads, attach and detach, and a last reference dropped on the reader
// thread itself.
#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "DeviceManager/Device.h"
#include "DeviceManager/DeviceReaper.h"
#include "DeviceManager/ManagerLink.h"
#include "DeviceManager/ReportDataEventArgs.h"
#include "Utility/LogCapture.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "hid/IDeviceNotification.h"
#include "hid2/BaseDeviceEvents2.h"
#include "hid2/BaseDeviceListener2.h"
#include "hid2/BaseHostCommand2.h"
#include "manager_test_support.h"
#include "packet/QVDeviceSettings.h"

namespace {

using namespace dmtest;
using namespace KRVDeviceManager;

// One ordered record of what reached the events object and the report subscribers.
struct DeliveryLog {
    std::mutex lock;
    std::vector<std::string> entries;

    void add(const std::string& who, const uint8_t* data, int length)
    {
        std::string entry = who;
        for (int i = 0; i < length && i < 3; ++i)
            entry += " " + std::to_string(data[i]);
        std::lock_guard<std::mutex> guard(lock);
        entries.push_back(entry);
    }
    std::vector<std::string> snapshot()
    {
        std::lock_guard<std::mutex> guard(lock);
        return entries;
    }
};

// An events object that only records the reports handed to it.
class RecordingEvents final : public IDeviceEventsDisposable {
public:
    explicit RecordingEvents(DeliveryLog& log) : m_log(log) {}
    void Release() override { delete this; }
    IDeviceEventsQuery* getQuery() override { return nullptr; }
    DMResult regCbDeviceEvents(IDeviceEventsCallback*) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult unregCbDeviceEvents(IDeviceEventsCallback*) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult setInputReport(const uint8_t* report, int32_t length) override
    {
        m_log.add("events", report, length);
        return DM_RESULT_SUCCESS;
    }

private:
    ~RecordingEvents() = default;
    DeliveryLog& m_log;
};

class ReportSubscriber final : public IDeviceCallback {
public:
    ReportSubscriber(DeliveryLog& log, IDevice* releaseOnFirstReport = nullptr)
        : m_log(log), m_releaseOnFirstReport(releaseOnFirstReport)
    {
    }
    void onDeviceReport(const ReportDataEventArgs& report) override
    {
        m_log.add("subscriber", report.data, report.length);
        if (IDevice* device = m_releaseOnFirstReport) {
            m_releaseOnFirstReport = nullptr;
            device->Release();
        }
    }

private:
    DeliveryLog& m_log;
    IDevice* m_releaseOnFirstReport;
};

// A device on the node of `emulated`, as the manager would build it, minus the family.
Device* openDevice(const emu::EmulatedDevice& emulated,
                   const boost::shared_ptr<ManagerLink>& manager = boost::shared_ptr<ManagerLink>())
{
    const std::wstring path = pathOf(emulated);
    KRVHID::HIDAL_Device* dev = KRVHID::hidal_open(path.c_str());
    if (dev == nullptr)
        return nullptr;
    KRVHID::HID_Info info{};
    KRVHID::Product_Info strings;
    KRVHID::hidal_get_attributes(dev, &info);
    KRVHID::hidal_get_product_info(dev, &strings);
    Device* device = new Device(dev, info, strings, manager);
    device->setAttributes(new KRVHID::DeviceAttributes(dev));
    return device;
}

bool nodeOpen(const std::wstring& path)
{
    std::lock_guard<std::mutex> guard(KRVHID::LinuxHidal::openDevicesMutex);
    return KRVHID::LinuxHidal::openDevices.count(path) != 0;
}

TEST(Device, ReportsReachTheEventsObjectThenTheSubscribersInOrder)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice emulated(headset(0x0D7A, 0x0111, emu::hid1HeadsetDescriptor()));
    DeliveryLog log;
    ReportSubscriber subscriber(log);
    Device* device = openDevice(emulated);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->setEvents(boost::shared_ptr<IDeviceEventsDisposable>(new RecordingEvents(log), IDisposableDeleter())),
              DM_RESULT_SUCCESS);
    EXPECT_EQ(device->setEvents(boost::shared_ptr<IDeviceEventsDisposable>()), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(device->registerDeviceCallback(&subscriber), DM_RESULT_SUCCESS);
    EXPECT_EQ(device->registerDeviceCallback(&subscriber), DM_RESULT_FAIL);
    EXPECT_EQ(device->getDeviceManager(), nullptr);

    EXPECT_EQ(device->detach(), 1);   // never attached: nothing to stop
    ASSERT_EQ(device->attach(), 1);
    EXPECT_EQ(device->attach(), 0);
    EXPECT_TRUE(device->isAttached());
    ASSERT_TRUE(emulated.pushInput({1, 0x01, 0x00}));
    ASSERT_TRUE(emulated.pushInput({1, 0x08, 0x40}));
    ASSERT_TRUE(eventually([&] { return log.snapshot().size() >= 4; }));
    EXPECT_EQ(log.snapshot(), (std::vector<std::string>{"events 1 1 0", "subscriber 1 1 0", "events 1 8 64",
                                                        "subscriber 1 8 64"}));

    // Detached, nothing arrives; attached again, the kept reader delivers once more.
    EXPECT_EQ(device->detach(), 1);
    EXPECT_FALSE(device->isAttached());
    ASSERT_EQ(device->attach(), 1);
    ASSERT_TRUE(emulated.pushInput({1, 0x02, 0x00}));
    ASSERT_TRUE(eventually([&] { return log.snapshot().size() >= 6; }));
    EXPECT_EQ(log.snapshot().back(), "subscriber 1 2 0");

    EXPECT_EQ(device->unregisterDeviceCallback(&subscriber), DM_RESULT_SUCCESS);
    EXPECT_EQ(device->unregisterDeviceCallback(&subscriber), DM_RESULT_NOT_FOUND);
    device->Release();
    EXPECT_FALSE(nodeOpen(pathOf(emulated)));
}

TEST(Device, LastReferenceDroppedOnItsOwnReaderThread)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice emulated(headset(0x0D7A, 0x0111, emu::hid1HeadsetDescriptor()));
    const std::wstring path = pathOf(emulated);
    DeliveryLog log;
    Device* device = openDevice(emulated);
    ASSERT_NE(device, nullptr);
    ReportSubscriber subscriber(log, device);   // drops the only reference on the first report
    ASSERT_EQ(device->registerDeviceCallback(&subscriber), DM_RESULT_SUCCESS);
    ASSERT_EQ(device->attach(), 1);
    const int threads = threadCount();

    ASSERT_TRUE(emulated.pushInput({1, 0x01, 0x00}));
    // The device goes on another thread: its reader ends and the node is closed.
    ASSERT_TRUE(eventually([&] { return !nodeOpen(path); }));
    DeviceReaper::drain();
    EXPECT_LE(threadCount(), threads + 1);   // at most the reaper, which stays
    EXPECT_EQ(log.snapshot().size(), 1u);
}

TEST(Device, ConcurrentAttachAndDetachLeaveOneWorkingReader)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice emulated(headset(0x0D7A, 0x0111, emu::hid1HeadsetDescriptor()));
    DeliveryLog log;
    ReportSubscriber subscriber(log);
    Device* device = openDevice(emulated);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->registerDeviceCallback(&subscriber), DM_RESULT_SUCCESS);

    // Two threads race from the first attach on, when the reader is still to be made.
    std::atomic<int> attached{0};
    auto toggle = [&] {
        for (int i = 0; i < 100; ++i) {
            attached += device->attach();
            device->detach();
        }
    };
    std::thread first(toggle);
    std::thread second(toggle);
    first.join();
    second.join();
    EXPECT_GT(attached.load(), 0);
    EXPECT_FALSE(device->isAttached());

    ASSERT_EQ(device->attach(), 1);
    ASSERT_TRUE(emulated.pushInput({1, 0x04, 0x00}));
    ASSERT_TRUE(eventually([&] { return !log.snapshot().empty(); }));
    EXPECT_EQ(device->detach(), 1);
    EXPECT_EQ(log.snapshot(), std::vector<std::string>{"subscriber 1 4 0"});
    device->Release();
    EXPECT_FALSE(nodeOpen(pathOf(emulated)));
}

TEST(Device, GettersFollowTheCopyRule)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice emulated(headset(0x0D7A, 0x0111, emu::hid1HeadsetDescriptor(), "Headset One", 0x0123));
    Device* device = openDevice(emulated);
    ASSERT_NE(device, nullptr);
    const std::wstring path = pathOf(emulated);

    std::vector<wchar_t> exact(path.size(), L'x');
    EXPECT_EQ(device->getDevicePath(exact.data(), static_cast<int>(exact.size())), DM_RESULT_BUFFER_TOO_SMALL);
    EXPECT_EQ(exact[0], L'x');
    std::vector<wchar_t> enough(path.size() + 1, L'x');
    ASSERT_EQ(device->getUniquePath(enough.data(), static_cast<int>(enough.size())), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(enough.data()), path);
    EXPECT_EQ(device->getProductName(nullptr, 10), DM_RESULT_FAIL);
    EXPECT_EQ(device->getProductName(enough.data(), -1), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(device->getVendorID(), 0x0D7A);
    EXPECT_EQ(device->getReleaseNumber(), 0x0123);
    EXPECT_EQ(device->getParentDevice(), nullptr);

    IDeviceEvents* events = reinterpret_cast<IDeviceEvents*>(1);
    EXPECT_EQ(device->getDeviceEvents(nullptr), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(device->getDeviceEvents(&events), DM_RESULT_SUCCESS);
    EXPECT_EQ(events, nullptr);   // no family objects were given
    uint32_t capacity = 2;
    int32_t codes[2] = {-1, -1};
    EXPECT_EQ(device->getFeatureCodes(&capacity, codes), DM_RESULT_SUCCESS);
    EXPECT_EQ(codes[0], -1);
    EXPECT_EQ(device->deviceReserved21(0, nullptr), DM_RESULT_NOT_SUPPORTED);
    device->Release();
}

TEST(Device, ReportsAreLoggedByTheirLengthOnly)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    LogCapture& capture = LogCapture::instance();
    emu::EmulatedDevice emulated(headset(0x0D7A, 0x0111, emu::hid1HeadsetDescriptor()));
    DeliveryLog log;
    ReportSubscriber subscriber(log);
    Device* device = openDevice(emulated);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->registerDeviceCallback(&subscriber), DM_RESULT_SUCCESS);
    ASSERT_EQ(device->attach(), 1);
    const uint8_t level = Log::setLevel(4);
    capture.drain();

    // Bytes a dump would show as hex or as text, as a report read back with a code does.
    const emu::EmulatedDevice::Report report{1, 'S', 'E', 'C', 'R', 'E', 'T'};
    ASSERT_TRUE(emulated.pushInput(report));
    ASSERT_TRUE(eventually([&] { return !log.snapshot().empty(); }));
    const std::string text = capture.drain();
    Log::setLevel(level);
    device->Release();

    EXPECT_NE(text.find("Report length 64 Rcv(<-):"), std::string::npos) << text;
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    EXPECT_EQ(text.find("53 45 43 52"), std::string::npos) << text;
}

// Keeps the devices a base announces, as the manager's table would, without a
// hot-plug monitor: nothing but the device itself can learn that its node went.
class KeepingManager final : public IDeviceManagerInternal {
public:
    ~KeepingManager() { releaseAll(); }
    void releaseAll()
    {
        std::vector<IDevice*> devices;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            devices.swap(m_devices);
        }
        for (IDevice* device : devices)
            device->Release();
    }
    DMResult removeDevice(const wchar_t*) override { return DM_RESULT_SUCCESS; }
    DMResult notifyDeviceAdded(IDevice*, const wchar_t*) override { return DM_RESULT_SUCCESS; }
    DMResult notifyDeviceRemoved(const wchar_t*) override { return DM_RESULT_SUCCESS; }
    DMResult HandleQVDeviceNotification(int event, IDevice* device, const wchar_t*) override
    {
        if (event == DEVICE_ADDED && device != nullptr) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_devices.push_back(device);
        }
        return DM_RESULT_SUCCESS;
    }
    IDevice* first()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_devices.empty() ? nullptr : m_devices.front();
    }

private:
    std::mutex m_lock;
    std::vector<IDevice*> m_devices;
};

// Waits no test sits out: a wait that ends within kBound was ended by something else.
class SlowSessions {
public:
    SlowSessions()
    {
        useSlowSessionTimeouts(60s);
    }
    ~SlowSessions() { QVDeviceSettings::setDefaultTimeouts(QVSessionTimeouts()); }
};
constexpr auto kBound = 10s;

TEST(Device, NodeGoneEndsTheWaitsOfTheBaseAndOfTheDevicesBehindIt)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    const SlowSessions slow;
    emu::SimHid2 sim(emu::SimHid2Spec::base());
    KeepingManager table;
    const boost::shared_ptr<ManagerLink> link = boost::make_shared<ManagerLink>(&table);
    Device* base = openDevice(sim.device(), link);
    ASSERT_NE(base, nullptr);
    auto* command = new BaseHostCommand2(base, boost::shared_ptr<QVAddress>());
    ASSERT_EQ(base->setHostCommand(boost::shared_ptr<IHostCommandDisposable>(command, IDisposableDeleter())),
              DM_RESULT_SUCCESS);
    ASSERT_EQ(base->setEvents(boost::shared_ptr<IDeviceEventsDisposable>(new BaseDeviceEvents2(base),
                                                                        IDisposableDeleter())),
              DM_RESULT_SUCCESS);
    ASSERT_EQ(base->setListener(boost::shared_ptr<IDeviceListenerDisposable>(new BaseDeviceListener2(base),
                                                                            IDisposableDeleter())),
              DM_RESULT_SUCCESS);
    ASSERT_EQ(base->attach(), 1);   // the base's set-up, answered

    sim.connectHeadset(1);
    ASSERT_TRUE(eventually([&] { return table.first() != nullptr; }));
    IDevice* headsetBehind = table.first();
    EXPECT_EQ(headsetBehind->attach(), 1);   // its set-up, answered
    IHostCommand* headsetFamily = nullptr;
    ASSERT_EQ(headsetBehind->getHostCommand(&headsetFamily), DM_RESULT_SUCCESS);
    auto* headsetCommand = dynamic_cast<BaseHostCommand2*>(headsetFamily);
    ASSERT_NE(headsetCommand, nullptr);

    // One request on each session that the device never answers.
    sim.fault(emu::SimKind::Setting, 0x0A02, {emu::SimFault::Silent}, 0);
    sim.fault(emu::SimKind::Setting, 0x0A02, {emu::SimFault::Silent}, 1);
    std::future<uint16_t> baseId = std::async(std::launch::async, [command] { return command->readUSBPID(); });
    std::future<uint16_t> headsetId =
        std::async(std::launch::async, [headsetCommand] { return headsetCommand->readUSBPID(); });
    ASSERT_TRUE(sim.waitForRequests(emu::SimKind::Setting, 0x0A02, 1, kBound, 0u));
    ASSERT_TRUE(sim.waitForRequests(emu::SimKind::Setting, 0x0A02, 1, kBound, 1u));

    // Pulled out: the reader's failed read is all that tells.
    sim.device().unplug();
    ASSERT_EQ(baseId.wait_for(kBound), std::future_status::ready);
    ASSERT_EQ(headsetId.wait_for(kBound), std::future_status::ready);
    EXPECT_EQ(baseId.get(), 0);
    EXPECT_EQ(headsetId.get(), 0);
    EXPECT_TRUE(command->getQVSettings().isLinkGone());
    EXPECT_TRUE(headsetCommand->getQVSettings().isLinkGone());

    // As the manager lets a base go: the devices behind it first.
    link->sever();
    base->ReleaseConnectedDevices();
    table.releaseAll();
    base->Release();
    DeviceReaper::drain();
}

}  // namespace
