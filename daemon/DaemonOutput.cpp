// The daemon's console lines. Every line is flushed at once: the two processes share
// one standard output and a line left in a buffer would be printed twice after fork.
#include "DaemonOutput.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cwchar>

int debug_level = 0;

namespace {

void printTo(FILE* stream, const char* format, va_list args)
{
    std::vfprintf(stream, format, args);
    std::fflush(stream);
}

} // namespace

bool verboseEnabled()
{
    return debug_level > 6;
}

void moxPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    printTo(stdout, format, args);
    va_end(args);
}

void moxVerbose(const char* format, ...)
{
    if (!verboseEnabled())
        return;
    va_list args;
    va_start(args, format);
    printTo(stdout, format, args);
    va_end(args);
}

void moxError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    printTo(stderr, format, args);
    va_end(args);
}

// In the current locale, up to the first character it cannot encode. The daemon's own
// copy: the library keeps its conversions to itself.
std::string narrow(const wchar_t* text)
{
    std::string bytes;
    if (!text)
        return bytes;
    std::mbstate_t state{};
    char encoded[MB_LEN_MAX];
    for (; *text; ++text) {
        const size_t n = std::wcrtomb(encoded, *text, &state);
        if (n == static_cast<size_t>(-1))
            break;
        bytes.append(encoded, n);
    }
    return bytes;
}
