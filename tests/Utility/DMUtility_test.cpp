// Conversions at their edges: buffer room, radix limits, signs, byte order, and the
// narrow/wide text rules.
#include "Utility/DMUtility.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstring>

namespace {

TEST(Conversions, BcdToDigits)
{
    const uint8_t bytes[] = {0x12, 0xAB};
    struct Case {
        size_t numdigits;
        size_t n;
        const char* expected;
    };
    const Case cases[] = {
        {4, 4, "12ab"},
        {3, 4, "12ab"},   // two digits per byte: the odd count still takes the whole byte
        {3, 3, "12a"},    // ... unless the room ends first
        {2, 8, "12"},
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        char narrow[16];
        wchar_t wide[16];
        std::memset(narrow, 'z', sizeof narrow);
        EXPECT_EQ(DMUtility::bcdtoa(bytes, c.numdigits, narrow, c.n), 0);
        EXPECT_STREQ(narrow, c.expected) << c.numdigits << "/" << c.n;
        EXPECT_EQ(DMUtility::bcdtoa(bytes, c.numdigits, wide, c.n), 0);
        EXPECT_EQ(toAsciiString(wide), c.expected);
    }
    const uint8_t serial[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                                0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
    char digits[33];
    EXPECT_EQ(DMUtility::bcdtoa(serial, 32, digits, 32), 0);
    EXPECT_STREQ(digits, "0123456789abcdeffedcba9876543210");

    char small[8];
    EXPECT_DEBUG_DEATH(DMUtility::bcdtoa(bytes, 4, small, 3), "n >= numdigits");
}

TEST(Conversions, BcdToStrings)
{
    const uint8_t bytes[] = {0x12, 0xAB, 0x0F};
    struct Case { size_t numdigits; const char* digits; const char* spaced; };
    const Case cases[] = {
        {6, "12ab0f", "12 ab 0f"},
        {5, "12ab0", "12 ab 0"},
        {4, "12ab", "12 ab"},
        {1, "1", "1"},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DMUtility::bcdtostr(bytes, c.numdigits), c.digits) << c.numdigits;
        EXPECT_EQ(DMUtility::bcdtowstr(bytes, c.numdigits), toWString(c.digits)) << c.numdigits;
        EXPECT_EQ(DMUtility::bcdtostrSpaced(bytes, c.numdigits), c.spaced) << c.numdigits;
    }
    EXPECT_EQ(DMUtility::bcdtostr(nullptr, 4), "");
}

TEST(Conversions, LongToDigitsInABuffer)
{
    struct Case {
        long value;
        size_t n;
        int radix;
        int result;
        const char* expected;
    };
    const Case cases[] = {
        {0x1F4, 4, 16, 0, "1F4"},
        {0x1F4, 3, 16, -1, ""},   // no room for the terminating 0: an empty text, not a stub
        {0, 1, 10, 0, ""},
        {255, 9, 2, 0, "11111111"},
        {255, 8, 2, -1, ""},
        {-42, 4, 10, 0, "-42"},
        {-42, 3, 10, -1, ""},
        {LONG_MAX, 32, 16, 0, "7FFFFFFFFFFFFFFF"},
        {LONG_MIN, 32, 16, 0, "-8000000000000000"},
        {7, 4, 17, -1, ""},
        {7, 4, 1, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const bool badRadix = c.radix < 2 || c.radix > 16;
        char narrow[32];
        wchar_t wide[32];
        std::memset(narrow, 'z', sizeof narrow);
        if (badRadix) {
            // A caller error: the assertion stops it in a debug build; otherwise a
            // refusal that still leaves an empty text.
            EXPECT_DEBUG_DEATH(EXPECT_EQ(DMUtility::longtoa(c.value, narrow, c.n, c.radix), -1), "radix");
#ifdef NDEBUG
            EXPECT_STREQ(narrow, "");
#endif
            continue;
        }
        EXPECT_EQ(DMUtility::longtoa(c.value, narrow, c.n, c.radix), c.result);
        EXPECT_STREQ(narrow, c.expected);
        EXPECT_EQ(DMUtility::longtoa(c.value, wide, c.n, c.radix), c.result);
        EXPECT_EQ(toAsciiString(wide), c.expected);
    }
}

TEST(Conversions, LongToStrings)
{
    EXPECT_EQ(DMUtility::longtowstr(0, 16), L"");
    EXPECT_EQ(DMUtility::longtostr(0, 16), "0");
    EXPECT_EQ(DMUtility::longtowstr(0xBEEF, 16), L"BEEF");
    EXPECT_EQ(DMUtility::longtostr(1234, 10), "1234");
    EXPECT_EQ(DMUtility::longtostr(5, 2), "101");
    EXPECT_EQ(DMUtility::longtostr(-255, 16), "-FF");
    EXPECT_EQ(DMUtility::longtowstr(-10, 10), L"-10");
    EXPECT_EQ(DMUtility::longtostr(LONG_MIN, 10), std::to_string(LONG_MIN));
    EXPECT_DEBUG_DEATH(EXPECT_EQ(DMUtility::longtostr(9, 1), ""), "radix");

    // The forwarders with a fixed radix.
    EXPECT_EQ(DMUtility::longtowstr16(0x1F4), L"1F4");
    EXPECT_EQ(DMUtility::longtowstr16(0), L"");
    EXPECT_EQ(DMUtility::longtostr10(1234), "1234");
    EXPECT_EQ(DMUtility::longtostr10(0), "0");
    EXPECT_EQ(DMUtility::longtostr16(0xBEEF), "BEEF");
    EXPECT_EQ(DMUtility::longtostr16(0), "0");
}

TEST(Conversions, LittleEndianFields)
{
    const uint8_t bytes[] = {0x00, 0xFE, 0xFF, 0x01, 0x02, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(readInt16LE(bytes, 1), -2);
    EXPECT_EQ(readInt16LE(bytes, 3), 0x0201);
    EXPECT_EQ(readInt16LE(bytes, 6), -256);
    EXPECT_EQ(readUInt32LE(bytes, 3), 513u);
    EXPECT_EQ(readUInt32LE(bytes, 7), 0xFFFFFFFFu);
}

TEST(Conversions, NarrowAndWideText)
{
    EXPECT_EQ(toWString("caf\xe9"), std::wstring(L"caf") + wchar_t(0xE9));
    EXPECT_EQ(toAsciiString(std::wstring(L"caf") + wchar_t(0xE9) + L"s" + wchar_t(0x20AC)), "cafs");

    const wchar_t accented[] = {L'a', L'b', wchar_t(0xE9), L'c', 0};
    EXPECT_EQ(toMultiByte(accented), "ab");   // the plain C locale stops at the first character above 127
    EXPECT_EQ(toMultiByte(nullptr), "");
    EXPECT_EQ(fromMultiByte(nullptr), L"");
    EXPECT_EQ(fromMultiByte("plain"), L"plain");

    const char* previous = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no UTF-8 locale";
    EXPECT_EQ(toMultiByte(accented), "ab\xc3\xa9" "c");
    EXPECT_EQ(fromMultiByte("ab\xc3\xa9" "c"), std::wstring(L"ab") + wchar_t(0xE9) + L"c");
    EXPECT_EQ(fromMultiByte("ok\xff" "rest"), L"ok");   // invalid sequence ends the text
    EXPECT_EQ(fromMultiByte("ok\xc3"), L"ok");          // cut-short sequence too
    std::setlocale(LC_CTYPE, saved.c_str());
}

} // namespace
