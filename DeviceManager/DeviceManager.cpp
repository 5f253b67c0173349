// DeviceManager: the singleton, opening and classifying devices, enumeration, the
// device table and the callback lists. Devices are released only after the table
// lock is given back: a device's destructor stops its reader, which may be waiting
// for this very lock on its own thread.
#include "DeviceManager/DeviceManager.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>

#include "DeviceManager/ConnectedDevice.h"
#include "DeviceManager/Device.h"
#include "DeviceManager/DeviceGroup.h"
#include "DeviceManager/DeviceReaper.h"
#include "DeviceManager/NotificationTasks.h"
#include "Utility/LibraryThread.h"
#include "Utility/Log.h"
#include "Utility/DMUtility.h"
#include "hid/DeviceAttributes.h"
#include "hid/UdevHolders.h"
#include "hid/hidal.h"

DMResult getDeviceManagerInstance(IDeviceManager** manager)
{
    if (manager == nullptr)
        return DM_RESULT_FAIL;
    KRVDeviceManager::DeviceManager* instance = KRVDeviceManager::DeviceManager::getInstance();
    *manager = instance;
    return instance ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

DMResult getDeviceManagerInternalInstance(IDeviceManagerInternal** manager)
{
    if (manager == nullptr)
        return DM_RESULT_FAIL;
    KRVDeviceManager::DeviceManager* instance = KRVDeviceManager::DeviceManager::getInstance();
    *manager = instance;
    return instance ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

namespace KRVDeviceManager {

DeviceManager* DeviceManager::s_instance = nullptr;
std::mutex DeviceManager::s_instanceMutex;

namespace {

// Products of the maker that are never served.
constexpr uint16_t kExcludedProducts[] = {0xEC40, 0x0D50, 0x5E34, 0xB640, 0xC375};
// Products opened and kept, but not announced when they arrive.
constexpr uint16_t kHiddenProducts[] = {0xEC3F};

constexpr int kSerialCapacity = 512;

template <std::size_t N>
bool listed(const uint16_t (&products)[N], uint16_t productId)
{
    return std::find(std::begin(products), std::end(products), productId) != std::end(products);
}

struct HidalDeviceCloser {
    void operator()(KRVHID::HIDAL_Device* device) const { KRVHID::hidal_close(device); }
};
using HidalDeviceHolder = std::unique_ptr<KRVHID::HIDAL_Device, HidalDeviceCloser>;

}  // namespace

// The class path of a node, the same path with a trailing "/" and the canonical path
// all name one node, so one table entry.
std::wstring DeviceManager::nodeSyspath(const wchar_t* path)
{
    KRVHID::UdevPtr context(udev_new());
    if (!context)
        return std::wstring();
    KRVHID::UdevDevicePtr device(udev_device_new_from_syspath(context.get(), toMultiByte(path).c_str()));
    const char* syspath = device ? udev_device_get_syspath(device.get()) : nullptr;
    return syspath ? fromMultiByte(syspath) : std::wstring();
}

std::wstring DeviceManager::canonicalSyspath(const wchar_t* path)
{
    return nodeKey(path).key;
}

DeviceManager::NodeKey DeviceManager::nodeKey(const wchar_t* path)
{
    NodeKey node{nodeSyspath(path), true};
    if (!node.key.empty())
        return node;
    // A node udev no longer knows (unplugged) is found by its text.
    node.listed = false;
    node.key = path;
    while (node.key.size() > 1 && node.key.back() == L'/')
        node.key.pop_back();
    return node;
}

// ---- the singleton ------------------------------------------------------------------------

DeviceManager* DeviceManager::getInstance()
{
    std::unique_lock<std::mutex> lock(s_instanceMutex);
    if (s_instance != nullptr)
        return s_instance;
    DeviceManager* manager = new (std::nothrow) DeviceManager();
    if (manager != nullptr && !manager->started()) {
        LOG_ERROR("Unable to start the device manager's worker");
        // Its monitors may already be calling the handlers, which wait for this lock.
        lock.unlock();
        delete manager;
        return nullptr;
    }
    s_instance = manager;
    return s_instance;
}

DeviceManager* DeviceManager::existingManager(std::optional<ManagerPin>& pin)
{
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    if (s_instance == nullptr)
        return nullptr;
    pin.emplace(s_instance->m_link);
    return *pin ? s_instance : nullptr;
}

DeviceManager::DeviceManager()
    : m_supportedOnly(true), m_executor(1), m_hidMonitor(nullptr), m_usbMonitor(nullptr),
      m_nodes([](IDevice* base, IDevice* child) {
          // Table bases are nodes of their own, and a base's packet store holds the
          // devices it still serves. Only a device the store took can have left it.
          return dynamic_cast<ConnectedDevice*>(child) == nullptr ||
                 static_cast<Device*>(base)->holdsConnectedDevice(child);
      }),
      m_link(new ManagerLink(this)), m_started(false)
{
    const LogContext context{"*", {__FILE__, "DeviceManager", __LINE__}};
    const FunctionTracer tracer(this, context, Log::LogLevel.load(std::memory_order_relaxed));

    if (KRVHID::hidal_init() != 0)
        LOG_ERROR("hidal_init() failed");

    m_hidMonitor = KRVHID::hidal_create_hidraw_notification();
    m_hidMonitorThread = m_hidMonitor;
    hearLostEvents();
    if (m_hidMonitor != nullptr && m_hidMonitor->Start() == 0)
        m_hidMonitor->Register(&DeviceManager::HandleHidDeviceNotification);
    m_usbMonitor = KRVHID::hidal_create_usb_notification();
    m_usbMonitorThread = m_usbMonitor;
    if (m_usbMonitor != nullptr && m_usbMonitor->Start() == 0)
        m_usbMonitor->Register(&DeviceManager::HandleUsbRawDeviceNotification);

    m_started = m_executor.start() == DM_RESULT_SUCCESS;
}

DeviceManager::~DeviceManager()
{
    const LogContext context{"*", {__FILE__, "~DeviceManager", __LINE__}};
    const FunctionTracer tracer(this, context, Log::LogLevel.load(std::memory_order_relaxed));

    // The set-ups of openings in progress, and of those still to come, stop waiting.
    for (DeviceRef& opening : m_nodes.stop())
        endWaits(opening.get());

    // The work queue stops first: a task running now may still re-enumerate through the
    // monitors or call the application, and must end before anything it uses goes. The
    // connected devices' set-ups then end without waiting out their time-outs.
    m_executor.stop();
    m_setUps.stop();

    if (m_hidMonitor != nullptr) {
        m_hidMonitor->Unregister(&DeviceManager::HandleHidDeviceNotification);
        delete m_hidMonitor;
        m_hidMonitor = nullptr;
    }
    if (m_usbMonitor != nullptr) {
        m_usbMonitor->Unregister(&DeviceManager::HandleUsbRawDeviceNotification);
        delete m_usbMonitor;
        m_usbMonitor = nullptr;
    }
    KRVHID::hidal_delete_device_notification();

    // Devices still held by the application find no manager from here on; calls
    // already inside this manager finish first.
    m_link->sever();

    // Tasks a handler queued while the monitors were stopping are dropped and release
    // what they carry.
    m_executor.stop();
    releaseEveryDevice();
}

void DeviceManager::Release()
{
    TRACE_METHOD();
    {
        std::lock_guard<std::mutex> lock(s_instanceMutex);
        if (s_instance == this)
            s_instance = nullptr;
    }
    // From a callback on any library thread the teardown could join that thread, or wait
    // for the handler or delivery it is in: it runs on the reaper thread instead, once
    // the callback has returned.
    if (DMUtility::LibraryThread::mustDefer()) {
        DeviceManager* manager = this;
        if (DeviceReaper::defer([manager] { delete manager; }))
            return;
        LOG_ERROR("Device manager kept alive: no thread to end it on");
        return;
    }
    delete this;
}

// ---- opening one device --------------------------------------------------------------------

bool DeviceManager::isExcludedProduct(IDevice* device)
{
    return device != nullptr && listed(kExcludedProducts, device->getProductID());
}

bool DeviceManager::isHiddenProduct(IDevice* device)
{
    return device != nullptr && device->getVendorID() == VENDOR_ID &&
           listed(kHiddenProducts, device->getProductID());
}

bool DeviceManager::isSupportedDevice(const Device& device)
{
    TRACE_METHOD();
    if (!m_supportedOnly)
        return true;
    // The interface's getProductID only reads the identity the device was built with.
    if (isExcludedProduct(const_cast<Device*>(&device)))
        return false;
    const IDeviceAttributes* attributes = device.getAttributes();
    if (attributes == nullptr)
        return false;
    return isHid1Device(attributes) || isHid2Device(attributes);
}

IDevice* DeviceManager::findDevice(const wchar_t* path)
{
    if (path == nullptr)
        return nullptr;
    return m_nodes.find(canonicalSyspath(path)).release();
}

IDevice* DeviceManager::getDeviceImp(const wchar_t* path)
{
    TRACE_METHOD();
    return findOrOpen(path, NodeTable::Meet::Wait);
}

IDevice* DeviceManager::findOrOpen(const wchar_t* path, NodeTable::Meet meet)
{
    // Keyed by the node's system path, so that every alias of a node finds one device.
    return path != nullptr ? findOrOpen(nodeKey(path), meet) : nullptr;
}

IDevice* DeviceManager::findOrOpen(const NodeKey& node, NodeTable::Meet meet)
{
    NodeTable::Lookup lookup = m_nodes.findOrBeginOpen(node.key, node.listed, meet);
    if (lookup.found)
        return lookup.found.release();
    return lookup.opening != 0 ? openDevice(node.key, lookup.opening) : nullptr;
}

// The node's I/O (opening, the family's probes of sibling nodes, the reader's start and
// the HID-2.0 session set-up with its waits) runs without the table lock: a base's
// reader thread needs that lock to deliver a disconnect, and every other caller would
// wait out the set-up's time-outs behind it.
IDevice* DeviceManager::openDevice(const std::wstring& key, uint64_t opening)
{
    HidalDeviceHolder dev(KRVHID::hidal_open(key.c_str()));
    KRVHID::HID_Info info{};
    KRVHID::Product_Info strings;
    if (!dev || KRVHID::hidal_get_attributes(dev.get(), &info) != 0 ||
        KRVHID::hidal_get_product_info(dev.get(), &strings) != 0) {
        finishOpen(key, opening, nullptr);
        return nullptr;
    }
    std::unique_ptr<KRVHID::DeviceAttributes> attributes(new (std::nothrow) KRVHID::DeviceAttributes(dev.get()));
    Device* device = attributes ? new (std::nothrow) Device(dev.get(), info, strings, m_link) : nullptr;
    if (device == nullptr) {
        finishOpen(key, opening, nullptr);
        return nullptr;
    }
    dev.release();   // the device closes it from now on
    device->setAttributes(attributes.release());
    Ref<Device> built = Ref<Device>::adopt(device);

    if (info.vendorId != VENDOR_ID) {
        // Another maker's device: built for the caller alone, never attached or kept.
        setDeviceBehavior(device);
        finishOpen(key, opening, nullptr);
        return built.release();
    }

    bool entered = false;
    if (isSupportedDevice(*device)) {
        wchar_t uniquePath[PATH_CAPACITY] = {};
        if (setDeviceBehavior(device) == 0 &&
            device->getUniquePath(uniquePath, PATH_CAPACITY) == DM_RESULT_SUCCESS) {
            // From here a removal of the node ends the set-up's waits at once.
            bool stopping = false;
            const bool attachable = m_nodes.beginAttach(key, opening, device, stopping);
            // While the manager goes, a set-up would only hold up its teardown.
            if (attachable && stopping)
                endWaits(device);
            // A reader that cannot start (the node went) leaves nothing to keep.
            entered = attachable && device->attach() == 1 && finishOpen(key, opening, device);
        }
    } else {
        const HidCaps* caps = device->getAttributes()->GetCaps();
        LOG_WARN(" Found Korvane device HID usage page which is NOT supported, PID: %#x UsagePage: %#x ",
                 static_cast<unsigned>(info.productId), caps ? static_cast<unsigned>(caps->usagePage) : 0u);
    }
    if (entered)
        return built.release();
    finishOpen(key, opening, nullptr);
    // Dropped without the table lock: its destructor stops the reader it may have
    // started, and the devices its reader found behind it meanwhile let go of it.
    NodeTable::Dropped dropped{std::move(built), NodeTable::Kind::Node};
    drop(dropped);
    return nullptr;
}

bool DeviceManager::finishOpen(const std::wstring& key, uint64_t opening, Device* device)
{
    // A set-up that ended because the node's reader saw it go is over for a node that is
    // gone, though udev may not have told its removal yet.
    const bool nodeWent = device != nullptr && sessionLinkGone(device);
    NodeTable::Effects effects;
    const bool entered = m_nodes.finishOpen(key, opening, device, nodeWent, effects);
    carryOut(effects);
    return entered;
}

void DeviceManager::carryOut(NodeTable::Effects& effects)
{
    // Whatever waits on these devices' sessions now waits for a node that is gone: a
    // set-up or transaction in progress ends at once, and so does every later one.
    for (DeviceRef& device : effects.endWaits)
        endWaits(device.get());
    for (NodeTable::Named& entered : effects.setUps)
        startSetUp(std::move(entered.device), entered.path);
    // Released without the table lock: a device's destructor waits for its reader.
    effects.released.clear();
    for (NodeTable::Dropped& dropped : effects.dropped)
        drop(dropped);
    for (NodeTable::Named& added : effects.added) {
        if (!isHiddenProduct(added.device.get()))
            queueAnnouncement(added.path, std::move(added.device));
    }
    for (const std::wstring& path : effects.removed) {
        NotifyDevRemovedTask* task = new (std::nothrow) NotifyDevRemovedTask(this, path);
        if (task != nullptr)
            m_executor.enqueue(task);
        else
            LOG_ERROR("Unable to queue the removal of %ls", path.c_str());
    }
}

void DeviceManager::drop(NodeTable::Dropped& dropped)
{
    if (dropped.kind == NodeTable::Kind::Node && dropped.device)
        static_cast<Device*>(dropped.device.get())->ReleaseConnectedDevices();
    dropped.device.reset();
}

void DeviceManager::startSetUp(DeviceRef device, const std::wstring& path)
{
    IDevice* setUp = device.get();
    if (!m_setUps.start(setUp, [this, path](IDevice* over) { setUpEnded(over, path); })) {
        LOG_ERROR("Connected device %ls left without its set-up", path.c_str());
        setUpEnded(setUp, path);
    }
}

void DeviceManager::setUpEnded(IDevice* device, const std::wstring& path)
{
    if (auto* connected = dynamic_cast<ConnectedDevice*>(device))
        connected->endSetUp();
    if (m_nodes.endSetUp(path, device))
        notifyDeviceAdded(device, path.c_str());
}

// ---- enumeration ----------------------------------------------------------------------------

DMResult DeviceManager::getDevicesImpl(IDeviceGroup** group, uint16_t vendorId, uint16_t productId)
{
    TRACE_METHOD();
    if (group == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    *group = nullptr;

    const std::vector<std::wstring> paths = KRVHID::hidal_get_hidraw_paths();
    LOG_MSG("%d Device with pid:%d and vid:%d", static_cast<int>(paths.size()), productId, vendorId);

    std::vector<IDevice*> devices;
    for (const std::wstring& path : paths) {
        const KRVHID::VendorProductId id = KRVHID::hidal_get_vid_pid(path);
        if (id.vendorId != vendorId)
            continue;
        if (productId != 0 && id.productId != productId)
            continue;
        if (m_hidMonitor != nullptr && !m_hidMonitor->acceptPath(path.c_str()))
            continue;
        IDevice* device = findOrOpen(path.c_str(), NodeTable::Meet::Skip);
        if (device == nullptr)
            continue;
        devices.push_back(device);
    }

    if (Log::enabled(Log::LEVEL_DEBUG)) {
        for (const std::wstring& key : m_nodes.presentKeys(false))
            LOG_DEBUG("path = %ls", key.c_str());
    }
    // The devices behind packet links are taken from the table under its lock, and read
    // after it is given back.
    std::vector<DeviceRef> connectedDevices = m_nodes.present(true);
    // Listed once per serial text; each listed device's text is read once.
    auto serialOf = [](IDevice* device) {
        wchar_t serial[kSerialCapacity] = {};
        if (device->getSerialNumberText(serial, kSerialCapacity - 1) != DM_RESULT_SUCCESS)
            return std::wstring();
        serial[kSerialCapacity - 1] = L'\0';
        return std::wstring(serial);
    };
    std::vector<std::wstring> listedSerials;
    for (IDevice* device : devices)
        listedSerials.push_back(serialOf(device));
    for (DeviceRef& device : connectedDevices) {
        // A device found behind a base answers from what its set-up read: asking it
        // would wait for its session, which its set-up holds. One whose set-up has not
        // finished is left out.
        std::wstring serial;
        if (auto* connected = dynamic_cast<ConnectedDevice*>(device.get())) {
            const ConnectedDevice::Identity identity = connected->identity();
            if (identity.setUpOver && identity.productId != 0)
                serial = identity.serial;
        } else if (device->getProductID() != 0) {
            serial = serialOf(device.get());
        }
        if (serial.empty() || std::find(listedSerials.begin(), listedSerials.end(), serial) != listedSerials.end())
            continue;
        devices.push_back(device.release());   // the group's reference
        listedSerials.push_back(serial);
    }

    if (devices.empty())
        return DM_RESULT_NOT_FOUND;
    DeviceGroup* result = new (std::nothrow) DeviceGroup(devices);
    if (result == nullptr) {
        for (IDevice* device : devices)
            device->Release();
        return DM_RESULT_FAIL;
    }
    *group = result;
    return DM_RESULT_SUCCESS;
}

DMResult DeviceManager::getDevices(IDeviceGroup** group)
{
    TRACE_METHOD();
    return getDevicesImpl(group, VENDOR_ID, 0);
}

DMResult DeviceManager::getDevices(uint16_t vendorId, IDeviceGroup** group)
{
    TRACE_METHOD();
    return getDevicesImpl(group, vendorId, 0);
}

DMResult DeviceManager::getDevices(uint16_t vendorId, uint16_t productId, IDeviceGroup** group)
{
    TRACE_METHOD();
    return getDevicesImpl(group, vendorId, productId);
}

// A device behind a base matches by the product ID its set-up read, and not at all
// when none could be read.
bool DeviceManager::matchesProduct(IDevice* device, uint16_t productId)
{
    if (auto* connected = dynamic_cast<ConnectedDevice*>(device)) {
        const uint16_t identity = connected->identity().productId;
        return identity != 0 && (productId == 0 || identity == productId);
    }
    return productId == 0 || device->getProductID() == productId;
}

DMResult DeviceManager::getFirstDevice(uint16_t vendorId, uint16_t productId, IDevice** device)
{
    if (device == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    *device = nullptr;
    IDeviceGroup* group = nullptr;
    if (getDevicesImpl(&group, vendorId, productId) != DM_RESULT_SUCCESS || group == nullptr)
        return DM_RESULT_NOT_FOUND;
    // The group also lists the devices behind packet links, whatever their vendor and
    // product: only a device of the vendor and product asked for is handed out.
    IDevice* found = nullptr;
    while (group->getRemainingCount() > 0) {
        IDevice* candidate = group->getNextDevice();
        if (candidate == nullptr)
            continue;
        if (found == nullptr && candidate->getVendorID() == vendorId && matchesProduct(candidate, productId))
            found = candidate;
        else
            candidate->Release();
    }
    group->Release();
    *device = found;
    return found ? DM_RESULT_SUCCESS : DM_RESULT_NOT_FOUND;
}

DMResult DeviceManager::getDevice(uint16_t vendorId, uint16_t productId, IDevice** device)
{
    TRACE_METHOD();
    return getFirstDevice(vendorId, productId, device);
}

DMResult DeviceManager::getDevice(uint16_t vendorId, IDevice** device)
{
    TRACE_METHOD();
    return getFirstDevice(vendorId, 0, device);
}

DMResult DeviceManager::getDevice(const wchar_t* path, IDevice** device)
{
    TRACE_METHOD();
    if (path == nullptr || device == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    *device = getDeviceImp(path);
    return *device ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

// ---- options and callbacks ---------------------------------------------------------------------

DMResult DeviceManager::setOption(int32_t, int32_t)
{
    TRACE_METHOD();
    LOG_WARN("NOT IMPLEMENTED");
    return DM_RESULT_FAIL;
}

DMResult DeviceManager::getOption(int32_t, void*, int32_t*)
{
    TRACE_METHOD();
    LOG_WARN("NOT IMPLEMENTED");
    return DM_RESULT_FAIL;
}

DMResult DeviceManager::setSupportedOnly(bool supportedOnly)
{
    m_supportedOnly = supportedOnly;
    return DM_RESULT_SUCCESS;
}

bool DeviceManager::isSupportedOnly()
{
    return m_supportedOnly;
}

namespace {

template <typename T, typename Mutex>
DMResult addCallback(Mutex& mutex, std::vector<T*>& list, T* callback)
{
    if (callback == nullptr)
        return DM_RESULT_FAIL;
    std::lock_guard<Mutex> lock(mutex);
    if (std::find(list.begin(), list.end(), callback) != list.end())
        return DM_RESULT_FAIL;
    list.push_back(callback);
    return DM_RESULT_SUCCESS;
}

template <typename T, typename Mutex>
DMResult removeCallback(Mutex& mutex, std::vector<T*>& list, T* callback)
{
    if (callback == nullptr)
        return DM_RESULT_FAIL;
    std::lock_guard<Mutex> lock(mutex);
    auto it = std::find(list.begin(), list.end(), callback);
    if (it == list.end())
        return DM_RESULT_FAIL;
    list.erase(it);
    return DM_RESULT_SUCCESS;
}

}  // namespace

DMResult DeviceManager::registerCallback(IDeviceManagerCallback* callback)
{
    TRACE_METHOD();
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    const DMResult result = addCallback(m_callbackMutex, m_callbacks, callback);
    publishCallbacks();
    return result;
}

DMResult DeviceManager::unregisterCallback(IDeviceManagerCallback* callback)
{
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    const DMResult result = removeCallback(m_callbackMutex, m_callbacks, callback);
    publishCallbacks();
    return result;
}

void DeviceManager::publishCallbacks()
{
    std::lock_guard<std::mutex> lock(m_callbackCopyMutex);
    m_callbackCopy = m_callbacks;
}

bool DeviceManager::isRegistered(IDeviceManagerCallback* callback)
{
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    return std::find(m_callbacks.begin(), m_callbacks.end(), callback) != m_callbacks.end();
}

DMResult DeviceManager::registerCallback(IGenericDeviceCallback* callback)
{
    TRACE_METHOD();
    return addCallback(m_genericCallbackMutex, m_genericCallbacks, callback);
}

DMResult DeviceManager::unregisterCallback(IGenericDeviceCallback* callback)
{
    return removeCallback(m_genericCallbackMutex, m_genericCallbacks, callback);
}

// Not under the callback lock, which an announcement holds while the application's
// onDeviceAdded runs: a removal is never held up by an application's callback.
std::vector<IDeviceManagerCallback*> DeviceManager::copyCallbacks()
{
    std::lock_guard<std::mutex> lock(m_callbackCopyMutex);
    return m_callbackCopy;
}

std::vector<IGenericDeviceCallback*> DeviceManager::copyGenericCallbacks()
{
    std::lock_guard<std::mutex> lock(m_genericCallbackMutex);
    return m_genericCallbacks;
}

// ---- the table ----------------------------------------------------------------------------------

void DeviceManager::endWaits(IDevice* device)
{
    endSessionWaits(device);
}

void DeviceManager::releaseEveryDevice()
{
    NodeTable::Effects effects;
    m_nodes.dropAll(effects);
    carryOut(effects);
}

size_t DeviceManager::removedPathCount()
{
    return m_nodes.removedCount();
}

DMResult DeviceManager::removeDevice(const wchar_t* path)
{
    if (path == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    bool busy = false;
    NodeTable::Effects effects;
    const bool taken = m_nodes.tryTake(canonicalSyspath(path), busy, effects);
    carryOut(effects);
    if (busy)
        return DM_RESULT_FAIL;
    return taken ? DM_RESULT_SUCCESS : DM_RESULT_NOT_FOUND;
}

}  // namespace KRVDeviceManager
