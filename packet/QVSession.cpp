// The packet session object itself: the session's lock, construction and destruction,
// metadata membership, connected-device handles, the attach guard and the small helpers
// the set-up and the transactions share. Nothing here waits for a device.
#include "packet/QVDeviceSettings.h"

#include <algorithm>
#include <new>

#include "hid/IDeviceAttributes.h"
#include "hid/IDeviceUsage.h"
#include "packet/QVCodecTables.h"
#include "Utility/Log.h"
#include "hid/VendorPages.h"

const uint8_t QVDeviceSettings::MIN_PROTOCOL_VERSION = 1;
const uint8_t QVDeviceSettings::MAX_PROTOCOL_VERSION = 2;

namespace {

constexpr uint16_t kPacketUsagePage = vendor_pages::kHid2;
constexpr uint16_t kPacketUsage = 0xBE;

std::mutex& defaultTimeoutsLock()
{
    static std::mutex lock;
    return lock;
}

QVSessionTimeouts& defaultTimeoutsStorage()
{
    static QVSessionTimeouts timeouts;
    return timeouts;
}

// One write lock per device whose reports carry packets, shared by the root session
// and every connected session behind it; an entry lives as long as a session holds it.
std::shared_ptr<std::mutex> nodeWriteLockFor(IDevice* device)
{
    static std::mutex registryLock;
    static std::map<IDevice*, std::weak_ptr<std::mutex>> registry;
    std::lock_guard<std::mutex> guard(registryLock);
    for (auto it = registry.begin(); it != registry.end();) {
        if (it->second.expired())
            it = registry.erase(it);
        else
            ++it;
    }
    std::shared_ptr<std::mutex> lock = registry[device].lock();
    if (!lock) {
        lock = std::make_shared<std::mutex>();
        registry[device] = lock;
    }
    return lock;
}

}  // namespace

// ---- the session's lock ---------------------------------------------------------------

void QVSessionLock::lock()
{
    std::unique_lock<std::mutex> guard(m_mutex);
    if (m_owner == std::this_thread::get_id()) {
        ++m_depth;
        return;
    }
    const uint64_t ticket = enqueue();
    m_changed.wait(guard, [&] { return isTurnOf(ticket); });
    take(Holder::SetUp, Clock::now());
}

bool QVSessionLock::lockForTransaction(Clock::duration budget, Clock::duration& setUpShare)
{
    std::unique_lock<std::mutex> guard(m_mutex);
    setUpShare = Clock::duration::zero();
    if (m_owner == std::this_thread::get_id()) {
        ++m_depth;
        return true;
    }
    const uint64_t ticket = enqueue();
    const Clock::duration setUpBefore = setUpTime(Clock::now());
    for (;;) {
        const Clock::time_point now = Clock::now();
        setUpShare = setUpTime(now) - setUpBefore;
        if (isTurnOf(ticket)) {
            take(Holder::Transaction, now);
            return true;
        }
        if (setUpShare >= budget) {
            leave(ticket);
            return false;
        }
        // Behind a transaction nothing is used up: the wait ends when the session
        // changes hands, and is bounded again should a set-up take it next.
        if (m_holder == Holder::SetUp)
            m_changed.wait_until(guard, now + (budget - setUpShare));
        else
            m_changed.wait(guard);
    }
}

void QVSessionLock::unlock()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_depth == 0 || --m_depth != 0)
        return;
    if (m_holder == Holder::SetUp)
        m_setUpHeld += Clock::now() - m_setUpSince;
    m_holder = Holder::None;
    m_owner = std::thread::id();
    m_changed.notify_all();
}

size_t QVSessionLock::waiting() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_queue.size();
}

uint64_t QVSessionLock::enqueue()
{
    const uint64_t ticket = m_nextTicket++;
    m_queue.push_back(ticket);
    return ticket;
}

void QVSessionLock::leave(uint64_t ticket)
{
    m_queue.erase(std::find(m_queue.begin(), m_queue.end(), ticket));
    // The caller behind may be first now.
    m_changed.notify_all();
}

