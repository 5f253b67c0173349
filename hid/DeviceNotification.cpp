// The hot-plug monitor thread and its callback list. Callbacks run on the monitor
// thread with no lock held; Unregister waits for a call in progress, so a callback is
// never called after its Unregister returned.
#include "hid/DeviceNotification.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <string>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "Utility/DMUtility.h"
#include "Utility/LibraryThread.h"
#include "Utility/Log.h"

namespace {
// The key of a callback in the call gate.
const void* keyOf(DeviceNotificationCallback callback)
{
    return reinterpret_cast<const void*>(callback);
}
}

DeviceNotification::DeviceNotification(int mode) : m_mode(mode)
{
    assert(mode == MODE_USB || mode == MODE_HIDRAW);
}

DeviceNotification::~DeviceNotification()
{
    Stop();
}

int DeviceNotification::Start()
{
    if (m_threadStarted)
        return 0;
    // Made here rather than on the thread: once Start returns the socket is bound, so
    // no event sent afterwards can be missed, and a failure is reported to the caller.
    m_udev.reset(udev_new());
    if (!m_udev) {
        LOG_ERROR("hot-plug monitor: no udev context");
        return 1;
    }
    m_monitor.reset(udev_monitor_new_from_netlink(m_udev.get(), "udev"));
    // The kernel drops every other subsystem's events before they reach the socket:
    // nothing else wakes the thread, and a burst elsewhere cannot fill its buffer.
    const char* subsystem = m_mode == MODE_HIDRAW ? "hidraw" : "usb";
    const char* devtype = m_mode == MODE_HIDRAW ? nullptr : "usb_device";
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor.get(), subsystem, devtype) < 0 ||
        udev_monitor_enable_receiving(m_monitor.get()) < 0) {
        LOG_ERROR("hot-plug monitor: no udev monitor");
        m_monitor.reset();
        m_udev.reset();
        return 1;
    }
    // The default buffer holds a few dozen events. A smaller one still works: what it
    // loses is caught up with through the events-lost callback.
    if (udev_monitor_set_receive_buffer_size(m_monitor.get(), RECEIVE_BUFFER_BYTES) < 0)
        LOG_WARN("hot-plug monitor: receive buffer of %d bytes refused, errno %d", RECEIVE_BUFFER_BYTES, errno);
    m_wake.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    m_lostAsked.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!m_wake.valid() || !m_lostAsked.valid()) {
        LOG_ERROR("hot-plug monitor: no wake-up descriptor, errno %d", errno);
        m_lostAsked.reset();
        m_wake.reset();
        m_monitor.reset();
        m_udev.reset();
        return 1;
    }
    m_stop.store(false);
    {
        std::lock_guard<std::mutex> guard(m_lostLock);
        m_listening = true;
    }
    m_threadStarted = pthread_create(&m_thread, nullptr, &DeviceNotification::thread_func, this) == 0;
    if (!m_threadStarted) {
        LOG_ERROR("hot-plug monitor: cannot start its thread");
        {
            std::lock_guard<std::mutex> guard(m_lostLock);
            m_listening = false;
        }
        m_lostAsked.reset();
        m_wake.reset();
        m_monitor.reset();
        m_udev.reset();
        return 1;
    }
    return 0;
}

bool DeviceNotification::onMonitorThread() const
{
    // Set by the thread itself: Start records m_thread and m_threadStarted only after
    // the thread runs, and a callback may already be asking by then.
    return DMUtility::LibraryThread::isThreadOf(this);
}

void DeviceNotification::Stop()
{
    m_stop.store(true);
    if (!m_threadStarted)
        return;
    const uint64_t one = 1;
    if (write(m_wake.get(), &one, sizeof one) < 0) {
        // counter saturated: the thread is woken already
    }
    if (onMonitorThread())
        return;   // a callback stopping its monitor: the thread ends after it returns
    pthread_join(m_thread, nullptr);
    m_threadStarted = false;
    m_monitor.reset();
    m_udev.reset();
    m_wake.reset();
    m_lostAsked.reset();
}

bool DeviceNotification::acceptPath(const wchar_t* path)
{
    return path != nullptr;
}

eDeviceNotificationResult DeviceNotification::Register(DeviceNotificationCallback callback)
{
    assert(callback);
    std::lock_guard<std::mutex> guard(m_callbackLock);
    const bool known = std::find(m_callbacks.begin(), m_callbacks.end(), callback) != m_callbacks.end();
    assert(!known);
    if (callback && !known)
        m_callbacks.push_back(callback);
    return DEVICE_NOTIFICATION_SUCCESS;
}

eDeviceNotificationResult DeviceNotification::Unregister(DeviceNotificationCallback callback)
{
    std::unique_lock<std::mutex> guard(m_callbackLock);
    auto it = std::find(m_callbacks.begin(), m_callbacks.end(), callback);
    if (it == m_callbacks.end())
        return DEVICE_NOTIFICATION_NOT_REGISTERED;
    m_callbacks.erase(it);
    guard.unlock();
    // A call in progress on the monitor thread ends first (not waited for from inside it).
    m_calls.waitIdle(keyOf(callback));
    return DEVICE_NOTIFICATION_SUCCESS;
}

