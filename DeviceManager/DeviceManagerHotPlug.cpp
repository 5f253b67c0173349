// The device manager's hot-plug side: the monitor handlers (on the monitor threads),
// arrivals opened on threads of their own, announcements queued for the worker,
// removal, suspend and resume. Handlers act only on a manager that exists and never
// build one, and never wait for a device. What happens to each device is the node
// table's to decide (NodeTable.h); this file carries out what it answers.
#include <algorithm>
#include <cerrno>
#include <map>
#include <vector>

#include <sys/stat.h>

#include "DeviceManager/ConnectedDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/NotificationTasks.h"
#include "Utility/DMUtility.h"
#include "Utility/LibraryThread.h"
#include "Utility/Log.h"
#include "hid/DeviceNotification.h"
#include "hid/hidal.h"

namespace KRVDeviceManager {

namespace {

// Whether the node's entry is gone from sysfs, asked of the file system itself: udev's
// own lookup of a node that is there fails as well when descriptors or memory run short.
bool sysfsEntryGone(const std::wstring& syspath)
{
    struct stat status {};
    return stat(DMUtility::toMultiByte(syspath.c_str()).c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace

void DeviceManager::HandleHidDeviceNotification(eDeviceNotificationEvent event, const wchar_t* path)
{
    std::optional<ManagerPin> pin;
    DeviceManager* manager = existingManager(pin);
    if (manager == nullptr) {
        LOG_DEBUG("No device manager: hot-plug event %d ignored", static_cast<int>(event));
        return;
    }
    if (!manager->hearsFromCallingThread())
        return;
    switch (event) {
    case DEVICE_ADDED:
        manager->onHidDeviceAdded(path);
        break;
    case DEVICE_REMOVED:
        manager->onHidDeviceRemoved(path);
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

// A manager released from a callback is torn down later, on the reaper, and its
// monitors run until then: what they see is told by the manager that replaced it, which
// hears it from its own monitors already.
bool DeviceManager::hearsFromCallingThread() const
{
    using DMUtility::LibraryThread;
    return !LibraryThread::current() || LibraryThread::isThreadOf(m_hidMonitorThread) ||
           LibraryThread::isThreadOf(m_usbMonitorThread);
}

void DeviceManager::onHidDeviceAdded(const wchar_t* path)
{
    if (path == nullptr || !KRVHID::hidal_is_vendor_device(path)) {
        LOG_DEBUG("Not a KRV device.");
        return;
    }
    // The key is looked up here, once: the opening takes it as it is.
    const NodeKey node = nodeKey(path);
    const uint64_t ticket = m_nodes.arrive(node.key);
    // Opening a node waits for its answers (a HID-2.0 session set-up takes seconds
    // when the device is silent): never on this thread, which must see every removal
    // at once.
    if (!m_setUps.run([this, node, ticket] { openArrival(node, ticket); })) {
        m_nodes.endArrival(node.key, ticket);
        LOG_DEBUG("Unable to open device.");
    }
}

void DeviceManager::openArrival(const NodeKey& node, uint64_t ticket)
{
    // An arrival overtaken before it began (by a removal of the node, or by a later
    // arrival that opens it) opens nothing; one overtaken while it opened announces
    // nothing: a removal was told since, or the later arrival announces.
    const bool began = m_nodes.arrivalIsCurrent(node.key, ticket);
    DeviceRef device = DeviceRef::adopt(began ? findOrOpen(node, NodeTable::Meet::Wait) : nullptr);
    const bool current = m_nodes.endArrival(node.key, ticket);
    if (!device) {
        if (began)
            LOG_DEBUG("Unable to open device.");
        return;
    }
    if (current && !isHiddenProduct(device.get())) {
        wchar_t uniquePath[PATH_CAPACITY] = {};
        if (device->getUniquePath(uniquePath, PATH_CAPACITY) == DM_RESULT_SUCCESS)
            queueAnnouncement(uniquePath, std::move(device));
    }
}

void DeviceManager::onHidDeviceRemoved(const wchar_t* path)
{
    if (path == nullptr)
        return;
    // A removal a catch-up told already is not told again (the table knows).
    removeAndAnnounce(canonicalSyspath(path), path, true);
}

void DeviceManager::hearLostEvents()
{
    if (auto* monitor = dynamic_cast<DeviceNotification*>(m_hidMonitor))
        monitor->setEventsLostCallback(&DeviceManager::HandleHidEventsLost);
}

void DeviceManager::HandleHidEventsLost()
{
    std::optional<ManagerPin> pin;
    DeviceManager* manager = existingManager(pin);
    // Only on this manager's own hidraw monitor, in order with the uevents it handles:
    // elsewhere a catch-up could meet a removal half-way.
    if (manager == nullptr || !DMUtility::LibraryThread::isThreadOf(manager->m_hidMonitorThread))
        return;
    std::function<std::vector<std::wstring>()> listNodes;
    {
        std::lock_guard<std::mutex> lock(manager->m_catchUpListMutex);
        listNodes = manager->m_catchUpList;
    }
    if (!listNodes)
        listNodes = [manager] { return manager->listHidrawNodes(); };
    manager->reconcileNodes(listNodes);
}

bool DeviceManager::catchUpOnMonitor(std::function<std::vector<std::wstring>()> listNodes)
{
    auto* monitor = dynamic_cast<DeviceNotification*>(m_hidMonitor);
    if (monitor == nullptr)
        return false;
    std::lock_guard<std::mutex> seam(m_catchUpSeamMutex);
    {
        std::lock_guard<std::mutex> lock(m_catchUpListMutex);
        m_catchUpList = std::move(listNodes);
    }
    const bool ran = monitor->runEventsLost();
    std::lock_guard<std::mutex> lock(m_catchUpListMutex);
    m_catchUpList = nullptr;
    return ran;
}

std::vector<std::wstring> DeviceManager::listHidrawNodes()
{
    std::vector<std::wstring> listed = KRVHID::hidal_get_hidraw_paths();
    // A scan that failed part-way (descriptors running out, say) must not take every
    // device for gone: a node it left out is gone only once its sysfs entry is, since
    // udev's lookup of it on its own can fail the same way.
    for (const std::wstring& key : m_nodes.heldNodeKeys()) {
        if (std::find(listed.begin(), listed.end(), key) == listed.end() && !sysfsEntryGone(key))
            listed.push_back(key);
    }
    return listed;
}

void DeviceManager::reconcileNodes(const std::function<std::vector<std::wstring>()>& listNodes)
{
    // The table is read before udev's list: a node entered or begun meanwhile (a listing
    // opened it) is in udev's list, never taken for gone. A node still being opened is
    // among those read: one that went meanwhile, its removal lost, never enters.
    const std::vector<std::wstring> held = m_nodes.heldNodeKeys();
    std::map<std::wstring, std::wstring> listed;   // by key, the path udev lists
    // Listed is listed: a lookup of a listed node that fails (descriptors running out)
    // keys it by its text, which is its key while it is there.
    for (const std::wstring& path : listNodes()) {
        NodeKey node = nodeKey(path.c_str());
        listed.emplace(std::move(node.key), path);
    }
    for (const std::wstring& key : held) {
        if (listed.count(key) != 0)
            continue;
        // Udev's own removal, should it come late, finds the removal told.
        LOG_MSG("hot-plug catch-up: %ls is gone", key.c_str());
        onHidDeviceRemoved(key.c_str());
    }
    for (const auto& node : listed) {
        // Known in any state: among them, a node the application took out.
        NodeTable::State state;
        if (m_nodes.stateOf(node.first, state))
            continue;
        // Every node of other makers is among these: the arrival handler passes them by.
        LOG_DEBUG("hot-plug catch-up: %ls is not in the table", node.second.c_str());
        onHidDeviceAdded(node.second.c_str());
    }
}

void DeviceManager::removeAndAnnounce(const std::wstring& key, const std::wstring& path, bool nodeGone)
{
    NodeTable::Effects effects;
    m_nodes.remove(key, path, nodeGone, effects);
    carryOut(effects);
}

void DeviceManager::HandleUsbRawDeviceNotification(eDeviceNotificationEvent event, const wchar_t* path)
{
    std::optional<ManagerPin> pin;
    DeviceManager* manager = existingManager(pin);
    if (manager == nullptr || !manager->hearsFromCallingThread())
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
    DeviceRef held;
    if (auto* connected = dynamic_cast<ConnectedDevice*>(device)) {
        if (!connected->tryAddRef())
            return DM_RESULT_FAIL;
        held = DeviceRef::adopt(device);
    } else {
        held = DeviceRef::share(device);
    }
    return queueAnnouncement(path, std::move(held)) ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

bool DeviceManager::queueAnnouncement(const std::wstring& path, DeviceRef device)
{
    NotifyDevAddedTask* task = new (std::nothrow) NotifyDevAddedTask(this, path, std::move(device));
    if (task == nullptr)
        return false;
    m_executor.enqueue(task);
    return true;
}

void DeviceManager::announceAdded(const std::wstring& path, IDevice* device)
{
    if (!m_nodes.announcement(path, device))
        return;
    // Other devices found for the path, released once the callback lock is given back:
    // one that left the table meanwhile goes with that release, and its destructor waits
    // for a report delivery in progress, which may itself be waiting for this lock.
    std::vector<DeviceRef> others;
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    // A callback may register or unregister callbacks from inside onDeviceAdded (the
    // lock is recursive): walk a copy and skip those gone meanwhile.
    const std::vector<IDeviceManagerCallback*> callbacks = m_callbacks;
    for (IDeviceManagerCallback* callback : callbacks) {
        if (std::find(m_callbacks.begin(), m_callbacks.end(), callback) == m_callbacks.end())
            continue;
        // Only the table is asked: a queued announcement never opens a node. Opening it
        // here would re-enter a device the manager dropped meanwhile (its removal already
        // announced, or the table emptied on resume) without announcing it.
        DeviceRef found = m_nodes.find(path);
        if (!found)
            break;
        if (found.get() == device)
            callback->onDeviceAdded(found.release(), path.c_str());   // the reference is the callback's
        else
            others.push_back(std::move(found));
    }
}

void DeviceManager::announceRemoved(const std::wstring& path)
{
    // Asked as late as can be, and without holding the callback lock through a call: an
    // application may unregister while holding a lock its own callback wants. A call
    // that has begun may thus still run after unregisterCallback returns.
    for (IDeviceManagerCallback* callback : copyCallbacks()) {
        if (!isRegistered(callback))
            continue;
        LOG_DEBUG("PATH = %ls", path.c_str());
        callback->onDeviceRemoved(path.c_str());
    }
}

DMResult DeviceManager::notifyDeviceRemoved(const wchar_t* path)
{
    TRACE_METHOD();
    if (path == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    removeAndAnnounce(canonicalSyspath(path), path, false);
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
        DeviceRef entering = DeviceRef::adopt(device);   // the reference the table is to own
        if (path == nullptr)
            return DM_RESULT_ILLEGAL_ARGUMENT;
        // A second connect event for one address: the object entered for it before is
        // gone for good. Its waits end now, and its removal is told before the new
        // object can be announced.
        if (m_nodes.holdsAnother(path, device))
            removeAndAnnounce(path, path, false);
        QVDeviceAddedTask* task = new (std::nothrow) QVDeviceAddedTask(this, path, std::move(entering));
        if (task == nullptr) {
            LOG_ERROR("Creating Task for adding QV Device failed. Device path = %ls", path);
            return DM_RESULT_FAIL;
        }
        m_executor.enqueue(task);
        return DM_RESULT_SUCCESS;
    }
    case DEVICE_REMOVED:
        LOG_MSG("notifyEvent = DEVICE_REMOVED");
        if (path == nullptr)
            return DM_RESULT_ILLEGAL_ARGUMENT;
        // A device behind a base has no node: its path is its key.
        removeAndAnnounce(path, path, false);
        return DM_RESULT_SUCCESS;
    default:
        // Other events of the packet path concern no table entry.
        return DM_RESULT_SUCCESS;
    }
}

void DeviceManager::connectDevice(const std::wstring& path, DeviceRef device)
{
    LOG_DEBUG("connectedPath = %ls", path.c_str());
    if (!device)
        return;
    IDevice* base = device->getParentDevice();
    std::wstring baseKey;
    wchar_t basePath[PATH_CAPACITY] = {};
    if (base != nullptr && base->getUniquePath(basePath, PATH_CAPACITY) == DM_RESULT_SUCCESS) {
        basePath[PATH_CAPACITY - 1] = L'\0';
        baseKey = basePath;
    }
    if (!baseKey.empty() && Log::enabled(Log::LEVEL_DEBUG)) {
        for (const std::wstring& key : m_nodes.presentKeys(false))
            LOG_DEBUG("m_devices = %ls", key.c_str());
        LOG_DEBUG("parenthPath = %ls", baseKey.c_str());
    }
    IDevice* connecting = device.get();
    NodeTable::Effects effects;
    const NodeTable::Connection connection = m_nodes.connect(path, std::move(device), baseKey, base, effects);
    if (connection.baseGone)
        LOG_DEBUG("parenthPath2 = %ls", baseKey.c_str());
    if (connection.replaced)
        LOG_DEBUG("connectedPath = %ls", path.c_str());
    if (connection.held)
        LOG_DEBUG("pDev = %p", static_cast<void*>(connecting));
    carryOut(effects);
}

void DeviceManager::onSystemSuspend()
{
    const std::vector<IDeviceManagerCallback*> callbacks = copyCallbacks();
    // Detached without the table lock: a detach waits for a delivery in progress,
    // which may itself be waiting for the table lock.
    for (DeviceRef& device : m_nodes.present(false))
        device->detach();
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
