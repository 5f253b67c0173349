// The device manager through emulated headsets and the library's real udev, hidraw and
// reader threads: enumeration, family choice, hot-plug announcements and teardown.
#include <future>
#include <memory>
#include <map>
#include <set>
#include <typeinfo>

#include <gtest/gtest.h>

#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/DeviceReaper.h"
#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IDeviceListener.h"
#include "DeviceManager/IHostCommand.h"
#include "HID1.0/BaseDeviceEvents.h"
#include "HID1.0/BaseDeviceListener.h"
#include "HID1.0/BaseHostCommand.h"
#include "HID1.0/GulmCommand.h"
#include "HID1.0/GulmEvent.h"
#include "HID1.0/ThuvarosCommand.h"
#include "HID1.0/ThuvarosEvent.h"
#include "emu/Testbed.h"
#include "hid/hidal.h"
#include "hid2/BaseDeviceEvents2.h"
#include "hid2/BaseDeviceListener2.h"
#include "hid2/BaseHostCommand2.h"
#include "manager_test_support.h"
#include "packet/QVDeviceSettings.h"

namespace {

using namespace dmtest;
using namespace KRVDeviceManager;

// No headset here answers packets: the HID-2.0 set-up gives up at once instead of
// waiting out the version and metadata time-outs, which no test here checks.
class QuickSessionSetUp : public ::testing::Environment {
public:
    void SetUp() override
    {
        QVSessionTimeouts timeouts;
        timeouts.version = std::chrono::milliseconds(50);
        timeouts.metadata = std::chrono::milliseconds(50);
        QVDeviceSettings::setDefaultTimeouts(timeouts);
    }
};
::testing::Environment* const kQuickSessionSetUp = ::testing::AddGlobalTestEnvironment(new QuickSessionSetUp);

constexpr uint16_t kMaker = 0x0D7A;

bool noManager()
{
    std::lock_guard<std::mutex> lock(DeviceManager::s_instanceMutex);
    return DeviceManager::s_instance == nullptr;
}

std::wstring text(IDevice* device, DMResult (IDevice::*getter)(wchar_t*, int))
{
    wchar_t buffer[256] = {};
    if ((device->*getter)(buffer, 256) != DM_RESULT_SUCCESS)
        return L"(failed)";
    return buffer;
}

TEST(DeviceManager, InstanceIsSharedUntilReleased)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    EXPECT_EQ(getDeviceManagerInstance(nullptr), DM_RESULT_FAIL);

    ScopedManager manager;
    IDeviceManager* again = nullptr;
    ASSERT_EQ(getDeviceManagerInstance(&again), DM_RESULT_SUCCESS);
    EXPECT_EQ(again, manager.get());

    RecordingCallback callback;
    EXPECT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);
    EXPECT_EQ(manager->registerCallback(&callback), DM_RESULT_FAIL);
    EXPECT_EQ(manager->registerCallback(static_cast<IDeviceManagerCallback*>(nullptr)), DM_RESULT_FAIL);
    EXPECT_EQ(manager->unregisterCallback(&callback), DM_RESULT_SUCCESS);
    EXPECT_EQ(manager->unregisterCallback(&callback), DM_RESULT_FAIL);
    EXPECT_EQ(manager->setOption(1, 2), DM_RESULT_FAIL);
    EXPECT_EQ(manager->getOption(1, nullptr, nullptr), DM_RESULT_FAIL);
    EXPECT_TRUE(manager->isSupportedOnly());

    IDeviceGroup* group = reinterpret_cast<IDeviceGroup*>(1);
    EXPECT_EQ(manager->getDevices(&group), DM_RESULT_NOT_FOUND);
    EXPECT_EQ(group, nullptr);

    manager.release();
    EXPECT_TRUE(noManager());

    // Late hot-plug events find no manager and build none.
    DeviceManager::HandleHidDeviceNotification(DEVICE_ADDED, L"/sys/devices/none");
    DeviceManager::HandleUsbRawDeviceNotification(DEVICE_ADDED, L"/sys/devices/none");
    EXPECT_TRUE(noManager());
}

