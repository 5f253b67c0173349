// The device manager's hot-plug side: the monitor handlers (on the monitor threads),
// arrivals opened on threads of their own, announcements queued for the worker,
// removal, suspend and resume. Handlers act only on a manager that exists and never
// build one, and never wait for a device.
#include <algorithm>
#include <vector>

#include "DeviceManager/ConnectedDevice.h"
#include "DeviceManager/Device.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/NotificationTasks.h"
#include "Utility/Log.h"
#include "hid/hidal.h"

namespace KRVDeviceManager {

void DeviceManager::HandleHidDeviceNotification(eDeviceNotificationEvent event, const wchar_t* path)
{
    std::optional<ManagerPin> pin;
    DeviceManager* manager = existingManager(pin);
    if (manager == nullptr) {
        LOG_DEBUG("No device manager: hot-plug event %d ignored", static_cast<int>(event));
        return;
    }
    switch (event) {
    case DEVICE_ADDED:
        manager->onHidDeviceAdded(path);
        break;
    case DEVICE_REMOVED:
        if (path != nullptr)
            manager->markNodeRemoved(canonicalSyspath(path));
        manager->notifyDeviceRemoved(path);
        break;
    case SYSTEM_SUSPEND:
        manager->onSystemSuspend();
        break;
    case SYSTEM_RESUME:
        manager->onSystemResume();
        break;
    default:
        break;
    }
}

void DeviceManager::onHidDeviceAdded(const wchar_t* path)
{
    if (path == nullptr || !KRVHID::hidal_is_vendor_device(path)) {
        LOG_DEBUG("Not a KRV device.");
        return;
    }
    const std::wstring key = canonicalSyspath(path);
    uint64_t ticket = 0;
    {
        // The node of a removed path is back: it may be opened again.
        std::lock_guard<std::mutex> lock(m_tableMutex);
        m_removed.erase(key);
        ticket = ++m_arrivalCount;
        m_arrivals[key] = ticket;
    }
    // Opening a node waits for its answers (a HID-2.0 session set-up takes seconds
    // when the device is silent): never on this thread, which must see every removal
    // at once.
    const std::wstring text(path);
    if (!m_setUps.run([this, key, text, ticket] { openArrival(key, text, ticket); })) {
        endArrival(key, ticket);
        LOG_DEBUG("Unable to open device.");
    }
}

void DeviceManager::openArrival(const std::wstring& key, const std::wstring& path, uint64_t ticket)
{
    // An arrival overtaken before it began (by a removal of the node, or by a later
    // arrival that opens it) opens nothing; one overtaken while it opened announces
    // nothing: a removal was told since, or the later arrival announces.
    const bool began = arrivalIsCurrent(key, ticket);
    IDevice* device = began ? getDeviceImp(path.c_str()) : nullptr;
    const bool current = endArrival(key, ticket);
    if (device == nullptr) {
        if (began)
            LOG_DEBUG("Unable to open device.");
        return;
    }
    if (current && !isHiddenProduct(device)) {
        wchar_t uniquePath[PATH_CAPACITY] = {};
        if (device->getUniquePath(uniquePath, PATH_CAPACITY) == DM_RESULT_SUCCESS)
            notifyDeviceAdded(device, uniquePath);
    }
    device->Release();
}

bool DeviceManager::arrivalIsCurrent(const std::wstring& key, uint64_t ticket)
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    auto it = m_arrivals.find(key);
    return it != m_arrivals.end() && it->second == ticket;
}

bool DeviceManager::endArrival(const std::wstring& key, uint64_t ticket)
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    auto it = m_arrivals.find(key);
    if (it == m_arrivals.end() || it->second != ticket)
        return false;
    m_arrivals.erase(it);
    return true;
}

size_t DeviceManager::removedPathCount()
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    return m_removed.size();
}