void QVSessionLock::take(Holder holder, Clock::time_point now)
{
    m_queue.pop_front();
    m_owner = std::this_thread::get_id();
    m_depth = 1;
    m_holder = holder;
    if (holder == Holder::SetUp)
        m_setUpSince = now;
    // Whoever waits behind without bound must learn that a set-up now holds the session,
    // since that wait is bounded by its budget.
    if (!m_queue.empty())
        m_changed.notify_all();
}

QVSessionLock::Clock::duration QVSessionLock::setUpTime(Clock::time_point now) const
{
    return m_holder == Holder::SetUp ? m_setUpHeld + (now - m_setUpSince) : m_setUpHeld;
}

// ---- construction ---------------------------------------------------------------------

QVDeviceSettings::QVDeviceSettings(IDevice* device, const boost::shared_ptr<QVAddress>& address)
    : m_device(device), m_packetReportId(0), m_hasPacketReport(false), m_outputUsage(nullptr),
      m_ownAddress(address), m_metadataReceived(false), m_protocolVersion(-1),
      m_nodeWriteLock(nodeWriteLockFor(device)), m_timeouts(defaultTimeouts())
{
    m_rootAddress.reset(new (std::nothrow) QVType1Address());
    TRACE_OBJECT(this);
    std::lock_guard<QVSessionLock> session(m_sessionLock);

    IDeviceAttributes* attributes = nullptr;
    if (m_device != nullptr && m_device->getDeviceAttributes(&attributes) == DM_RESULT_SUCCESS && attributes)
        m_outputUsage = attributes->CreateUsage(REPORT_TYPE_OUTPUT);
    if (m_outputUsage != nullptr)
        m_hasPacketReport =
            m_outputUsage->GetReportId(kPacketUsagePage, kPacketUsage, m_packetReportId) == DM_RESULT_SUCCESS;
}

QVDeviceSettings::~QVDeviceSettings()
{
    TRACE_METHOD();
    if (m_outputUsage != nullptr)
        m_outputUsage->Release();
}

// The session is a member of its host command: a Release through any facet must not
// destroy it (that would delete part of another object).
void QVDeviceSettings::Release()
{
}

void QVDeviceSettings::setDefaultTimeouts(const QVSessionTimeouts& timeouts)
{
    std::lock_guard<std::mutex> guard(defaultTimeoutsLock());
    defaultTimeoutsStorage() = timeouts;
}

QVSessionTimeouts QVDeviceSettings::defaultTimeouts()
{
    std::lock_guard<std::mutex> guard(defaultTimeoutsLock());
    return defaultTimeoutsStorage();
}

void QVDeviceSettings::setTimeouts(const QVSessionTimeouts& timeouts)
{
    std::lock_guard<std::mutex> guard(m_timeoutsLock);
    m_timeouts = timeouts;
}

QVSessionTimeouts QVDeviceSettings::timeouts() const
{
    std::lock_guard<std::mutex> guard(m_timeoutsLock);
    return m_timeouts;
}

// ---- metadata -------------------------------------------------------------------------

bool QVDeviceSettings::isCommandSupported(uint16_t id)
{
    std::lock_guard<std::mutex> guard(m_metadataLock);
    return m_metadata.commands.count(id) != 0;
}

bool QVDeviceSettings::isSettingSupported(uint16_t id)
{
    std::lock_guard<std::mutex> guard(m_metadataLock);
    return m_metadata.settings.count(id) != 0;
}

bool QVDeviceSettings::isEventSupported(uint16_t id)
{
    std::lock_guard<std::mutex> guard(m_metadataLock);
    return m_metadata.events.count(id) != 0;
}

bool QVDeviceSettings::isKnownSetting(uint16_t id)
{
    return QVCodec::isKnownSetting(id);
}

bool QVDeviceSettings::isKnownCommand(uint16_t id)
{
    return QVCodec::isKnownCommand(id);
}

bool QVDeviceSettings::isKnownEvent(uint16_t id)
{
    return QVCodec::isKnownEvent(id);
}

