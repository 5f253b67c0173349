// The capability records of one report type (input, output or feature) of a device,
// as read from its parsed report descriptor. Lookups only: nothing here touches the
// device, and a record pointer never outlives the object that hands it out.
#pragma once

#include <cstdint>

#include "DeviceManager/DMExport.h"
#include "Utility/DMResult.h"
#include "Utility/IDisposable.h"
#include "hid/HidCaps.h"

// Operations keep this order: callers built against the interface reach them by slot.
class DM_EXPORT ICapabilities : public IDisposable {
public:
    virtual void AddButtonCaps(const HidButtonCaps& caps) = 0;
    virtual void AddValueCaps(const HidValueCaps& caps) = 0;
    // The first record of (page, usage); null when there is none. Value lookups never
    // match a usage range.
    virtual const HidButtonCaps* FindButtonCaps(uint16_t usagePage, uint16_t usage) const = 0;
    virtual const HidValueCaps* FindValueCaps(uint16_t usagePage, uint16_t usage) const = 0;
    // The records as one contiguous block; null and 0 when the list is empty.
    virtual DMResult GetButtonCaps(const HidButtonCaps*& caps, uint32_t& count) const = 0;
    virtual DMResult GetValueCaps(const HidValueCaps*& caps, uint32_t& count) const = 0;
    virtual uint32_t GetButtonCapsCount() const = 0;
    virtual uint32_t GetValueCapsCount() const = 0;

protected:
    ~ICapabilities() = default;
};
