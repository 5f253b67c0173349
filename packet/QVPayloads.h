// Payloads: the ordered elements of a packet, and the payload classes that know
// which elements a received message carries. Reading runs on device data: nothing
// here asserts or throws on it, and no count from a device sizes an allocation
// beyond what one packet could carry.
#pragma once

#include "packet/QVCodecTables.h"
#include "packet/qv_serializable.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

// The most bytes the 12-bit length field of a packet can count after its two header
// bytes: no payload a device sends in one packet is longer.
const unsigned QV_MAX_PACKET_LENGTH = 4095;

class VintrelPayload : public qv_serializable {
public:
    VintrelPayload() = default;

    void serialize(std::deque<uint8_t>& stream) const override;
    // Reads every element present, in order; short elements keep their defaults.
    int deserialize(std::deque<uint8_t>& stream) override;
    unsigned size() const override;
    // The element at `index`, or an empty pointer when there is none.
    virtual const boost::shared_ptr<qv_serializable>& getPayloadElement(unsigned index) const;
    // Declared last, as for the packet: the table order is part of the interface.
    virtual ~VintrelPayload() = default;

    void addElement(const boost::shared_ptr<qv_serializable>& element);

    size_t getElementCount() const { return m_elements.size(); }
    // Checked access: false, with `element` unchanged, past the last element.
    bool getElement(unsigned index, boost::shared_ptr<qv_serializable>& element) const;

protected:
    // Starts with one new default element per type code, in order.
    explicit VintrelPayload(std::initializer_list<int> typeCodes);

    void readElementsFrom(size_t first, std::deque<uint8_t>& stream);
    // Element 0 is the id; the rest comes from the id's row in `table`. With
    // `repeatedGroup`, the id 0x0E22 reads a count and that many groups instead (at
    // most as many as one packet could carry). Always 0: a reply read short keeps
    // its defaults.
    int readById(std::deque<uint8_t>& stream, const QVDefinitionTable& table, bool repeatedGroup);

    std::vector<boost::shared_ptr<qv_serializable>> m_elements;
};

// Payloads with the element list their message carries. The *FromHost classes read
// the id only; the reply and event classes read the id and then the elements its
// table row names.
class SettingFromHostPayload : public VintrelPayload {
public:
    SettingFromHostPayload();
};

class SettingSuccessPayload : public VintrelPayload {
public:
    SettingSuccessPayload();
    int deserialize(std::deque<uint8_t>& stream) override;
};

class ExceptionPayload : public VintrelPayload {
public:
    ExceptionPayload();
    int deserialize(std::deque<uint8_t>& stream) override;
};

class CommandFromHostPayload : public VintrelPayload {
public:
    CommandFromHostPayload();
};

class CommandSuccessPayload : public VintrelPayload {
public:
    CommandSuccessPayload();
    int deserialize(std::deque<uint8_t>& stream) override;
};

// The device's lowest and highest protocol version.
class DeviceProtocolPayload : public VintrelPayload {
public:
    DeviceProtocolPayload();
};

// Command, setting and event ids as three u16 arrays, then a byte array.
class MetadataPayload : public VintrelPayload {
public:
    MetadataPayload();
};

class EventPayload : public VintrelPayload {
public:
    EventPayload();
    int deserialize(std::deque<uint8_t>& stream) override;
};

// Every reply of packet type 3; element 0 is the reply code.
class FileTransferPayload : public VintrelPayload {
public:
    FileTransferPayload();
    int deserialize(std::deque<uint8_t>& stream) override;
};
