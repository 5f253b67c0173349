// Session set-up: the version negotiation and the wait for the device's metadata at
// attach, the processing of a metadata message, and the closing message. The set-up
// runs on the attaching thread and holds m_sessionLock throughout (a transaction counts
// its wait for a set-up against its own time-out, so none waits the set-up out); its
// answers arrive on the reader thread through setQVData.
#include "packet/QVDeviceSettings.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "hid/IDeviceAttributes.h"
#include "Utility/Log.h"
#include "hid/VendorPages.h"

namespace {

constexpr uint16_t kPacketUsagePage = vendor_pages::kHid2;
constexpr uint16_t kPacketUsage = 0xBE;

// A connected device's answer may take several of the waits a root device gets.
constexpr int kConnectedVersionAttempts = 7;

boost::shared_ptr<qv_serializable> u8(uint8_t value)
{
    return makeQVValueElement(value);
}

}  // namespace

DMResult QVDeviceSettings::InitDevice()
{
    TRACE_METHOD();
    DMResult result = DM_RESULT_NOT_SUPPORTED;
    std::lock_guard<QVSessionLock> session(m_sessionLock);
    LOG_MSG("QV Device needs init.");
    if (isQVSupported() && !isMetadataReceived())
        result = QVHostVersionNegotiation(&m_protocolVersion, m_ownAddress);
    return result;
}

int32_t QVDeviceSettings::pickProtocolVersion(uint8_t deviceLowest, uint8_t deviceHighest, uint8_t hostLowest,
                                              uint8_t hostHighest)
{
    if (deviceHighest < hostLowest || hostHighest < deviceLowest)
        return -1;
    return std::min(deviceHighest, hostHighest);
}

DMResult QVDeviceSettings::QVHostVersionNegotiation(int32_t* version, const boost::shared_ptr<QVAddress>& address)
{
    TRACE_METHOD();
    std::lock_guard<QVSessionLock> session(m_sessionLock);
    if (m_linkGone.load())
        return DM_RESULT_FAIL;
    QVPacket offer(address);
    offer.setMessageType(QV_HOST_PROTOCOL_VERSION_MSG);
    offer.addPayloadElement(u8(MIN_PROTOCOL_VERSION));
    offer.addPayloadElement(u8(MAX_PROTOCOL_VERSION));
    offer.addPayloadElement(u8(0));

    std::unique_lock<std::mutex> condition(m_conditionLock);
    // An answer left over from an earlier offer is not the answer to this one. A root
    // device that refuses the protocol answers with a rejection instead.
    const uint8_t refusal = address ? QV_DEVICE_PROTOCOL_VERSION_MSG : QV_PROTOCOL_REJECTION_MSG;
    awaitReply(AwaitedReply{address, QV_DEVICE_PROTOCOL_VERSION_MSG, refusal, false, 0, false});
    const AwaitedReplyScope awaiting(*this);
    // A failed send is not final: the device may still answer, and the waits bound it.
    if (sendPacket(offer) == DM_RESULT_ILLEGAL_ARGUMENT)
        return DM_RESULT_NOT_SUPPORTED;

    // A root device answers within one wait, which other root packets do not cut short;
    // a connected device's answer travels over a radio link and gets several waits,
    // each used up by any wake-up.
    const QVSessionTimeouts waits = timeouts();
    const auto rootDeadline = std::chrono::steady_clock::now() + waits.version;
    auto nextWait = [&] {
        return waitForWake(condition, address ? std::chrono::steady_clock::now() + waits.version : rootDeadline);
    };
    Wake wake = nextWait();
    if (wake == Wake::TimedOut)
        LOG_WARN("timeout reached with result r = %d", ETIMEDOUT);

    int32_t picked = -1;
    bool answered = false;
    LOG_DEBUG("entering negotiations loop ");
    for (int attempt = 0; !answered;) {
        if (wake == Wake::LinkGone)
            return DM_RESULT_FAIL;
        QVPacket answer;
        bool rejected = false;
        {
            std::lock_guard<std::mutex> store(m_packetLock);
            if (address) {
                LOG_DEBUG("looking for address:");
                const std::vector<uint8_t> own = address->getAddressBytes();
                LOG_HEXDUMP(Log::LEVEL_DEBUG, own.data(), own.size());
                for (const QVAddressPackets& entry : receivedPacketForAddress) {
                    LOG_DEBUG("receivedPacketForAddress");
                    const std::vector<uint8_t> bytes = entry.address->getAddressBytes();
                    LOG_HEXDUMP(Log::LEVEL_DEBUG, bytes.data(), bytes.size());
                }
            }
            std::vector<QVPacket>* packets = packetsFor(address);
            if (packets == nullptr) {
                LOG_ERROR("Init: Protocol response vector not found in receivedPacketForAddress");
            } else {
                for (auto it = packets->begin(); it != packets->end(); ++it) {
                    if (isProtocolVersionPacket(*it)) {
                        answer = *it;
                        packets->erase(it);
                        answered = true;
                        break;
                    }
                    // A root device that refuses the protocol answers at once.
                    if (!address && it->getMessageType() == QV_PROTOCOL_REJECTION_MSG) {
                        packets->erase(it);
                        rejected = true;
                        break;
                    }
                }
                if (!answered && !rejected && address)
                    LOG_ERROR("Init: Protocol response not received in receivedPacketForAddress ");
            }
        }
        if (rejected)
            return DM_RESULT_DATA_NOT_AVAILABLE;
        if (answered) {
            uint8_t lowest = 0;
            uint8_t highest = 0;
            answer.readUint8(0, lowest);
            answer.readUint8(1, highest);
            picked = pickProtocolVersion(lowest, highest, MIN_PROTOCOL_VERSION, MAX_PROTOCOL_VERSION);
            if (version != nullptr)
                *version = picked;
            break;
        }
        if (!address && (wake == Wake::TimedOut || std::chrono::steady_clock::now() >= rootDeadline)) {
            LOG_ERROR("Init: Protocol response not received. for root address ");
            return DM_RESULT_DATA_NOT_AVAILABLE;
        }
        // The last attempt's look is final: no wait follows that nothing would look at.
        if (address && ++attempt >= kConnectedVersionAttempts)
            return DM_RESULT_NOT_SUPPORTED;
        wake = nextWait();
    }
    if (picked < 0)
        return DM_RESULT_NOT_SUPPORTED;

    // The metadata may already have been processed before this wait begins.
    const auto metadataDeadline = std::chrono::steady_clock::now() + waits.metadata;
    m_responseCondition.wait_until(condition, metadataDeadline, [this] {
        return m_linkGone.load() || isMetadataReceived();
    });
    if (m_linkGone.load())
        return DM_RESULT_FAIL;
    if (!isMetadataReceived()) {
        LOG_ERROR("Init: Metadata not received.");
        return DM_RESULT_FAIL;
    }
    return DM_RESULT_SUCCESS;
}

