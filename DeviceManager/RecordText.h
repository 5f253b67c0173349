// Texts copied into the fixed fields of event and listener records. The texts come from
// devices and paths, so they are cut to the field and always terminated, never trusted to fit.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace KRVDeviceManager {

// Copies at most N - 1 characters of text into field and terminates it.
template <class Char, size_t N>
void copyTextCut(Char (&field)[N], const std::basic_string<Char>& text)
{
    static_assert(N >= 1, "a record text field holds at least its terminator");
    const size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.data(), n, field);
    field[n] = Char(0);
}

}  // namespace KRVDeviceManager
