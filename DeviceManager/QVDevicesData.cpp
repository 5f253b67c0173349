// The per-base packet store (see the header). Devices leave the map under the lock and
// are released after it: a release may destroy a connected device, which stops its
// event worker and releases its base.
#include "DeviceManager/QVDevicesData.h"

#include <algorithm>

#include "DeviceManager/ConnectedDevice.h"

namespace KRVDeviceManager {

namespace {
constexpr size_t kFragmentHeader = 3;   // report id, index, count
}

bool QVAddressLess::operator()(const boost::shared_ptr<QVAddress>& left,
                               const boost::shared_ptr<QVAddress>& right) const
{
    if (!left || !right)
        return !left && right;
    const std::vector<uint8_t> a = left->getAddressBytes();
    const std::vector<uint8_t> b = right->getAddressBytes();
    if (a.size() != b.size())
        return a.size() < b.size();
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

QVDevicesData::~QVDevicesData()
{
    releaseAll();
}

QVFragmentAssembler::Result QVDevicesData::addFragment(const uint8_t* report, size_t length,
                                                       std::vector<uint8_t>& packet)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (report != nullptr && length >= kFragmentHeader) {
        const size_t payload = length - kFragmentHeader;
        if (report[1] == 1) {
            m_fragmentPayload = payload;
        } else if (payload > m_fragmentPayload) {
            m_assembler.reset();
            return QVFragmentAssembler::Dropped;
        }
    }
    return m_assembler.add(report, length, packet);
}

bool QVDevicesData::setConnectedDevice(const boost::shared_ptr<QVAddress>& address, ConnectedDevice* device)
{
    ConnectedDevice* replaced = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_closed)
            return false;
        auto it = m_devices.find(address);
        if (it == m_devices.end()) {
            if (m_devices.size() >= MAX_CONNECTED_DEVICES)
                return false;
            m_devices.emplace(address, device);
        } else {
            replaced = it->second;
            it->second = device;
        }
    }
    if (replaced != nullptr)
        replaced->Release();
    return true;
}

ConnectedDevice* QVDevicesData::takeConnectedDevice(const boost::shared_ptr<QVAddress>& address)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_devices.find(address);
    if (it == m_devices.end())
        return nullptr;
    ConnectedDevice* device = it->second;
    m_devices.erase(it);
    return device;
}

ConnectedDevice* QVDevicesData::findConnectedDevice(const boost::shared_ptr<QVAddress>& address)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_devices.find(address);
    if (it == m_devices.end())
        return nullptr;
    it->second->AddRef();
    return it->second;
}

std::vector<ConnectedDevice*> QVDevicesData::connectedDevices()
{
    std::vector<ConnectedDevice*> devices;
    std::lock_guard<std::mutex> guard(m_lock);
    devices.reserve(m_devices.size());
    for (auto& entry : m_devices) {
        entry.second->AddRef();
        devices.push_back(entry.second);
    }
    return devices;
}

bool QVDevicesData::holds(const boost::shared_ptr<QVAddress>& address, const ConnectedDevice* device) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_devices.find(address);
    return it != m_devices.end() && it->second == device;
}

bool QVDevicesData::holds(const IDevice* device) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::any_of(m_devices.begin(), m_devices.end(), [device](const DeviceMap::value_type& entry) {
        return static_cast<const IDevice*>(entry.second) == device;
    });
}

void QVDevicesData::releaseAll()
{
    DeviceMap devices;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        devices.swap(m_devices);
    }
    for (auto& entry : devices)
        entry.second->Release();
}

void QVDevicesData::close()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_closed = true;
    }
    releaseAll();
}

size_t QVDevicesData::connectedCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_devices.size();
}

}  // namespace KRVDeviceManager
