// One message of the packet protocol: packet type, message type, address and a
// payload of typed elements. Reading a packet from a device never asserts or throws
// and takes what is there: missing content keeps its defaults. A packet that cannot
// be encoded (12-bit length, 16-bit counts, a message type nibble that the address
// needs) is refused by encode and nothing is written.
#pragma once

#include "DeviceManager/DMExport.h"
#include "packet/QVAddress.h"
#include "packet/QVElement.h"
#include "packet/QVPayloads.h"
#include "packet/qv_serializable.h"
#include "Utility/DMResult.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

enum QVPacketType {
    QV_PACKET_TYPE_1 = 1,
    QV_PACKET_TYPE_2 = 2,
    QV_PACKET_FILE_TRANSFER = 3
};

enum QVMessageType {
    QV_HOST_PROTOCOL_VERSION_MSG = 1,
    QV_SETTING_REQUEST_MSG = 2,
    QV_SETTING_RESULT_SUCCESS_MSG = 3,
    QV_SETTING_RESULT_EXCEPTION_MSG = 4,
    QV_COMMAND_MSG = 5,
    QV_COMMAND_RESULT_SUCCESS_MSG = 6,
    QV_COMMAND_RESULT_EXCEPTION_MSG = 7,
    QV_DEVICE_PROTOCOL_VERSION_MSG = 8,
    QV_METADATA_MSG = 9,
    QV_EVENT_OCCURRED_MSG = 10,
    QV_CLOSE_SESSION_MSG = 11,
    QV_PROTOCOL_REJECTION_MSG = 12
};

class QVPacket : public qv_serializable {
public:
    // Packet type 1, the root address, no payload.
    QVPacket();
    // As above, with a new type-1 address holding a copy of `address`'s bytes (the
    // root when the pointer is empty); the caller's object is never shared.
    explicit QVPacket(const boost::shared_ptr<QVAddress>& address);
    // Copies share the address and payload objects with the source.
    QVPacket(const QVPacket& other);
    QVPacket& operator=(const QVPacket& other);

    // Unchecked writer: a packet whose length does not fit 12 bits appends nothing
    // (never a wrapped length). Senders use encode, which reports the refusal.
    void serialize(std::deque<uint8_t>& stream) const override;
    // Replaces address and payload from the front of the stream. 1 only when there is
    // no packet to read: fewer than three bytes, a packet type outside 1 to 3, or a
    // type-2 packet that ends after its address byte. The length field is not
    // consulted: content the stream lacks keeps its defaults (an address cut short
    // stays the root), and bytes after the last element stay in the stream. Packet
    // type 3 marks the packet as a file transfer; types 1 and 2 leave the packet type
    // as it was (1 for a new packet).
    int deserialize(std::deque<uint8_t>& stream) override;
    // Bytes serialize appends: header, address and payload.
    unsigned size() const override;
    // The element at `index`, or an empty pointer past the last element or without
    // a payload (QVConvert then answers defaults). Prefer the checked readers below.
    virtual const boost::shared_ptr<qv_serializable>& getPayloadElement(unsigned index) const;
    // Declared last: the table order is part of the interface, with getPayloadElement
    // right after the three wire operations.
    virtual ~QVPacket();

    // The send path: appends the packet and answers DM_RESULT_SUCCESS, or appends
    // nothing and answers DM_RESULT_ILLEGAL_ARGUMENT when the length after the header
    // exceeds 4095 bytes (an array or text over 65535 entries always does) or the
    // address cannot carry the message type (see QVAddress::isRoutable).
    DMResult encode(std::deque<uint8_t>& stream) const;

    uint8_t getPacketType() const;
    void setPacketType(uint8_t packetType);
    uint8_t getMessageType() const;
    void setMessageType(int messageType);   // keeps the low 8 bits
    boost::shared_ptr<QVAddress> getAddress() const;
    void addPayloadElement(const boost::shared_ptr<qv_serializable>& element);
    // A text for log lines by message type.
    const char* getDescription() const;

    // Checked access for replies and events: each reader answers true with the value
    // of element `index` when it exists and has exactly that type; otherwise false,
    // with `value` unchanged.
    bool hasPayload() const { return static_cast<bool>(m_payload); }
    size_t getPayloadElementCount() const;
    bool getElement(unsigned index, boost::shared_ptr<qv_serializable>& element) const;
    bool readBool(unsigned index, bool& value) const;
    bool readInt8(unsigned index, int8_t& value) const;
    bool readUint8(unsigned index, uint8_t& value) const;
    bool readInt16(unsigned index, int16_t& value) const;
    bool readUint16(unsigned index, uint16_t& value) const;
    bool readInt32(unsigned index, int32_t& value) const;
    bool readUint32(unsigned index, uint32_t& value) const;
    bool readInt64(unsigned index, int64_t& value) const;
    bool readUint64(unsigned index, uint64_t& value) const;
    bool readString(unsigned index, std::string& value) const;
    bool readBArray(unsigned index, std::vector<uint8_t>& value) const;
    bool readSArray(unsigned index, std::vector<uint16_t>& value) const;

private:
    size_t lengthAfterHeader() const;

    QVElement<uint8_t> m_packetType;
    uint8_t m_messageType;
    boost::shared_ptr<QVAddress> m_address;
    boost::shared_ptr<VintrelPayload> m_payload;   // declared last: released first
};

// A default packet with static storage, exported by the library; nothing stores into it.
DM_EXPORT extern QVPacket dummyPacket;
