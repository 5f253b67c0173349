// What a packet's reader needs to take a reassembled packet apart: decoding its bytes,
// and the ids of the events a device sends about itself and the devices behind it.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "packet/QVPacket.h"

enum QVEventId : uint16_t {
    QV_EVENT_WEARING_STATE_CHANGED = 0x0200,
    QV_EVENT_CONNECTED_DEVICE = 0x0C00,
    QV_EVENT_DISCONNECTED_DEVICE = 0x0C02,
};

// Decodes the bytes of one reassembled packet; false when they hold no packet.
inline bool decodeReassembledPacket(const std::vector<uint8_t>& bytes, QVPacket& packet)
{
    std::deque<uint8_t> stream(bytes.begin(), bytes.end());
    return packet.deserialize(stream) == 0;
}

// The id of an event packet; false for any other packet, and for an event without one.
inline bool eventIdOf(const QVPacket& packet, uint16_t& id)
{
    return packet.getMessageType() == QV_EVENT_OCCURRED_MSG && packet.readUint16(0, id);
}

// Whether an event id says that a device behind the base came or went.
constexpr bool isConnectionEvent(uint16_t id)
{
    return id == QV_EVENT_CONNECTED_DEVICE || id == QV_EVENT_DISCONNECTED_DEVICE;
}
