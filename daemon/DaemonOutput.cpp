// The daemon's console lines. Every line is flushed at once: the two processes share
// one standard output and a line left in a buffer would be printed twice after fork.
#include "DaemonOutput.h"

#include <cstdarg>
#include <cstdio>

#include "Utility/DMUtility.h"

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

std::string narrow(const wchar_t* text)
{
    return toMultiByte(text);
}
