// The per-base store of the packet path: the packet being gathered from its fragments
// and the devices connected behind the base, by address. The base's reader thread and
// the manager's removal and resume handling use it at the same time, so every member
// runs under the store's own lock; connected devices are released, and nothing else is
// called, only after that lock is given back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "DeviceManager/IDeviceManager.h"
#include "packet/QVAddress.h"
#include "packet/QVFragmentAssembler.h"

namespace KRVDeviceManager {

class ConnectedDevice;

// Orders address pointers: an empty pointer first, then fewer address bytes first,
// then the first differing byte.
struct QVAddressLess {
    bool operator()(const boost::shared_ptr<QVAddress>& left, const boost::shared_ptr<QVAddress>& right) const;
};

class QVDevicesData {
public:
    // A base serves at most this many connected devices: each one costs a session and
    // a worker thread, and the addresses come from the device.
    static constexpr size_t MAX_CONNECTED_DEVICES = 16;

    QVDevicesData() = default;
    // Releases every connected device still stored.
    ~QVDevicesData();
    QVDevicesData(const QVDevicesData&) = delete;
    QVDevicesData& operator=(const QVDevicesData&) = delete;

    // Takes one packet report. Complete hands out the gathered bytes in `packet`. A
    // report that does not continue the packet in progress drops it, and so does one
    // whose payload is longer than the first fragment's: the packet never outgrows its
    // fragment count times that payload.
    QVFragmentAssembler::Result addFragment(const uint8_t* report, size_t length, std::vector<uint8_t>& packet);

    // Stores `device` (whose map reference it takes) under `address`, releasing the
    // device stored there before. False, with nothing stored or released, when the
    // address is new and the base already has MAX_CONNECTED_DEVICES, or once closed.
    bool setConnectedDevice(const boost::shared_ptr<QVAddress>& address, ConnectedDevice* device);
    // Removes the device of `address` and hands its map reference to the caller; null
    // when none is stored there.
    ConnectedDevice* takeConnectedDevice(const boost::shared_ptr<QVAddress>& address);
    // The device of `address` with one reference for the caller; null when none.
    ConnectedDevice* findConnectedDevice(const boost::shared_ptr<QVAddress>& address);
    // Every stored device, each with one reference for the caller.
    std::vector<ConnectedDevice*> connectedDevices();
    // Whether `device` is the one stored under its address.
    bool holds(const boost::shared_ptr<QVAddress>& address, const ConnectedDevice* device) const;
    // Whether `device` is stored under any address.
    bool holds(const IDevice* device) const;
    // Empties the map and releases its devices.
    void releaseAll();
    // Empties the map for good: the base left the manager, and a device stored from now
    // on would hold the base (and the base it) with nothing left to end either.
    void close();
    size_t connectedCount() const;

private:
    using DeviceMap = std::map<boost::shared_ptr<QVAddress>, ConnectedDevice*, QVAddressLess>;

    mutable std::mutex m_lock;
    QVFragmentAssembler m_assembler;
    size_t m_fragmentPayload = 0;   // payload bytes of the first fragment in progress
    DeviceMap m_devices;
    bool m_closed = false;
};

}  // namespace KRVDeviceManager
