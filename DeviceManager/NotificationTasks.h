// The hot-plug tasks run on the device manager's worker, one at a time, in queue order.
// A task that is dropped without running (the manager stopping) releases whatever
// device reference it carries.
#pragma once

#include <string>

#include "DeviceManager/IDeviceManager.h"
#include "Utility/Executor.h"

namespace KRVDeviceManager {

class DeviceManager;

// Announces a device to every registered callback, if it is still the device the
// manager holds for its path. Holds one reference of the device until it is done.
class NotifyDevAddedTask : public IFunctor {
public:
    NotifyDevAddedTask(DeviceManager* manager, const wchar_t* path, IDevice* device);
    ~NotifyDevAddedTask() override;
    NotifyDevAddedTask(const NotifyDevAddedTask&) = delete;
    NotifyDevAddedTask& operator=(const NotifyDevAddedTask&) = delete;

    void run() override;

private:
    DeviceManager* m_manager;
    std::wstring m_path;
    IDevice* m_device;
};

// Tells one callback that the device of a path is gone, unless the callback was
// unregistered before the task runs: the application may have let it go since.
class NotifyDevRemovedTask : public IFunctor {
public:
    NotifyDevRemovedTask(const wchar_t* path, IDeviceManagerCallback* callback, DeviceManager* manager);

    void run() override;

private:
    std::wstring m_path;
    IDeviceManagerCallback* m_callback;
    DeviceManager* m_manager;
};

// Enters a device found behind a base's packet link into the table and starts its
// set-up, unless its base has left the table meanwhile; one whose base is still being
// opened follows the base into the table once the base is entered. Carries the
// reference the table is to own; released when the device is not entered or the task
// is dropped.
class QVDeviceAddedTask : public IFunctor {
public:
    QVDeviceAddedTask(IDevice* device, const wchar_t* path, DeviceManager* manager);
    ~QVDeviceAddedTask() override;
    QVDeviceAddedTask(const QVDeviceAddedTask&) = delete;
    QVDeviceAddedTask& operator=(const QVDeviceAddedTask&) = delete;

    void run() override;

private:
    IDevice* m_device;
    std::wstring m_path;
    DeviceManager* m_manager;
};

}  // namespace KRVDeviceManager
