// Reassembly of packet reports into packets (see the header for the report layout).
#include "packet/QVFragmentAssembler.h"

void QVFragmentAssembler::reset()
{
    m_buffer.clear();
    m_next = 0;
    m_count = 0;
}

QVFragmentAssembler::Result QVFragmentAssembler::add(const uint8_t* report, size_t length, std::vector<uint8_t>& packet)
{
    if (report == nullptr || length < 3) {
        reset();
        return Dropped;
    }
    const unsigned index = report[1];
    const unsigned count = report[2];
    if (index == 1) {
        // A first fragment always starts afresh, whatever was being gathered.
        reset();
        if (count == 0)
            return Dropped;
        m_count = count;
    } else if (index != m_next || count != m_count) {
        reset();
        return Dropped;
    }
    m_buffer.insert(m_buffer.end(), report + 3, report + length);
    if (index == m_count) {
        packet.swap(m_buffer);
        reset();
        return Complete;
    }
    m_next = index + 1;
    return Incomplete;
}