void DeviceManager::markNodeRemoved(const std::wstring& key)
{
    // Bounded by count alone: whether udev still lists a node is no question to ask on
    // this thread for every path it remembers, and an answer that failed by chance
    // would let a removed node be opened again. A path that does come back is
    // forgotten by its arrival; one evicted here is the oldest removal of all.
    std::lock_guard<std::mutex> lock(m_tableMutex);
    m_removed[key] = ++m_removals;
    while (m_removed.size() > MAX_REMOVED_PATHS) {
        auto oldest = std::min_element(m_removed.begin(), m_removed.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
        m_removed.erase(oldest);
    }
    // An arrival of the node still on its way is overtaken.
    m_arrivals.erase(key);
}

void DeviceManager::HandleUsbRawDeviceNotification(eDeviceNotificationEvent event, const wchar_t* path)
{
    std::optional<ManagerPin> pin;
    DeviceManager* manager = existingManager(pin);
    if (manager == nullptr)
        return;
    switch (event) {
    case DEVICE_ADDED:
        manager->fireGenericDeviceAdded(path);
        break;
    case DEVICE_REMOVED:
        manager->fireGenericDeviceRemoved(path);
        break;
    case SYSTEM_SUSPEND:
        manager->fireGenericSystemSuspending();
        break;
    case SYSTEM_RESUME:
        manager->fireGenericSystemResuming();
        break;
    default:
        break;
    }
}

DMResult DeviceManager::notifyDeviceAdded(IDevice* device, const wchar_t* path)
{
    TRACE_METHOD();
    if (device == nullptr || path == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    // A device behind a base is announced from a worker of its own events object, which
    // holds no reference of it: the device may be in its destructor, which waits for
    // that worker. Such a device is not announced, nor taken up again by the task.
    auto* connected = dynamic_cast<ConnectedDevice*>(device);
    if (connected != nullptr && !connected->tryAddRef())
        return DM_RESULT_FAIL;
    NotifyDevAddedTask* task = new (std::nothrow) NotifyDevAddedTask(this, path, device);
    if (connected != nullptr)
        connected->Release();   // the task holds its own
    if (task == nullptr)
        return DM_RESULT_FAIL;
    m_executor.enqueue(task);
    return DM_RESULT_SUCCESS;
}

DMResult DeviceManager::notifyDeviceRemoved(const wchar_t* path)
{
    TRACE_METHOD();
    if (path == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    const std::vector<IDeviceManagerCallback*> callbacks = copyCallbacks();

    const std::wstring key = canonicalSyspath(path);
    IDevice* device = nullptr;
    IDevice* opening = nullptr;
    std::vector<std::wstring> connectedPaths;
    std::vector<IDevice*> connectedDevices;
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        // A node being opened right now never enters the table.
        auto pending = m_opening.find(key);
        if (pending != m_opening.end()) {
            pending->second->gone = true;
            opening = pending->second->device;
            if (opening != nullptr)
                opening->AddRef();
        }
        auto it = m_devices.find(key);
        if (it != m_devices.end()) {
            device = it->second;
            for (const auto& entry : m_devices) {
                if (entry.second->getParentDevice() == device)
                    connectedPaths.push_back(entry.first);
            }
            for (const std::wstring& connectedPath : connectedPaths) {
                auto connected = m_devices.find(connectedPath);
                connectedDevices.push_back(connected->second);
                m_devices.erase(connected);
            }
            m_devices.erase(key);
        }
    }
    // Whatever waits on these devices' sessions now waits for a node that is gone: a
    // set-up or transaction in progress ends at once, and so does every later one.
    for (IDevice* connected : connectedDevices)
        endWaits(connected);
    if (device != nullptr)
        endWaits(device);
    if (opening != nullptr) {
        endWaits(opening);
        opening->Release();
    }
    // Released without the table lock: a device's destructor waits for its reader.
    for (IDevice* connected : connectedDevices)
        connected->Release();
    if (device != nullptr)
        releaseTableDevice(device);

    auto queueRemoval = [this](const std::wstring& removedPath, IDeviceManagerCallback* callback) {
        NotifyDevRemovedTask* task = new (std::nothrow) NotifyDevRemovedTask(removedPath.c_str(), callback, this);
        if (task != nullptr)
            m_executor.enqueue(task);
        else
            LOG_ERROR("Unable to queue the removal of %ls", removedPath.c_str());
    };
    const std::wstring removedPath(path);
    for (IDeviceManagerCallback* callback : callbacks)
        queueRemoval(removedPath, callback);
    for (const std::wstring& connectedPath : connectedPaths) {
        for (IDeviceManagerCallback* callback : callbacks)
            queueRemoval(connectedPath, callback);
    }
    return DM_RESULT_SUCCESS;
}

DMResult DeviceManager::HandleQVDeviceNotification(int event, IDevice* device, const wchar_t* path)
{
    TRACE_METHOD();
    switch (event) {
    case DEVICE_ADDED: {
        LOG_DEBUG("notifyEvent = DEVICE_ADDED");
        if (device == nullptr)
            return DM_RESULT_ILLEGAL_ARGUMENT;
        if (path == nullptr) {
            device->Release();   // the reference the table was to own goes with the refusal
            return DM_RESULT_ILLEGAL_ARGUMENT;
        }
        // A second connect event for one address: the object entered for it before is
        // gone for good. Its waits end now, and its removal is told before the new
        // object can be announced.
        if (holdsAnotherDevice(path, device))
            notifyDeviceRemoved(path);
        QVDeviceAddedTask* task = new (std::nothrow) QVDeviceAddedTask(device, path, this);
        if (task == nullptr) {
            LOG_ERROR("Creating Task for adding QV Device failed. Device path = %ls", path);
            device->Release();   // the reference the table was to own
            return DM_RESULT_FAIL;
        }
        m_executor.enqueue(task);
        return DM_RESULT_SUCCESS;
    }
    case DEVICE_REMOVED:
        LOG_MSG("notifyEvent = DEVICE_REMOVED");
        return notifyDeviceRemoved(path);
    default:
        // Other events of the packet path concern no table entry.
        return DM_RESULT_SUCCESS;
    }
}

bool DeviceManager::holdsAnotherDevice(const wchar_t* path, IDevice* device)
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    auto it = m_devices.find(path);
    return it != m_devices.end() && it->second != device;
}

void DeviceManager::onSystemSuspend()
{
    const std::vector<IDeviceManagerCallback*> callbacks = copyCallbacks();
    std::vector<IDevice*> devices;
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        for (const auto& entry : m_devices) {
            entry.second->AddRef();
            devices.push_back(entry.second);
        }
    }
    // Detached without the table lock: a detach waits for a delivery in progress,
    // which may itself be waiting for the table lock.
    for (IDevice* device : devices) {
        device->detach();
        device->Release();
    }
    for (IDeviceManagerCallback* callback : callbacks)
        callback->onSystemSuspending();
}

void DeviceManager::onSystemResume()
{
    const std::vector<IDeviceManagerCallback*> callbacks = copyCallbacks();
    releaseEveryDevice();
    for (IDeviceManagerCallback* callback : callbacks)
        callback->onSystemResuming();
}

void DeviceManager::fireGenericDeviceAdded(const wchar_t* path)
{
    for (IGenericDeviceCallback* callback : copyGenericCallbacks())
        callback->onGenericDeviceAdded(nullptr, path);
}

void DeviceManager::fireGenericDeviceRemoved(const wchar_t* path)
{
    for (IGenericDeviceCallback* callback : copyGenericCallbacks())
        callback->onGenericDeviceRemoved(path);
}

void DeviceManager::fireGenericSystemSuspending()
{
    for (IGenericDeviceCallback* callback : copyGenericCallbacks())
        callback->onGenericSystemSuspending();
}

void DeviceManager::fireGenericSystemResuming()
{
    for (IGenericDeviceCallback* callback : copyGenericCallbacks())
        callback->onGenericSystemResuming();
}

}  // namespace KRVDeviceManager
