// Use counting between devices and their manager (see ManagerLink.h).
#include "DeviceManager/ManagerLink.h"

namespace KRVDeviceManager {

ManagerLink::ManagerLink(IDeviceManager* manager, IDeviceManagerInternal* internal)
    : m_manager(manager), m_internal(internal), m_users(0)
{
}

bool ManagerLink::acquire(IDeviceManager*& manager, IDeviceManagerInternal*& internal)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_internal == nullptr)
        return false;
    ++m_users;
    manager = m_manager;
    internal = m_internal;
    return true;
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
    m_internal = nullptr;
    m_idle.wait(lock, [&] { return m_users == 0; });
}

ManagerPin::ManagerPin(const boost::shared_ptr<ManagerLink>& link)
{
    if (link && link->acquire(m_manager, m_internal))
        m_link = link;
}

ManagerPin::~ManagerPin()
{
    if (m_link)
        m_link->release();
}

}  // namespace KRVDeviceManager
