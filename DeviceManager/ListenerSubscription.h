// How the listener of a device, of either family, holds on to that device: it reads
// the device's event source, host command, attributes and unique path once, subscribes
// to the event source and cancels that subscription when it goes. Holds no reference.
#pragma once

#include <string>

#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"

class IDeviceAttributes;

namespace KRVDeviceManager {

class ListenerSubscription {
public:
    // The device must already hold its attributes, host command and event source.
    ListenerSubscription(IDevice* device, IDeviceEventsCallback* listener);
    // Once it returns the event source no longer calls the listener.
    ~ListenerSubscription();
    ListenerSubscription(const ListenerSubscription&) = delete;
    ListenerSubscription& operator=(const ListenerSubscription&) = delete;

    IDevice* device() const { return m_device; }
    IDeviceEvents* events() const { return m_events; }
    IHostCommand* hostCommand() const { return m_hostCommand; }
    IDeviceAttributes* attributes() const { return m_attributes; }
    const std::wstring& devicePath() const { return m_devicePath; }

private:
    IDevice* m_device;
    IDeviceEventsCallback* m_listener;
    IDeviceEvents* m_events = nullptr;
    IHostCommand* m_hostCommand = nullptr;
    IDeviceAttributes* m_attributes = nullptr;
    std::wstring m_devicePath;
};

}  // namespace KRVDeviceManager
