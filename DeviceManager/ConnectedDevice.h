// A device reached through a HID-2.0 base (a headset paired with it): it has no node of
// its own; its packets go out through the base's node addressed to it, and the base's
// reader thread hands it the packets that come from its address. Its identity is read
// over that packet link. Two references at birth: the base's map and the manager's
// table. It holds one reference of its base for its whole life (taken while the base's
// own reader delivers the connect event, so never from a base already going), and its
// family objects go before that reference does. Ended only through Release, never on a
// library thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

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

    // What has been read of the device's identity: by its set-up, again on the set-up's
    // thread while a read fails, once late metadata arrives, or by a getter after the
    // set-up. Listings answer from it: asking the device would wait for its session,
    // which its set-up holds for seconds when the device is slow to answer.
    struct Identity {
        bool setUpOver = false;
        uint16_t productId = 0;   // 0: not read
        std::wstring serial;      // the serial text; empty: not read
    };
    Identity identity() const;
    // On the device's event worker, when its metadata arrives: once the set-up's own
    // read is over, reads what it could not (before the device is announced, so that an
    // announced device is listed). Waits for the device: never on a reader thread.
    void metadataArrived();
    // The manager's set-up of the device is over, or will never run.
    void endSetUp();

    // IDevice
    KRV_DEVICE_OPERATIONS

private:
    // Only Release ends a connected device.
    ~ConnectedDevice();
    friend class CountedDevice<ConnectedDevice>;

    // The host command, when it is the HID-2.0 family's (null otherwise).
    BaseHostCommand2* family();
    // The arguments a text getter refuses before any request (ILLEGAL_ARGUMENT for a
    // negative capacity, FAIL for no buffer or no family), else SUCCESS with `command` set.
    DMResult textCallCommand(const wchar_t* buffer, int capacity, BaseHostCommand2*& command);
    // Reads a text of the packet link into the caller's buffer by the one copy rule.
    DMResult readText(DMResult (*read)(BaseHostCommand2&, wchar_t*, uint32_t), wchar_t* buffer, int capacity);
    // The serial text over the packet link: 32 hexadecimal digits.
    static DMResult readSerialText(BaseHostCommand2& command, std::wstring& text);
    // After the session set-up, on its thread: the product ID and the serial text.
    void readIdentity();
    // Asks for what is missing of the identity, again while a request fails, a bounded
    // number of times. False when it could not ask at all (no metadata yet, no link).
    bool readMissingIdentity(BaseHostCommand2& command);
    // Fills in the parts of the record not read yet from what a read found (an empty
    // part fills nothing); a part once read stands.
    void storeIdentity(uint16_t productId, const std::wstring& serial);

    IDevice* m_parent;
    boost::shared_ptr<QVAddress> m_address;
    boost::shared_ptr<QVAddress> m_sourceAddress;
    boost::shared_ptr<IHostCommandDisposable> m_hostCommand;
    boost::shared_ptr<IDeviceEventsDisposable> m_events;
    boost::shared_ptr<IDeviceListenerDisposable> m_listener;
    mutable std::mutex m_identityMutex;
    Identity m_identity;
    // Under m_identityMutex: the set-up's own identity read is over; from then on late
    // metadata has the missing identity read on the event worker.
    bool m_identityReadOver = false;
    // One identity read at a time, so that the set-up's thread and the event worker
    // never ask the device twice for the same part.
    std::mutex m_identityReadLock;
};

}  // namespace KRVDeviceManager
