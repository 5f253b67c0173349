// The process-wide device manager: opens the maker's hidraw nodes, chooses each
// device's family, keeps the devices in its node table (NodeTable.h, where each
// device's states are), and announces arrivals and removals on its own worker thread.
// Its threads and the lock order are in THREADS.md.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "DeviceManager/DMExport.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/DeviceRef.h"
#include "DeviceManager/ManagerLink.h"
#include "DeviceManager/NodeTable.h"
#include "DeviceManager/SetUpThreads.h"
#include "Utility/Executor.h"
#include "hid/IDeviceNotification.h"

namespace KRVDeviceManager {

class Device;

class DeviceManager : public IDeviceManager, public IDeviceManagerInternal {
public:
    // The manager, built on first use; null when it cannot be built.
    static DeviceManager* getInstance();

    DM_EXPORT static DeviceManager* s_instance;
    DM_EXPORT static std::mutex s_instanceMutex;

    static constexpr uint16_t VENDOR_ID = 0x0D7A;
    // Capacity, in characters, of the unique paths the manager reads from devices.
    static constexpr int PATH_CAPACITY = 1024;
    // Removed paths remembered at most (the oldest go first).
    static constexpr size_t MAX_REMOVED_PATHS = NodeTable::MAX_REMOVED_PATHS;

    // IDeviceManager. Release ends the manager for every holder.
    void Release() override;
    DMResult getDevice(uint16_t vendorId, uint16_t productId, IDevice** device) override;
    DMResult getDevice(uint16_t vendorId, IDevice** device) override;
    DMResult getDevice(const wchar_t* path, IDevice** device) override;
    DMResult getDevices(IDeviceGroup** group) override;
    DMResult getDevices(uint16_t vendorId, IDeviceGroup** group) override;
    DMResult getDevices(uint16_t vendorId, uint16_t productId, IDeviceGroup** group) override;
    DMResult setOption(int32_t option, int32_t value) override;
    DMResult getOption(int32_t option, void* value, int32_t* length) override;
    DMResult registerCallback(IDeviceManagerCallback* callback) override;
    DMResult unregisterCallback(IDeviceManagerCallback* callback) override;
    DMResult registerCallback(IGenericDeviceCallback* callback) override;
    DMResult unregisterCallback(IGenericDeviceCallback* callback) override;
    DMResult setSupportedOnly(bool supportedOnly) override;
    bool isSupportedOnly() override;

    // IDeviceManagerInternal
    DMResult removeDevice(const wchar_t* path) override;

    // The access sections interleave on purpose: the virtual table's order is part of
    // the interface (removeDevice, the destructor pair, then the notifications), and
    // the table follows declaration order, whatever the section.
protected:
    virtual ~DeviceManager();

public:
    DMResult notifyDeviceAdded(IDevice* device, const wchar_t* path) override;
    DMResult notifyDeviceRemoved(const wchar_t* path) override;
    DMResult HandleQVDeviceNotification(int event, IDevice* device, const wchar_t* path) override;

    // The device of a path with one reference for the caller, opened, classified,
    // attached and entered into the table when not yet known; null when none. A caller
    // finding the node being opened by another thread waits for that opening, then
    // decides again.
    IDevice* getDeviceImp(const wchar_t* path);
    // The device the table holds for a path, with one reference for the caller; null
    // when the table has none. Never opens anything.
    IDevice* findDevice(const wchar_t* path);
    // Every device of vendor (and product, unless 0) in enumeration order, then the
    // connected devices of the table.
    DMResult getDevicesImpl(IDeviceGroup** group, uint16_t vendorId, uint16_t productId);

    // How many removed paths the manager remembers (it refuses to open them until their
    // node arrives again).
    size_t removedPathCount();

