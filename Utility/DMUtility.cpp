// Number, digit and text conversions. No state is kept between calls: the locale
// conversions carry their shift state in a local variable, never the C library's
// hidden one, so concurrent callers do not disturb each other.
#include "Utility/DMUtility.h"

#include <cassert>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

constexpr char kLowerHex[] = "0123456789abcdef";
constexpr char kDigits[] = "0123456789ABCDEF";

bool radixValid(int radix)
{
    // Radix 1 would never shrink the value; the digit table ends at 16.
    return radix >= 2 && radix <= 16;
}

// The magnitude of value without overflow, LONG_MIN included.
unsigned long magnitude(long value)
{
    return value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
}

template <typename Char>
int bcdDigits(const uint8_t* bcd, size_t numdigits, Char* out, size_t n)
{
    assert(n >= numdigits);
    if (!bcd || !out)
        return -1;
    size_t written = 0;
    size_t bytes = (numdigits + 1) / 2;
    for (size_t i = 0; i < bytes && written < n; ++i) {
        out[written++] = static_cast<Char>(kLowerHex[bcd[i] >> 4]);
        if (written < n)
            out[written++] = static_cast<Char>(kLowerHex[bcd[i] & 0x0f]);
    }
    out[written] = 0;
    return 0;
}

// The digits of value, most significant first, with a leading '-' when negative;
// an empty text for a radix outside 2 to 16. zeroDigit: whether 0 gives "0" rather
// than an empty text.
template <typename String>
String digitText(long value, int radix, bool zeroDigit)
{
    String text;
    if (!radixValid(radix))
        return text;
    for (unsigned long rest = magnitude(value); rest != 0; rest /= static_cast<unsigned long>(radix))
        text.insert(text.begin(), static_cast<typename String::value_type>(kDigits[rest % static_cast<unsigned long>(radix)]));
    if (text.empty() && zeroDigit)
        text.push_back('0');
    if (value < 0)
        text.insert(text.begin(), '-');
    return text;
}

// digitText into a caller's buffer of n characters: a text that does not fit leaves
// an empty one behind rather than a stub.
template <typename Char>
int longDigits(long value, Char* buffer, size_t n, int radix)
{
    assert(radixValid(radix));
    assert(n > 0);
    if (!buffer || n == 0)
        return -1;
    buffer[0] = 0;
    if (!radixValid(radix))
        return -1;
    const std::basic_string<Char> text = digitText<std::basic_string<Char>>(value, radix, false);
    if (text.size() >= n)
        return -1;
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    return 0;
}

} // namespace

namespace DMUtility {

std::wstring toWString(const std::string& text)
{
    std::wstring wide;
    wide.reserve(text.size());
    for (char c : text)
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return wide;
}

std::string toAsciiString(const std::wstring& text)
{
    std::string narrow;
    for (wchar_t c : text) {
        if (c >= 0 && c < 128)
            narrow.push_back(static_cast<char>(c));
    }
    return narrow;
}

std::string toMultiByte(const wchar_t* text)
{
    std::string narrow;
    if (!text)
        return narrow;
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (; *text; ++text) {
        size_t n = std::wcrtomb(bytes, *text, &state);
        if (n == static_cast<size_t>(-1))
            break;
        narrow.append(bytes, n);
    }
    return narrow;
}

std::wstring fromMultiByte(const char* text)
{
    std::wstring wide;
    if (!text)
        return wide;
    std::mbstate_t state{};
    const char* end = text + std::strlen(text);
    while (text < end) {
        wchar_t c = 0;
        size_t n = std::mbrtowc(&c, text, static_cast<size_t>(end - text), &state);
        // 0: the terminating 0; -1: invalid sequence; -2: cut short at the end.
        if (n == 0 || n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2))
            break;
        wide.push_back(c);
        text += n;
    }
    return wide;
}

int readInt16LE(const uint8_t* buffer, int index)
{
    uint16_t raw = static_cast<uint16_t>(buffer[index] | (buffer[index + 1] << 8));
    return static_cast<int16_t>(raw);
}

uint32_t readUInt32LE(const uint8_t* buffer, int index)
{
    return uint32_t(buffer[index]) | uint32_t(buffer[index + 1]) << 8 | uint32_t(buffer[index + 2]) << 16 |
           uint32_t(buffer[index + 3]) << 24;
}

int bcdtoa(const uint8_t* bcd, size_t numdigits, wchar_t* out, size_t n)
{
    return bcdDigits(bcd, numdigits, out, n);
}

int bcdtoa(const uint8_t* bcd, size_t numdigits, char* out, size_t n)
{
    return bcdDigits(bcd, numdigits, out, n);
}

std::wstring bcdtowstr(const uint8_t* bcd, size_t numdigits)
{
    std::wstring text(numdigits, L'\0');
    bcdDigits(bcd, numdigits, text.data(), numdigits);
    text.resize(std::wcslen(text.c_str()));
    return text;
}

std::string bcdtostr(const uint8_t* bcd, size_t numdigits)
{
    std::string text(numdigits, '\0');
    bcdDigits(bcd, numdigits, text.data(), numdigits);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string bcdtostrSpaced(const uint8_t* bcd, size_t numdigits)
{
    const std::string digits = bcdtostr(bcd, numdigits);
    std::string text;
    text.reserve(digits.size() + digits.size() / 2);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i % 2 == 0)
            text.push_back(' ');
        text.push_back(digits[i]);
    }
    return text;
}

int longtoa(long value, wchar_t* buffer, size_t n, int radix)
{
    return longDigits(value, buffer, n, radix);
}

int longtoa(long value, char* buffer, size_t n, int radix)
{
    return longDigits(value, buffer, n, radix);
}

std::wstring longtowstr(long value, int radix)
{
    assert(radixValid(radix));
    return digitText<std::wstring>(value, radix, false);
}

std::string longtostr(long value, int radix)
{
    assert(radixValid(radix));
    return digitText<std::string>(value, radix, true);
}

std::wstring longtowstr16(long value) { return longtowstr(value, 16); }
std::string longtostr10(long value) { return longtostr(value, 10); }
std::string longtostr16(long value) { return longtostr(value, 16); }

} // namespace DMUtility
