// The udev hot-plug monitor: its own thread receives udev events from netlink and
// tells the registered callbacks when a hidraw node (hidraw mode) or a whole USB
// device (USB mode) is added or removed. Start returns once the monitor listens;
// Stop returns at once, woken through an eventfd, and no event is reported after it.
// Events the socket could not hold are lost for good: the monitor says so, and its
// owner catches up with udev's current list of devices.
// What the manager runs on the monitors' threads: THREADS.md.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include <pthread.h>

#include "Utility/CallGate.h"
#include "hid/IDeviceNotification.h"
#include "hid/UdevHolders.h"

class DeviceNotification : public IDeviceNotification {
public:
    enum Mode { MODE_USB = 0, MODE_HIDRAW = 1 };
    // Bytes the kernel may queue on the monitor's socket before it drops events: a burst
    // of plugs or removals (a hub, a resume) arrives while a callback runs.
    static constexpr int RECEIVE_BUFFER_BYTES = 4 * 1024 * 1024;
    // Told on the monitor's thread that the socket overflowed and events were lost.
    using EventsLostCallback = void (*)();

    explicit DeviceNotification(int mode);
    // Non-zero when the udev context, the monitor, its wake-up descriptor or the thread
    // cannot be made. A second Start of a running monitor returns 0.
    int Start() override;
    bool acceptPath(const wchar_t* path) override;
    eDeviceNotificationResult Register(DeviceNotificationCallback callback) override;
    eDeviceNotificationResult Unregister(DeviceNotificationCallback callback) override;
    // Set before Start; not called once Stop began.
    void setEventsLostCallback(EventsLostCallback callback);
    // Has the monitor's thread run its events-lost path, as after an overflow, between
    // two events, and waits until it has. False when the monitor is not listening (or
    // stops meanwhile), or on the monitor's own thread. For tests, which must catch up
    // on the thread that production catches up on.
    bool runEventsLost();
    ~DeviceNotification() override;
    // Ends the thread and joins it (from the monitor's own thread: only ends it).
    virtual void Stop();

    DeviceNotification(const DeviceNotification&) = delete;
    DeviceNotification& operator=(const DeviceNotification&) = delete;

private:
    static void* thread_func(void* self);
    void DevNotificationThreadFunc();
    void receiveOne();
    void fire(eDeviceNotificationEvent event, const wchar_t* path);
    void fireEventsLost();
    // The events-lost runs asked for by runEventsLost, on the monitor's thread.
    void runAskedEventsLost();
    bool onMonitorThread() const;

    std::vector<DeviceNotificationCallback> m_callbacks;   // guarded by m_callbackLock
    EventsLostCallback m_eventsLost = nullptr;
    int m_mode;
    pthread_t m_thread{};
    std::atomic<bool> m_stop{false};
    bool m_threadStarted = false;

    std::mutex m_callbackLock;
    DMUtility::CallGate m_calls;                            // entered under m_callbackLock
    KRVHID::UdevPtr m_udev;
    KRVHID::UdevMonitorPtr m_monitor;
    KRVHID::Fd m_wake;                                      // eventfd written by Stop
    KRVHID::Fd m_lostAsked;                                 // eventfd written by runEventsLost
    std::mutex m_lostLock;                                  // guards the three below
    std::condition_variable m_lostRan;
    uint64_t m_lostAskedCount = 0;
    uint64_t m_lostRunCount = 0;                            // runs asked up to this one are done
    bool m_listening = false;                               // the thread runs its loop
};
