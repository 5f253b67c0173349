// The maker's two vendor usage pages, written down once: HID-1.0 devices carry their
// vendor usages on the first, HID-2.0 devices (and the packet path) on the second.
#pragma once

#include <cstdint>

namespace vendor_pages {
constexpr uint16_t kHid1 = 0xFFA0;
constexpr uint16_t kHid2 = 0xFFA2;
} // namespace vendor_pages
