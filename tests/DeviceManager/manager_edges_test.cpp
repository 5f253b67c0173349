// Manager behaviours at their edges: the generic USB callbacks, the first device of a
// vendor, an arrival queued for a device that left the table meanwhile, and the log
// lines that tell an edge case apart.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceManager/DeviceManager.h"
#include "Utility/DMUtility.h"
#include "Utility/Log.h"
#include "Utility/LogCapture.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "manager_test_support.h"

namespace {

using namespace dmtest;
using namespace KRVDeviceManager;

constexpr uint16_t kMaker = 0x0D7A;

TEST(ManagerEdges, GenericCallbacksHearEachUsbEventOnceAndRegisterOnce)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    GenericRecorder first;
    GenericRecorder second;
    GenericRecorder never;
    ScopedManager manager;
    EXPECT_EQ(manager->registerCallback(&first), DM_RESULT_SUCCESS);
    EXPECT_EQ(manager->registerCallback(&first), DM_RESULT_FAIL);
    EXPECT_EQ(manager->registerCallback(static_cast<IGenericDeviceCallback*>(nullptr)), DM_RESULT_FAIL);
    EXPECT_EQ(manager->registerCallback(&second), DM_RESULT_SUCCESS);
    EXPECT_EQ(manager->unregisterCallback(&never), DM_RESULT_FAIL);

    const std::wstring path = L"/sys/devices/virtual/generic-usb";
    const std::wstring later = L"/sys/devices/virtual/generic-usb-later";
    DeviceManager::HandleUsbRawDeviceNotification(DEVICE_ADDED, path.c_str());
    DeviceManager::HandleUsbRawDeviceNotification(DEVICE_REMOVED, path.c_str());
    DeviceManager::HandleUsbRawDeviceNotification(SYSTEM_SUSPEND, nullptr);
    DeviceManager::HandleUsbRawDeviceNotification(SYSTEM_RESUME, nullptr);
    DeviceManager::HandleUsbRawDeviceNotification(static_cast<eDeviceNotificationEvent>(4), path.c_str());
    const std::vector<std::wstring> all = {L"added " + path, L"removed " + path, L"suspending", L"resuming"};
    EXPECT_EQ(first.linesAbout({path, later}), all);
    EXPECT_EQ(second.linesAbout({path, later}), all);

    EXPECT_EQ(manager->unregisterCallback(&first), DM_RESULT_SUCCESS);
    EXPECT_EQ(manager->unregisterCallback(&first), DM_RESULT_FAIL);
    DeviceManager::HandleUsbRawDeviceNotification(DEVICE_ADDED, later.c_str());
    EXPECT_EQ(first.linesAbout({path, later}), all);
    std::vector<std::wstring> secondHeard = all;
    secondHeard.push_back(L"added " + later);
    EXPECT_EQ(second.linesAbout({path, later}), secondHeard);
    EXPECT_TRUE(never.linesAbout({path, later}).empty());
    EXPECT_EQ(manager->unregisterCallback(&second), DM_RESULT_SUCCESS);
}

TEST(ManagerEdges, GetDeviceOfAVendorGivesTheFirstOfThatVendorOnly)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice maker(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()));
    emu::EmulatedDevice one(headset(0x1234, 0x0222, emu::hid1HeadsetDescriptor()));
    emu::EmulatedDevice two(headset(0x1234, 0x0333, emu::hid1HeadsetDescriptor()));
    ScopedManager manager;

    const std::wstring first = firstListed(one, two);
    ASSERT_FALSE(first.empty());
    IDevice* device = nullptr;
    ASSERT_EQ(manager->getDevice(0x1234, &device), DM_RESULT_SUCCESS);
    wchar_t path[256] = {};
    ASSERT_EQ(device->getDevicePath(path, 256), DM_RESULT_SUCCESS);
    EXPECT_EQ(path, first);
    EXPECT_EQ(device->getVendorID(), 0x1234);
    device->Release();

    ASSERT_EQ(manager->getDevice(kMaker, &device), DM_RESULT_SUCCESS);
    EXPECT_EQ(device->getProductID(), 0x0111);
    device->Release();

    device = reinterpret_cast<IDevice*>(1);
    EXPECT_EQ(manager->getDevice(0x4321, &device), DM_RESULT_NOT_FOUND);
    EXPECT_EQ(device, nullptr);
}

// A queued arrival asks the table when it runs: only the device the table still holds
// for the path is announced.
TEST(ManagerEdges, QueuedArrivalAnnouncesOnlyTheDeviceStillInTheTable)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice emulated(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()));
    const std::wstring path = pathOf(emulated);
    RecordingCallback callback;
    ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);
    DeviceManager* implementation = DeviceManager::getInstance();
    ASSERT_EQ(implementation, manager.get());
    IDeviceManagerInternal* internal = nullptr;
    ASSERT_EQ(getDeviceManagerInternalInstance(&internal), DM_RESULT_SUCCESS);

    IDevice* device = nullptr;
    ASSERT_EQ(manager->getDevice(path.c_str(), &device), DM_RESULT_SUCCESS);
    implementation->announceAdded(path, device);
    EXPECT_EQ(callback.count(true, path), 1);

    // Left the table: nothing is announced, and nothing is opened again.
    ASSERT_EQ(internal->removeDevice(path.c_str()), DM_RESULT_SUCCESS);
    implementation->announceAdded(path, device);
    EXPECT_EQ(callback.count(true, path), 1);
    EXPECT_EQ(implementation->findDevice(path.c_str()), nullptr);

    // Replaced by a new object for the same path: the old one is not announced.
    IDevice* fresh = nullptr;
    ASSERT_EQ(manager->getDevice(path.c_str(), &fresh), DM_RESULT_SUCCESS);
    ASSERT_NE(fresh, device);
    implementation->announceAdded(path, device);
    EXPECT_EQ(callback.count(true, path), 1);
    fresh->Release();
    device->Release();
    EXPECT_EQ(manager->unregisterCallback(&callback), DM_RESULT_SUCCESS);
}