    bool isSupportedDevice(const Device& device);
    static bool isExcludedProduct(IDevice* device);
    static bool isHiddenProduct(IDevice* device);
    // The key of a path in the device table: the udev system path of the node it names.
    static std::wstring canonicalSyspath(const wchar_t* path);
    // The same with whether udev knows a node at the path, from one udev lookup: the
    // plug path looks it up once and hands it on to the opening.
    struct NodeKey {
        std::wstring key;
        bool listed = false;
    };
    static NodeKey nodeKey(const wchar_t* path);
    // The same, empty when udev knows no node at the path.
    static std::wstring nodeSyspath(const wchar_t* path);

    // Gives a new device its family objects: 0, or -1 for a HID-1.0 node to be dropped.
    int setDeviceBehavior(Device* device);

    // The hot-plug monitors' handlers. They act only on a manager that exists, and only
    // on what its own monitors tell (a manager released meanwhile still hears its own
    // until its teardown stops them).
    static void HandleHidDeviceNotification(eDeviceNotificationEvent event, const wchar_t* path);
    static void HandleUsbRawDeviceNotification(eDeviceNotificationEvent event, const wchar_t* path);

    // Has the hidraw monitor catch the table up on its own thread, as after lost
    // uevents, with `listNodes` standing for udev's list (none: udev's own), and waits
    // until it has; false when the monitor is not running. For tests: a catch-up runs
    // on the monitor's thread alone, in order with the uevents it handles.
    bool catchUpOnMonitor(std::function<std::vector<std::wstring>()> listNodes = {});

    void onSystemSuspend();
    void onSystemResume();
    void fireGenericDeviceAdded(const wchar_t* path);
    void fireGenericDeviceRemoved(const wchar_t* path);
    void fireGenericSystemSuspending();
    void fireGenericSystemResuming();

    // The work of the hot-plug tasks, on the manager's worker.
    // Announces `device` under `path` to every callback registered now, if the table
    // still holds it there and its set-up is over.
    void announceAdded(const std::wstring& path, IDevice* device);
    // Tells every callback registered now that the device of `path` is gone.
    void announceRemoved(const std::wstring& path);
    // Enters a device found behind a base (with the reference the table is to own).
    void connectDevice(const std::wstring& path, DeviceRef device);

private:
    // A hidraw node arrived: its opening, set-up and announcement (unless hidden) run
    // on a thread of its own, so that the monitor thread never waits for a device.
    void onHidDeviceAdded(const wchar_t* path);
    // The arrival's own thread. `ticket` names the arrival; one that a removal or a
    // later arrival of the node has overtaken opens and announces nothing.
    void openArrival(const NodeKey& node, uint64_t ticket);
    // A hidraw node was removed: it is not opened again until it arrives again.
    void onHidDeviceRemoved(const wchar_t* path);
    // The device of `key` and every device behind it leave; the removal is announced
    // under `path`.
    void removeAndAnnounce(const std::wstring& key, const std::wstring& path, bool nodeGone);
    // Whether this manager's own monitor runs the calling thread, or no library thread.
    bool hearsFromCallingThread() const;
    // udev's hidraw nodes as a catch-up takes them, with every node the table holds
    // whose sysfs entry is still there, listed by udev or not.
    std::vector<std::wstring> listHidrawNodes();
    // Has the hidraw monitor tell this manager of lost uevents.
    void hearLostEvents();
    // The hidraw monitor's socket overflowed (on the monitor's thread): the uevents lost
    // are made up for from udev's current list of hidraw nodes.
    static void HandleHidEventsLost();
    // Catches the table up with the hidraw nodes `listNodes` answers (udev's list, taken
    // after the table's), on the monitor's thread: a node the table takes for there
    // (present, taken out, or on its way in) missing from it is removed, a listed node
    // the table does not know arrives, each as its uevent would have had it.
    void reconcileNodes(const std::function<std::vector<std::wstring>()>& listNodes);

    DeviceManager();
    DeviceManager(const DeviceManager&) = delete;
    DeviceManager& operator=(const DeviceManager&) = delete;

    // False when the worker could not be started: such a manager is not handed out.
    bool started() const { return m_started; }

