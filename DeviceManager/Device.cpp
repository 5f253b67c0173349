// Device: identity, family objects, attaching the report reader and routing every
// input report. Runs on the callers' threads and on the node's reader thread; it must
// never be destroyed on that reader thread (the destructor stops and may join it).
#include "DeviceManager/Device.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "DeviceManager/ConnectedDevice.h"
#include "DeviceManager/DeviceRef.h"
#include "DeviceManager/FeatureCodes.h"
#include "DeviceManager/IPacketSessionHolder.h"
#include "DeviceManager/QVDevicesData.h"
#include "DeviceManager/ReportDataEventArgs.h"
#include "DeviceManager/copyWideString.h"
#include "Utility/LibraryThread.h"
#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"
#include "hid/IDeviceNotification.h"
#include "packet/QVDeviceSettings.h"
#include "packet/QVEvents.h"
#include "packet/QVPacket.h"

namespace KRVDeviceManager {

namespace {

// The packet path returns this for a report it did not take.
constexpr int kReportNotConsumed = 1;
constexpr int kReportConsumed = 0;
constexpr int kReportRejected = 5;

constexpr uint16_t kPacketUsagePage = 0xFFA2;
constexpr uint16_t kPacketUsage = 0xBE;
constexpr uint8_t kHighestPort = 15;
constexpr int kUniquePathCapacity = 200;

// The unique path of a device; empty when it cannot be read (a failed read leaves the
// buffer as it was, which is no path of that device).
std::wstring uniquePathOf(IDevice* device)
{
    wchar_t path[kUniquePathCapacity] = {};
    if (device->getUniquePath(path, kUniquePathCapacity) != DM_RESULT_SUCCESS)
        return std::wstring();
    path[kUniquePathCapacity - 1] = L'\0';
    return path;
}

// The packet session of a HID-2.0 device; null for any other device.
QVDeviceSettings* packetSessionOf(IDevice* device)
{
    IHostCommand* command = nullptr;
    if (device == nullptr || device->getHostCommand(&command) != DM_RESULT_SUCCESS)
        return nullptr;
    auto* holder = dynamic_cast<IPacketSessionHolder*>(command);
    return holder != nullptr ? &holder->packetSession() : nullptr;
}

}  // namespace

DMResult announceToManager(IDevice* device, const wchar_t* path)
{
    if (device == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    IDevice* root = device;
    while (IDevice* parent = root->getParentDevice())
        root = parent;
    auto* rootDevice = dynamic_cast<Device*>(root);
    if (rootDevice == nullptr)
        return DM_RESULT_FAIL;
    ManagerPin pin(rootDevice->managerLink());
    if (!pin)
        return DM_RESULT_FAIL;
    return pin.internal()->notifyDeviceAdded(device, path);
}

void endSessionWaits(IDevice* device)
{
    if (QVDeviceSettings* session = packetSessionOf(device))
        session->markLinkGone();
}

bool sessionLinkGone(IDevice* device)
{
    const QVDeviceSettings* session = packetSessionOf(device);
    return session != nullptr && session->isLinkGone();
}

Device::Device(KRVHID::HIDAL_Device* dev, const KRVHID::HID_Info& info, const KRVHID::Product_Info& strings,
               const boost::shared_ptr<ManagerLink>& manager)
    : CountedDevice(1), m_dev(dev), m_strings(strings), m_info(info), m_attached(false), m_manager(manager),
      m_qvData(new (std::nothrow) QVDevicesData())
{
    assert(dev != nullptr);
    if (!m_qvData)
        LOG_ERROR("No packet store: packet reports go to the events object only");
}

Device::~Device()
{
    TRACE_METHOD();
    if (m_attached)
        detach();
    // The reader goes first: once it is gone no report can reach this object. The
    // family objects go before the node is closed, since their workers may still
    // write to it; the listener leaves the event source before the source goes.
    m_reader.reset();
    m_reportObservers.removeAll();
    m_listener.reset();
    m_events.reset();
    m_hostCommand.reset();
    m_attributes.reset();
    KRVHID::hidal_close(m_dev);
    m_dev = nullptr;
}

DMResult Device::setAttributes(KRVHID::DeviceAttributes* attributes)
{
    if (attributes == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    m_attributes.reset(attributes);
    return DM_RESULT_SUCCESS;
}

DMResult Device::setHostCommand(const boost::shared_ptr<IHostCommandDisposable>& hostCommand)
{
    if (!hostCommand)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    m_hostCommand = hostCommand;
    return DM_RESULT_SUCCESS;
}

DMResult Device::setEvents(const boost::shared_ptr<IDeviceEventsDisposable>& events)
{
    if (!events)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    m_events = events;
    return DM_RESULT_SUCCESS;
}

DMResult Device::setListener(const boost::shared_ptr<IDeviceListenerDisposable>& listener)
{
    if (!listener)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    m_listener = listener;
    return DM_RESULT_SUCCESS;
}

void Device::ReleaseConnectedDevices()
{
    TRACE_METHOD();
    if (m_qvData)
        m_qvData->close();
}

bool Device::holdsConnectedDevice(const IDevice* device) const
{
    return device != nullptr && m_qvData && m_qvData->holds(device);
}

// ---- identity --------------------------------------------------------------------------

IDevice* Device::getParentDevice()
{
    return nullptr;
}

uint16_t Device::getProductID()
{
    TRACE_METHOD();
    return m_info.productId;
}

uint16_t Device::getVendorID()
{
    return m_info.vendorId;
}

int Device::getReleaseNumber()
{
    return m_info.version;
}

DMResult Device::getDevicePath(wchar_t* buffer, int capacity)
{
    TRACE_METHOD();
    return copyWideString(KRVHID::hidal_get_device_path(m_dev), buffer, capacity);
}

DMResult Device::getUniquePath(wchar_t* buffer, int capacity)
{
    return copyWideString(KRVHID::hidal_get_device_path(m_dev), buffer, capacity);
}

DMResult Device::getDeviceTypeName(wchar_t* buffer, int capacity)
{
    return copyWideString(m_behaviorName, buffer, capacity);
}

DMResult Device::getProductName(wchar_t* buffer, int capacity)
{
    TRACE_METHOD();
    return copyWideString(m_strings.product, buffer, capacity);
}

DMResult Device::getManufacturerName(wchar_t* buffer, int capacity)
{
    return copyWideString(m_strings.manufacturer, buffer, capacity);
}

DMResult Device::getSerialNumberText(wchar_t* buffer, int capacity)
{
    return copyWideString(m_strings.serial, buffer, capacity);
}

// ---- attaching ---------------------------------------------------------------------------

bool Device::onOwnReaderThread() const
{
    return DMUtility::LibraryThread::isDispatching(static_cast<const IReportReaderCallback*>(this));
}

bool Device::isAttached()
{
    return m_attached;
}

bool Device::lockForAttach(std::unique_lock<std::mutex>& lock) const
{
    if (!onOwnReaderThread()) {
        lock.lock();
        return true;
    }
    // A report of this device is being delivered on this thread: an attach or detach on
    // another thread may hold the lock while it waits for this very delivery.
    return lock.try_lock();
}

int Device::attach()
{
    TRACE_METHOD();
    std::unique_lock<std::mutex> lock(m_attachMutex, std::defer_lock);
    if (!lockForAttach(lock)) {
        LOG_ERROR("Failed to attach");
        return 0;
    }
    if (m_attached) {
        LOG_WARN("Device already attached");
        return 0;
    }
    if (!m_reader) {
        LOG_MSG("Creating report reader");
        const uint16_t inputLength = m_attributes ? m_attributes->GetCaps()->inputReportByteLength : 0;
        m_reader.reset(KRVHID::hidal_create_report_reader(KRVHID::hidal_get_device_path(m_dev), inputLength));
        if (!m_reader) {
            LOG_ERROR("Failed to attach");
            return 0;
        }
        LOG_MSG("ReportReader created.");
    }
    if (m_reader->Start(this) != 0) {
        m_attached = false;
        LOG_ERROR("Failed to attach");
        return 0;
    }
    m_attached = true;
    LOG_MSG("Device attached");
    boost::shared_ptr<IHostCommandDisposable> hostCommand = m_hostCommand;
    const bool ownReaderThread = onOwnReaderThread();
    lock.unlock();

    // The HID-2.0 session set-up waits for replies that arrive through the reader just
    // started; it runs without the attach lock so that a detach is never stuck behind it.
    if (IHostCommandInit* init = dynamic_cast<IHostCommandInit*>(hostCommand.get())) {
        // On this device's own reader thread nobody would deliver those replies.
        if (ownReaderThread)
            LOG_WARN("Device set-up skipped: attached from its own report callback");
        else
            init->InitDevice();
    }
    return 1;
}

int Device::detach()
{
    TRACE_METHOD();
    std::unique_lock<std::mutex> lock(m_attachMutex, std::defer_lock);
    if (!lockForAttach(lock))
        return 0;   // another thread is attaching or detaching: nothing was done here
    if (m_reader && m_attached) {
        m_reader->Stop();
        m_attached = false;
    }
    return 1;
}

// ---- usages and family objects ----------------------------------------------------

bool Device::supportsUsage(uint16_t usage)
{
    if (!m_attributes)
        return false;
    return m_attributes->HasVendorUsage(usage);
}

DMResult Device::getDeviceAttributes(IDeviceAttributes** attributes)
{
    if (attributes == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    *attributes = m_attributes.get();
    return DM_RESULT_SUCCESS;
}

DMResult Device::getHostCommand(IHostCommand** hostCommand)
{
    TRACE_METHOD();
    if (hostCommand == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    *hostCommand = m_hostCommand.get();
    return DM_RESULT_SUCCESS;
}

DMResult Device::getDeviceEvents(IDeviceEvents** events)
{
    if (events == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    *events = m_events.get();
    return DM_RESULT_SUCCESS;
}

DMResult Device::getDeviceListener(IDeviceListener** listener)
{
    TRACE_METHOD();
    if (listener == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    *listener = m_listener.get();
    return DM_RESULT_SUCCESS;
}

DMResult Device::deviceReserved21(int32_t, void*)
{
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult Device::deviceReserved22(int32_t, void*, uint16_t)
{
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult Device::registerDeviceCallback(IDeviceCallback* callback)
{
    return m_reportObservers.add(callback);
}

DMResult Device::unregisterDeviceCallback(IDeviceCallback* callback)
{
    return m_reportObservers.remove(callback);
}

DMResult Device::getFeatureCodes(uint32_t* capacity, int32_t* codes)
{
    return writeFeatureCodes(m_hostCommand.get(), capacity, codes);
}

IDeviceManager* Device::getDeviceManager()
{
    TRACE_METHOD();
    // Null once the manager has gone; the answer is only as fresh as this call.
    ManagerPin pin(m_manager);
    return pin ? pin.manager() : nullptr;
}

// ---- reports ------------------------------------------------------------------------------

int Device::OnQuvarnReportData(const ReportDataEventArgs& report)
{
    TRACE_METHOD();
    const int length = std::min(std::max(report.length, 0), MAX_REPORT_LEN);
    uint8_t packetReportId = 0;
    bool hasQVReport = false;
    if (m_attributes) {
        ScopedDeviceUsage usage(m_attributes->CreateUsage(REPORT_TYPE_INPUT));
        hasQVReport = usage && usage->GetReportId(kPacketUsagePage, kPacketUsage, packetReportId) == DM_RESULT_SUCCESS;
    }
    LOG_DEBUG("hasQVreport = %d, QV Report ID %d", hasQVReport ? 1 : 0, length > 0 ? report.data[0] : 0);
    if (!hasQVReport || !m_qvData || length < 1 || report.data[0] != packetReportId)
        return kReportNotConsumed;

    std::vector<uint8_t> bytes;
    QVPacket packet;
    if (m_qvData->addFragment(report.data, static_cast<size_t>(length), bytes) != QVFragmentAssembler::Complete ||
        !decodeReassembledPacket(bytes, packet))
        return kReportNotConsumed;

    uint16_t eventId = 0;
    if (eventIdOf(packet, eventId) && isConnectionEvent(eventId))
        return OnConnectionEvent(packet, eventId);
    return ForwardToConnectedDevice(packet, report.data[0], bytes);
}

int Device::OnConnectionEvent(const QVPacket& packet, uint16_t eventId)
{
    LOG_DEBUG("QUVARN_EVENT_CONN/disconnECTED_DEVICE received");
    // The port and the address come from the device: a port outside 1 to 15 would be
    // cut to a nibble, and an address whose eighth nibble is taken can carry no request.
    uint8_t port = 0;
    const boost::shared_ptr<QVAddress> packetAddress = packet.getAddress();
    if (!packetAddress || !packet.readUint8(1, port))
        return kReportNotConsumed;
    if (port == 0 || port > kHighestPort) {
        LOG_WARN("Connected device on port %u refused", unsigned(port));
        return kReportNotConsumed;
    }
    std::vector<uint8_t> addressBytes;
    if (appendHop(packetAddress->getAddressBytes(), port, addressBytes) != 1)
        return kReportNotConsumed;
    if (isExcludedConnectedAddress(addressBytes))
        return kReportRejected;
    if (!isRoutableAddress(addressBytes)) {
        LOG_WARN("Connected device past the last hop refused");
        return kReportNotConsumed;
    }
    boost::shared_ptr<QVAddress> address = packetAddress->clone();
    if (!address)
        return kReportNotConsumed;
    address->setAddressBytes(addressBytes);

    if (eventId == QV_EVENT_CONNECTED_DEVICE) {
        LOG_MSG("QUVARN_EVENT_CONNECTED_DEVICE received");
        // A base whose last reference went is being destroyed (its destructor waits for
        // this reader): no device may take it up again.
        if (!tryAddRef())
            return kReportNotConsumed;
        const Ref<Device> self = Ref<Device>::adopt(this);
        ConnectedDevice* device =
            new (std::nothrow) ConnectedDevice(this, address, cloneWithoutLeadingHop(packetAddress));
        if (device == nullptr)
            return kReportNotConsumed;
        const std::wstring path = uniquePathOf(device);
        if (path.empty() || !m_qvData->setConnectedDevice(address, device)) {
            LOG_WARN("Connected device refused: no path, or the base serves %u already",
                     unsigned(QVDevicesData::MAX_CONNECTED_DEVICES));
            device->Release();   // the map's reference
            device->Release();   // the table's
            return kReportNotConsumed;
        }
        ManagerPin pin(m_manager);
        if (pin)
            pin.internal()->HandleQVDeviceNotification(DEVICE_ADDED, device, path.c_str());   // takes the table's reference
        else
            device->Release();
        return kReportNotConsumed;
    }

    // Out of the map first: a removal of the base on another thread then finds nothing
    // of this device left to release.
    ConnectedDevice* device = m_qvData->takeConnectedDevice(address);
    if (device == nullptr)
        return kReportNotConsumed;
    LOG_MSG("QUVARN_EVENT_DISCONNECTED_DEVICE received");
    const std::wstring path = uniquePathOf(device);
    if (!path.empty()) {
        ManagerPin pin(m_manager);
        if (pin)
            pin.internal()->HandleQVDeviceNotification(DEVICE_REMOVED, nullptr, path.c_str());
    }
    device->Release();
    return kReportNotConsumed;
}

int Device::ForwardToConnectedDevice(const QVPacket& packet, uint8_t reportId, const std::vector<uint8_t>& bytes)
{
    const boost::shared_ptr<QVAddress> source = cloneWithoutLeadingHop(packet.getAddress());
    if (!source)
        return kReportNotConsumed;
    ConnectedDevice* device = m_qvData->findConnectedDevice(source);
    if (device == nullptr)
        return kReportNotConsumed;
    int result = kReportNotConsumed;
    IDeviceEvents* events = nullptr;
    if (device->getDeviceEvents(&events) == DM_RESULT_SUCCESS && events != nullptr) {
        // One report of one fragment, in this base's packet report.
        std::vector<uint8_t> report{reportId, 1, 1};
        report.insert(report.end(), bytes.begin(), bytes.end());
        result = events->setInputReport(report.data(), static_cast<int32_t>(report.size()));
    }
    device->Release();
    return result;
}

void Device::OnReportDataReceived(const ReportDataEventArgs& report)
{
    TRACE_METHOD();
    // The record comes from the reader, but its length is checked like any device data.
    const int length = std::min(std::max(report.length, 0), MAX_REPORT_LEN);
    // The length only: reports read back carry the feature-lock codes.
    LOG_DEBUG("Report length %d Rcv(<-):", length);

    const int result = OnQuvarnReportData(report);
    if (result == kReportConsumed) {
        // taken by the packet path
    } else if (result == kReportRejected) {
        LOG_ERROR("Virtual/unsuported device connected");
    } else {
        LOG_MSG("OnQuvarnReportData RETURNS <> DM_RESULT_SUCCESS, result = %d", result);
        if (m_events)
            m_events->setInputReport(report.data, length);
    }
    m_reportObservers.fire(&IDeviceCallback::onDeviceReport, report);
}

void Device::OnNodeGone()
{
    // Udev's removal may come late or not at all: no wait is left to its time-out.
    std::vector<ConnectedDevice*> connected;
    if (m_qvData)
        connected = m_qvData->connectedDevices();
    for (ConnectedDevice* device : connected) {
        endSessionWaits(device);
        device->Release();   // on this thread, a last release goes to the reaper
    }
    endSessionWaits(this);
}

}  // namespace KRVDeviceManager
