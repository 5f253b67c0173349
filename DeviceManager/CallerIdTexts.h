// The caller-id texts of one command object. getCallerId hands out the stored
// characters themselves, and the event side may store another text at any moment, so a
// text handed out stays valid until MAX_KEPT other distinct texts came after it. Beyond
// that the oldest text goes, never the current one: a device that sends ever new caller
// ids cannot grow the object without end.
#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <string>

namespace KRVDeviceManager {

class CallerIdTexts {
public:
    static constexpr size_t MAX_KEPT = 64;

    // Makes `text` the current caller id (a text kept already becomes the most recent
    // again). Null is ignored; without memory for it, the current text stays.
    void store(const wchar_t* text);
    // The current text's stored characters ("" before the first): they are never
    // written again, so the caller reads them without a lock.
    const wchar_t* held() const;
    // A copy of the current text.
    std::wstring current() const;
    size_t kept() const;

private:
    mutable std::mutex m_mutex;
    std::list<std::wstring> m_texts;      // oldest first; list nodes never move
    const std::wstring* m_current = nullptr;
};

}  // namespace KRVDeviceManager
