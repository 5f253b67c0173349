// Conversions used across the library: digit texts of BCD bytes and integers, narrow
// and wide text, and little-endian fields of report buffers. All reentrant (no hidden
// state); none reads past what its arguments say is there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace DMUtility {

// Each byte becomes the character of the same value (0 to 255); no decoding.
std::wstring toWString(const std::string& text);
// Keeps the characters below 128, one byte each, and drops every other one.
std::string toAsciiString(const std::wstring& text);
// Encodes in the current locale up to the terminating 0 or the first character that
// cannot be encoded; a null text gives an empty result.
std::string toMultiByte(const wchar_t* text);
// Decodes in the current locale up to the terminating 0 or the first sequence that
// cannot be decoded; a null text gives an empty result.
std::wstring fromMultiByte(const char* text);

// buffer[index] and buffer[index + 1] as a signed 16-bit value.
int readInt16LE(const uint8_t* buffer, int index);
// buffer[index] to buffer[index + 3] as an unsigned 32-bit value.
uint32_t readUInt32LE(const uint8_t* buffer, int index);

// Writes the high and then the low half of each of the first (numdigits + 1) / 2 bytes
// as one lower-case hex digit each, at most n digits, then a terminating 0 (out holds
// n + 1 characters). n must be at least numdigits. Returns 0, or -1 for a caller error.
int bcdtoa(const uint8_t* bcd, size_t numdigits, wchar_t* out, size_t n);
int bcdtoa(const uint8_t* bcd, size_t numdigits, char* out, size_t n);

// The digit text of bcdtoa with n = numdigits, as a string: two digits per byte, the
// last one dropped when numdigits is odd. bcdtostrSpaced puts a space between every
// two digits and the next ("12 ab 34").
std::wstring bcdtowstr(const uint8_t* bcd, size_t numdigits);
std::string bcdtostr(const uint8_t* bcd, size_t numdigits);
std::string bcdtostrSpaced(const uint8_t* bcd, size_t numdigits);

// The digits of value in radix 2 to 16 (upper-case letters), most significant first,
// with a leading '-' for a negative value, in a buffer of n characters including the
// terminating 0. A value of 0 gives an empty text. Returns 0; -1 when the text does
// not fit or the radix is outside 2 to 16, leaving an empty text (when n > 0).
int longtoa(long value, wchar_t* buffer, size_t n, int radix);
int longtoa(long value, char* buffer, size_t n, int radix);

// The same digits as a string: 0 gives an empty text for longtowstr and "0" for
// longtostr; a radix outside 2 to 16 gives an empty text.
std::wstring longtowstr(long value, int radix);
std::string longtostr(long value, int radix);

// The same with the radix fixed: hexadecimal wide text, decimal and hexadecimal text.
std::wstring longtowstr16(long value);
std::string longtostr10(long value);
std::string longtostr16(long value);

} // namespace DMUtility

// Programs written against the global names (Log::init, Log::setLevel, sleepMs, ...)
// keep them: the definitions live in DMUtility, so an application's own classes of the
// same names still link. An application that declares such names itself in a source
// that includes this header defines DM_NO_GLOBAL_RUNTIME_NAMES first.
#ifndef DM_NO_GLOBAL_RUNTIME_NAMES
using DMUtility::fromMultiByte;
using DMUtility::readInt16LE;
using DMUtility::readUInt32LE;
using DMUtility::toAsciiString;
using DMUtility::toMultiByte;
using DMUtility::toWString;
#endif
