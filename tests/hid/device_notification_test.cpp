// The hot-plug monitor on the emulated testbed's udev events: adds and removes in
// hidraw and USB mode, callback order, events that reach nobody, and a prompt Stop.
#include <future>

#include <gtest/gtest.h>

#include "hid/DeviceNotification.h"
#include "hid/hidal.h"
#include "hid_test_support.h"

namespace {

using namespace hidtest;

struct Event {
    char who;
    eDeviceNotificationEvent event;
    std::wstring path;
    bool operator==(const Event& other) const
    {
        return who == other.who && event == other.event && path == other.path;
    }
};

std::ostream& operator<<(std::ostream& out, const Event& e)
{
    return out << e.who << ":" << e.event << ":" << std::string(e.path.begin(), e.path.end());
}

Signal g_signal;
std::vector<Event> g_events;

void callbackA(eDeviceNotificationEvent event, const wchar_t* path)
{
    g_signal.update([&] { g_events.push_back({'A', event, path}); });
}

void callbackB(eDeviceNotificationEvent event, const wchar_t* path)
{
    g_signal.update([&] { g_events.push_back({'B', event, path}); });
}

std::vector<Event> waitForEvents(size_t n)
{
    g_signal.waitFor([n] { return g_events.size() >= n; });
    std::lock_guard<std::mutex> guard(g_signal.lock());
    return g_events;
}

TEST(DeviceNotification, HidrawModeReportsNodesInRegistrationOrder)
{
    std::unique_ptr<IDeviceNotification> monitor(KRVHID::hidal_create_hidraw_notification());
    ASSERT_EQ(monitor->Start(), 0);
    EXPECT_EQ(monitor->Register(callbackA), DEVICE_NOTIFICATION_SUCCESS);
    EXPECT_EQ(monitor->Register(callbackB), DEVICE_NOTIFICATION_SUCCESS);

    auto device = std::make_unique<emu::EmulatedDevice>(headsetSpec());
    const std::wstring path = wide(device->hidrawSyspath());
    // a change or bind reaches nobody: the next event seen is the removal
    device->sendHidrawUevent("change");
    device->sendHidrawUevent("bind");
    device->unplug();
    EXPECT_EQ(waitForEvents(4), (std::vector<Event>{{'A', DEVICE_ADDED, path},
                                                    {'B', DEVICE_ADDED, path},
                                                    {'A', DEVICE_REMOVED, path},
                                                    {'B', DEVICE_REMOVED, path}}));

    EXPECT_EQ(monitor->Unregister(callbackA), DEVICE_NOTIFICATION_SUCCESS);
    EXPECT_EQ(monitor->Unregister(callbackA), DEVICE_NOTIFICATION_NOT_REGISTERED);
    EXPECT_TRUE(monitor->acceptPath(path.c_str()));
    EXPECT_FALSE(monitor->acceptPath(nullptr));
}

TEST(DeviceNotification, UsbModeReportsWholeDevicesOnly)
{
    std::unique_ptr<IDeviceNotification> monitor(KRVHID::hidal_create_usb_notification());
    ASSERT_EQ(monitor->Start(), 0);
    monitor->Register(callbackA);
    auto device = std::make_unique<emu::EmulatedDevice>(headsetSpec());
    const std::wstring usb = wide(device->usbSyspath());
    device->unplug();
    // the interface, hid and hidraw levels send events too; only the usb_device counts
    auto marker = std::make_unique<emu::EmulatedDevice>(headsetSpec());
    EXPECT_EQ(waitForEvents(3), (std::vector<Event>{{'A', DEVICE_ADDED, usb},
                                                    {'A', DEVICE_REMOVED, usb},
                                                    {'A', DEVICE_ADDED, wide(marker->usbSyspath())}}));
}

IDeviceNotification* g_selfRemoving = nullptr;

// Unregisters itself on its first event: must not wait for its own call to end.
void unregistersItself(eDeviceNotificationEvent event, const wchar_t* path)
{
    EXPECT_EQ(g_selfRemoving->Unregister(unregistersItself), DEVICE_NOTIFICATION_SUCCESS);
    g_signal.update([&] { g_events.push_back({'S', event, path}); });
}

TEST(DeviceNotification, CallbackMayUnregisterItself)
{
    std::unique_ptr<IDeviceNotification> monitor(KRVHID::hidal_create_hidraw_notification());
    g_selfRemoving = monitor.get();
    ASSERT_EQ(monitor->Start(), 0);
    monitor->Register(unregistersItself);
    monitor->Register(callbackA);
    auto device = std::make_unique<emu::EmulatedDevice>(headsetSpec());
    const std::wstring path = wide(device->hidrawSyspath());
    device->unplug();
    EXPECT_EQ(waitForEvents(3), (std::vector<Event>{{'S', DEVICE_ADDED, path},
                                                    {'A', DEVICE_ADDED, path},
                                                    {'A', DEVICE_REMOVED, path}}));
}

TEST(DeviceNotification, StopReturnsWithNoEventPending)
{
    auto* monitor = new DeviceNotification(DeviceNotification::MODE_HIDRAW);
    ASSERT_EQ(monitor->Start(), 0);
    monitor->Register(callbackA);
    auto stopped = std::async(std::launch::async, [monitor] {
        monitor->Stop();
        delete monitor;
    });
    ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready) << "Stop waits for an event";

    // the process-wide monitor starts once and goes with its delete
    IDeviceNotification* shared = KRVHID::hidal_get_device_notification();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(KRVHID::hidal_get_device_notification(), shared);
    auto deleted = std::async(std::launch::async, [] { KRVHID::hidal_delete_device_notification(); });
    ASSERT_EQ(deleted.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(KRVHID::defaultHIDDeviceNotification, nullptr);
}

} // namespace