    IDevice* findOrOpen(const wchar_t* path, NodeTable::Meet meet);
    IDevice* findOrOpen(const NodeKey& node, NodeTable::Meet meet);
    // Opens, classifies and attaches the node of `key`, then enters it unless its node
    // went meanwhile. Runs without the table lock; the table knows it as `opening`.
    IDevice* openDevice(const std::wstring& key, uint64_t opening);
    // Ends the opening; enters `device` when it is to be kept. Answers whether it was
    // entered (false: the caller drops it).
    bool finishOpen(const std::wstring& key, uint64_t opening, Device* device);
    // Does what a table transition left to do, outside the table's lock.
    void carryOut(NodeTable::Effects& effects);
    // A device that left the table for good: a node first lets go of the devices behind
    // it, which hold it in turn.
    static void drop(NodeTable::Dropped& dropped);
    // Ends every wait on the device's packet session at once, for good: its node, or
    // its base's, is gone.
    static void endWaits(IDevice* device);
    // Starts the set-up of a device entered behind a base, on a thread of its own.
    void startSetUp(DeviceRef device, const std::wstring& path);
    // On the set-up's thread once it is over: the announcement held back meanwhile.
    void setUpEnded(IDevice* device, const std::wstring& path);
    // Queues the announcement of `device` under `path`; false when it cannot be queued.
    bool queueAnnouncement(const std::wstring& path, DeviceRef device);

    // The first device of the group with this vendor (and product, unless 0).
    DMResult getFirstDevice(uint16_t vendorId, uint16_t productId, IDevice** device);
    static bool matchesProduct(IDevice* device, uint16_t productId);
    bool hasHid2Sibling(Device* device);
    // Empties the table and releases its devices, each base after the devices reached
    // through it.
    void releaseEveryDevice();
    // The registered callbacks as of now; never waits for an announcement in progress.
    std::vector<IDeviceManagerCallback*> copyCallbacks();
    // Under the callback lock: the copy copyCallbacks hands out follows the list.
    void publishCallbacks();
    bool isRegistered(IDeviceManagerCallback* callback);
    // A queued removal tells its queueing once for each callback registered then.
    friend class NotifyDevRemovedTask;
    std::vector<IGenericDeviceCallback*> copyGenericCallbacks();
    // The manager of the moment, kept alive while `pin` holds it; null when there is none.
    static DeviceManager* existingManager(std::optional<ManagerPin>& pin);

    std::atomic<bool> m_supportedOnly;
    Executor m_executor;
    std::recursive_mutex m_callbackMutex;
    std::vector<IDeviceManagerCallback*> m_callbacks;
    // A copy of m_callbacks under a lock of its own, taken inside the callback lock.
    std::mutex m_callbackCopyMutex;
    std::vector<IDeviceManagerCallback*> m_callbackCopy;
    std::mutex m_genericCallbackMutex;
    std::vector<IGenericDeviceCallback*> m_genericCallbacks;
    IDeviceNotification* m_hidMonitor;
    IDeviceNotification* m_usbMonitor;
    // Which monitors' threads this manager hears from; set before it is handed out.
    const void* m_hidMonitorThread = nullptr;
    const void* m_usbMonitorThread = nullptr;
    // What catchUpOnMonitor has the monitor's catch-up take for udev's list; one such
    // catch-up at a time.
    std::mutex m_catchUpSeamMutex;
    std::mutex m_catchUpListMutex;
    std::function<std::vector<std::wstring>()> m_catchUpList;
    // Every device's life, from its arrival or opening to its removal.
    NodeTable m_nodes;
    // The arrivals of nodes and the set-ups of connected devices, off the monitor
    // thread and the worker, so that removals and announcements never wait for them.
    SetUpThreads m_setUps{&DeviceManager::endWaits};
    // How devices (and the monitor handlers) reach this manager; severed before it goes.
    boost::shared_ptr<ManagerLink> m_link;
    bool m_started;
};

}  // namespace KRVDeviceManager

// The manager's internal face; DM_RESULT_FAIL when there is no out-parameter or no manager.
DMResult getDeviceManagerInternalInstance(IDeviceManagerInternal** manager);