TEST(ManagerEdges, EdgeCasesAreLoggedInTheirOwnWords)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice headsetNode(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()));
    emu::EmulatedDevice foreign(headset(0x1234, 0x0111, emu::hid1HeadsetDescriptor()));
    emu::EmulatedDevice unsupported(headset(kMaker, 0x0666, kPlainVendorDescriptor));
    ScopedManager manager;
    LogCapture& capture = LogCapture::instance();
    Log::setLevel(4);

    struct Case {
        const char* expected;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"Device already attached",
         [&] {
             IDevice* device = nullptr;
             ASSERT_EQ(manager->getDevice(pathOf(headsetNode).c_str(), &device), DM_RESULT_SUCCESS);
             EXPECT_EQ(device->attach(), 0);
             EXPECT_TRUE(device->isAttached());
             device->Release();
         }},
        {"Not a KRV device.",
         [&] { DeviceManager::HandleHidDeviceNotification(DEVICE_ADDED, pathOf(foreign).c_str()); }},
        {" Found Korvane device HID usage page which is NOT supported, PID: 0x666 UsagePage: 0xff00 ",
         [&] {
             IDevice* device = nullptr;
             EXPECT_EQ(manager->getDevice(pathOf(unsupported).c_str(), &device), DM_RESULT_FAIL);
         }},
    };
    for (const Case& c : cases) {
        capture.drain();
        c.action();
        EXPECT_NE(capture.drain().find(c.expected), std::string::npos) << c.expected;
    }
    Log::setLevel(0);
}

// At debug level the table and the work on a device behind a base are told line by line:
// the announcements' tasks, the table's keys when a base lists or connects a headset,
// and the headset's path as it enters. A removal is told once for its path and each
// callback, both as it is queued and as it is told.
TEST(ManagerEdges, TheDebugLogTellsTheTableAndEachConnectedDevice)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::SimHid2 base(emu::SimHid2Spec::base());
    // They outlive the manager: a call begun may end after unregistering.
    RecordingCallback callback;
    RecordingCallback second;
    ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);
    ASSERT_EQ(manager->registerCallback(&second), DM_RESULT_SUCCESS);
    const std::string basePath = toMultiByte(pathOf(base.device()).c_str());
    const std::wstring headsetPath = pathOf(base.device()) + L"16000";
    LogCapture& capture = LogCapture::instance();
    capture.drain();
    Log::setLevel(4);
    std::string logged;

    IDevice* device = nullptr;
    ASSERT_EQ(manager->getDevice(pathOf(base.device()).c_str(), &device), DM_RESULT_SUCCESS);
    base.connectHeadset(1);
    EXPECT_TRUE(callback.waitFor(true, headsetPath));
    EXPECT_TRUE(second.waitFor(true, headsetPath));
    logged += capture.drain();
    IDeviceGroup* group = nullptr;
    ASSERT_EQ(manager->getDevices(&group), DM_RESULT_SUCCESS);
    group->Release();
    logged += capture.drain();
    base.disconnectHeadset(1);
    EXPECT_TRUE(callback.waitFor(false, headsetPath));
    EXPECT_TRUE(second.waitFor(false, headsetPath));
    logged += capture.drain();
    Log::setLevel(0);
    device->Release();
    EXPECT_EQ(manager->unregisterCallback(&callback), DM_RESULT_SUCCESS);
    EXPECT_EQ(manager->unregisterCallback(&second), DM_RESULT_SUCCESS);

    const std::string headsetText = toMultiByte(headsetPath.c_str());
    const std::string expected[] = {
        "connectedPath = " + headsetText,
        "m_devices = " + basePath,
        "parenthPath = " + basePath,
        "pDev = ",
        "path = " + basePath,
    };
    for (const std::string& line : expected)
        EXPECT_NE(logged.find(line), std::string::npos) << line;
    // Lines of the log that hold every one of `parts`.
    auto lines = [&logged](std::initializer_list<std::string> parts) {
        size_t n = 0;
        for (const std::string& line : LogCapture::splitLines(logged)) {
            bool all = true;
            for (const std::string& part : parts)
                all = all && line.find(part) != std::string::npos;
            n += all ? 1 : 0;
        }
        return n;
    };
    EXPECT_GE(lines({"RUNNIG ADDING TASK FOR CONN_DEVICE ptr=", " " + headsetText + ","}), 1u);
    EXPECT_EQ(lines({"NotifyDevRemovedTask for " + headsetText}), 2u);
    EXPECT_EQ(lines({"PATH = " + headsetText}), 2u);
}

}  // namespace
