// The simulated device's own codec against golden bytes: the simulator is the
// yardstick of the library's packets, so it must itself be right to the byte.
#include <gtest/gtest.h>

#include "emu/SimPacket.h"
#include "emu/SimTables.h"

namespace {

using emu::SimElement;
using emu::SimPacket;
using emu::SimType;
using Bytes = std::vector<uint8_t>;

Bytes encoded(const SimElement& e)
{
    Bytes out;
    e.encode(out);
    return out;
}

TEST(SimPacket, ElementsEncodeToGoldenBytes)
{
    struct Case { const char* name; SimElement element; Bytes bytes; };
    const Case cases[] = {
        {"u32 1", SimElement::u32(1), {0x00, 0x00, 0x00, 0x01}},
        {"i16 -2", SimElement::i16(-2), {0xFF, 0xFE}},
        {"u64 258", SimElement::u64(258), {0, 0, 0, 0, 0, 0, 0x01, 0x02}},
        {"i8 -1", SimElement::i8(-1), {0xFF}},
        {"bool true", SimElement::boolean(true), {0x01}},
        {"string abc", SimElement::string("abc"), {0x00, 0x03, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63}},
        {"empty string", SimElement::string(""), {0x00, 0x00}},
        {"empty byte array", SimElement::byteArray({}), {0x00, 0x00}},
        {"byte array", SimElement::byteArray({0x10, 0x20}), {0x00, 0x02, 0x10, 0x20}},
        {"16-bit array", SimElement::wordArray({0x1234}), {0x00, 0x01, 0x12, 0x34}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encoded(c.element), c.bytes) << c.name;
        EXPECT_EQ(c.element.size(), c.bytes.size()) << c.name;
        auto back = emu::decodeExactly(c.bytes, {c.element.type});
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ((*back)[0], c.element) << c.name;
    }
    EXPECT_EQ(SimElement::i16(-2).asSigned(), -2);
}

TEST(SimPacket, DecodingIsStrictAboutShortElements)
{
    EXPECT_FALSE(emu::decodeExactly({0x00, 0x03, 0x00, 0x61, 0x00, 0x62}, {SimType::String}));
    EXPECT_FALSE(emu::decodeExactly({0x7F, 0x41}, {SimType::String}));
    EXPECT_FALSE(emu::decodeExactly({0x05}, {SimType::U16}));
    EXPECT_FALSE(emu::decodeExactly({0x00, 0x01, 0x02}, {SimType::U16}));   // a byte left over
    auto pair = emu::decodeExactly({0x00, 0x01, 0x01, 0x41}, {SimType::String});
    ASSERT_TRUE(pair);
    EXPECT_EQ((*pair)[0].text, "A");   // the first byte of a pair is not looked at
}

SimPacket packet(uint8_t packetType, uint8_t messageType, emu::SimAddress address, emu::SimElements elements)
{
    return emu::makeSimPacket(packetType, messageType, std::move(elements), address);
}

TEST(SimPacket, PacketsEncodeToGoldenBytes)
{
    const emu::SimAddress port1{0x10, 0, 0, 0};
    struct Case { const char* name; SimPacket packet; Bytes bytes; };
    const Case cases[] = {
        {"setting request", packet(1, 2, emu::kSimRoot, {SimElement::u16(0x0A0A)}),
         {0x10, 0x06, 0x00, 0x00, 0x00, 0x02, 0x0A, 0x0A}},
        {"command to port 1", packet(1, 5, port1, {SimElement::u16(0x0E06)}),
         {0x10, 0x06, 0x10, 0x00, 0x00, 0x05, 0x0E, 0x06}},
        {"close session", packet(1, 11, emu::kSimRoot, {}), {0x10, 0x04, 0x00, 0x00, 0x00, 0x0B}},
        {"file system reset", packet(3, 1, emu::kSimRoot, {SimElement::u16(8)}),
         {0x30, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x08}},
        {"close file 7 on port 1", packet(3, 1, port1, {SimElement::u16(2), SimElement::u32(7)}),
         {0x30, 0x0A, 0x10, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x07}},
        {"setting reply", packet(1, 3, emu::kSimRoot, {SimElement::u16(0x0A0A), SimElement::boolean(true)}),
         {0x10, 0x07, 0x00, 0x00, 0x00, 0x03, 0x0A, 0x0A, 0x01}},
        {"unrouted event", packet(2, 10, emu::kSimRoot, {SimElement::u16(0x0051), SimElement::u8(7)}),
         {0x20, 0x05, 0xFF, 0x0A, 0x00, 0x51, 0x07}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(emu::encodePacket(c.packet), c.bytes) << c.name;
        auto frame = emu::parseFrame(c.bytes);
        ASSERT_TRUE(frame) << c.name;
        EXPECT_EQ(frame->packetType, c.packet.packetType) << c.name;
        EXPECT_EQ(frame->messageType, c.packet.messageType) << c.name;
        if (c.packet.packetType != 2) {
            EXPECT_EQ(frame->address, c.packet.address) << c.name;
        }
        Bytes payload;
        for (const SimElement& e : c.packet.elements)
            e.encode(payload);
        EXPECT_EQ(frame->body, payload) << c.name;
    }
}

TEST(SimPacket, FrameLengthBoundsTheBodyAndCatchesShortPackets)
{
    // Padding after the counted bytes (the rest of a fragment) is not part of the packet.
    auto padded = emu::parseFrame({0x10, 0x06, 0x00, 0x00, 0x00, 0x02, 0x0A, 0x0A, 0x00, 0x00});
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->body, (Bytes{0x0A, 0x0A}));
    EXPECT_FALSE(emu::parseFrame({0x10, 0x07, 0x00, 0x00, 0x00, 0x02, 0x0A, 0x0A}));   // one byte short
    EXPECT_FALSE(emu::parseFrame({0x40, 0x00, 0x00}));                                 // no such packet type
    EXPECT_FALSE(emu::parseFrame({0x10}));

    // Only the low 12 bits of the length travel.
    SimPacket big = packet(1, 5, emu::kSimRoot, {SimElement::byteArray(Bytes(4092, 0xAB))});
    Bytes bytes = emu::encodePacket(big);
    ASSERT_EQ(bytes.size(), 2u + 4u + 2u + 4092u);
    EXPECT_EQ(bytes[0], 0x10);   // 4098 & 0xFFF = 2
    EXPECT_EQ(bytes[1], 0x02);
}

TEST(SimPacket, FragmentsCarryIndexCountAndPadding)
{
    Bytes packet61(61, 0x11);
    auto one = emu::fragmentPacket(packet61, 7, 64);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0][0], 7);
    EXPECT_EQ(one[0][1], 1);
    EXPECT_EQ(one[0][2], 1);
    EXPECT_EQ(Bytes(one[0].begin() + 3, one[0].end()), packet61);

    Bytes packet62(62, 0x22);
    auto two = emu::fragmentPacket(packet62, 7, 64);
    ASSERT_EQ(two.size(), 2u);
    Bytes second(64, 0);
    second[0] = 7, second[1] = 2, second[2] = 2, second[3] = 0x22;
    EXPECT_EQ(two[1], second);
    EXPECT_EQ(emu::fragmentPacket({}, 7, 64).size(), 1u);
}

