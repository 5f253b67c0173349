// The event source of a HID-1.0 device: every input report of the node enters through
// setInputReport on the node's report-reader thread. It keeps its device without a
// reference. Operations not built yet answer DM_RESULT_NOT_SUPPORTED.
#pragma once

#include "DeviceManager/DeviceObservables.h"
#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"

class IDeviceAttributes;

namespace KRVDeviceManager {

class BaseDeviceEvents : public IDeviceEventsDisposable {
public:
    // The device must already hold its attributes and its host command.
    explicit BaseDeviceEvents(IDevice* device);
    BaseDeviceEvents(const BaseDeviceEvents&) = delete;
    BaseDeviceEvents& operator=(const BaseDeviceEvents&) = delete;

    // IDisposable: destroys the event source.
    void Release() override;

    // IDeviceEvents
    IDeviceEventsQuery* getQuery() override;
    DMResult regCbDeviceEvents(IDeviceEventsCallback* callback) override;
    DMResult unregCbDeviceEvents(IDeviceEventsCallback* callback) override;
    DMResult setInputReport(const uint8_t* report, int32_t length) override;

protected:
    virtual ~BaseDeviceEvents();

    IDevice* m_device;
    IDeviceAttributes* m_attributes;
    IHostCommand* m_hostCommand;
    bool m_multipleInterfaceSupport;
    DeviceEventsObservable m_deviceEventsObservers;
};

}  // namespace KRVDeviceManager
