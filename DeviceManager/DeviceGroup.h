// The list of devices handed out by getDevices. It owns one reference of every
// device not yet taken and releases them with itself.
#pragma once

#include <vector>

#include "DeviceManager/IDeviceManager.h"

namespace KRVDeviceManager {

class DeviceGroup : public IDeviceGroup {
public:
    // Takes over one reference of every device in the list.
    explicit DeviceGroup(const std::vector<IDevice*>& devices);
    DeviceGroup(const DeviceGroup&) = delete;
    DeviceGroup& operator=(const DeviceGroup&) = delete;

    void Release() override;
    IDevice* getNextDevice() override;
    int getRemainingCount() override;

    virtual ~DeviceGroup();

private:
    std::vector<IDevice*> m_devices;
    unsigned m_next;
};

}  // namespace KRVDeviceManager