TEST(DeviceManager, GetDevicesListsExactlyTheSupportedDevices)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice hid1(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor(), "Headset One", 0x0123));
    emu::EmulatedDevice hid2(headset(kMaker, 0x0222, emu::hid2HeadsetDescriptor(), "Headset Two", 0x0456));
    emu::EmulatedDevice foreign(headset(0x1234, 0x0111, emu::hid1HeadsetDescriptor()));
    emu::EmulatedDevice excluded(headset(kMaker, 0xEC40, emu::hid1HeadsetDescriptor()));
    emu::EmulatedDevice hidden(headset(kMaker, 0xEC3F, emu::hid1HeadsetDescriptor()));
    emu::EmulatedDevice withoutVendorUsages(headset(kMaker, 0x0666, kPlainVendorDescriptor));
    ScopedManager manager;

    IDeviceGroup* group = nullptr;
    ASSERT_EQ(manager->getDevices(&group), DM_RESULT_SUCCESS);
    ASSERT_NE(group, nullptr);
    struct Listed {
        uint16_t productId;
        int release;
        std::wstring name;
    };
    std::map<std::wstring, Listed> listed;
    while (IDevice* device = group->getNextDevice()) {
        listed[text(device, &IDevice::getDevicePath)] = {device->getProductID(), device->getReleaseNumber(),
                                                          text(device, &IDevice::getProductName)};
        EXPECT_TRUE(device->isAttached());
        device->Release();
    }
    EXPECT_EQ(group->getRemainingCount(), 0);
    group->Release();

    // A hidden product is listed like any other; it is only never announced on arrival.
    ASSERT_EQ(listed.size(), 3u);
    ASSERT_EQ(listed.count(pathOf(hid1)), 1u);
    ASSERT_EQ(listed.count(pathOf(hid2)), 1u);
    ASSERT_EQ(listed.count(pathOf(hidden)), 1u);
    EXPECT_EQ(listed[pathOf(hidden)].productId, 0xEC3F);
    EXPECT_EQ(listed[pathOf(hid1)].productId, 0x0111);
    EXPECT_EQ(listed[pathOf(hid1)].release, 0x0123);
    EXPECT_EQ(listed[pathOf(hid1)].name, L"Headset One");
    EXPECT_EQ(listed[pathOf(hid2)].productId, 0x0222);
    EXPECT_EQ(listed[pathOf(hid2)].release, 0x0456);
    EXPECT_EQ(listed[pathOf(hid2)].name, L"Headset Two");

    // Known paths come from the table: the same object again.
    IDevice* first = nullptr;
    IDevice* second = nullptr;
    ASSERT_EQ(manager->getDevice(pathOf(hid1).c_str(), &first), DM_RESULT_SUCCESS);
    ASSERT_EQ(manager->getDevice(kMaker, 0x0111, &second), DM_RESULT_SUCCESS);
    EXPECT_EQ(first, second);
    first->Release();
    second->Release();

    // An excluded product never opens; another maker's device is built for the caller
    // alone, without being attached or kept.
    IDevice* device = nullptr;
    EXPECT_EQ(manager->getDevice(pathOf(excluded).c_str(), &device), DM_RESULT_FAIL);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(manager->getDevice(pathOf(withoutVendorUsages).c_str(), &device), DM_RESULT_FAIL);
    ASSERT_EQ(manager->getDevice(pathOf(foreign).c_str(), &first), DM_RESULT_SUCCESS);
    ASSERT_EQ(manager->getDevice(pathOf(foreign).c_str(), &second), DM_RESULT_SUCCESS);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->isAttached());
    first->Release();
    second->Release();

    // Without the support filter the excluded product opens and is kept.
    EXPECT_EQ(manager->setSupportedOnly(false), DM_RESULT_SUCCESS);
    ASSERT_EQ(manager->getDevice(pathOf(excluded).c_str(), &first), DM_RESULT_SUCCESS);
    ASSERT_EQ(manager->getDevice(pathOf(excluded).c_str(), &second), DM_RESULT_SUCCESS);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first->isAttached());
    first->Release();
    second->Release();
}

