// The console's narrow output stream and its input reads (see ConsoleStream.h).
#include "console/ConsoleStream.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <iostream>
#include <mutex>

namespace console {

namespace {

std::atomic<Base> g_base{Base::Decimal};
std::mutex g_writeLock;

void appendNumber(std::string& text, unsigned long long magnitude, bool negative)
{
    char digits[32];
    const bool hex = g_base.load(std::memory_order_relaxed) == Base::Hexadecimal;
    const int n = hex ? std::snprintf(digits, sizeof digits, "%llx", magnitude)
                      : std::snprintf(digits, sizeof digits, "%s%llu", negative ? "-" : "", magnitude);
    if (n > 0)
        text.append(digits, static_cast<size_t>(n));
}

} // namespace

ConsoleLine::~ConsoleLine()
{
    if (m_text.empty())
        return;
    std::lock_guard<std::mutex> guard(g_writeLock);
    std::fwrite(m_text.data(), 1, m_text.size(), stdout);
    std::fflush(stdout);
}

ConsoleLine& ConsoleLine::operator<<(const char* text)
{
    if (text)
        m_text += text;
    return *this;
}

ConsoleLine& ConsoleLine::operator<<(const std::string& text)
{
    m_text += text;
    return *this;
}

ConsoleLine& ConsoleLine::operator<<(const wchar_t* text)
{
    if (text)
        m_text += narrow(text);
    return *this;
}

ConsoleLine& ConsoleLine::operator<<(const std::wstring& text)
{
    m_text += narrow(text);
    return *this;
}

ConsoleLine& ConsoleLine::operator<<(char c)
{
    m_text += c;
    return *this;
}

ConsoleLine& ConsoleLine::operator<<(int32_t value)
{
    if (g_base.load(std::memory_order_relaxed) == Base::Hexadecimal)
        appendNumber(m_text, static_cast<uint32_t>(value), false);
    else if (value < 0)
        appendNumber(m_text, static_cast<unsigned long long>(-static_cast<long long>(value)), true);
    else
        appendNumber(m_text, static_cast<unsigned long long>(value), false);
    return *this;
}

ConsoleLine& ConsoleLine::operator<<(uint32_t value)
{
    appendNumber(m_text, value, false);
    return *this;
}

ConsoleLine& ConsoleLine::operator<<(Base base)
{
    g_base.store(base, std::memory_order_relaxed);
    return *this;
}

std::string narrow(const std::wstring& text)
{
    std::string result;
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (wchar_t c : text) {
        size_t n = std::wcrtomb(buffer, c, &state);
        if (n == static_cast<size_t>(-1)) {
            result += '?';
            state = std::mbstate_t{};
            continue;
        }
        result.append(buffer, n);
    }
    return result;
}

bool readLine(std::string& line)
{
    line.clear();
    return static_cast<bool>(std::getline(std::cin, line));
}

bool readSigned(int32_t& value)
{
    int32_t read = 0;
    if (!(std::cin >> read))
        return false;
    value = read;
    return true;
}

bool readUnsigned(uint32_t& value)
{
    uint32_t read = 0;
    if (!(std::cin >> read))
        return false;
    value = read;
    return true;
}

void clearInput()
{
    std::cin.clear();
}

void skipInputChar()
{
    std::cin.ignore(1);
}

bool inputEnded()
{
    return std::cin.eof();
}

} // namespace console
