// The one way a device reaches its manager. The manager severs the link before it is
// freed; a device that outlives its manager (still held by the application) then sees
// no manager instead of a dangling pointer. Never hold a pin while waiting for the
// manager's own teardown.
#pragma once

#include <condition_variable>
#include <mutex>

#include <boost/shared_ptr.hpp>

class IDeviceManager;
class IDeviceManagerInternal;

namespace KRVDeviceManager {

class ManagerLink {
public:
    ManagerLink(IDeviceManager* manager, IDeviceManagerInternal* internal);
    ManagerLink(const ManagerLink&) = delete;
    ManagerLink& operator=(const ManagerLink&) = delete;

    // Counts one user of the manager; false once the link is severed.
    bool acquire(IDeviceManager*& manager, IDeviceManagerInternal*& internal);
    void release();

    // No new users from now on; returns when the users in flight have released.
    void sever();

private:
    std::mutex m_mutex;
    std::condition_variable m_idle;
    IDeviceManager* m_manager;
    IDeviceManagerInternal* m_internal;
    int m_users;
};

// Holds the manager alive for one call into it. Empty when there is no manager.
class ManagerPin {
public:
    explicit ManagerPin(const boost::shared_ptr<ManagerLink>& link);
    ~ManagerPin();
    ManagerPin(const ManagerPin&) = delete;
    ManagerPin& operator=(const ManagerPin&) = delete;

    explicit operator bool() const { return m_internal != nullptr; }
    IDeviceManager* manager() const { return m_manager; }
    IDeviceManagerInternal* internal() const { return m_internal; }

private:
    boost::shared_ptr<ManagerLink> m_link;
    IDeviceManager* m_manager = nullptr;
    IDeviceManagerInternal* m_internal = nullptr;
};

}  // namespace KRVDeviceManager
