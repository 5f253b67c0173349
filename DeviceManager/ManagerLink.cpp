// Use counting between devices and their manager (see ManagerLink.h).
#include "DeviceManager/ManagerLink.h"

#include "DeviceManager/IDeviceManager.h"

namespace KRVDeviceManager {

ManagerLink::ManagerLink(IDeviceManagerInternal* manager) : m_manager(manager), m_users(0) {}

IDeviceManagerInternal* ManagerLink::acquire()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_manager != nullptr)
        ++m_users;
    return m_manager;
}

void ManagerLink::release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (--m_users == 0)
        m_idle.notify_all();
}

void ManagerLink::sever()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_manager = nullptr;
    m_idle.wait(lock, [&] { return m_users == 0; });
}

ManagerPin::ManagerPin(const boost::shared_ptr<ManagerLink>& link)
{
    if (link && (m_internal = link->acquire()) != nullptr)
        m_link = link;
}

ManagerPin::~ManagerPin()
{
    if (m_link)
        m_link->release();
}

IDeviceManager* ManagerPin::manager() const
{
    // Both faces belong to one manager object: a cross-cast finds the other.
    return dynamic_cast<IDeviceManager*>(m_internal);
}

}  // namespace KRVDeviceManager
