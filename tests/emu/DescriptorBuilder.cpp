// Writes HID short items byte by byte. Test data only: no checks on what is written.
#include "emu/DescriptorBuilder.h"

namespace emu {

DescriptorBuilder& DescriptorBuilder::item(uint8_t type, uint8_t tag, uint32_t value, int size)
{
    if (size < 0)
        size = value == 0 ? 0 : value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : 4;
    const uint8_t code = size == 4 ? 3 : uint8_t(size);
    m_bytes.push_back(uint8_t((tag << 4) | ((type & 3) << 2) | (code & 3)));
    for (int i = 0; i < size; ++i)
        m_bytes.push_back(uint8_t(value >> (8 * i)));
    return *this;
}

DescriptorBuilder& DescriptorBuilder::raw(std::initializer_list<uint8_t> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

DescriptorBuilder& DescriptorBuilder::usages(std::initializer_list<uint16_t> list)
{
    for (uint16_t u : list)
        usage(u);
    return *this;
}

int DescriptorBuilder::signedSize(int32_t v)
{
    if (v >= -128 && v <= 127)
        return v == 0 ? 0 : 1;
    if (v >= -32768 && v <= 32767)
        return 2;
    return 4;
}

DescriptorBuilder& DescriptorBuilder::buttons(uint8_t mainTag, std::initializer_list<uint16_t> list)
{
    const uint32_t count = uint32_t(list.size());
    usages(list).logicalMin(0).logicalMax(1).reportSize(1).reportCount(count);
    item(0, mainTag, kData | kVariable | kAbsolute);
    if (count % 8 != 0) {
        reportCount(8 - count % 8);
        item(0, mainTag, kConstant | kVariable);
    }
    return *this;
}

DescriptorBuilder& DescriptorBuilder::value(uint8_t mainTag, uint16_t u, uint32_t bits)
{
    const uint32_t capped = bits > 31 ? 31 : bits;
    const int32_t max = int32_t((uint64_t(1) << capped) - 1);
    usage(u).logicalMin(0).logicalMax(max).reportSize(bits).reportCount(1);
    return item(0, mainTag, kData | kVariable | kAbsolute);
}

DescriptorBuilder& DescriptorBuilder::byteArray(uint8_t mainTag, uint16_t u, uint32_t count)
{
    usage(u).logicalMin(0).logicalMax(255).reportSize(8).reportCount(count);
    return item(0, mainTag, kData | kVariable | kAbsolute | kBufferedBytes);
}

} // namespace emu