bool QVDeviceSettings::isMetadataReceived()
{
    std::lock_guard<std::mutex> guard(m_metadataLock);
    return m_metadataReceived;
}

QVMetadata QVDeviceSettings::getMetadata()
{
    std::lock_guard<std::mutex> guard(m_metadataLock);
    return m_metadata;
}

// ---- connected-device handles ---------------------------------------------------------

bool QVDeviceSettings::isCommandSupportedX(QVConnectedDevicePtr connDevice, uint16_t id)
{
    return connDevice ? connDevice->hasCommand(id) : isCommandSupported(id);
}

bool QVDeviceSettings::isSettingSupportedX(QVConnectedDevicePtr connDevice, uint16_t id)
{
    return connDevice ? connDevice->hasSetting(id) : isSettingSupported(id);
}

QVConnectedDevicePtr QVDeviceSettings::GetQVConnectedDeviceData()
{
    TRACE_METHOD();
    if (!m_ownAddress || (m_rootAddress && m_ownAddress->isEqual(m_rootAddress.get())))
        return QVConnectedDevicePtr();
    return QVConnectedDevicePtr(new (std::nothrow) QVConnectedDeviceData(m_ownAddress, getMetadata()));
}

DMResult wrap_cdReset_nothrow(QVDeviceSettings* session, QVConnectedDevicePtr* connDevice)
{
    TRACE_FUNCTION();
    if (session == nullptr || connDevice == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    if (!session->m_ownAddress)
        return DM_RESULT_SUCCESS;
    // Addresses are never changed once handed on, so the handle shares the session's.
    QVConnectedDevicePtr handle(new (std::nothrow) QVConnectedDeviceData(session->m_ownAddress, session->getMetadata()));
    if (!handle)
        return DM_RESULT_FAIL;
    *connDevice = handle;
    return DM_RESULT_SUCCESS;
}

// ---- attach guard ---------------------------------------------------------------------

void DeviceAttachGuard::acquire()
{
    if (device != nullptr && !attachedHere)
        attachedHere = device->attach() == 1;
}

void DeviceAttachGuard::release()
{
    if (device != nullptr && attachedHere) {
        device->detach();
        attachedHere = false;
    }
}

// ---- small helpers --------------------------------------------------------------------

int64_t QVDeviceSettings::nowMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::chrono::steady_clock::time_point QVDeviceSettings::deadlineIn(int64_t milliseconds)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<int64_t>(milliseconds, 0));
}

bool QVDeviceSettings::isFromRootAddress(const QVPacket& packet) const
{
    const boost::shared_ptr<QVAddress> address = packet.getAddress();
    return address && m_rootAddress && address->isEqual(m_rootAddress.get());
}

bool QVDeviceSettings::isFromOwnAddress(const QVPacket& packet) const
{
    if (!m_ownAddress)
        return isFromRootAddress(packet);
    const boost::shared_ptr<QVAddress> key = cloneWithoutLeadingHop(packet.getAddress());
    return key && key->isEqual(m_ownAddress.get());
}

bool QVDeviceSettings::isProtocolVersionPacket(const QVPacket& packet)
{
    return packet.getMessageType() == QV_DEVICE_PROTOCOL_VERSION_MSG;
}

std::pair<uint8_t, uint8_t> QVDeviceSettings::splitUint16(uint16_t value)
{
    return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
}

bool QVDeviceSettings::containsByte(const std::vector<uint8_t>& bytes, uint8_t value)
{
    return std::find(bytes.begin(), bytes.end(), value) != bytes.end();
}

bool QVDeviceSettings::isValidSerialText(const uint8_t* bytes, uint32_t length)
{
    if (bytes == nullptr || length != 9)
        return false;
    bool allFill = true;
    bool allZero = true;
    for (uint32_t i = 0; i < length; ++i) {
        if (bytes[i] < 0x20 || bytes[i] > 0x7E)
            return false;
        allFill = allFill && bytes[i] == 0x0F;
        allZero = allZero && bytes[i] == 0x00;
    }
    return !allFill && !allZero;
}
