// The console's one output stream: narrow text on standard output. Wide texts from
// the library (names, paths, versions) are converted to the locale's multibyte form
// before they are written, so standard output never takes a wide orientation.
//
// A ConsoleLine collects one message and writes it whole, with a flush, when the
// full expression ends; messages of other threads never split it. It takes no lock
// while it is being built, so a library call in the middle of a message can never
// wait for a thread that is itself waiting to print.
#pragma once

#include <cstdint>
#include <string>

namespace console {

// The integer base of the stream: like a stream's basefield, it stays as last selected.
enum class Base { Decimal, Hexadecimal };

class ConsoleLine {
public:
    ConsoleLine() = default;
    ~ConsoleLine();
    ConsoleLine(const ConsoleLine&) = delete;
    ConsoleLine& operator=(const ConsoleLine&) = delete;

    ConsoleLine& operator<<(const char* text);
    ConsoleLine& operator<<(const std::string& text);
    ConsoleLine& operator<<(const wchar_t* text);
    ConsoleLine& operator<<(const std::wstring& text);
    ConsoleLine& operator<<(char c);
    // Integers are written in the stream's current base (signed values in hexadecimal
    // show their two's-complement bits, as a stream does).
    ConsoleLine& operator<<(int32_t value);
    ConsoleLine& operator<<(uint32_t value);
    ConsoleLine& operator<<(Base base);

private:
    std::string m_text;
};

inline ConsoleLine out() { return {}; }

// Wide text in the locale's multibyte encoding; a character the locale cannot
// express is written as '?'.
std::string narrow(const std::wstring& text);

// Input, read from standard input through the one input stream.
// One line without its line end; false at the end of input (or on a read failure).
bool readLine(std::string& line);
// Formatted extraction of a number: leading blanks and line ends are skipped and the
// reading stops before the first character that cannot continue the number, which
// stays in the input. On failure value is left as it was and false is answered.
bool readSigned(int32_t& value);
bool readUnsigned(uint32_t& value);
// Clears a failed extraction so that the next read can go on.
void clearInput();
// Drops one character of input.
void skipInputChar();
bool inputEnded();

} // namespace console
