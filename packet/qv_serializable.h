// The wire interface of everything that travels in a packet: elements, addresses,
// payloads and packets append their bytes to a stream and read them back from its
// front. Reading works on device data and must never assert or throw on it.
#pragma once

#include <cstdint>
#include <deque>

class qv_serializable {
public:
    // Appends the encoding of the object to the back of the stream.
    virtual void serialize(std::deque<uint8_t>& stream) const = 0;
    // Consumes the encoding from the front of the stream: 0 done, 1 too few bytes
    // (or, for a packet, bytes that do not form one).
    virtual int deserialize(std::deque<uint8_t>& stream) = 0;
    // The number of bytes serialize appends.
    virtual unsigned size() const = 0;

protected:
    // Objects are owned by shared pointers made from their concrete class, never
    // deleted through this base; the protected destructor makes that a compile error.
    ~qv_serializable() = default;
    qv_serializable() = default;
    qv_serializable(const qv_serializable&) = default;
    qv_serializable& operator=(const qv_serializable&) = default;
};
