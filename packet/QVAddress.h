// Addresses of packets: the root device and the devices behind it, as a path of port
// numbers. Addresses are shared between packets, the session store and connected
// devices and are never changed once handed on; derived addresses are new objects.
#pragma once

#include "packet/qv_serializable.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

class QVAddress : public qv_serializable {
public:
    // Appends the address bytes as getAddressBytes gives them.
    void serialize(std::deque<uint8_t>& stream) const override;
    int deserialize(std::deque<uint8_t>& stream) override = 0;
    unsigned size() const override = 0;
    // Replaces the address bytes (both kinds keep what they are given).
    virtual void setAddressBytes(const std::vector<uint8_t>& bytes);
    virtual std::vector<uint8_t> getAddressBytes() const = 0;
    // A new address of the same kind (a type-2 address does not copy its bytes).
    virtual boost::shared_ptr<QVAddress> clone() const = 0;
    // Equal kind and equal bytes; an empty pointer is never equal.
    virtual bool isEqual(const QVAddress* other) const;
    // Same kind and this address's bytes are lexicographically smaller.
    virtual bool isLess(const QVAddress* other) const;
    virtual bool isPrefixOf(const QVAddress* other) const = 0;
    // Adler-32 of the address bytes.
    virtual uint32_t hash() const;

    // True when a request can travel to this address: a type-1 address of four bytes
    // whose eighth nibble is free, since the message type travels there.
    bool isRoutable() const;

protected:
    QVAddress() = default;
    QVAddress(const QVAddress&) = default;
    QVAddress& operator=(const QVAddress&) = default;
    ~QVAddress() = default;

    // Addresses of different kinds never compare: a run-time test of the exact class.
    bool isSameKind(const QVAddress* other) const;

    std::vector<uint8_t> m_bytes;
};

// The routed address of packet types 1 and 3: up to seven hop nibbles, high nibble
// first, ended by the first 0 nibble; the root is 00 00 00 00.
class QVType1Address : public QVAddress {
public:
    QVType1Address();
    int deserialize(std::deque<uint8_t>& stream) override;
    unsigned size() const override;
    std::vector<uint8_t> getAddressBytes() const override;
    boost::shared_ptr<QVAddress> clone() const override;
    bool isPrefixOf(const QVAddress* other) const override;
    virtual ~QVType1Address() = default;
};

// The address of packet type 2, which only devices send: no bytes on the wire.
class QVType2Address : public QVAddress {
public:
    QVType2Address() = default;
    int deserialize(std::deque<uint8_t>& stream) override;
    unsigned size() const override;
    std::vector<uint8_t> getAddressBytes() const override;
    boost::shared_ptr<QVAddress> clone() const override;
    bool isPrefixOf(const QVAddress* other) const override;
    virtual ~QVType2Address() = default;
};

// Brings an address as a device sends it (leading 0 nibble) into path form, in place:
// n2n3 n4n5 n6n7 00. Anything but four bytes with a leading 0 nibble stays as it is.
void dropLeadingHop(std::vector<uint8_t>& bytes);

// A new address of the source's kind with dropLeadingHop applied; the source is not
// changed.
boost::shared_ptr<QVAddress> cloneWithoutLeadingHop(const boost::shared_ptr<QVAddress>& source);

// Writes the address of the device on `port` of `parent` into `out`: 1 on success;
// 0 for an empty parent, a path with a hole or a full path (out is then partly
// written). The result can use the eighth nibble: check it with isRoutableAddress.
int appendHop(const std::vector<uint8_t>& parent, uint8_t port, std::vector<uint8_t>& out);

// Addresses whose connected devices the system does not take on.
bool isExcludedConnectedAddress(const std::vector<uint8_t>& bytes);

// True for four address bytes whose eighth nibble is 0: only such an address can
// carry a message type. A connected device at any other address is refused.
bool isRoutableAddress(const std::vector<uint8_t>& bytes);
