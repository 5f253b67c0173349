// One opened hidraw node of a maker's device as the application sees it. Owns the open
// HID device, its identity, its parsed descriptor, its family objects and its report
// reader; receives every input report of the node on the node's reader thread.
// Ended only through Release; a device is never destroyed on its own reader thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "DeviceManager/CountedDevice.h"
#include "DeviceManager/DeviceObservables.h"
#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IDeviceListener.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"
#include "DeviceManager/ManagerLink.h"
#include "hid/DeviceAttributes.h"
#include "hid/IReportReader.h"
#include "hid/hidal.h"

class QVPacket;

namespace KRVDeviceManager {

class ConnectedDevice;
class QVDevicesData;

class Device : public CountedDevice<Device>, public IReportReaderCallback {
public:
    static constexpr const char* kLogName = "Device";

    // dev: an open device (not null); the device closes it when it goes. manager: the
    // link to the manager that built it (empty for none).
    Device(KRVHID::HIDAL_Device* dev, const KRVHID::HID_Info& info, const KRVHID::Product_Info& strings,
           const boost::shared_ptr<ManagerLink>& manager);
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Takes ownership; DM_RESULT_ILLEGAL_ARGUMENT for null.
    DMResult setAttributes(KRVHID::DeviceAttributes* attributes);
    KRVHID::DeviceAttributes* getAttributes() const { return m_attributes.get(); }
    const KRVHID::HID_Info& getInfo() const { return m_info; }

    // The family objects, set once before the device is attached (DM_RESULT_ILLEGAL_ARGUMENT
    // for an empty pointer).
    DMResult setHostCommand(const boost::shared_ptr<IHostCommandDisposable>& hostCommand);
    DMResult setEvents(const boost::shared_ptr<IDeviceEventsDisposable>& events);
    DMResult setListener(const boost::shared_ptr<IDeviceListenerDisposable>& listener);
    void setBehaviorName(const std::wstring& name) { m_behaviorName = name; }

    // Releases the base's references of the devices connected behind it and forgets
    // them, for good: the base has left the manager, and takes no new device behind it
    // (each would hold the base while the base held it). Any thread.
    void ReleaseConnectedDevices();
    // Whether `device` is still connected behind this base (not disconnected or
    // replaced meanwhile).
    bool holdsConnectedDevice(const IDevice* device) const;
    // The manager that built this device, held while it is in use; empty once it went.
    const boost::shared_ptr<ManagerLink>& managerLink() const { return m_manager; }

    // IDevice
    KRV_DEVICE_OPERATIONS

    // The access sections interleave on purpose: the virtual table's order is part of
    // the interface (the device operations, the destructor pair, then the report
    // callback), and the table follows declaration order, whatever the section.
protected:
    // Only Release ends a device.
    ~Device() override;
    friend class CountedDevice<Device>;

public:
    // IReportReaderCallback: runs on the node's reader thread.
    void OnReportDataReceived(const ReportDataEventArgs& report) override;
    // The node went: every wait on this device's session, and on the sessions of the
    // devices behind it, ends at once and for good, as on udev's removal.
    void OnNodeGone() override;

private:
    // The first look a report gets: the packet path of a HID-2.0 base. 0 consumed,
    // 5 rejected (a virtual connected device), anything else: the events object sees it.
    int OnQuvarnReportData(const ReportDataEventArgs& report);
    // A base's connect or disconnect event of the device on a port.
    int OnConnectionEvent(const QVPacket& packet, uint16_t eventId);
    // A packet from a device behind this base goes to that device's events object.
    int ForwardToConnectedDevice(const QVPacket& packet, uint8_t reportId, const std::vector<uint8_t>& bytes);
    bool onOwnReaderThread() const;
    // Takes the attach lock; on this device's own reader thread only when it is free
    // (false then, and nothing may be done).
    bool lockForAttach(std::unique_lock<std::mutex>& lock) const;

    KRVHID::HIDAL_Device* m_dev;
    KRVHID::Product_Info m_strings;
    KRVHID::HID_Info m_info;
    std::wstring m_behaviorName;
    boost::shared_ptr<KRVHID::DeviceAttributes> m_attributes;
    boost::shared_ptr<IHostCommandDisposable> m_hostCommand;
    boost::shared_ptr<IDeviceEventsDisposable> m_events;
    boost::shared_ptr<IDeviceListenerDisposable> m_listener;
    // Serialises attach and detach; guards the reader pointer.
    std::mutex m_attachMutex;
    std::atomic<bool> m_attached;
    std::unique_ptr<IReportReader> m_reader;
    DeviceCallbackObservable m_reportObservers;
    boost::shared_ptr<ManagerLink> m_manager;
    // The packet being gathered and the devices connected behind this one.
    boost::shared_ptr<QVDevicesData> m_qvData;
};

// Tells the manager of `device`'s root device that `device` was added, holding the
// manager for the whole call (a bare getDeviceManager answer may be torn down under its
// caller). DM_RESULT_FAIL when there is no manager any more.
DMResult announceToManager(IDevice* device, const wchar_t* path);

// Ends every wait on a HID-2.0 device's packet session, now and for good: its node went.
// Does nothing for any other device.
void endSessionWaits(IDevice* device);
// Whether a HID-2.0 device's packet session was told that its node went (by udev's
// removal or by the node's reader); false for any other device.
bool sessionLinkGone(IDevice* device);

}  // namespace KRVDeviceManager