TEST(DeviceManager, GetDeviceByProductGivesTheFirstInEnumerationOrder)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice one(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()));
    emu::EmulatedDevice two(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()));
    ScopedManager manager;

    const std::wstring first = firstListed(one, two);
    ASSERT_FALSE(first.empty());
    IDevice* device = nullptr;
    ASSERT_EQ(manager->getDevice(kMaker, 0x0111, &device), DM_RESULT_SUCCESS);
    EXPECT_EQ(text(device, &IDevice::getDevicePath), first);
    device->Release();
    // The other one was opened and kept as well: the table serves it without reopening.
    const std::wstring other = first == pathOf(one) ? pathOf(two) : pathOf(one);
    IDevice* again = nullptr;
    ASSERT_EQ(manager->getDevice(other.c_str(), &device), DM_RESULT_SUCCESS);
    ASSERT_EQ(manager->getDevice(other.c_str(), &again), DM_RESULT_SUCCESS);
    EXPECT_EQ(device, again);
    EXPECT_TRUE(device->isAttached());
    device->Release();
    again->Release();
}

TEST(DeviceManager, FamilyFollowsTheConfigTableAndTheDescriptor)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    struct Case {
        const char* name;
        uint16_t productId;
        std::vector<uint8_t> descriptor;
        const std::type_info& command;
        const std::type_info& events;
        const std::type_info& listener;
        const wchar_t* behaviour;
    };
    const Case cases[] = {
        {"Gulm row", 0xE941, emu::hid1HeadsetDescriptor(), typeid(GulmCommand), typeid(GulmEvent),
         typeid(BaseDeviceListener), L""},
        {"Thuvaros row", 0xEA51, emu::hid1HeadsetDescriptor(), typeid(ThuvarosCommand), typeid(ThuvarosEvent),
         typeid(BaseDeviceListener), L""},
        {"HID-2.0 usages", 0x0222, emu::hid2HeadsetDescriptor(), typeid(BaseHostCommand2),
         typeid(BaseDeviceEvents2), typeid(BaseDeviceListener2), L"BaseDevice2"},
        {"plain HID-1.0", 0x0111, emu::hid1HeadsetDescriptor(), typeid(BaseHostCommand), typeid(BaseDeviceEvents),
         typeid(BaseDeviceListener), L"BaseDevice"},
    };
    RecordingCallback callback;
    ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);
    for (const Case& c : cases) {
        emu::EmulatedDevice emulated(headset(kMaker, c.productId, c.descriptor));
        ASSERT_TRUE(callback.waitFor(true, pathOf(emulated))) << c.name;
        IDevice* device = nullptr;
        ASSERT_EQ(manager->getDevice(pathOf(emulated).c_str(), &device), DM_RESULT_SUCCESS) << c.name;
        IHostCommand* command = nullptr;
        IDeviceEvents* events = nullptr;
        IDeviceListener* listener = nullptr;
        ASSERT_EQ(device->getHostCommand(&command), DM_RESULT_SUCCESS);
        ASSERT_EQ(device->getDeviceEvents(&events), DM_RESULT_SUCCESS);
        ASSERT_EQ(device->getDeviceListener(&listener), DM_RESULT_SUCCESS);
        ASSERT_TRUE(command && events && listener) << c.name;
        EXPECT_EQ(typeid(*command), c.command) << c.name;
        EXPECT_EQ(typeid(*events), c.events) << c.name;
        EXPECT_EQ(typeid(*listener), c.listener) << c.name;
        EXPECT_EQ(text(device, &IDevice::getDeviceTypeName), c.behaviour) << c.name;
        if (auto* packetEvents = dynamic_cast<BaseDeviceEvents2*>(events)) {
            EXPECT_EQ(packetEvents->getPacketReportId(), emu::kHid2PacketReportId) << c.name;
        }
        device->Release();
        emulated.unplug();
        ASSERT_TRUE(callback.waitFor(false, pathOf(emulated))) << c.name;
    }
    EXPECT_EQ(manager->unregisterCallback(&callback), DM_RESULT_SUCCESS);
}

