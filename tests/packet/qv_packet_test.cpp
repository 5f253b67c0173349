// Packets on the wire in both directions, the payload classes, the checked readers
// and the send-path refusals.
#include "packet/QVEncoder.h"
#include "qv_test_bytes.h"
#include "Utility/VirtualSlots.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

namespace {

boost::shared_ptr<QVAddress> type1(const Bytes& bytes)
{
    auto address = boost::make_shared<QVType1Address>();
    address->setAddressBytes(bytes);
    return address;
}

QVPacket request(const Bytes& address, int messageType, std::initializer_list<boost::shared_ptr<qv_serializable>> elements)
{
    QVPacket packet(type1(address));
    packet.setMessageType(messageType);
    for (const auto& e : elements)
        packet.addPayloadElement(e);
    return packet;
}

struct GoldenPacket {
    const char* name;
    Bytes wire;
    std::function<QVPacket()> build;   // empty: only devices send this form
    std::function<void(const QVPacket&)> expectRead;
};

void expectU16(const QVPacket& p, unsigned index, uint16_t expected)
{
    uint16_t value = 0;
    EXPECT_TRUE(p.readUint16(index, value)) << index;
    EXPECT_EQ(value, expected) << index;
}

const std::vector<GoldenPacket>& goldenPackets()
{
    static const std::vector<GoldenPacket> cases = {
        {"setting request to the root", {0x10, 0x06, 0x00, 0x00, 0x00, 0x02, 0x0A, 0x0A},
         [] { return request({0, 0, 0, 0}, 2, {makeQVValueElement(uint16_t(0x0A0A))}); },
         [](const QVPacket& p) {
             EXPECT_EQ(p.getMessageType(), 2);
             EXPECT_EQ(p.getPayloadElementCount(), 1u);
             expectU16(p, 0, 0x0A0A);
         }},
        {"command to a connected device", {0x10, 0x06, 0x10, 0x00, 0x00, 0x05, 0x0E, 0x06},
         [] { return request({0x10, 0, 0, 0}, 5, {makeQVValueElement(uint16_t(0x0E06))}); },
         [](const QVPacket& p) {
             EXPECT_EQ(p.getMessageType(), 5);
             EXPECT_EQ(p.getAddress()->getAddressBytes(), (Bytes{0x10, 0, 0, 0}));
             EXPECT_EQ(p.getPayloadElementCount(), 1u);
             expectU16(p, 0, 0x0E06);
         }},
        {"close session: the length counts the address only", {0x10, 0x04, 0x00, 0x00, 0x00, 0x0B},
         [] { return request({0, 0, 0, 0}, 11, {}); },
         [](const QVPacket& p) {
             EXPECT_EQ(p.getMessageType(), 11);
             EXPECT_EQ(p.getPayloadElementCount(), 0u);
         }},
        {"file-transfer request", {0x30, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x08},
         [] {
             QVPacket p = request({0, 0, 0, 0}, 1, {makeQVValueElement(uint16_t(8))});
             p.setPacketType(QV_PACKET_FILE_TRANSFER);
             return p;
         },
         [](const QVPacket& p) {
             EXPECT_EQ(p.getPacketType(), 3);
             EXPECT_EQ(p.getPayloadElementCount(), 1u);   // 0x0008 has no reply row
             expectU16(p, 0, 8);
         }},
        {"file-transfer close with a value", {0x30, 0x0A, 0x10, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x07},
         [] {
             QVPacket p = request({0x10, 0, 0, 0}, 1, {makeQVValueElement(uint16_t(2)), makeQVValueElement(uint32_t(7))});
             p.setPacketType(QV_PACKET_FILE_TRANSFER);
             return p;
         },
         nullptr},
        {"setting reply with a bool", {0x10, 0x07, 0x00, 0x00, 0x00, 0x03, 0x0A, 0x0A, 0x01},
         [] { return request({0, 0, 0, 0}, 3, {makeQVValueElement(uint16_t(0x0A0A)), makeQVValueElement(true)}); },
         [](const QVPacket& p) {
             EXPECT_EQ(p.getMessageType(), 3);
             EXPECT_EQ(p.getAddress()->getAddressBytes(), (Bytes{0, 0, 0, 0}));
             EXPECT_EQ(p.getPayloadElementCount(), 2u);
             expectU16(p, 0, 0x0A0A);
             bool flag = false;
             EXPECT_TRUE(p.readBool(1, flag));
             EXPECT_TRUE(flag);
         }},
        {"command reply cut after the address", {0x10, 0x04, 0x10, 0x00, 0x00, 0x06},
         [] { return request({0x10, 0, 0, 0}, 6, {}); },
         [](const QVPacket& p) {
             EXPECT_EQ(p.getMessageType(), 6);
             EXPECT_EQ(p.getAddress()->getAddressBytes(), (Bytes{0x10, 0, 0, 0}));
             EXPECT_EQ(p.getPayloadElementCount(), 1u);
             expectU16(p, 0, 0);
         }},
        {"packet type 2 event", {0x20, 0x05, 0xFF, 0x0A, 0x00, 0x51, 0x07}, nullptr,
         [](const QVPacket& p) {
             EXPECT_EQ(p.getMessageType(), 10);
             EXPECT_EQ(p.getPacketType(), 1) << "a received type-2 packet reports type 1";
             EXPECT_NE(dynamic_cast<QVType2Address*>(p.getAddress().get()), nullptr);
             expectU16(p, 0, 0x0051);
             uint8_t value = 0;
             EXPECT_TRUE(p.readUint8(1, value));
             EXPECT_EQ(value, 7);
         }},
        {"event 0x0E22 with two groups",
         {0x10, 0x1A, 0x00, 0x00, 0x00, 0x0A, 0x0E, 0x22, 0x00, 0x02,
          0x01, 0x02, 0x00, 0x01, 0x00, 0x41, 0x00, 0x00,
          0x03, 0x04, 0x00, 0x00, 0x00, 0x02, 0x00, 0x42, 0x00, 0x43},
         [] {
             return request({0, 0, 0, 0}, 10,
                            {makeQVValueElement(uint16_t(0x0E22)), makeQVValueElement(uint16_t(2)),
                             makeQVValueElement(uint8_t(1)), makeQVValueElement(uint8_t(2)),
                             makeQVValueElement(std::string("A")), makeQVValueElement(std::string()),
                             makeQVValueElement(uint8_t(3)), makeQVValueElement(uint8_t(4)),
                             makeQVValueElement(std::string()), makeQVValueElement(std::string("BC"))});
         },
         [](const QVPacket& p) {
             EXPECT_EQ(p.getPayloadElementCount(), 2u + 4 * 2);
             expectU16(p, 1, 2);
             uint8_t b = 0;
             std::string s;
             EXPECT_TRUE(p.readUint8(6, b));
             EXPECT_EQ(b, 3);
             EXPECT_TRUE(p.readString(4, s));
             EXPECT_EQ(s, "A");
             EXPECT_TRUE(p.readString(9, s));
             EXPECT_EQ(s, "BC");
         }},
        {"event 0x0E22 with no group", {0x10, 0x08, 0x00, 0x00, 0x00, 0x0A, 0x0E, 0x22, 0x00, 0x00},
         [] { return request({0, 0, 0, 0}, 10, {makeQVValueElement(uint16_t(0x0E22)), makeQVValueElement(uint16_t(0))}); },
         [](const QVPacket& p) { EXPECT_EQ(p.getPayloadElementCount(), 2u); }},
        {"setting reply of an id without a row", {0x10, 0x07, 0x00, 0x00, 0x00, 0x03, 0x12, 0x34, 0x99},
         nullptr,
         [](const QVPacket& p) {
             EXPECT_EQ(p.getPayloadElementCount(), 1u);
             expectU16(p, 0, 0x1234);
         }},
        {"file-transfer reply 0x8008 without a row", {0x30, 0x06, 0x00, 0x00, 0x00, 0x06, 0x80, 0x08},
         [] {
             QVPacket p = request({0, 0, 0, 0}, 6, {makeQVValueElement(uint16_t(0x8008))});
             p.setPacketType(QV_PACKET_FILE_TRANSFER);
             return p;
         },
         [](const QVPacket& p) {
             EXPECT_EQ(p.getPayloadElementCount(), 1u);
             expectU16(p, 0, 0x8008);
         }},
        {"file-transfer reply 0x8005 with two sizes",
         {0x30, 0x0E, 0x00, 0x00, 0x00, 0x06, 0x80, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00},
         nullptr,
         [](const QVPacket& p) {
             uint32_t first = 0, second = 0;
             EXPECT_TRUE(p.readUint32(1, first));
             EXPECT_TRUE(p.readUint32(2, second));
             EXPECT_EQ(first, 1u);
             EXPECT_EQ(second, 256u);
         }},
        {"exception reply", {0x10, 0x07, 0x00, 0x00, 0x00, 0x04, 0x00, 0x16, 0x05}, nullptr,
         [](const QVPacket& p) {
             uint8_t reason = 0;
             EXPECT_TRUE(p.readUint8(1, reason));
             EXPECT_EQ(reason, 5);
         }},
        {"device protocol version", {0x10, 0x06, 0x00, 0x00, 0x00, 0x08, 0x01, 0x02}, nullptr,
         [](const QVPacket& p) {
             uint8_t low = 0, high = 0;
             EXPECT_TRUE(p.readUint8(0, low));
             EXPECT_TRUE(p.readUint8(1, high));
             EXPECT_EQ(low, 1);
             EXPECT_EQ(high, 2);
         }},
        {"metadata", {0x10, 0x10, 0x00, 0x00, 0x00, 0x09, 0x00, 0x01, 0x0E, 0x04, 0x00, 0x00, 0x00, 0x01, 0x0C, 0x00, 0x00, 0x00},
         nullptr,
         [](const QVPacket& p) {
             std::vector<uint16_t> commands, settings, events;
             EXPECT_TRUE(p.readSArray(0, commands));
             EXPECT_TRUE(p.readSArray(1, settings));
             EXPECT_TRUE(p.readSArray(2, events));
             EXPECT_EQ(commands, std::vector<uint16_t>{0x0E04});
             EXPECT_TRUE(settings.empty());
             EXPECT_EQ(events, std::vector<uint16_t>{0x0C00});
             Bytes extra{1};
             EXPECT_TRUE(p.readBArray(3, extra));
             EXPECT_TRUE(extra.empty());
         }},
    };
    return cases;
}

TEST(QVPacket, GoldenBytesWritten)
{
    for (const GoldenPacket& c : goldenPackets()) {
        if (!c.build)
            continue;
        const QVPacket packet = c.build();
        std::deque<uint8_t> serialized, encoded;
        packet.serialize(serialized);
        EXPECT_EQ(bytesOf(serialized), c.wire) << c.name;
        EXPECT_EQ(packet.encode(encoded), DM_RESULT_SUCCESS) << c.name;
        EXPECT_EQ(bytesOf(encoded), c.wire) << c.name;
        EXPECT_EQ(packet.size(), c.wire.size()) << c.name;
    }
}

TEST(QVPacket, GoldenBytesRead)
{
    for (const GoldenPacket& c : goldenPackets()) {
        if (!c.expectRead)
            continue;
        SCOPED_TRACE(c.name);
        QVPacket packet;
        std::deque<uint8_t> stream = streamOf(c.wire);
        EXPECT_EQ(packet.deserialize(stream), 0);
        c.expectRead(packet);
    }
}

TEST(QVPacket, BytesThatDoNotFormAPacket)
{
    QVPacket packet;
    std::deque<uint8_t> two = streamOf({0x10, 0x04});
    EXPECT_EQ(packet.deserialize(two), 1);
    EXPECT_EQ(two.size(), 2u) << "nothing consumed";

    std::deque<uint8_t> typeFour = streamOf({0x40, 0x00, 0x00});
    EXPECT_EQ(packet.deserialize(typeFour), 1);
    EXPECT_EQ(bytesOf(typeFour), Bytes{0x00}) << "the header stays consumed";
    EXPECT_FALSE(packet.hasPayload());

    std::deque<uint8_t> shortType2 = streamOf({0x20, 0x01, 0xFF});
    EXPECT_EQ(packet.deserialize(shortType2), 1);
    EXPECT_TRUE(shortType2.empty());
}

TEST(QVPacket, ExtraBytesStayInTheStream)
{
    QVPacket packet;
    std::deque<uint8_t> stream = streamOf({0x10, 0x07, 0x00, 0x00, 0x00, 0x03, 0x0A, 0x0A, 0x01, 0xEE, 0xEF});
    EXPECT_EQ(packet.deserialize(stream), 0);
    EXPECT_EQ(bytesOf(stream), (Bytes{0xEE, 0xEF}));
}

// 0x0E22 repeats a group by a count. A count the bytes do not bear out is not an
// error: the groups present are read, the missing ones keep their defaults, and a
// count beyond what one packet could carry (682 groups of at least six bytes) is
// clamped so that it cannot size the element list.
TEST(QVPacket, RepeatedGroupCountShortOrHuge)
{
    struct Case { const char* name; uint8_t messageType; Bytes countAndGroups; uint16_t count; size_t groups; };
    const Case cases[] = {
        {"event count 65535, no groups", 0x0A, {0xFF, 0xFF}, 65535, 682},
        {"setting count 65535, one group", 0x03, {0xFF, 0xFF, 0x01, 0x02, 0x00, 0x01, 0x00, 0x41, 0x00, 0x00},
         65535, 682},
        {"count 2, the second group cut", 0x0A, {0x00, 0x02, 1, 2, 0, 1, 0, 0x41, 0, 0, 3, 4, 0}, 2, 2},
        {"count 683", 0x0A, {0x02, 0xAB, 1, 2, 0, 1, 0, 0x41, 0, 0}, 683, 682},
        {"count 682", 0x0A, {0x02, 0xAA, 1, 2, 0, 1, 0, 0x41, 0, 0}, 682, 682},
        {"setting count 1", 0x03, {0x00, 0x01, 1, 2, 0, 1, 0, 0x41, 0, 0}, 1, 1},
        {"count cut to one byte", 0x0A, {0x00}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes wire{0x10, 0x00, 0x00, 0x00, 0x00, c.messageType, 0x0E, 0x22};
        wire.insert(wire.end(), c.countAndGroups.begin(), c.countAndGroups.end());
        wire[1] = static_cast<uint8_t>(wire.size() - 2);
        QVPacket packet;
        std::deque<uint8_t> stream = streamOf(wire);
        ASSERT_EQ(packet.deserialize(stream), 0);
        EXPECT_EQ(packet.getPayloadElementCount(), 2 + 4 * c.groups);
        uint16_t count = 0x7777;
        EXPECT_TRUE(packet.readUint16(1, count));
        EXPECT_EQ(count, c.count);
        if (c.countAndGroups.size() < 2 + 6)
            continue;
        // The first group is present.
        uint8_t first = 0, second = 0;
        std::string name, other = "x";
        EXPECT_TRUE(packet.readUint8(2, first));
        EXPECT_TRUE(packet.readUint8(3, second));
        EXPECT_TRUE(packet.readString(4, name));
        EXPECT_TRUE(packet.readString(5, other));
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 2);
        EXPECT_EQ(name, "A");
        EXPECT_EQ(other, "");
        if (c.groups < 2)
            continue;
        // The last group was cut or absent: where its bytes ran out it keeps defaults.
        const unsigned last = 2 + 4 * static_cast<unsigned>(c.groups - 1);
        std::string lastText = "x";
        EXPECT_TRUE(packet.readString(last + 2, lastText));
        EXPECT_EQ(lastText, "");
    }
}

// The length field is not used to accept or bound a packet: a device whose length
// is off keeps its packets, missing content keeps its defaults, and what follows the
// last element stays in the stream.
TEST(QVPacket, TheLengthFieldIsNotUsed)
{
    QVPacket packet;

    // Larger than the content: the bool of 0x0A0A is missing and stays false.
    std::deque<uint8_t> larger = streamOf({0x1F, 0xFF, 0x00, 0x00, 0x00, 0x03, 0x0A, 0x0A});
    ASSERT_EQ(packet.deserialize(larger), 0);
    EXPECT_EQ(packet.getMessageType(), 3);
    expectU16(packet, 0, 0x0A0A);
    bool flag = true;
    EXPECT_TRUE(packet.readBool(1, flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(larger.empty());

    // Smaller than the content: the elements of the row are read all the same, and
    // bytes after them are left.
    std::deque<uint8_t> smaller = streamOf({0x10, 0x01, 0x00, 0x00, 0x00, 0x03, 0x0F, 0x03, 0xFF, 0xFE, 0x12, 0x34, 0xEE});
    ASSERT_EQ(packet.deserialize(smaller), 0);
    int16_t first = 0;
    uint16_t second = 0;
    EXPECT_TRUE(packet.readInt16(1, first));
    EXPECT_TRUE(packet.readUint16(2, second));
    EXPECT_EQ(first, -2);
    EXPECT_EQ(second, 0x1234);
    EXPECT_EQ(bytesOf(smaller), Bytes{0xEE});

    // Zero length: a whole event.
    std::deque<uint8_t> zero = streamOf({0x10, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x51, 0x07});
    ASSERT_EQ(packet.deserialize(zero), 0);
    uint8_t value = 0;
    EXPECT_TRUE(packet.readUint8(1, value));
    EXPECT_EQ(value, 7);
}

// A type-1 address needs four bytes. Cut short, it reads nothing and the packet's
// address is the root; the first byte left gives the message type.
TEST(QVPacket, AddressCutShort)
{
    struct Case { const char* name; Bytes wire; int result; uint8_t messageType; size_t elements; };
    const Case cases[] = {
        {"three bytes: a command reply", {0x10, 0x04, 0x16, 0x0A, 0x0A}, 0, 6, 1},
        {"one byte: a setting reply without its id", {0x10, 0x04, 0x13}, 0, 3, 1},
        {"file transfer, two bytes", {0x30, 0x06, 0x12, 0x80}, 0, 2, 1},
        {"three bytes: message type 0", {0x10, 0x04, 0x10, 0x20, 0x36}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVPacket packet;
        packet.setMessageType(9);
        std::deque<uint8_t> stream = streamOf(c.wire);
        EXPECT_EQ(packet.deserialize(stream), c.result);
        EXPECT_EQ(packet.getAddress()->getAddressBytes(), (Bytes{0, 0, 0, 0}));
        EXPECT_EQ(packet.getMessageType(), c.messageType);
        EXPECT_EQ(packet.getPayloadElementCount(), c.elements);
    }
}

// Packet type 3 marks the packet as a file transfer; types 1 and 2 leave the
// packet type as it was, so a packet is read into a new packet (type 1).
TEST(QVPacket, PacketTypeAfterReading)
{
    const Bytes fileTransfer{0x30, 0x06, 0x00, 0x00, 0x00, 0x06, 0x80, 0x08};
    const Bytes type1{0x10, 0x07, 0x00, 0x00, 0x00, 0x03, 0x0A, 0x0A, 0x01};
    const Bytes type2{0x20, 0x05, 0xFF, 0x0A, 0x00, 0x51, 0x07};
    const struct { const char* name; Bytes wire; uint8_t packetType; } reads[] = {
        {"type 1 into a new packet", type1, 1},
        {"type 2 into a packet of type 1", type2, 1},
        {"type 3", fileTransfer, 3},
        {"type 1 into a packet of type 3", type1, 3},
        {"type 2 into a packet of type 3", type2, 3},
    };
    QVPacket packet;
    for (const auto& r : reads) {
        std::deque<uint8_t> stream = streamOf(r.wire);
        ASSERT_EQ(packet.deserialize(stream), 0) << r.name;
        EXPECT_EQ(packet.getPacketType(), r.packetType) << r.name;
    }
}

TEST(QVPacket, CheckedReadersAnswerFailureNotACrash)
{
    QVPacket noPayload;
    uint16_t id = 0x7777;
    EXPECT_FALSE(noPayload.readUint16(0, id));
    EXPECT_EQ(id, 0x7777);
    EXPECT_FALSE(noPayload.getPayloadElement(0));
    EXPECT_EQ(QVConvert::getUint16Value(noPayload.getPayloadElement(0)), 0);

    QVPacket reply;
    std::deque<uint8_t> stream = streamOf({0x10, 0x07, 0x00, 0x00, 0x00, 0x03, 0x0A, 0x0A, 0x01});
    ASSERT_EQ(reply.deserialize(stream), 0);
    uint8_t byte = 0x55;
    EXPECT_FALSE(reply.readUint8(1, byte)) << "element 1 of 0x0A0A is a bool";
    EXPECT_EQ(byte, 0x55);
    EXPECT_FALSE(reply.readUint8(2, byte)) << "past the payload";
    EXPECT_FALSE(reply.getPayloadElement(2));
    EXPECT_FALSE(reply.getPayloadElement(1000000));
    EXPECT_EQ(QVConvert::getBoolValue(reply.getPayloadElement(2)), false);
    bool flag = false;
    EXPECT_TRUE(reply.readBool(1, flag));
    EXPECT_TRUE(flag);
}

TEST(QVPacket, CopiesShareElements)
{
    QVPacket source;
    std::deque<uint8_t> stream = streamOf({0x10, 0x07, 0x00, 0x00, 0x00, 0x03, 0x0A, 0x0A, 0x01});
    ASSERT_EQ(source.deserialize(stream), 0);
    const QVPacket copy(source);
    QVPacket assigned;
    assigned = source;
    EXPECT_EQ(copy.getPayloadElement(1).get(), source.getPayloadElement(1).get());
    EXPECT_EQ(assigned.getPayloadElement(1).get(), source.getPayloadElement(1).get());
    EXPECT_EQ(copy.getAddress().get(), source.getAddress().get());
    EXPECT_EQ(copy.getMessageType(), 3);

    // A request never shares the caller's address object.
    const auto address = type1({0x10, 0, 0, 0});
    const QVPacket built(address);
    EXPECT_NE(built.getAddress().get(), address.get());
    EXPECT_TRUE(built.getAddress()->isEqual(address.get()));
}

TEST(QVPacket, Descriptions)
{
    struct Case { int messageType; const char* text; };
    const Case cases[] = {
        {1, "H->D: Host protocol version"}, {2, ""}, {4, ""}, {7, ""}, {8, "D->H: Protocol version"},
        {9, "D->H: Metadata "}, {10, "D->H: Event"}, {11, "Close session"}, {12, "D->H: Protocol rejection"},
        {0, "Unknown packet"}, {13, "Unknown packet"},
    };
    for (const Case& c : cases) {
        QVPacket packet;
        packet.setMessageType(c.messageType);
        EXPECT_STREQ(packet.getDescription(), c.text) << c.messageType;
    }
}

// The length field holds 12 bits: a longer packet would announce the wrong length to
// the device, so the send path refuses it and writes nothing.
TEST(QVPacket, SendPathRefusesWhatTheHeaderCannotCarry)
{
    struct Case { const char* name; size_t arrayBytes; DMResult result; Bytes header; };
    const Case cases[] = {
        {"4095 bytes after the header", 4089, DM_RESULT_SUCCESS, {0x1F, 0xFF}},
        {"4096 bytes after the header", 4090, DM_RESULT_ILLEGAL_ARGUMENT, {}},
        {"an array of 65536 entries", 65536, DM_RESULT_ILLEGAL_ARGUMENT, {}},
    };
    for (const Case& c : cases) {
        const QVPacket packet = request({0, 0, 0, 0}, 5, {makeQVValueElement(Bytes(c.arrayBytes, 0x5A))});
        std::deque<uint8_t> encoded{0xAB}, serialized;
        EXPECT_EQ(packet.encode(encoded), c.result) << c.name;
        packet.serialize(serialized);
        if (c.result == DM_RESULT_SUCCESS) {
            EXPECT_EQ(encoded.size(), 1 + 2 + 4095u) << c.name;
            EXPECT_EQ(Bytes(encoded.begin() + 1, encoded.begin() + 3), c.header) << c.name;
            EXPECT_EQ(serialized.size(), 2 + 4095u) << c.name;
        } else {
            EXPECT_EQ(bytesOf(encoded), Bytes{0xAB}) << c.name;
            EXPECT_TRUE(serialized.empty()) << c.name;
        }
    }
    const QVPacket longText = request({0, 0, 0, 0}, 5, {makeQVValueElement(std::string(70000, 'x'))});
    std::deque<uint8_t> encoded;
    EXPECT_EQ(longText.encode(encoded), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_TRUE(encoded.empty());
}

TEST(QVPacket, MessageTypeGoesIntoAClearedNibble)
{
    // An address with its eighth hop used: the message type replaces that nibble
    // instead of being added to it, and the send path refuses the address.
    const QVPacket eighthHop = request({0x12, 0x34, 0x56, 0x78}, 2, {makeQVValueElement(uint16_t(0x0A0A))});
    std::deque<uint8_t> serialized;
    eighthHop.serialize(serialized);
    EXPECT_EQ(bytesOf(serialized), (Bytes{0x10, 0x06, 0x12, 0x34, 0x56, 0x72, 0x0A, 0x0A}));
    std::deque<uint8_t> encoded;
    EXPECT_EQ(eighthHop.encode(encoded), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_TRUE(encoded.empty());

    const QVPacket sevenHops = request({0x12, 0x34, 0x56, 0x70}, 2, {makeQVValueElement(uint16_t(0x0A0A))});
    EXPECT_EQ(sevenHops.encode(encoded), DM_RESULT_SUCCESS);
    EXPECT_EQ(bytesOf(encoded), (Bytes{0x10, 0x06, 0x12, 0x34, 0x56, 0x72, 0x0A, 0x0A}));
}

// Code that calls the packet and the payload by table position finds
// getPayloadElement right after the three wire operations; the destructor comes last.
TEST(QVPacket, TableOrderOfPacketAndPayload)
{
    if (!kSlotsReadable)
        GTEST_SKIP() << "table positions are read in the x86 ABI form";
    static_assert(std::has_virtual_destructor_v<QVPacket> && std::has_virtual_destructor_v<VintrelPayload>);
    EXPECT_EQ(slotOf(&QVPacket::serialize), 0);
    EXPECT_EQ(slotOf(&QVPacket::deserialize), 1);
    EXPECT_EQ(slotOf(&QVPacket::size), 2);
    EXPECT_EQ(slotOf(&QVPacket::getPayloadElement), 3);
    EXPECT_EQ(slotOf(&VintrelPayload::serialize), 0);
    EXPECT_EQ(slotOf(&VintrelPayload::deserialize), 1);
    EXPECT_EQ(slotOf(&VintrelPayload::size), 2);
    EXPECT_EQ(slotOf(&VintrelPayload::getPayloadElement), 3);
}

TEST(QVPacket, DefaultPacketAndDummy)
{
    const QVPacket packet;
    EXPECT_EQ(packet.getPacketType(), 1);
    EXPECT_EQ(packet.getMessageType(), 0);
    EXPECT_EQ(packet.getAddress()->getAddressBytes(), (Bytes{0, 0, 0, 0}));
    EXPECT_FALSE(packet.hasPayload());
    EXPECT_EQ(dummyPacket.getPacketType(), 1);
    EXPECT_FALSE(dummyPacket.hasPayload());
}

}  // namespace
