// The hot-plug tasks. They run on the manager's worker, which the manager joins before
// it goes, so the manager pointer they carry is valid whenever they run. Devices they
// let go of are released after the table lock is given back.
#include "DeviceManager/NotificationTasks.h"

#include <algorithm>
#include <map>
#include <vector>

#include "DeviceManager/ConnectedDevice.h"
#include "DeviceManager/Device.h"
#include "DeviceManager/DeviceManager.h"
#include "Utility/Log.h"

namespace KRVDeviceManager {

NotifyDevAddedTask::NotifyDevAddedTask(DeviceManager* manager, const wchar_t* path, IDevice* device)
    : IFunctor(false), m_manager(manager), m_path(path ? path : L""), m_device(device)
{
    TRACE_METHOD();
    // Held so that the comparison in run never meets a freed device whose address was
    // reused by a new one.
    if (m_device)
        m_device->AddRef();
}

NotifyDevAddedTask::~NotifyDevAddedTask()
{
    if (m_device)
        m_device->Release();
}

void NotifyDevAddedTask::run()
{
    TRACE_METHOD();
    // A device found behind a base is announced once its set-up is over, so that what
    // the application is told of, it can also find in a listing.
    if (auto* connected = dynamic_cast<ConnectedDevice*>(m_device)) {
        if (!connected->announceNowOrDefer())
            return;
    }
    // Other devices found for the path, released once the callback lock is given back:
    // one that left the table meanwhile goes with that release, and its destructor waits
    // for a report delivery in progress, which may itself be waiting for this lock.
    std::vector<IDevice*> others;
    {
        std::lock_guard<std::recursive_mutex> lock(m_manager->m_callbackMutex);
        LOG_DEBUG("RUNNIG ADDING TASK FOR CONN_DEVICE ptr=%p %ls,", static_cast<void*>(m_device), m_path.c_str());
        // A callback may register or unregister callbacks from inside onDeviceAdded (the
        // lock is recursive): walk a copy and skip those gone meanwhile.
        const std::vector<IDeviceManagerCallback*> callbacks = m_manager->m_callbacks;
        for (IDeviceManagerCallback* callback : callbacks) {
            const auto& current = m_manager->m_callbacks;
            if (std::find(current.begin(), current.end(), callback) == current.end())
                continue;
            // Only the table is asked: a queued announcement never opens a node. Opening
            // it here would re-enter a device the manager dropped meanwhile (its removal
            // already announced, or the table emptied on resume) without announcing it.
            IDevice* device = m_manager->findDevice(m_path.c_str());
            if (device == nullptr)
                break;
            if (device == m_device)
                callback->onDeviceAdded(device, m_path.c_str());   // the reference is the callback's
            else
                others.push_back(device);
        }
    }
    for (IDevice* other : others)
        other->Release();
}

NotifyDevRemovedTask::NotifyDevRemovedTask(const wchar_t* path, IDeviceManagerCallback* callback,
                                           DeviceManager* manager)
    : IFunctor(false), m_path(path ? path : L""), m_callback(callback), m_manager(manager)
{
    LOG_MSG("NotifyDevRemovedTask for %ls", m_path.c_str());
}

void NotifyDevRemovedTask::run()
{
    TRACE_METHOD();
    LOG_DEBUG("PATH = %ls", m_path.c_str());
    // Asked as late as can be, and without holding the callback lock through the call:
    // an application may unregister while holding a lock its own callback wants. A call
    // that has begun may thus still run after unregisterCallback returns.
    if (m_callback == nullptr || (m_manager != nullptr && !m_manager->isRegistered(m_callback)))
        return;
    m_callback->onDeviceRemoved(m_path.c_str());
}

QVDeviceAddedTask::QVDeviceAddedTask(IDevice* device, const wchar_t* path, DeviceManager* manager)
    : IFunctor(false), m_device(device), m_path(path ? path : L""), m_manager(manager)
{
}

QVDeviceAddedTask::~QVDeviceAddedTask()
{
    if (m_device)
        m_device->Release();
}

void QVDeviceAddedTask::run()
{
    TRACE_METHOD();
    LOG_DEBUG("connectedPath = %ls", m_path.c_str());
    if (m_device == nullptr)
        return;
    IDevice* replaced = nullptr;
    IDevice* entered = nullptr;
    bool baseGone = false;
    Device* orphanedBase = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_manager->m_tableMutex);
        std::map<std::wstring, IDevice*>& devices = m_manager->m_devices;
        IDevice* parent = m_device->getParentDevice();
        wchar_t parentPath[DeviceManager::PATH_CAPACITY] = {};
        if (parent != nullptr && parent->getUniquePath(parentPath, DeviceManager::PATH_CAPACITY) == DM_RESULT_SUCCESS) {
            for (const auto& entry : devices)
                LOG_DEBUG("m_devices = %ls", entry.first.c_str());
            LOG_DEBUG("parenthPath = %ls", parentPath);
            if (devices.find(parentPath) == devices.end()) {
                // A base still being opened has not gone: the device follows it into
                // the table once it is entered there.
                auto opening = m_manager->m_opening.find(parentPath);
                if (opening != m_manager->m_opening.end() && !opening->second->gone &&
                    opening->second->device == parent) {
                    opening->second->connected.emplace_back(m_path, m_device);
                    m_device = nullptr;   // its reference goes with it
                    return;
                }
                // The base has gone meanwhile: its connected devices go with it.
                baseGone = true;
                orphanedBase = dynamic_cast<Device*>(parent);
                LOG_DEBUG("parenthPath2 = %ls", parentPath);
            }
        }
        // A device disconnected (or replaced) before this task ran is not entered: its
        // disconnect found no table entry to drop and announced its removal already.
        // Checked under the table lock, which the disconnect takes after it left the map.
        auto* base = dynamic_cast<Device*>(parent);
        auto* connected = dynamic_cast<ConnectedDevice*>(m_device);
        const bool disconnected = !baseGone && base && connected && !base->holdsConnectedDevice(connected);
        if (!baseGone && !disconnected) {
            auto existing = devices.find(m_path);
            if (existing != devices.end()) {
                LOG_DEBUG("connectedPath = %ls", m_path.c_str());
                replaced = existing->second;
            }
            LOG_DEBUG("pDev = %p", static_cast<void*>(m_device));
            entered = m_device;
            devices[m_path] = entered;   // the task's reference is the table's now
            entered->AddRef();           // held for the attach below
            m_device = nullptr;
        }
    }
    // The session set-up waits for replies that the base's reader thread delivers; that
    // thread takes the table lock for a disconnect, so the set-up runs without it, and
    // on a thread of its own, so that no announcement waits for it.
    if (entered) {
        m_manager->startSetUp(entered, m_path);
        entered->Release();
    }
    if (orphanedBase)
        orphanedBase->ReleaseConnectedDevices();   // the task's device still holds the base
    if (replaced) {
        DeviceManager::endWaits(replaced);   // nothing answers the replaced object any more
        replaced->Release();
    }
    // Not entered: the destructor releases the task's device.
}

}  // namespace KRVDeviceManager