TEST(DeviceManager, HotPlugAnnouncesOnceOnTheWorkerThread)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    RecordingCallback callback;
    ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);

    emu::EmulatedDevice device(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()));
    const std::wstring path = pathOf(device);
    ASSERT_TRUE(callback.waitFor(true, path));
    device.unplug();
    ASSERT_TRUE(callback.waitFor(false, path));

    // Announcements run in queue order, so a second arrival would precede the removal.
    const auto events = callback.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].added);
    EXPECT_EQ(events[0].productId, 0x0111);
    EXPECT_FALSE(events[1].added);
    EXPECT_NE(events[0].thread, std::this_thread::get_id());
    EXPECT_EQ(events[0].thread, events[1].thread);   // the manager's one worker

    IDevice* gone = nullptr;
    EXPECT_EQ(manager->getDevice(path.c_str(), &gone), DM_RESULT_FAIL);

    // The removal of a path the table never held is announced all the same.
    const std::wstring unknown = L"/sys/devices/virtual/never-plugged";
    DeviceManager::HandleHidDeviceNotification(DEVICE_REMOVED, unknown.c_str());
    EXPECT_TRUE(callback.waitFor(false, unknown));
    EXPECT_EQ(manager->unregisterCallback(&callback), DM_RESULT_SUCCESS);
}

TEST(DeviceManager, DroppedHiddenAndForeignNodesAreNeverAnnounced)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
#if defined(__SANITIZE_THREAD__)
    // Under the thread sanitizer, the umockdev preload loses about every other uevent
    // this test sends while the manager's threads are reading the node before it
    // ("uevent_sender_send: No such device"); the other builds run it.
    GTEST_SKIP() << "emulated uevents are lost beside the manager's udev reads under the thread sanitizer";
