// Transactions of the packet session: the way out (a packet cut into output-report
// fragments), the way in (setQVData, called on the report-reader thread, which must
// never block on a transaction), and the setting, command and tuning transactions that
// wait for their replies.
#include "packet/QVDeviceSettings.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <climits>
#include <new>

#include "hid/IDeviceAttributes.h"
#include "hid/IDeviceUsage.h"
#include "Utility/Log.h"

namespace {

bool hasId(const QVPacket& packet, uint16_t id)
{
    uint16_t value = 0;
    return packet.readUint16(0, value) && value == id;
}

// The tuning request code: the first two bytes of element 1, low byte first.
bool readTuningCode(const QVPacket& packet, uint16_t& code)
{
    std::vector<uint8_t> bytes;
    if (!packet.readBArray(1, bytes) || bytes.size() < 2)
        return false;
    code = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

const uint16_t kAnyTuningCode = 0x00FF;

// Releases the attach guard when the transaction ends, after m_conditionLock has gone:
// a detach stops the reader thread, which may be waiting for that lock.
struct GuardRelease {
    explicit GuardRelease(DeviceAttachGuard& guard) : guard(guard) {}
    ~GuardRelease() { guard.release(); }
    DeviceAttachGuard& guard;
};

}  // namespace

bool QVAddressMatch::operator()(const QVAddressPackets& entry) const
{
    const bool match = address && entry.address && address->isEqual(entry.address.get());
    LOG_DEBUG("%s", match ? "Address match" : "Adress missmatch");
    return match;
}

// ---- the way out ----------------------------------------------------------------------

DMResult QVDeviceSettings::writeToHIDInternal(const uint8_t* bytes, uint16_t length)
{
    TRACE_METHOD();
    if (!m_hasPacketReport || m_device == nullptr)
        return DM_RESULT_FAIL;
    IDeviceAttributes* attributes = nullptr;
    if (m_device->getDeviceAttributes(&attributes) != DM_RESULT_SUCCESS || attributes == nullptr)
        return DM_RESULT_FAIL;
    const HidCaps* caps = attributes->GetCaps();
    if (caps == nullptr || caps->outputReportByteLength <= 3) {
        LOG_ERROR("Output report too short to carry a packet fragment");
        return DM_RESULT_FAIL;
    }
    if (m_outputUsage == nullptr || (bytes == nullptr && length != 0))
        return DM_RESULT_FAIL;

    const size_t reportLength = caps->outputReportByteLength;
    const size_t chunk = reportLength - 3;
    const size_t count = length == 0 ? 1 : (length - 1) / chunk + 1;
    // The fragment number and count travel in one byte each.
    if (count > 255)
        return DM_RESULT_ILLEGAL_ARGUMENT;

    std::vector<uint8_t> buffer(reportLength);
    // Fragments of two packets on one node must not interleave; the lock is held for
    // this packet's writes only, never across a wait.
    std::lock_guard<std::mutex> node(*m_nodeWriteLock);
    for (size_t i = 0; i < count; ++i) {
        std::fill(buffer.begin(), buffer.end(), 0);
        buffer[0] = m_packetReportId;
        buffer[1] = static_cast<uint8_t>(i + 1);
        buffer[2] = static_cast<uint8_t>(count);
        const size_t offset = i * chunk;
        if (offset < length)
            std::copy_n(bytes + offset, std::min(chunk, static_cast<size_t>(length) - offset), buffer.begin() + 3);
        const DMResult result = m_outputUsage->WriteReportDirect(buffer.data(), static_cast<int>(reportLength));
        if (result != DM_RESULT_SUCCESS)
            return result;
    }
    return DM_RESULT_SUCCESS;
}

DMResult QVDeviceSettings::setData(int32_t dataType, const std::deque<uint8_t>& bytes)
{
    TRACE_METHOD();
    if (bytes.size() > static_cast<size_t>(INT32_MAX))
        return DM_RESULT_ILLEGAL_ARGUMENT;
    const std::vector<uint8_t> flat(bytes.begin(), bytes.end());
    return setQVData(dataType, flat.data(), static_cast<int32_t>(flat.size()));
}

DMResult QVDeviceSettings::sendPacket(const QVPacket& packet)
{
    std::deque<uint8_t> stream;
    if (packet.encode(stream) != DM_RESULT_SUCCESS) {
        LOG_ERROR("Packet cannot be encoded; nothing sent");
        return DM_RESULT_ILLEGAL_ARGUMENT;
    }
    return setData(QV_DATA_SEND, stream);
}

// ---- the way in -----------------------------------------------------------------------

DMResult QVDeviceSettings::setQVData(int32_t dataType, const uint8_t* bytes, int32_t length)
{
    TRACE_METHOD();
    if (dataType == QV_DATA_SEND) {
        // The codec's length field bounds a packet far below 16 bits.
        if ((bytes == nullptr && length != 0) || length < 0 || length > 0xFFFF)
            return DM_RESULT_ILLEGAL_ARGUMENT;
        if (Log::enabled(Log::LEVEL_MESSAGE)) {
            std::deque<uint8_t> copy(bytes, bytes + length);
            QVPacket logged;
            logged.deserialize(copy);
            LOG_MSG("QVPacket sending. %s", logged.getDescription());
        }
        return writeToHIDInternal(bytes, static_cast<uint16_t>(length));
    }
    if (dataType != QV_DATA_RECEIVED || bytes == nullptr || length <= 0)
        return DM_RESULT_SUCCESS;

    std::deque<uint8_t> stream(bytes, bytes + length);
    QVPacket packet;
    const int parsed = packet.deserialize(stream);
    LOG_DEBUG("QVPacket received. %s", packet.getDescription());
    const uint8_t messageType = packet.getMessageType();
    if (parsed != 0 || messageType < 1 || messageType > 13)
        return DM_RESULT_SUCCESS;

    if (messageType == QV_METADATA_MSG) {
        LOG_DEBUG("QVPacket MessageType QV_METADATA_MSG received.");
        // Metadata of another device behind the same link must not replace this one's.
        if (!isFromOwnAddress(packet)) {
            LOG_DEBUG("Metadata from another address is not this session's");
            return DM_RESULT_SUCCESS;
        }
        {
            std::lock_guard<std::mutex> condition(m_conditionLock);
            populateMetadata(packet);
        }
        responseIsReceived();
        return DM_RESULT_SUCCESS;
    }

    if (messageType == QV_EVENT_OCCURRED_MSG)
        LOG_MSG("QVPacket MessageType QV_EVENT_OCCURRED_MSG received.");
    LOG_MSG("QV Data received in setQVData.");
    {
        std::lock_guard<std::mutex> condition(m_conditionLock);
        std::lock_guard<std::mutex> store(m_packetLock);
        storeReceivedPacket(packet);
    }
    responseIsReceived();
    LOG_WARN("QV Data Notified mutex.");
    return DM_RESULT_SUCCESS;
}

void QVDeviceSettings::storeReceivedPacket(const QVPacket& packet)
{
    if (isFromRootAddress(packet)) {
        m_lastRootPacket = packet;
        appendBounded(m_rootPackets, packet, MAX_ROOT_PACKETS, m_awaited && !m_awaited->address);
        return;
    }
    LOG_DEBUG("PACKET FROM CONNECTED DEVICE received");
    const boost::shared_ptr<QVAddress> key = cloneWithoutLeadingHop(packet.getAddress());
    if (!key)
        return;
    const bool awaitedSource = m_awaited && m_awaited->address && key->isEqual(m_awaited->address.get());
    auto entry = std::find_if(receivedPacketForAddress.begin(), receivedPacketForAddress.end(), QVAddressMatch(key));
    if (entry == receivedPacketForAddress.end()) {
        LOG_DEBUG("Packet could not be found....");
        boost::shared_ptr<std::vector<QVPacket>> packets(new (std::nothrow) std::vector<QVPacket>());
        if (!packets)
            return;
        packets->push_back(packet);
        // The oldest address goes, as the oldest packet does within one address: a
        // device that once sent from many addresses must not lock out the replies of
        // one that appears later. The address a wait looks at stays.
        if (receivedPacketForAddress.size() >= MAX_ADDRESS_ENTRIES) {
            LOG_WARN("Packet store full: the packets of the oldest address dropped");
            auto oldest = receivedPacketForAddress.begin();
            if (m_awaited && m_awaited->address && QVAddressMatch(m_awaited->address)(*oldest))
                ++oldest;
            receivedPacketForAddress.erase(oldest);
        }
        receivedPacketForAddress.push_back(QVAddressPackets{key, packets});
        return;
    }
    appendBounded(*entry->packets, packet, MAX_PACKETS_PER_ADDRESS, awaitedSource);
}

void QVDeviceSettings::responseIsReceived()
{
    LOG_MSG("Notify all that response is received.");
    m_responseCondition.notify_all();
}

void QVDeviceSettings::markLinkGone()
{
    m_linkGone.store(true);
    // A waiter reads the mark under m_conditionLock before it waits: taking the lock
    // here once means it has either seen the mark or is waiting and gets the wake-up.
    { std::lock_guard<std::mutex> condition(m_conditionLock); }
    m_responseCondition.notify_all();
}

QVDeviceSettings::Wake QVDeviceSettings::waitForWake(std::unique_lock<std::mutex>& condition,
                                                     std::chrono::steady_clock::time_point deadline)
{
    if (m_linkGone.load())
        return Wake::LinkGone;
    const bool timedOut = m_responseCondition.wait_until(condition, deadline) == std::cv_status::timeout;
    if (m_linkGone.load())
        return Wake::LinkGone;
    return timedOut ? Wake::TimedOut : Wake::Signalled;
}

// ---- finding replies ------------------------------------------------------------------

std::vector<QVPacket>* QVDeviceSettings::packetsFor(const boost::shared_ptr<QVAddress>& address)
{
    if (!address)
        return &m_rootPackets;
    auto entry =
        std::find_if(receivedPacketForAddress.begin(), receivedPacketForAddress.end(), QVAddressMatch(address));
    return entry == receivedPacketForAddress.end() ? nullptr : entry->packets.get();
}

bool QVDeviceSettings::AwaitedReply::matches(const QVPacket& packet) const
{
    if (anyFileTransfer && packet.getPacketType() == QV_PACKET_FILE_TRANSFER)
        return true;
    const uint8_t type = packet.getMessageType();
    return (type == successType || type == exceptionType) && (!matchId || hasId(packet, id));
}

void QVDeviceSettings::awaitReply(const AwaitedReply& awaited)
{
    std::lock_guard<std::mutex> store(m_packetLock);
    if (std::vector<QVPacket>* packets = packetsFor(awaited.address))
        packets->erase(std::remove_if(packets->begin(), packets->end(),
                                      [&](const QVPacket& p) { return awaited.matches(p); }),
                       packets->end());
    m_awaited = awaited;
}

void QVDeviceSettings::endAwaitedReply()
{
    std::lock_guard<std::mutex> store(m_packetLock);
    m_awaited.reset();
}

void QVDeviceSettings::appendBounded(std::vector<QVPacket>& packets, const QVPacket& packet, size_t bound,
                                     bool awaitedSource)
{
    if (!packets.empty() && packets.size() >= bound) {
        size_t drop = 0;
        if (awaitedSource && m_awaited->matches(packets.front()) && packets.size() > 1)
            drop = 1;
        packets.erase(packets.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    packets.push_back(packet);
}

QVDeviceSettings::Look QVDeviceSettings::takeReply(const boost::shared_ptr<QVAddress>& address, uint16_t id,
                                                   const ReplyRule& rule, QVPacket& reply)
{
    if (address) {
        LOG_DEBUG("Response from connected device");
        LOG_DEBUG("with address ");
        const std::vector<uint8_t> bytes = address->getAddressBytes();
        LOG_HEXDUMP(Log::LEVEL_DEBUG, bytes.data(), bytes.size());
    }
    std::vector<QVPacket>* packets = packetsFor(address);
    if (packets == nullptr) {
        if (address)
            LOG_ERROR("%s", rule.command ? "RequestX: vector not found in receivedPacketForAddress"
                                         : "ResponseX: Response vector not found in receivedPacketForAddress");
        return Look::Nothing;
    }
    for (auto it = packets->begin(); it != packets->end(); ++it) {
        const uint8_t type = it->getMessageType();
        if ((type != rule.successType && type != rule.exceptionType) || !hasId(*it, id))
            continue;
        if (address && !rule.command)
            LOG_DEBUG("ResponseX: Response received in receivedPacketForAddress packetIter = %p",
                      static_cast<const void*>(&*it));
        reply = *it;
        packets->erase(it);
        return type == rule.successType ? Look::Success : Look::Exception;
    }
    if (address)
        LOG_ERROR("%s", rule.command ? "RequestX: Response not received in receivedPacketForAddress So far...waiting"
                                     : "ResponseX: Response not received in receivedPacketForAddress So far...waiting");
    return Look::Nothing;
}

// ---- transactions ---------------------------------------------------------------------

bool QVDeviceSettings::takeSessionFor(std::unique_lock<QVSessionLock>& session,
                                      std::chrono::steady_clock::duration timeout,
                                      std::chrono::steady_clock::duration& setUpShare)
{
    if (!m_sessionLock.lockForTransaction(timeout, setUpShare)) {
        LOG_WARN("Session still busy when the time-out ran out; nothing sent");
        return false;
    }
    session = std::unique_lock<QVSessionLock>(m_sessionLock, std::adopt_lock);
    return true;
}

std::optional<bool> QVDeviceSettings::listsId(const ReplyRule& rule, const QVConnectedDevicePtr& connDevice,
                                             uint16_t id)
{
    // A connected session's handle holds a copy of the metadata taken before the call
    // waited for the session; a set-up meanwhile may have brought the metadata since, so
    // the copy is the session's own as of now. A handle on a root session is the
    // caller's, and so is its metadata.
    if (connDevice && !m_ownAddress)
        return rule.command ? connDevice->hasCommand(id) : connDevice->hasSetting(id);
    std::lock_guard<std::mutex> guard(m_metadataLock);
    if (!m_metadataReceived)
        return std::nullopt;
    return (rule.command ? m_metadata.commands.count(id) : m_metadata.settings.count(id)) != 0;
}

DMResult QVDeviceSettings::unsentResult(const std::optional<bool>& listed)
{
    // The session could not be had before the time-out ran out: a set-up held it. An id
    // the metadata known by then does not list is refused as it would be at once; while
    // the metadata is still to come the call fails as on its time-out, since the set-up
    // may yet bring it.
    return listed.has_value() && !*listed ? DM_RESULT_NOT_SUPPORTED : DM_RESULT_FAIL;
}

DMResult QVDeviceSettings::runTransaction(QVPacket& request, const QVConnectedDevicePtr& connDevice,
                                          const ReplyRule& rule, bool rearmOnWake, QVPacket* replyOut)
{
    // The time-out counts from the send, less what the call waited for a set-up to give
    // the session up: a set-up uses it as waiting for the reply does. Neither the time
    // other transactions held the session nor the attach guard's re-attach is this one's.
    const std::chrono::steady_clock::duration timeout = timeouts().response;
    uint16_t id = 0;
    request.readUint16(0, id);
    std::chrono::steady_clock::duration setUpShare{};
    std::unique_lock<QVSessionLock> session;
    if (!takeSessionFor(session, timeout, setUpShare))
        return unsentResult(listsId(rule, connDevice, id));
    if (!listsId(rule, connDevice, id).value_or(false)) {
        if (rule.command)
            LOG_DEBUG("%s", connDevice ? "COMMAND NOT_SUPPORTED" : "connDevice == NULL && COMMAND NOT_SUPPORTED");
        return DM_RESULT_NOT_SUPPORTED;
    }
    if (m_device == nullptr) {
        // The setting transaction ends here without a line of its own.
        if (rule.command)
            LOG_ERROR("pDev == NULL && COMMAND RESULT_FAILED");
        return DM_RESULT_FAIL;
    }
    if (m_linkGone.load())
        return DM_RESULT_FAIL;
    const boost::shared_ptr<QVAddress> address = connDevice ? connDevice->address : boost::shared_ptr<QVAddress>();

    DeviceAttachGuard guard(m_device);
    guard.acquire();
    GuardRelease releaseGuard(guard);
    std::unique_lock<std::mutex> condition(m_conditionLock);
    awaitReply(AwaitedReply{address, rule.successType, rule.exceptionType, true, id, false});
    const AwaitedReplyScope awaiting(*this);
    const DMResult sent = sendPacket(request);
    if (sent != DM_RESULT_SUCCESS)
        return sent;

    const auto start = std::chrono::steady_clock::now() - setUpShare;
    const int64_t startMillis = nowMillis();
    LOG_DEBUG("startTime = %zu", static_cast<size_t>(startMillis));
    LOG_MSG("waiting for response...");
    auto deadline = start + timeout;
    const Wake wake = waitForWake(condition, deadline);
    if (wake == Wake::LinkGone)
        return DM_RESULT_FAIL;
    const bool timedOut = wake == Wake::TimedOut;
    const int error = timedOut ? ETIMEDOUT : 0;
    if (rule.command) {
        LOG_MSG("Request back from timed wait. Result = %d %s", error, timedOut ? " request not sent" : "");
    } else {
        LOG_MSG("Response back from timed wait. result =%d, ", error);
        LOG_WARN("%s", timedOut ? "cause: TIME OUT" : "cause responseReceived");
    }
    if (guard.attachedHere) {
        condition.unlock();
        guard.release();
        condition.lock();
    }
    for (;;) {
        // A wait that ended by its deadline still looks: the reply may have come with it.
        QVPacket reply;
        Look look;
        {
            std::lock_guard<std::mutex> store(m_packetLock);
            look = takeReply(address, id, rule, reply);
        }
        if (look == Look::Success) {
            if (!rule.command) {
                LOG_DEBUG("ResponseX: Checking payload....");
                LOG_DEBUG("ResponseX: QV_SETTING_RESULT_SUCCESS_MSG");
            }
            if (replyOut != nullptr)
                *replyOut = reply;
            return DM_RESULT_SUCCESS;
        }
        if (look == Look::Exception)
            return DM_RESULT_FAIL;

        const auto now = std::chrono::steady_clock::now();
        LOG_DEBUG("now = %jd", static_cast<intmax_t>(nowMillis()));
        LOG_DEBUG("startTime = %zu", static_cast<size_t>(startMillis));
        if (now - start >= timeout)
            return DM_RESULT_FAIL;
        // A command woken by something else waits a full time-out again.
        deadline = rearmOnWake ? now + timeout : start + timeout;
        const Wake again = waitForWake(condition, deadline);
        if (again == Wake::LinkGone)
            return DM_RESULT_FAIL;
        const int againError = again == Wake::TimedOut ? ETIMEDOUT : 0;
        if (rule.command)
            LOG_MSG("Request back from timed wait. %d", againError);
        else
            LOG_MSG("Response back from timed wait. with result = %d", againError);
    }
}

DMResult QVDeviceSettings::ResponseX(QVPacket& request, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    static const ReplyRule rule{QV_SETTING_RESULT_SUCCESS_MSG, QV_SETTING_RESULT_EXCEPTION_MSG, false};
    QVPacket reply;
    const DMResult result = runTransaction(request, connDevice, rule, false, &reply);
    if (result == DM_RESULT_SUCCESS)
        request = reply;
    return result;
}

DMResult QVDeviceSettings::RequestX(QVPacket request, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    static const ReplyRule rule{QV_COMMAND_RESULT_SUCCESS_MSG, QV_COMMAND_RESULT_EXCEPTION_MSG, true};
    return runTransaction(request, connDevice, rule, true, nullptr);
}

DMResult QVDeviceSettings::Request(const QVPacket& request)
{
    return RequestX(request, QVConnectedDevicePtr());
}

DMResult QVDeviceSettings::Response(QVPacket& request)
{
    return ResponseX(request, QVConnectedDevicePtr());
}

DMResult QVDeviceSettings::TuningRequest(QVPacket& request, int32_t timeoutMs)
{
    TRACE_METHOD();
    // Without two bytes the request carries no code that a reply could echo.
    uint16_t requestCode = 0;
    if (!readTuningCode(request, requestCode))
        return DM_RESULT_FAIL;
    LOG_DEBUG("requestCommand = %d", requestCode);

    const auto timeout = std::chrono::milliseconds(std::max<int32_t>(timeoutMs, 0));
    static const ReplyRule rule{QV_COMMAND_RESULT_SUCCESS_MSG, QV_COMMAND_RESULT_EXCEPTION_MSG, true};
    uint16_t id = 0;
    request.readUint16(0, id);
    std::chrono::steady_clock::duration setUpShare{};
    std::unique_lock<QVSessionLock> session;
    if (!takeSessionFor(session, timeout, setUpShare))
        return unsentResult(listsId(rule, QVConnectedDevicePtr(), id));
    if (!listsId(rule, QVConnectedDevicePtr(), id).value_or(false)) {
        LOG_ERROR("requestCommand = %d NOT SUPPORTED", requestCode);
        return DM_RESULT_NOT_SUPPORTED;
    }
    if (m_linkGone.load())
        return DM_RESULT_FAIL;
    std::unique_lock<std::mutex> condition(m_conditionLock);
    awaitReply(AwaitedReply{m_ownAddress, rule.successType, rule.exceptionType, true, id, false});
    const AwaitedReplyScope awaiting(*this);
    const DMResult sent = sendPacket(request);
    if (sent != DM_RESULT_SUCCESS)
        return sent;
    const auto deadline = std::chrono::steady_clock::now() - setUpShare + timeout;

    for (bool firstWait = true;; firstWait = false) {
        const Wake wake = waitForWake(condition, deadline);
        if (wake == Wake::LinkGone)
            return DM_RESULT_FAIL;
        const int error = wake == Wake::TimedOut ? ETIMEDOUT : 0;
        if (firstWait)
            LOG_MSG("Request back from timed wait, %d", error);
        else
            LOG_MSG("Request back from timed wait, %d ", error);
        {
            std::lock_guard<std::mutex> store(m_packetLock);
            // The reply comes from the session's own device: the root, or the connected
            // device a connected session belongs to.
            std::vector<QVPacket> none;
            std::vector<QVPacket>* packets = packetsFor(m_ownAddress);
            if (packets == nullptr)
                packets = &none;
            for (auto it = packets->begin(); it != packets->end(); ++it) {
                if (!hasId(*it, id))
                    continue;
                if (it->getMessageType() == QV_COMMAND_RESULT_EXCEPTION_MSG) {
                    packets->erase(it);
                    return DM_RESULT_FAIL;
                }
                uint16_t replyCode = 0;
                if (it->getMessageType() == QV_COMMAND_RESULT_SUCCESS_MSG && readTuningCode(*it, replyCode) &&
                    (replyCode == requestCode || replyCode == kAnyTuningCode)) {
                    request = *it;
                    packets->erase(it);
                    return DM_RESULT_SUCCESS;
                }
            }
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return DM_RESULT_FAIL;
    }
}