void DeviceNotification::setEventsLostCallback(EventsLostCallback callback)
{
    std::lock_guard<std::mutex> guard(m_callbackLock);
    m_eventsLost = callback;
}

void* DeviceNotification::thread_func(void* self)
{
    const DMUtility::LibraryThread::Mark mark(self);
    static_cast<DeviceNotification*>(self)->DevNotificationThreadFunc();
    return nullptr;
}

void DeviceNotification::DevNotificationThreadFunc()
{
    pollfd entries[3] = {{udev_monitor_get_fd(m_monitor.get()), POLLIN, 0},
                         {m_wake.get(), POLLIN, 0},
                         {m_lostAsked.get(), POLLIN, 0}};
    while (!m_stop.load()) {
        const int ready = poll(entries, 3, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;   // a signal is no reason to stop watching
            LOG_ERROR("hot-plug monitor: wait failed, errno %d", errno);
            break;
        }
        if (m_stop.load() || entries[1].revents)
            break;
        if (entries[2].revents & POLLIN)
            runAskedEventsLost();
        if (entries[0].revents & POLLIN)
            receiveOne();
        else if (entries[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            break;
    }
    // Whoever waits for a run asked for gives up.
    {
        std::lock_guard<std::mutex> guard(m_lostLock);
        m_listening = false;
    }
    m_lostRan.notify_all();
}

void DeviceNotification::receiveOne()
{
    errno = 0;
    KRVHID::UdevDevicePtr device(udev_monitor_receive_device(m_monitor.get()));
    if (!device) {
        // The socket's buffer overflowed: the events in it are lost, the monitor goes on.
        if (errno == ENOBUFS) {
            LOG_ERROR("hot-plug monitor: receive buffer overflow, events lost");
            fireEventsLost();
        }
        return;
    }
    const char* watched = m_mode == MODE_HIDRAW ? "hidraw" : "usb";
    const char* subsystem = udev_device_get_subsystem(device.get());
    if (!subsystem || std::strcmp(subsystem, watched) != 0)
        return;
    if (m_mode == MODE_USB) {
        const char* devtype = udev_device_get_devtype(device.get());
        if (!devtype || std::strcmp(devtype, "usb_device") != 0)
            return;   // interfaces and endpoints
    }
    const char* action = udev_device_get_action(device.get());
    if (!action)
        return;
    eDeviceNotificationEvent event;
    if (std::strcmp(action, "add") == 0)
        event = DEVICE_ADDED;
    else if (std::strcmp(action, "remove") == 0)
        event = DEVICE_REMOVED;
    else
        return;   // change, bind, unbind, ...
    const std::wstring path = fromMultiByte(udev_device_get_syspath(device.get()));
    fire(event, path.c_str());
}

void DeviceNotification::fire(eDeviceNotificationEvent event, const wchar_t* path)
{
    std::vector<DeviceNotificationCallback> callbacks;
    {
        std::lock_guard<std::mutex> guard(m_callbackLock);
        callbacks = m_callbacks;
    }
    for (DeviceNotificationCallback callback : callbacks) {
        {
            std::lock_guard<std::mutex> guard(m_callbackLock);
            if (m_stop.load() ||
                std::find(m_callbacks.begin(), m_callbacks.end(), callback) == m_callbacks.end())
                continue;
            m_calls.enter(keyOf(callback));
        }
        const DMUtility::CallGate::Call call(m_calls, keyOf(callback));
        DMUtility::LibraryThread::guarded("hot-plug callback", [&] { callback(event, path); });
    }
}

bool DeviceNotification::runEventsLost()
{
    if (onMonitorThread())
        return false;
    std::unique_lock<std::mutex> guard(m_lostLock);
    if (!m_listening || m_stop.load())
        return false;
    const uint64_t asked = ++m_lostAskedCount;
    const uint64_t one = 1;
    if (write(m_lostAsked.get(), &one, sizeof one) < 0) {
        // counter saturated: the thread is woken already
    }
    m_lostRan.wait(guard, [this, asked] { return m_lostRunCount >= asked || !m_listening; });
    return m_lostRunCount >= asked;
}

void DeviceNotification::runAskedEventsLost()
{
    uint64_t count = 0;
    if (read(m_lostAsked.get(), &count, sizeof count) < 0)
        return;   // nothing asked after all
    uint64_t asked = 0;
    {
        std::lock_guard<std::mutex> guard(m_lostLock);
        asked = m_lostAskedCount;
    }
    fireEventsLost();
    {
        std::lock_guard<std::mutex> guard(m_lostLock);
        m_lostRunCount = asked;
    }
    m_lostRan.notify_all();
}

void DeviceNotification::fireEventsLost()
{
    EventsLostCallback callback = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_callbackLock);
        if (!m_stop.load())
            callback = m_eventsLost;
    }
    if (callback)
        DMUtility::LibraryThread::guarded("hot-plug events lost", [callback] { callback(); });
}
