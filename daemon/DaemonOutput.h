// The daemon's console lines: plain lines, verbose lines (only above debug level 6)
// and error lines. Narrow text only: wide texts are converted before printing.
#pragma once

#include <string>

// 0 at start, 7 with -d.
extern int debug_level;

bool verboseEnabled();

void moxPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void moxVerbose(const char* format, ...) __attribute__((format(printf, 1, 2)));
void moxError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A wide text in the current locale's multibyte form; never null.
std::string narrow(const wchar_t* text);
