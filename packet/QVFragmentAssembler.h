// Reassembles packets from the packet reports of one device: byte 0 the report ID,
// byte 1 the fragment number counting from 1, byte 2 the fragment count, the packet's
// bytes from byte 3 on. Runs on device data: a report out of sequence drops the packet
// being gathered, and the buffer never holds more than one packet's fragments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class QVFragmentAssembler {
public:
    enum Result { Incomplete, Complete, Dropped };

    // Takes one packet report; on Complete, `packet` holds the gathered bytes (the last
    // fragment's padding included: the packet's own length field ends it).
    Result add(const uint8_t* report, size_t length, std::vector<uint8_t>& packet);
    void reset();

private:
    std::vector<uint8_t> m_buffer;
    unsigned m_next = 0;    // the fragment number expected next; 0 before a first one
    unsigned m_count = 0;
};