#endif
    // Declared first so that the manager is gone before the devices are unplugged.
    std::vector<std::unique_ptr<emu::EmulatedDevice>> devices;
    RecordingCallback callback;
    GenericRecorder usb;
    ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);
    ASSERT_EQ(manager->registerCallback(&usb), DM_RESULT_SUCCESS);

    // The emulated uevent queues hold ten events (a plug sends four), so each device is
    // followed by a marker, and the next device comes only once both monitors have got
    // to the marker. Once the marker is announced, the device before it was handled.
    std::set<std::wstring> markers;
    auto plugSettled = [&](const emu::DeviceSpec& spec) -> const emu::EmulatedDevice& {
        devices.push_back(std::make_unique<emu::EmulatedDevice>(spec));
        const emu::EmulatedDevice& plugged = *devices.back();
        EXPECT_TRUE(usb.waitForAdded(wide(plugged.usbSyspath())));
        devices.push_back(std::make_unique<emu::EmulatedDevice>(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor())));
        const emu::EmulatedDevice& marker = *devices.back();
        markers.insert(pathOf(marker));
        EXPECT_TRUE(callback.waitFor(true, pathOf(marker)));
        EXPECT_TRUE(usb.waitForAdded(wide(marker.usbSyspath())));
        return plugged;
    };
    const emu::EmulatedDevice& hid2 = plugSettled(headset(kMaker, 0x0333, emu::hid2HeadsetDescriptor()));
    const emu::EmulatedDevice& hid1Sibling = plugSettled(headset(kMaker, 0x0333, emu::hid1HeadsetDescriptor()));
    const emu::EmulatedDevice& hidden = plugSettled(headset(kMaker, 0xEC3F, emu::hid1HeadsetDescriptor()));
    const emu::EmulatedDevice& foreign = plugSettled(headset(0x1234, 0x0111, emu::hid1HeadsetDescriptor()));

    // Each arrival is opened on a thread of its own, and the HID-2.0 node's set-up takes
    // longer than the marker after it: its announcement may come after the marker's.
    EXPECT_TRUE(callback.waitFor(true, pathOf(hid2)));
    std::set<std::wstring> announced;
    for (const auto& event : callback.events()) {
        if (event.added && markers.count(event.path) == 0)
            announced.insert(event.path);
    }
    EXPECT_EQ(announced, std::set<std::wstring>{pathOf(hid2)});
    EXPECT_EQ(callback.count(true, pathOf(hid2)), 1);

    IDevice* device = nullptr;
    EXPECT_EQ(manager->getDevice(pathOf(hid1Sibling).c_str(), &device), DM_RESULT_FAIL);
    EXPECT_EQ(device, nullptr);
    // The hidden product was opened and kept all the same.
    ASSERT_EQ(manager->getDevice(pathOf(hidden).c_str(), &device), DM_RESULT_SUCCESS);
    EXPECT_TRUE(device->isAttached());
    device->Release();
    // Another maker's device is never kept: asking builds a new, unattached object.
    ASSERT_EQ(manager->getDevice(pathOf(foreign).c_str(), &device), DM_RESULT_SUCCESS);
    EXPECT_FALSE(device->isAttached());
    device->Release();
    EXPECT_EQ(manager->unregisterCallback(&callback), DM_RESULT_SUCCESS);
    EXPECT_EQ(manager->unregisterCallback(&usb), DM_RESULT_SUCCESS);
}

TEST(DeviceManager, PlugCyclesLeaveNoThreadOrDescriptorBehind)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    RecordingCallback callback;
    ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);
    emu::EmulatedDevice device(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()));

    auto cycle = [&](int round) {
        const std::wstring path = pathOf(device);
        ASSERT_TRUE(callback.waitFor(true, path)) << "round " << round;
        IDevice* held = nullptr;
        ASSERT_EQ(manager->getDevice(path.c_str(), &held), DM_RESULT_SUCCESS);
        ASSERT_TRUE(held->isAttached());
        held->Release();
        device.unplug();
        ASSERT_TRUE(callback.waitFor(false, path)) << "round " << round;
    };
    cycle(0);   // the first round starts the threads that live as long as the process
    const int threads = threadCount();
    const int descriptors = descriptorCount();

    // Everything a round opens must be closed again, bar what the emulation keeps of
    // each node until it lets the node go.
    constexpr int kRounds = 20;
    for (int round = 1; round <= kRounds; ++round) {
        device.replug();
        cycle(round);
    }
    EXPECT_TRUE(eventually([&] { return threadCount() == threads; })) << threadCount() << " vs " << threads;
    // Per node the emulation keeps its FIFO and its ioctl socket: two descriptors.
    EXPECT_TRUE(eventually([&] { return descriptorCount() <= descriptors + 2 * kRounds; }))
        << descriptorCount() << " vs " << descriptors << " + " << 2 * kRounds << "\n" << describeDescriptors();
    // The library holds no descriptor of any node: only the emulation's own remain, one
    // per node it has not let go of yet (it lets an unplugged node go after a while).
    const std::map<std::string, int> byNode = hidrawDescriptorsByNode();
    EXPECT_LE(byNode.size(), static_cast<size_t>(kRounds + 1)) << describeDescriptors();
    for (const auto& node : byNode)
        EXPECT_EQ(node.second, 1) << node.first << "\n" << describeDescriptors();
    EXPECT_EQ(manager->unregisterCallback(&callback), DM_RESULT_SUCCESS);
}

