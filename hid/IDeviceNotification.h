// The hot-plug monitor interface: callbacks told when a device of the monitor's kind
// (hidraw node or whole USB device) is added or removed. Callbacks run on the
// monitor's own thread, one event at a time, and must not delete the monitor.
#pragma once

#include <cstdint>

// Plain enumerations stored as 32 bits, like the rest of the vocabulary.
enum eDeviceNotificationEvent : int32_t {
    DEVICE_ADDED = 0,
    DEVICE_REMOVED = 1,
    SYSTEM_SUSPEND = 2,   // understood by the device manager; no monitor produces it
    SYSTEM_RESUME = 3
};

enum eDeviceNotificationResult : int32_t {
    DEVICE_NOTIFICATION_SUCCESS = 0,
    DEVICE_NOTIFICATION_NOT_REGISTERED = 2
};

// The path is the device's udev system path, valid only during the call.
typedef void (*DeviceNotificationCallback)(eDeviceNotificationEvent event, const wchar_t* path);

// Operations keep this order: callers built against the interface reach them by slot.
class IDeviceNotification {
public:
    IDeviceNotification() = default;
    // 0 when the monitor listens: events sent after Start returned 0 are reported.
    virtual int Start() = 0;
    virtual bool acceptPath(const wchar_t* path) = 0;
    virtual eDeviceNotificationResult Register(DeviceNotificationCallback callback) = 0;
    // Once it returns, the callback is not running and is not called again (except
    // when called from inside that callback).
    virtual eDeviceNotificationResult Unregister(DeviceNotificationCallback callback) = 0;
    virtual ~IDeviceNotification() = default;
};
