// The capability records of one report type. Never hands out a pointer into an empty
// list: callers take null as "no records".
#include "hid/Capabilities.h"

#include <new>

#include "Utility/Log.h"

namespace KRVHID {

void Capabilities::Release()
{
    delete this;
}

void Capabilities::AddButtonCaps(const HidButtonCaps& caps)
{
    try {
        m_buttonCaps.push_back(caps);
    } catch (const std::bad_alloc&) {
        LOG_WARN("button capability of usage 0x%x dropped: out of memory", caps.usage);
    }
}

void Capabilities::AddValueCaps(const HidValueCaps& caps)
{
    try {
        m_valueCaps.push_back(caps);
    } catch (const std::bad_alloc&) {
        LOG_WARN("value capability dropped: out of memory");
    }
}

const HidButtonCaps* Capabilities::FindButtonCaps(uint16_t usagePage, uint16_t usage) const
{
    for (const HidButtonCaps& caps : m_buttonCaps) {
        if (caps.usagePage == usagePage && caps.usage == usage)
            return &caps;
    }
    return nullptr;
}

const HidValueCaps* Capabilities::FindValueCaps(uint16_t usagePage, uint16_t usage) const
{
    // A range record carries its minimum where a single record carries its usage; it
    // must never answer for a single usage.
    for (const HidValueCaps& caps : m_valueCaps) {
        if (!caps.isRange && caps.usagePage == usagePage && caps.words[0] == usage)
            return &caps;
    }
    return nullptr;
}

DMResult Capabilities::GetButtonCaps(const HidButtonCaps*& caps, uint32_t& count) const
{
    caps = m_buttonCaps.empty() ? nullptr : m_buttonCaps.data();
    count = static_cast<uint32_t>(m_buttonCaps.size());
    return DM_RESULT_SUCCESS;
}

DMResult Capabilities::GetValueCaps(const HidValueCaps*& caps, uint32_t& count) const
{
    caps = m_valueCaps.empty() ? nullptr : m_valueCaps.data();
    count = static_cast<uint32_t>(m_valueCaps.size());
    return DM_RESULT_SUCCESS;
}

uint32_t Capabilities::GetButtonCapsCount() const
{
    return static_cast<uint32_t>(m_buttonCaps.size());
}

uint32_t Capabilities::GetValueCapsCount() const
{
    return static_cast<uint32_t>(m_valueCaps.size());
}

} // namespace KRVHID
