// Feeds arbitrary bytes to the packet reader, as a device could send them, and reads
// every element back through the checked readers. Any crash, sanitizer report or
// assertion is a fault; so is a decoded packet that does not survive re-encoding.
#include "packet/QVEncoder.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace {

void readEveryElement(const QVPacket& packet)
{
    const size_t count = packet.getPayloadElementCount();
    for (unsigned i = 0; i <= count; ++i) {
        bool b;
        int8_t s8;
        uint8_t u8;
        int16_t s16;
        uint16_t u16;
        int32_t s32;
        uint32_t u32;
        int64_t s64;
        uint64_t u64;
        std::string text;
        std::vector<uint8_t> bytes;
        std::vector<uint16_t> words;
        packet.readBool(i, b);
        packet.readInt8(i, s8);
        packet.readUint8(i, u8);
        packet.readInt16(i, s16);
        packet.readUint16(i, u16);
        packet.readInt32(i, s32);
        packet.readUint32(i, u32);
        packet.readInt64(i, s64);
        packet.readUint64(i, u64);
        packet.readString(i, text);
        packet.readBArray(i, bytes);
        packet.readSArray(i, words);
        const boost::shared_ptr<qv_serializable>& element = packet.getPayloadElement(i);
        QVConvert::getUint8Value(element);
        QVConvert::getUint16Value(element);
        QVConvert::getBoolValue(element);
    }
}

void useTheAddress(const QVPacket& packet, uint8_t port)
{
    const boost::shared_ptr<QVAddress> address = packet.getAddress();
    if (!address)
        return;
    const boost::shared_ptr<QVAddress> key = cloneWithoutLeadingHop(address);
    std::vector<uint8_t> child;
    if (appendHop(key->getAddressBytes(), port, child) == 1) {
        isRoutableAddress(child);
        isExcludedConnectedAddress(child);
    }
    address->isEqual(key.get());
    address->isLess(key.get());
    address->isPrefixOf(key.get());
    address->hash();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::deque<uint8_t> stream(data, data + size);
    QVPacket packet;
    const int result = packet.deserialize(stream);
    readEveryElement(packet);
    useTheAddress(packet, size > 0 ? data[size - 1] : 0);
    (void)packet.getDescription();

    if (result != 0)
        return 0;
    // A packet the reader accepted encodes to bytes that read back to the same packet.
    std::deque<uint8_t> first;
    if (packet.encode(first) != DM_RESULT_SUCCESS)
        return 0;
    QVPacket again;
    std::deque<uint8_t> replay = first;
    if (again.deserialize(replay) != 0 || !replay.empty())
        __builtin_trap();
    std::deque<uint8_t> second;
    if (again.encode(second) != DM_RESULT_SUCCESS || second != first)
        __builtin_trap();
    return 0;
}
