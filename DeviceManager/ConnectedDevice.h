// A device reached through a HID-2.0 base (a headset paired with it): it has no node of
// its own; its packets go out through the base's node addressed to it, and the base's
// reader thread hands it the packets that come from its address. Its identity is read
// over that packet link. Two references at birth: the base's map and the manager's
// table. It holds one reference of its base for its whole life, and its family objects
// go before that reference does. Ended only through Release, never on a library thread.
#pragma once

#include <boost/shared_ptr.hpp>

#include "DeviceManager/CountedDevice.h"
#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IDeviceListener.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"
#include "Utility/noncopyable.h"
#include "packet/QVAddress.h"

namespace KRVDeviceManager {

class BaseHostCommand2;

class ConnectedDevice final : public CountedDevice<ConnectedDevice>, private Korvane::Embedded::noncopyable {
public:
    static constexpr const char* kLogName = "Connected device";
    static constexpr uint16_t VENDOR_ID = 0x0D7A;

    // parent: the base (not null); address: the device's own address; sourceAddress:
    // the address of the packet that announced it, without its leading hop.
    ConnectedDevice(IDevice* parent, const boost::shared_ptr<QVAddress>& address,
                    const boost::shared_ptr<QVAddress>& sourceAddress);

    const boost::shared_ptr<QVAddress>& getAddress() const { return m_address; }
    const boost::shared_ptr<QVAddress>& getSourceAddress() const { return m_sourceAddress; }

    // IDevice
    KRV_DEVICE_OPERATIONS

private:
    // Only Release ends a connected device.
    ~ConnectedDevice();
    friend class CountedDevice<ConnectedDevice>;

    // The host command, when it is the HID-2.0 family's (null otherwise).
    BaseHostCommand2* family();
    // Reads a text of the packet link into the caller's buffer by the one copy rule.
    DMResult readText(DMResult (*read)(BaseHostCommand2&, wchar_t*, uint32_t), wchar_t* buffer, int capacity);

    IDevice* m_parent;
    boost::shared_ptr<QVAddress> m_address;
    boost::shared_ptr<QVAddress> m_sourceAddress;
    boost::shared_ptr<IHostCommandDisposable> m_hostCommand;
    boost::shared_ptr<IDeviceEventsDisposable> m_events;
    boost::shared_ptr<IDeviceListenerDisposable> m_listener;
};

}  // namespace KRVDeviceManager
