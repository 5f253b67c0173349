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
    explicit ManagerLink(IDeviceManagerInternal* manager);
    ManagerLink(const ManagerLink&) = delete;
    ManagerLink& operator=(const ManagerLink&) = delete;

    // The manager, counted as one user until release; null once the link is severed.
    IDeviceManagerInternal* acquire();
    void release();

    // No new users from now on; returns when the users in flight have released.
    void sever();

private:
    std::mutex m_mutex;
    std::condition_variable m_idle;
    IDeviceManagerInternal* m_manager;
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
    IDeviceManagerInternal* internal() const { return m_internal; }
    // The public face of the same manager.
    IDeviceManager* manager() const;

private:
    boost::shared_ptr<ManagerLink> m_link;
    IDeviceManagerInternal* m_internal = nullptr;
};

}  // namespace KRVDeviceManager
