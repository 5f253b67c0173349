// The simulator's element and packet codec. Independent of the library's codec by
// design: it is the yardstick the library's bytes are measured against.
#include "emu/SimPacket.h"

#include <cstdio>
#include <ostream>

namespace emu {

namespace {

unsigned widthOf(SimType type)
{
    switch (type) {
    case SimType::Bool:
    case SimType::U8:
    case SimType::I8: return 1;
    case SimType::I16:
    case SimType::U16: return 2;
    case SimType::I32:
    case SimType::U32: return 4;
    case SimType::I64:
    case SimType::U64: return 8;
    default: return 0;   // counted types
    }
}

bool isSigned(SimType type)
{
    return type == SimType::I8 || type == SimType::I16 || type == SimType::I32 || type == SimType::I64;
}

uint64_t cut(uint64_t value, unsigned width)
{
    return width >= 8 ? value : value & ((uint64_t(1) << (8 * width)) - 1);
}

SimElement makeNumber(SimType type, uint64_t value)
{
    SimElement e;
    e.type = type;
    e.number = cut(value, widthOf(type));
    return e;
}

void putBig(std::vector<uint8_t>& out, uint64_t value, unsigned width)
{
    for (unsigned i = width; i-- > 0;)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t getBig(const uint8_t* p, unsigned width)
{
    uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i)
        value = (value << 8) | p[i];
    return value;
}

} // namespace

SimElement SimElement::boolean(bool value) { return makeNumber(SimType::Bool, value ? 1 : 0); }
SimElement SimElement::i8(int8_t value) { return makeNumber(SimType::I8, static_cast<uint64_t>(static_cast<int64_t>(value))); }
SimElement SimElement::u8(uint8_t value) { return makeNumber(SimType::U8, value); }
SimElement SimElement::i16(int16_t value) { return makeNumber(SimType::I16, static_cast<uint64_t>(static_cast<int64_t>(value))); }
SimElement SimElement::u16(uint16_t value) { return makeNumber(SimType::U16, value); }
SimElement SimElement::i32(int32_t value) { return makeNumber(SimType::I32, static_cast<uint64_t>(static_cast<int64_t>(value))); }
SimElement SimElement::u32(uint32_t value) { return makeNumber(SimType::U32, value); }
SimElement SimElement::i64(int64_t value) { return makeNumber(SimType::I64, static_cast<uint64_t>(value)); }
SimElement SimElement::u64(uint64_t value) { return makeNumber(SimType::U64, value); }

SimElement SimElement::byteArray(std::vector<uint8_t> value)
{
    SimElement e;
    e.type = SimType::Bytes;
    e.bytes = std::move(value);
    return e;
}

SimElement SimElement::wordArray(std::vector<uint16_t> value)
{
    SimElement e;
    e.type = SimType::Words;
    e.words = std::move(value);
    return e;
}

SimElement SimElement::string(std::string value)
{
    SimElement e;
    e.type = SimType::String;
    e.text = std::move(value);
    return e;
}

SimElement SimElement::zero(SimType type)
{
    SimElement e;
    e.type = type;
    return e;
}

int64_t SimElement::asSigned() const
{
    const unsigned width = widthOf(type);
    if (!isSigned(type) || width == 0 || width >= 8)
        return static_cast<int64_t>(number);
    const uint64_t sign = uint64_t(1) << (8 * width - 1);
    return static_cast<int64_t>((number ^ sign) - sign);
}

size_t SimElement::size() const
{
    switch (type) {
    case SimType::Bytes: return 2 + bytes.size();
    case SimType::Words: return 2 + 2 * words.size();
    case SimType::String: return 2 + 2 * text.size();
    default: return widthOf(type);
    }
}

void SimElement::encode(std::vector<uint8_t>& out) const
{
    switch (type) {
    case SimType::Bytes:
        putBig(out, bytes.size(), 2);
        out.insert(out.end(), bytes.begin(), bytes.end());
        return;
    case SimType::Words:
        putBig(out, words.size(), 2);
        for (uint16_t w : words)
            putBig(out, w, 2);
        return;
    case SimType::String:
        putBig(out, text.size(), 2);
        for (char c : text) {
            out.push_back(0);
            out.push_back(static_cast<uint8_t>(c));
        }
        return;
    default:
        putBig(out, number, widthOf(type));
        return;
    }
}

bool SimElement::operator==(const SimElement& other) const
{
    if (type != other.type)
        return false;
    switch (type) {
    case SimType::Bytes: return bytes == other.bytes;
    case SimType::Words: return words == other.words;
    case SimType::String: return text == other.text;
    default: return number == other.number;
    }
}

std::ostream& operator<<(std::ostream& out, SimType type)
{
    static const char* const names[] = {"?", "bool", "u8", "i16", "u16", "i32", "u32", "i64", "u64",
                                        "bytes", "words", "string", "i8"};
    const unsigned code = static_cast<unsigned>(type);
    return out << (code < sizeof names / sizeof names[0] ? names[code] : "?");
}

std::ostream& operator<<(std::ostream& out, const SimElement& e)
{
    out << e.type << ' ';
    switch (e.type) {
    case SimType::Bytes: return out << '[' << hexBytes(e.bytes) << ']';
    case SimType::Words: {
        out << '[';
        for (size_t i = 0; i < e.words.size(); ++i) {
            char text[8];
            std::snprintf(text, sizeof text, "%s%04X", i ? " " : "", e.words[i]);
            out << text;
        }
        return out << ']';
    }
    case SimType::String: return out << '"' << e.text << '"';
    default: return out << e.asSigned();
    }
}

std::optional<SimElements> decodeElements(const uint8_t* data, size_t size, const SimTypes& types, size_t* used)
{
    SimElements result;
    size_t at = 0;
    for (SimType type : types) {
        SimElement e = SimElement::zero(type);
        const unsigned width = widthOf(type);
        if (width) {
            if (size - at < width)
                return std::nullopt;
            e.number = getBig(data + at, width);
            if (type == SimType::Bool)
                e.number = e.number ? 1 : 0;   // any nonzero byte is true
            at += width;
        } else {
            if (size - at < 2)
                return std::nullopt;
            const size_t count = static_cast<size_t>(getBig(data + at, 2));
            at += 2;
            const size_t entry = type == SimType::Bytes ? 1 : 2;
            if ((size - at) / entry < count)
                return std::nullopt;
            for (size_t i = 0; i < count; ++i, at += entry) {
                if (type == SimType::Bytes)
                    e.bytes.push_back(data[at]);
                else if (type == SimType::Words)
                    e.words.push_back(static_cast<uint16_t>(getBig(data + at, 2)));
                else
                    e.text.push_back(static_cast<char>(data[at + 1]));   // first byte of a pair is dropped
            }
        }
        result.push_back(std::move(e));
    }
    if (used)
        *used = at;
    return result;
}

std::optional<SimElements> decodeExactly(const std::vector<uint8_t>& bytes, const SimTypes& types)
{
    size_t used = 0;
    auto result = decodeElements(bytes.data(), bytes.size(), types, &used);
    if (!result || used != bytes.size())
        return std::nullopt;
    return result;
}

std::string hexBytes(const uint8_t* data, size_t size)
{
    std::string text;
    char byte[4];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", data[i]);
        text += byte;
    }
    return text;
}