TEST(DeviceManager, ReleaseWithDevicesPresentReturnsAndHeldDevicesOutliveIt)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice hid1(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()));
    emu::EmulatedDevice hid2(headset(kMaker, 0x0222, emu::hid2HeadsetDescriptor()));
    RecordingCallback callback;
    ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);

    IDevice* held = nullptr;
    ASSERT_EQ(manager->getDevice(pathOf(hid1).c_str(), &held), DM_RESULT_SUCCESS);
    IDevice* other = nullptr;
    ASSERT_EQ(manager->getDevice(pathOf(hid2).c_str(), &other), DM_RESULT_SUCCESS);
    other->Release();
    EXPECT_EQ(held->getDeviceManager(), manager.get());
    // One more arrival, possibly still queued when the manager goes.
    emu::EmulatedDevice late(headset(kMaker, 0x0444, emu::hid1HeadsetDescriptor()));

    auto released = std::async(std::launch::async, [&] { manager.release(); });
    ASSERT_EQ(released.wait_for(30s), std::future_status::ready) << "Release hangs";

    // The application's device outlives the manager and no longer reaches it.
    EXPECT_EQ(held->getDeviceManager(), nullptr);
    EXPECT_EQ(held->getProductID(), 0x0111);
    held->Release();
    EXPECT_TRUE(noManager());
}

TEST(DeviceManager, SuspendDetachesAndResumeDropsEveryDevice)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice emulated(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()));
    RecordingCallback callback;
    ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);
    IDevice* before = nullptr;
    ASSERT_EQ(manager->getDevice(pathOf(emulated).c_str(), &before), DM_RESULT_SUCCESS);
    ASSERT_TRUE(before->isAttached());

    DeviceManager::HandleHidDeviceNotification(SYSTEM_SUSPEND, nullptr);
    EXPECT_EQ(callback.suspending, 1);
    EXPECT_FALSE(before->isAttached());

    DeviceManager::HandleHidDeviceNotification(SYSTEM_RESUME, nullptr);
    EXPECT_EQ(callback.resuming, 1);
    IDevice* after = nullptr;
    ASSERT_EQ(manager->getDevice(pathOf(emulated).c_str(), &after), DM_RESULT_SUCCESS);
    EXPECT_NE(after, before);   // the table was emptied: the path was opened anew
    EXPECT_TRUE(after->isAttached());
    after->Release();
    before->Release();

    DeviceManager::HandleHidDeviceNotification(static_cast<eDeviceNotificationEvent>(4), nullptr);
    EXPECT_EQ(callback.suspending, 1);
    EXPECT_EQ(callback.resuming, 1);
    EXPECT_TRUE(callback.events().empty());   // nothing is announced on resume
    EXPECT_EQ(manager->unregisterCallback(&callback), DM_RESULT_SUCCESS);
}

TEST(DeviceManager, ReleaseFromInsideAnAnnouncementEndsTheManagerElsewhere)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    RecordingCallback callback;
    RecordingCallback second;
    IDeviceManager* manager = nullptr;
    ASSERT_EQ(getDeviceManagerInstance(&manager), DM_RESULT_SUCCESS);
    callback.whenAdded = [manager] { manager->Release(); };
    ASSERT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);
    ASSERT_EQ(manager->registerCallback(&second), DM_RESULT_SUCCESS);

    // The announcement goes on to the second callback on a manager still whole.
    emu::EmulatedDevice emulated(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()));
    ASSERT_TRUE(callback.waitFor(true, pathOf(emulated)));
    ASSERT_TRUE(second.waitFor(true, pathOf(emulated)));
    ASSERT_TRUE(eventually(noManager));
    DeviceReaper::drain();   // the teardown has run to its end on the reaper thread
    IDeviceManager* next = nullptr;
    ASSERT_EQ(getDeviceManagerInstance(&next), DM_RESULT_SUCCESS);
    next->Release();
}

}  // namespace
