// Test helper: the virtual-table position of an operation, for tests that pin the
// table order programs call by position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// True where slotOf can read table positions.
constexpr bool kSlotsReadable =
#if defined(__x86_64__) || defined(__i386__)
    true;
#else
    false;
#endif

// The table position of a virtual operation, from the pointer-to-member form of the
// x86 C++ ABI (table offset + 1 for a virtual operation); -1 elsewhere.
template <class MemberFunction>
long slotOf(MemberFunction operation)
{
#if defined(__x86_64__) || defined(__i386__)
    struct Representation { uintptr_t pointer; ptrdiff_t adjustment; } representation;
    static_assert(sizeof(MemberFunction) == sizeof(Representation));
    std::memcpy(&representation, &operation, sizeof representation);
    if ((representation.pointer & 1) == 0)
        return -1;
    return static_cast<long>((representation.pointer - 1) / sizeof(void*));
#else
    (void)operation;
    return -1;
#endif
}