TEST(SimPacket, ProtocolTablesHoldEveryRow)
{
    auto countRows = [](auto lookup) {
        size_t rows = 0;
        for (unsigned id = 0; id <= 0xFFFF; ++id)
            rows += lookup(static_cast<uint16_t>(id)).has_value();
        return rows;
    };
    EXPECT_EQ(countRows(emu::simSettingReplyTypes), 137u);
    EXPECT_EQ(countRows(emu::simEventTypes), 97u);
    EXPECT_EQ(countRows(emu::simExceptionTypes), 17u);
    EXPECT_EQ(countRows(emu::simFileReplyTypes), 19u);
    EXPECT_EQ(countRows(emu::simCommandReplyTypes), 4u);
    EXPECT_EQ(emu::simKnownSettings().size(), 137u);
    EXPECT_EQ(emu::simKnownCommands().size(), 139u);
    EXPECT_EQ(emu::simKnownEvents().size(), 97u);

    EXPECT_EQ(emu::simSettingReplyTypes(0x0806)->size(), 10u);
    EXPECT_EQ(emu::simEventTypes(0x0F11)->size(), 19u);
    EXPECT_EQ(*emu::simFileReplyTypes(0x4006), (emu::SimTypes{SimType::U32, SimType::U32, SimType::U16}));
    EXPECT_TRUE(emu::simSettingReplyTypes(0x0100)->empty());

    using emu::SimElements;
    EXPECT_TRUE(emu::simSettingShapeOk(0x0A0A, {SimElement::boolean(true)}));
    EXPECT_FALSE(emu::simSettingShapeOk(0x0A0A, {SimElement::u8(1)}));
    EXPECT_TRUE(emu::simSettingShapeOk(0x0E22, {SimElement::u16(1), SimElement::u8(1), SimElement::u8(2),
                                                SimElement::string("a"), SimElement::string("b")}));
    EXPECT_FALSE(emu::simSettingShapeOk(0x0E22, {SimElement::u16(2), SimElement::u8(1), SimElement::u8(2),
                                                 SimElement::string("a"), SimElement::string("b")}));
}

TEST(SimPacket, ChecksumIsCrc32)
{
    const std::string check = "123456789";
    EXPECT_EQ(emu::simChecksum(Bytes(check.begin(), check.end())), 0xCBF43926u);
    EXPECT_EQ(emu::simChecksum({}), 0u);
}

} // namespace
