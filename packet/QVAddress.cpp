// Address kinds, their order and the hop arithmetic that derives the addresses of
// connected devices. Works on bytes that came from devices: every index is bounded
// by the vector it reads.
#include "packet/QVAddress.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <typeinfo>

namespace {

const uint8_t kRootAddress[4] = {0x00, 0x00, 0x00, 0x00};

uint8_t nibble(const std::vector<uint8_t>& bytes, size_t index)
{
    const uint8_t byte = bytes[index / 2];
    return index % 2 == 0 ? static_cast<uint8_t>(byte >> 4) : static_cast<uint8_t>(byte & 0x0F);
}

void padTo(std::vector<uint8_t>& out, size_t length)
{
    while (out.size() < length)
        out.push_back(0);
}

}  // namespace

// ---- QVAddress ----

void QVAddress::serialize(std::deque<uint8_t>& stream) const
{
    const std::vector<uint8_t> bytes = getAddressBytes();
    stream.insert(stream.end(), bytes.begin(), bytes.end());
}

uint32_t QVAddress::hash() const
{
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : getAddressBytes()) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b * 65536 + a;
}

void QVAddress::setAddressBytes(const std::vector<uint8_t>& bytes) { m_bytes = bytes; }

bool QVAddress::isSameKind(const QVAddress* other) const
{
    return other != nullptr && typeid(*other) == typeid(*this);
}

bool QVAddress::isEqual(const QVAddress* other) const { return isSameKind(other) && m_bytes == other->m_bytes; }

bool QVAddress::isLess(const QVAddress* other) const { return isSameKind(other) && m_bytes < other->m_bytes; }

bool QVAddress::isRoutable() const
{
    return size() == 4 && isRoutableAddress(getAddressBytes());
}

// ---- QVType1Address ----

QVType1Address::QVType1Address() : QVAddress()
{
    m_bytes.assign(kRootAddress, kRootAddress + sizeof kRootAddress);
}

int QVType1Address::deserialize(std::deque<uint8_t>& stream)
{
    if (stream.size() < 4)
        return 1;
    m_bytes.clear();
    for (int i = 0; i < 3; ++i) {
        m_bytes.push_back(stream.front());
        stream.pop_front();
    }
    // The fourth byte stays: its low nibble is the message type, which the packet
    // reader takes next.
    m_bytes.push_back(static_cast<uint8_t>(stream.front() & 0xF0));
    return 0;
}

unsigned QVType1Address::size() const { return 4; }

std::vector<uint8_t> QVType1Address::getAddressBytes() const { return m_bytes; }

boost::shared_ptr<QVAddress> QVType1Address::clone() const
{
    boost::shared_ptr<QVType1Address> copy = boost::make_shared<QVType1Address>();
    copy->setAddressBytes(m_bytes);
    return copy;
}

bool QVType1Address::isPrefixOf(const QVAddress* other) const
{
    const auto* same = dynamic_cast<const QVType1Address*>(other);
    if (same == nullptr)
        return false;
    if (m_bytes == same->m_bytes)
        return true;
    if (m_bytes.size() != same->m_bytes.size())
        return false;
    if (std::all_of(m_bytes.begin(), m_bytes.end(), [](uint8_t b) { return b == 0; }))
        return true;
    for (size_t i = 0; i < m_bytes.size() * 2; ++i) {
        const uint8_t mine = nibble(m_bytes, i);
        if (mine == 0)
            return true;
        if (mine != nibble(same->m_bytes, i))
            return false;
    }
    return true;
}

// ---- QVType2Address ----

int QVType2Address::deserialize(std::deque<uint8_t>& stream)
{
    if (!stream.empty())
        stream.pop_front();
    return 0;
}

unsigned QVType2Address::size() const { return 0; }

std::vector<uint8_t> QVType2Address::getAddressBytes() const { return std::vector<uint8_t>(); }

boost::shared_ptr<QVAddress> QVType2Address::clone() const { return boost::make_shared<QVType2Address>(); }

bool QVType2Address::isPrefixOf(const QVAddress* other) const
{
    return dynamic_cast<const QVType2Address*>(other) != nullptr;
}

// ---- hop arithmetic ----

void dropLeadingHop(std::vector<uint8_t>& bytes)
{
    if (bytes.size() != 4 || (bytes[0] & 0xF0) != 0)
        return;
    for (size_t i = 0; i < 3; ++i)
        bytes[i] = static_cast<uint8_t>(((bytes[i] & 0x0F) << 4) | (bytes[i + 1] >> 4));
    bytes[3] = 0;
}

boost::shared_ptr<QVAddress> cloneWithoutLeadingHop(const boost::shared_ptr<QVAddress>& source)
{
    if (!source)
        return boost::shared_ptr<QVAddress>();
    std::vector<uint8_t> bytes = source->getAddressBytes();
    dropLeadingHop(bytes);
    boost::shared_ptr<QVAddress> copy = source->clone();
    copy->setAddressBytes(bytes);
    return copy;
}

int appendHop(const std::vector<uint8_t>& parent, uint8_t port, std::vector<uint8_t>& out)
{
    if (parent.empty())
        return 0;
    out.clear();
    port &= 0x0F;
    std::vector<uint8_t> path = parent;
    dropLeadingHop(path);
    for (uint8_t byte : path) {
        const uint8_t high = byte >> 4;
        const uint8_t low = byte & 0x0F;
        if (high == 0 && low != 0)
            return 0;   // a hole in the path
        if (high != 0 && low != 0) {
            out.push_back(byte);
            continue;
        }
        if (high != 0)
            out.push_back(static_cast<uint8_t>(byte | port));
        else
            out.push_back(static_cast<uint8_t>(port << 4));
        padTo(out, parent.size());
        return 1;
    }
    return 0;   // every nibble is in use
}

bool isExcludedConnectedAddress(const std::vector<uint8_t>& bytes)
{
    static const std::vector<uint8_t> excluded[] = {
        {0x21, 0x00, 0x00, 0x00},
        {0x24, 0x00, 0x00, 0x00},
        {0x23, 0x10, 0x00, 0x00},
        {0x22, 0x10, 0x00, 0x00},
    };
    return std::find(std::begin(excluded), std::end(excluded), bytes) != std::end(excluded);
}

bool isRoutableAddress(const std::vector<uint8_t>& bytes)
{
    return bytes.size() == 4 && (bytes[3] & 0x0F) == 0;
}
