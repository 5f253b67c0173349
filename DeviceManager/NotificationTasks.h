// The hot-plug tasks run on the device manager's worker, one at a time, in queue order,
// so that an application hears of a device's arrival and removal in the order they
// happened. Each carries what its work needs and hands it to the manager; one dropped
// without running (the manager stopping) releases whatever device reference it carries.
#pragma once

#include <string>

#include "DeviceManager/DeviceRef.h"
#include "Utility/Executor.h"

namespace KRVDeviceManager {

class DeviceManager;

// Announces a device to every registered callback, if it is still the device the
// manager holds for its path.
class NotifyDevAddedTask : public IFunctor {
public:
    NotifyDevAddedTask(DeviceManager* manager, std::wstring path, DeviceRef device);

    void run() override;

private:
    DeviceManager* m_manager;
    std::wstring m_path;
    // Held so that the comparison with the table's device never meets a freed device
    // whose address was reused by a new one.
    DeviceRef m_device;
};

// Tells every callback registered when it runs that the device of a path is gone.
class NotifyDevRemovedTask : public IFunctor {
public:
    NotifyDevRemovedTask(DeviceManager* manager, std::wstring path);

    void run() override;

private:
    DeviceManager* m_manager;
    std::wstring m_path;
};

// Enters a device found behind a base's packet link, with the reference the table is to
// own: in order with the announcements, so that a disconnect told before it ran is
// never undone by it.
class QVDeviceAddedTask : public IFunctor {
public:
    QVDeviceAddedTask(DeviceManager* manager, std::wstring path, DeviceRef device);

    void run() override;

private:
    DeviceManager* m_manager;
    std::wstring m_path;
    DeviceRef m_device;
};

}  // namespace KRVDeviceManager
