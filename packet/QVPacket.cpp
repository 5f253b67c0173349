// Packet header, address and payload on the wire. The reader takes the payload
// class from the packet and message types and reads what is present; the writer
// refuses what the 12-bit length or the address nibbles cannot carry.
#include "packet/QVPacket.h"

#include "packet/QVConvert.h"
#include "Utility/Log.h"

#include <boost/make_shared.hpp>

#include <new>

QVPacket dummyPacket;

QVPacket::QVPacket()
    : m_packetType(QV_PACKET_TYPE_1), m_messageType(0), m_address(boost::make_shared<QVType1Address>())
{
}

QVPacket::QVPacket(const boost::shared_ptr<QVAddress>& address) : QVPacket()
{
    if (address)
        m_address->setAddressBytes(address->getAddressBytes());
}

QVPacket::QVPacket(const QVPacket& other)
    : qv_serializable(other), m_packetType(other.m_packetType), m_messageType(other.m_messageType),
      m_address(other.m_address), m_payload(other.m_payload)
{
}

QVPacket& QVPacket::operator=(const QVPacket& other)
{
    m_packetType = other.m_packetType;
    m_messageType = other.m_messageType;
    m_address = other.m_address;
    m_payload = other.m_payload;
    return *this;
}

QVPacket::~QVPacket()
{
    m_payload.reset();
    m_address.reset();
}

size_t QVPacket::lengthAfterHeader() const
{
    size_t length = m_address ? m_address->size() : 0;
    if (m_payload)
        length += m_payload->size();
    return length;
}

void QVPacket::serialize(std::deque<uint8_t>& stream) const
{
    const size_t length = lengthAfterHeader();
    if (length > QV_MAX_PACKET_LENGTH) {
        // Writing the low 12 bits would announce a different packet to the device.
        LOG_ERROR("QVPacket of %zu bytes after the header not written: the length field holds %u", length,
                  QV_MAX_PACKET_LENGTH);
        return;
    }
    stream.push_back(static_cast<uint8_t>(((m_packetType.getValue() * 16) & 0xFF) + ((length >> 8) & 0x0F)));
    stream.push_back(static_cast<uint8_t>(length & 0xFF));
    if (m_address)
        m_address->serialize(stream);
    // The message type travels in the low nibble of the last address byte. Setting
    // the nibble rather than adding to it keeps a used eighth hop from carrying into
    // the hop nibble; encode refuses such an address altogether.
    uint8_t& last = stream.back();
    if (m_address && m_address->size() > 0)
        last = static_cast<uint8_t>((last & 0xF0) | (m_messageType & 0x0F));
    else
        last = static_cast<uint8_t>(last + (m_messageType & 0x0F));
    if (m_payload)
        m_payload->serialize(stream);
}

DMResult QVPacket::encode(std::deque<uint8_t>& stream) const
{
    if (!m_address || !m_address->isRoutable()) {
        LOG_ERROR("QVPacket not sent: its address cannot carry the message type");
        return DM_RESULT_ILLEGAL_ARGUMENT;
    }
    const size_t length = lengthAfterHeader();
    if (length > QV_MAX_PACKET_LENGTH) {
        LOG_ERROR("QVPacket not sent: %zu bytes after the header exceed %u", length, QV_MAX_PACKET_LENGTH);
        return DM_RESULT_ILLEGAL_ARGUMENT;
    }
    try {
        std::deque<uint8_t> bytes;
        serialize(bytes);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
        LOG_ERROR("QVPacket not sent: out of memory");
        return DM_RESULT_FAIL;
    }
    return DM_RESULT_SUCCESS;
}

namespace {

boost::shared_ptr<VintrelPayload> payloadFor(uint8_t packetType, uint8_t messageType)
{
    if (packetType == QV_PACKET_FILE_TRANSFER)
        return boost::make_shared<FileTransferPayload>();
    switch (messageType) {
    case QV_SETTING_REQUEST_MSG: return boost::make_shared<SettingFromHostPayload>();
    case QV_SETTING_RESULT_SUCCESS_MSG: return boost::make_shared<SettingSuccessPayload>();
    case QV_SETTING_RESULT_EXCEPTION_MSG:
    case QV_COMMAND_RESULT_EXCEPTION_MSG: return boost::make_shared<ExceptionPayload>();
    case QV_COMMAND_MSG: return boost::make_shared<CommandFromHostPayload>();
    case QV_COMMAND_RESULT_SUCCESS_MSG: return boost::make_shared<CommandSuccessPayload>();
    case QV_DEVICE_PROTOCOL_VERSION_MSG: return boost::make_shared<DeviceProtocolPayload>();
    case QV_METADATA_MSG: return boost::make_shared<MetadataPayload>();
    case QV_EVENT_OCCURRED_MSG: return boost::make_shared<EventPayload>();
    default: return boost::make_shared<VintrelPayload>();
    }
}

}  // namespace