std::string hexBytes(const std::vector<uint8_t>& bytes) { return hexBytes(bytes.data(), bytes.size()); }
std::string hexAddress(const SimAddress& address) { return hexBytes(address.data(), address.size()); }

SimPacket makeSimPacket(uint8_t packetType, uint8_t messageType, SimElements elements, SimAddress address)
{
    SimPacket packet;
    packet.packetType = packetType;
    packet.messageType = messageType;
    packet.address = address;
    packet.elements = std::move(elements);
    return packet;
}

std::vector<uint8_t> encodePacket(const SimPacket& packet)
{
    std::vector<uint8_t> payload;
    for (const SimElement& e : packet.elements)
        e.encode(payload);
    const bool unrouted = packet.packetType == simmsg::kPacketUnrouted;
    const size_t length = (unrouted ? 2 : 4) + payload.size();
    std::vector<uint8_t> out;
    out.reserve(4 + length);
    out.push_back(static_cast<uint8_t>((packet.packetType << 4) | ((length >> 8) & 0x0F)));
    out.push_back(static_cast<uint8_t>(length & 0xFF));
    if (unrouted) {
        out.push_back(0xFF);
        out.push_back(packet.messageType & 0x0F);
    } else {
        out.insert(out.end(), packet.address.begin(), packet.address.end() - 1);
        out.push_back(static_cast<uint8_t>((packet.address[3] & 0xF0) | (packet.messageType & 0x0F)));
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::optional<SimFrame> parseFrame(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    SimFrame frame;
    frame.packetType = bytes[0] >> 4;
    frame.length = static_cast<uint16_t>(((bytes[0] & 0x0F) << 8) | bytes[1]);
    if (frame.packetType < 1 || frame.packetType > 3)
        return std::nullopt;
    const size_t head = frame.packetType == simmsg::kPacketUnrouted ? 2 : 4;
    if (frame.length < head || bytes.size() < 2u + frame.length)
        return std::nullopt;
    if (frame.packetType == simmsg::kPacketUnrouted) {
        frame.messageType = bytes[3] & 0x0F;
    } else {
        for (size_t i = 0; i < 4; ++i)
            frame.address[i] = bytes[2 + i];
        frame.messageType = frame.address[3] & 0x0F;
        frame.address[3] &= 0xF0;
    }
    frame.body.assign(bytes.begin() + 2 + head, bytes.begin() + 2 + frame.length);
    return frame;
}

std::vector<std::vector<uint8_t>> fragmentPacket(const std::vector<uint8_t>& bytes, uint8_t reportId,
                                                 size_t reportLength)
{
    std::vector<std::vector<uint8_t>> reports;
    if (reportLength <= 3)
        return reports;
    const size_t chunk = reportLength - 3;
    const size_t count = bytes.empty() ? 1 : (bytes.size() - 1) / chunk + 1;
    for (size_t i = 0; i < count; ++i) {
        std::vector<uint8_t> report(reportLength, 0);
        report[0] = reportId;
        report[1] = static_cast<uint8_t>(i + 1);
        report[2] = static_cast<uint8_t>(count);
        for (size_t j = 0; j < chunk && i * chunk + j < bytes.size(); ++j)
            report[3 + j] = bytes[i * chunk + j];
        reports.push_back(std::move(report));
    }
    return reports;
}

uint32_t simChecksum(const std::vector<uint8_t>& data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace emu
