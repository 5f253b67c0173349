// A small writer of HID report descriptors for tests, emulated devices and fuzz seeds:
// short items with the smallest data size that holds the value (or an explicit size),
// plus raw bytes for deliberately malformed descriptors. Writes bytes only; it never
// checks that what it writes makes sense.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace emu {

// Main-item data bits (Input, Output, Feature).
enum MainFlags : uint32_t {
    kData = 0x000,
    kConstant = 0x001,
    kArray = 0x000,
    kVariable = 0x002,
    kAbsolute = 0x000,
    kRelative = 0x004,
    kWrap = 0x008,
    kNonLinear = 0x010,
    kNoPreferred = 0x020,
    kNullState = 0x040,
    kVolatile = 0x080,
    kBufferedBytes = 0x100,
};

// Collection kinds.
enum CollectionKind : uint8_t {
    kPhysical = 0,
    kApplication = 1,
    kLogical = 2,
};

class DescriptorBuilder {
public:
    // One short item; size -1 picks the smallest of 0, 1, 2, 4 bytes that holds the
    // value (as unsigned), any other size writes exactly that many bytes (0, 1, 2 or 4).
    DescriptorBuilder& item(uint8_t type, uint8_t tag, uint32_t value, int size = -1);
    // Bytes appended as they are.
    DescriptorBuilder& raw(std::initializer_list<uint8_t> bytes);

    // Global items.
    DescriptorBuilder& usagePage(uint32_t page) { return item(1, 0, page); }
    // Signed values are written in the smallest two's-complement size that holds them.
    DescriptorBuilder& logicalMin(int32_t v) { return item(1, 1, uint32_t(v), signedSize(v)); }
    DescriptorBuilder& logicalMax(int32_t v) { return item(1, 2, uint32_t(v), signedSize(v)); }
    DescriptorBuilder& physicalMin(int32_t v) { return item(1, 3, uint32_t(v), signedSize(v)); }
    DescriptorBuilder& physicalMax(int32_t v) { return item(1, 4, uint32_t(v), signedSize(v)); }
    DescriptorBuilder& unitExponent(uint32_t v) { return item(1, 5, v); }
    DescriptorBuilder& unit(uint32_t v) { return item(1, 6, v); }
    DescriptorBuilder& reportSize(uint32_t bits) { return item(1, 7, bits); }
    DescriptorBuilder& reportId(uint8_t id) { return item(1, 8, id); }
    DescriptorBuilder& reportCount(uint32_t count) { return item(1, 9, count); }

    // Local items.
    DescriptorBuilder& usage(uint32_t usage) { return item(2, 0, usage); }
    DescriptorBuilder& usageMin(uint32_t usage) { return item(2, 1, usage); }
    DescriptorBuilder& usageMax(uint32_t usage) { return item(2, 2, usage); }
    DescriptorBuilder& usages(std::initializer_list<uint16_t> list);

    // Main items.
    DescriptorBuilder& collection(uint8_t kind = kApplication) { return item(0, 10, kind, 1); }
    DescriptorBuilder& endCollection() { return item(0, 12, 0, 0); }
    DescriptorBuilder& input(uint32_t flags) { return item(0, 8, flags); }
    DescriptorBuilder& output(uint32_t flags) { return item(0, 9, flags); }
    DescriptorBuilder& feature(uint32_t flags) { return item(0, 11, flags); }

    // One-bit variable fields, one per usage, then constant padding up to a whole byte.
    // `mainTag` is 8 (input), 9 (output) or 11 (feature).
    DescriptorBuilder& buttons(uint8_t mainTag, std::initializer_list<uint16_t> list);
    // One variable field of `bits` bits (logical range 0 .. 2^bits - 1, capped to 31 bits).
    DescriptorBuilder& value(uint8_t mainTag, uint16_t usage, uint32_t bits);
    // `count` bytes of one usage, as a buffered-bytes field.
    DescriptorBuilder& byteArray(uint8_t mainTag, uint16_t usage, uint32_t count);

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    std::vector<uint8_t> build() const { return m_bytes; }

private:
    static int signedSize(int32_t v);
    std::vector<uint8_t> m_bytes;
};

} // namespace emu