int QVPacket::deserialize(std::deque<uint8_t>& stream)
{
    if (stream.size() < 3) {
        LOG_WARN("deserialize FAILED, at least 3 bytes in packet needed");
        return 1;
    }
    try {
        // The length field is not read: a device whose length is off still gets its
        // packets through, and every reader below stops at the bytes present.
        const uint8_t packetType = stream.front() >> 4;
        stream.pop_front();
        stream.pop_front();

        boost::shared_ptr<QVAddress> address;
        switch (packetType) {
        case QV_PACKET_TYPE_1: address = boost::make_shared<QVType1Address>(); break;
        case QV_PACKET_TYPE_2: address = boost::make_shared<QVType2Address>(); break;
        case QV_PACKET_FILE_TRANSFER:
            address = boost::make_shared<QVType1Address>();
            setPacketType(QV_PACKET_FILE_TRANSFER);
            break;
        default: return 1;
        }

        // An address cut short consumes nothing and stays the root.
        (void)address->deserialize(stream);
        m_address = address;
        if (stream.empty())
            return 1;
        m_messageType = stream.front() & 0x0F;
        stream.pop_front();

        m_payload = payloadFor(packetType, m_messageType);
        return m_payload->deserialize(stream);
    } catch (const std::bad_alloc&) {
        LOG_WARN("deserialize FAILED, out of memory");
        return 1;
    }
}

unsigned QVPacket::size() const
{
    return qv_detail::saturatedSize(2 + lengthAfterHeader());
}

const boost::shared_ptr<qv_serializable>& QVPacket::getPayloadElement(unsigned index) const
{
    static const boost::shared_ptr<qv_serializable> none;
    if (!m_payload) {
        LOG_DEBUG("payload element %u asked of a packet without payload", index);
        return none;
    }
    return m_payload->getPayloadElement(index);
}

uint8_t QVPacket::getPacketType() const { return m_packetType.getValue(); }

void QVPacket::setPacketType(uint8_t packetType) { m_packetType = QVElement<uint8_t>(packetType); }

uint8_t QVPacket::getMessageType() const { return m_messageType; }

void QVPacket::setMessageType(int messageType) { m_messageType = static_cast<uint8_t>(messageType & 0xFF); }

boost::shared_ptr<QVAddress> QVPacket::getAddress() const { return m_address; }

void QVPacket::addPayloadElement(const boost::shared_ptr<qv_serializable>& element)
{
    if (!m_payload)
        m_payload = boost::make_shared<VintrelPayload>();
    m_payload->addElement(element);
}

const char* QVPacket::getDescription() const
{
    switch (m_messageType) {
    case 1: return "H->D: Host protocol version";
    case 2: case 3: case 4: case 5: case 6: case 7: return "";
    case 8: return "D->H: Protocol version";
    case 9: return "D->H: Metadata ";
    case 10: return "D->H: Event";
    case 11: return "Close session";
    case 12: return "D->H: Protocol rejection";
    default: return "Unknown packet";
    }
}

size_t QVPacket::getPayloadElementCount() const { return m_payload ? m_payload->getElementCount() : 0; }

bool QVPacket::getElement(unsigned index, boost::shared_ptr<qv_serializable>& element) const
{
    return m_payload && m_payload->getElement(index, element);
}

namespace {

template <typename T>
bool readTyped(const QVPacket& packet, unsigned index, T& value,
               bool (*convert)(const QVConvert::Element&, T&))
{
    boost::shared_ptr<qv_serializable> element;
    if (!packet.getElement(index, element)) {
        LOG_DEBUG("packet has no element %u (%zu present)", index, packet.getPayloadElementCount());
        return false;
    }
    if (!convert(element, value)) {
        LOG_DEBUG("packet element %u is of another type", index);
        return false;
    }
    return true;
}

}  // namespace

bool QVPacket::readBool(unsigned i, bool& v) const { return readTyped(*this, i, v, QVConvert::getBoolValue); }
bool QVPacket::readInt8(unsigned i, int8_t& v) const { return readTyped(*this, i, v, QVConvert::getInt8Value); }
bool QVPacket::readUint8(unsigned i, uint8_t& v) const { return readTyped(*this, i, v, QVConvert::getUint8Value); }
bool QVPacket::readInt16(unsigned i, int16_t& v) const { return readTyped(*this, i, v, QVConvert::getInt16Value); }
bool QVPacket::readUint16(unsigned i, uint16_t& v) const { return readTyped(*this, i, v, QVConvert::getUint16Value); }
bool QVPacket::readInt32(unsigned i, int32_t& v) const { return readTyped(*this, i, v, QVConvert::getInt32Value); }
bool QVPacket::readUint32(unsigned i, uint32_t& v) const { return readTyped(*this, i, v, QVConvert::getUint32Value); }
bool QVPacket::readInt64(unsigned i, int64_t& v) const { return readTyped(*this, i, v, QVConvert::getInt64Value); }
bool QVPacket::readUint64(unsigned i, uint64_t& v) const { return readTyped(*this, i, v, QVConvert::getUint64Value); }
bool QVPacket::readString(unsigned i, std::string& v) const { return readTyped(*this, i, v, QVConvert::getStringValue); }
bool QVPacket::readBArray(unsigned i, std::vector<uint8_t>& v) const
{
    return readTyped(*this, i, v, QVConvert::getBArrayValue);
}
bool QVPacket::readSArray(unsigned i, std::vector<uint16_t>& v) const
{
    return readTyped(*this, i, v, QVConvert::getSArrayValue);
}
