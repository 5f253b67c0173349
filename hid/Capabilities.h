// The capability records of one report type, in the order the parser lists them.
// Filled once by the device attributes; afterwards only read.
#pragma once

#include <vector>

#include "hid/ICapabilities.h"

namespace KRVHID {

class Capabilities : public ICapabilities {
public:
    Capabilities() = default;

    // Deletes the object: capability objects keep no reference count.
    void Release() override;
    void AddButtonCaps(const HidButtonCaps& caps) override;
    void AddValueCaps(const HidValueCaps& caps) override;
    const HidButtonCaps* FindButtonCaps(uint16_t usagePage, uint16_t usage) const override;
    const HidValueCaps* FindValueCaps(uint16_t usagePage, uint16_t usage) const override;
    DMResult GetButtonCaps(const HidButtonCaps*& caps, uint32_t& count) const override;
    DMResult GetValueCaps(const HidValueCaps*& caps, uint32_t& count) const override;
    uint32_t GetButtonCapsCount() const override;
    uint32_t GetValueCapsCount() const override;

    virtual ~Capabilities() = default;

private:
    Capabilities(const Capabilities&) = delete;
    Capabilities& operator=(const Capabilities&) = delete;

    std::vector<HidButtonCaps> m_buttonCaps;
    std::vector<HidValueCaps> m_valueCaps;
};

} // namespace KRVHID
