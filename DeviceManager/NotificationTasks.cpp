// The hot-plug tasks. They run on the manager's worker, which the manager joins before
// it goes, so the manager pointer they carry is valid whenever they run.
#include "DeviceManager/NotificationTasks.h"

#include <utility>

#include "DeviceManager/DeviceManager.h"
#include "Utility/Log.h"

namespace KRVDeviceManager {

NotifyDevAddedTask::NotifyDevAddedTask(DeviceManager* manager, std::wstring path, DeviceRef device)
    : IFunctor(false), m_manager(manager), m_path(std::move(path)), m_device(std::move(device))
{
}

void NotifyDevAddedTask::run()
{
    TRACE_METHOD();
    LOG_DEBUG("RUNNIG ADDING TASK FOR CONN_DEVICE ptr=%p %ls,", static_cast<void*>(m_device.get()), m_path.c_str());
    if (m_device)
        m_manager->announceAdded(m_path, m_device.get());
}

NotifyDevRemovedTask::NotifyDevRemovedTask(DeviceManager* manager, std::wstring path)
    : IFunctor(false), m_manager(manager), m_path(std::move(path))
{
    // One task tells every callback; the log reads as if each had a task of its own,
    // one line per callback here and one per callback told (announceRemoved).
    const size_t callbacks = m_manager->copyCallbacks().size();
    for (size_t i = 0; i < callbacks; ++i)
        LOG_MSG("NotifyDevRemovedTask for %ls", m_path.c_str());
}

void NotifyDevRemovedTask::run()
{
    TRACE_METHOD();
    m_manager->announceRemoved(m_path);
}

QVDeviceAddedTask::QVDeviceAddedTask(DeviceManager* manager, std::wstring path, DeviceRef device)
    : IFunctor(false), m_manager(manager), m_path(std::move(path)), m_device(std::move(device))
{
}

void QVDeviceAddedTask::run()
{
    TRACE_METHOD();
    m_manager->connectDevice(m_path, std::move(m_device));
}

}  // namespace KRVDeviceManager
