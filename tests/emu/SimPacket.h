// The simulator's own packet codec: typed elements, packets, output/input report
// fragments and the per-id element layouts a device answers with. Written from the
// wire format alone and never from the library's codec, so that a codec fault in the
// library cannot confirm itself in a test. Pure data: no umockdev, no threads, and it
// must never include a library packet header.
//
// Wire summary (what the functions below produce and accept):
//   element   bool/u8/i8: 1 byte; 16/32/64-bit integers big-endian; byte array and
//             16-bit array: u16 count, then the entries (16-bit ones big-endian);
//             string: u16 count n, then per character 0x00 and the byte.
//   packet    type 1/3: [type<<4 | L>>8 & 0x0F] [L & 0xFF] [a0 a1 a2 a3|msg] elements,
//             L = 4 + element bytes; type 2: [0x2_ L] [filler] [msg] elements, L = 2 + ...
//   fragment  [report id] [index from 1] [count] [reportLength - 3 packet bytes, 0-padded]
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace emu {

// Element types by their wire type code (1 to 11); I8 has no code on the wire.
enum class SimType : uint8_t {
    Bool = 1, U8 = 2, I16 = 3, U16 = 4, I32 = 5, U32 = 6, I64 = 7, U64 = 8,
    Bytes = 9, Words = 10, String = 11, I8 = 12,
};
using SimTypes = std::vector<SimType>;

// One typed value. Integers and bool live in `number` (signed values as two's
// complement, cut to the type's width); the array and string types in their member.
struct SimElement {
    SimType type = SimType::U8;
    uint64_t number = 0;
    std::vector<uint8_t> bytes;     // Bytes
    std::vector<uint16_t> words;    // Words
    std::string text;               // String (one byte a character)

    static SimElement boolean(bool value);
    static SimElement i8(int8_t value);
    static SimElement u8(uint8_t value);
    static SimElement i16(int16_t value);
    static SimElement u16(uint16_t value);
    static SimElement i32(int32_t value);
    static SimElement u32(uint32_t value);
    static SimElement i64(int64_t value);
    static SimElement u64(uint64_t value);
    static SimElement byteArray(std::vector<uint8_t> value);
    static SimElement wordArray(std::vector<uint16_t> value);
    static SimElement string(std::string value);
    // The zero value of a type (false, 0, empty).
    static SimElement zero(SimType type);

    // The value read back as a signed number (sign-extended for the signed types).
    int64_t asSigned() const;

    size_t size() const;                           // encoded bytes
    void encode(std::vector<uint8_t>& out) const;  // appends the encoding

    bool operator==(const SimElement& other) const;
    bool operator!=(const SimElement& other) const { return !(*this == other); }
};
using SimElements = std::vector<SimElement>;

std::ostream& operator<<(std::ostream& out, const SimElement& element);
std::ostream& operator<<(std::ostream& out, SimType type);

// Reads elements of the given types from the front of [data, data + size). Strict: a
// short element is a failure. `used` (optional) receives the bytes consumed.
std::optional<SimElements> decodeElements(const uint8_t* data, size_t size, const SimTypes& types,
                                          size_t* used = nullptr);
// As above, and every byte must be consumed.
std::optional<SimElements> decodeExactly(const std::vector<uint8_t>& bytes, const SimTypes& types);

// Four address bytes. In path form each nibble is a port, the first 0 nibble ends the
// path; the low nibble of the last byte carries the message type on the wire.
using SimAddress = std::array<uint8_t, 4>;
constexpr SimAddress kSimRoot{0, 0, 0, 0};

std::string hexBytes(const uint8_t* data, size_t size);
std::string hexBytes(const std::vector<uint8_t>& bytes);
std::string hexAddress(const SimAddress& address);

// Message types and packet types of the protocol.
namespace simmsg {
constexpr uint8_t kHostVersion = 1, kSettingRequest = 2, kSettingSuccess = 3, kSettingException = 4,
                  kCommand = 5, kCommandSuccess = 6, kCommandException = 7, kDeviceVersion = 8,
                  kMetadata = 9, kEvent = 10, kCloseSession = 11, kProtocolRejection = 12;
constexpr uint8_t kPacketRouted = 1, kPacketUnrouted = 2, kPacketFile = 3;
}

struct SimPacket {
    uint8_t packetType = simmsg::kPacketRouted;
    uint8_t messageType = 0;
    SimAddress address = kSimRoot;   // types 1 and 3; type 2 writes one filler byte instead
    SimElements elements;
};

SimPacket makeSimPacket(uint8_t packetType, uint8_t messageType, SimElements elements,
                        SimAddress address = kSimRoot);

// The bytes of a packet. The length field keeps its low 12 bits only, as on the wire.
std::vector<uint8_t> encodePacket(const SimPacket& packet);

// The header of received packet bytes, checked against its own length field.
struct SimFrame {
    uint8_t packetType = 0;
    uint16_t length = 0;            // the length field
    SimAddress address = kSimRoot;  // low nibble of byte 3 cleared
    uint8_t messageType = 0;
    std::vector<uint8_t> body;      // the bytes after address and message type, as long as L says
};
// Fails when the bytes hold fewer than the header, address and L promise, or the packet
// type is not 1 to 3. Bytes after the L counted ones (fragment padding) are ignored.
std::optional<SimFrame> parseFrame(const std::vector<uint8_t>& bytes);

// Splits packet bytes into input/output packet reports of `reportLength` bytes, the
// report ID included (a 64-byte report carries 61 packet bytes a fragment).
std::vector<std::vector<uint8_t>> fragmentPacket(const std::vector<uint8_t>& bytes, uint8_t reportId,
                                                 size_t reportLength);

// CRC-32 (reflected, polynomial 0xEDB88320): the simulated file system's checksum.
uint32_t simChecksum(const std::vector<uint8_t>& data);

} // namespace emu
