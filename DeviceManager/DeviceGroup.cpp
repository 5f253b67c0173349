// DeviceGroup: hands its devices out one by one; the rest go with the group.
#include "DeviceManager/DeviceGroup.h"

#include <cstddef>

namespace KRVDeviceManager {

DeviceGroup::DeviceGroup(const std::vector<IDevice*>& devices) : m_devices(devices), m_next(0) {}

DeviceGroup::~DeviceGroup()
{
    for (std::size_t i = m_next; i < m_devices.size(); ++i) {
        if (m_devices[i] != nullptr)
            m_devices[i]->Release();
    }
}

void DeviceGroup::Release()
{
    delete this;
}

IDevice* DeviceGroup::getNextDevice()
{
    if (m_next >= m_devices.size())
        return nullptr;
    IDevice* device = m_devices[m_next];
    m_devices[m_next] = nullptr;
    ++m_next;
    return device;
}

int DeviceGroup::getRemainingCount()
{
    return static_cast<int>(m_devices.size() - m_next);
}

}  // namespace KRVDeviceManager