bool QVDeviceSettings::isQVSupported()
{
    TRACE_METHOD();
    IDeviceAttributes* attributes = nullptr;
    if (m_device == nullptr || m_device->getDeviceAttributes(&attributes) != DM_RESULT_SUCCESS || !attributes)
        return false;
    return attributes->HasUsage(kPacketUsagePage, kPacketUsage);
}

int32_t QVDeviceSettings::getProtocolVersion()
{
    std::lock_guard<QVSessionLock> session(m_sessionLock);
    return m_protocolVersion;
}

void QVDeviceSettings::QVEnable()
{
    TRACE_METHOD();
}

DMResult QVDeviceSettings::waitUntilIdle()
{
    std::lock_guard<QVSessionLock> session(m_sessionLock);
    return DM_RESULT_SUCCESS;
}

DMResult QVDeviceSettings::populateMetadata(const QVPacket& packet)
{
    TRACE_METHOD();
    QVMetadata metadata;
    std::vector<uint16_t> ids;
    if (packet.readSArray(2, ids)) {
        for (uint16_t id : ids) {
            if (isKnownEvent(id))
                metadata.events.insert(id);
            else
                LOG_WARN("Device supports unregistered event %d", id);
        }
    }
    ids.clear();
    if (packet.readSArray(1, ids)) {
        for (uint16_t id : ids) {
            if (isKnownSetting(id))
                metadata.settings.insert(id);
            else
                LOG_WARN("Device supports unregistered setting %d", id);
        }
    }
    ids.clear();
    if (packet.readSArray(0, ids)) {
        for (uint16_t id : ids) {
            if (isKnownCommand(id))
                metadata.commands.insert(id);
        }
    }
    std::lock_guard<std::mutex> guard(m_metadataLock);
    m_metadata = std::move(metadata);
    m_metadataReceived = true;
    return DM_RESULT_SUCCESS;
}

DMResult QVDeviceSettings::QVCloseSession(QVConnectedDevicePtr connDevice)
{
    const boost::shared_ptr<QVAddress> address = connDevice ? connDevice->address : m_rootAddress;
    LOG_MSG("Sending QV Close session to address. %p", static_cast<const void*>(address.get()));
    QVPacket packet(address);
    packet.setMessageType(QV_CLOSE_SESSION_MSG);
    std::deque<uint8_t> stream;
    if (packet.encode(stream) != DM_RESULT_SUCCESS)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    return setData(QV_DATA_SEND, stream);
}

DMResult QVDeviceSettings::getConnectedDevices(std::vector<uint8_t>& devices)
{
    TRACE_METHOD();
    uint8_t first[256];
    uint32_t firstLength = sizeof(first);
    uint32_t secondLength = static_cast<uint32_t>(std::min<size_t>(devices.size(), UINT32_MAX));
    uint8_t status = 0;
    if (getConnectionStatus(first, firstLength, devices.data(), secondLength, status) != DM_RESULT_SUCCESS ||
        devices.size() < secondLength)
        return DM_RESULT_FAIL;
    devices.resize(secondLength);
    return DM_RESULT_SUCCESS;
}

DMResult QVDeviceSettings::populateConnectionTechnologies()
{
    TRACE_METHOD();
    std::lock_guard<std::mutex> guard(m_connectionTechnologyLock);
    if (!m_connectionTechnologies.empty())
        return DM_RESULT_SUCCESS;
    std::vector<uint8_t> technologies;
    std::vector<uint8_t> values;
    const DMResult result = getConnectionTechnologies(technologies, values, QVConnectedDevicePtr());
    if (result == DM_RESULT_SUCCESS) {
        for (size_t i = 0; i < technologies.size() && i < values.size(); ++i)
            m_connectionTechnologies[technologies[i]] = values[i];
    }
    return result;
}

DMResult QVDeviceSettings::getConnectionTechnology(uint8_t technology, int32_t* value)
{
    TRACE_METHOD();
    if (value == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    populateConnectionTechnologies();
    std::lock_guard<std::mutex> guard(m_connectionTechnologyLock);
    const auto found = m_connectionTechnologies.find(technology);
    *value = found != m_connectionTechnologies.end() ? found->second : 0;
    return found != m_connectionTechnologies.end() ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}
