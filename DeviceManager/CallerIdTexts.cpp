#include "DeviceManager/CallerIdTexts.h"

#include <algorithm>
#include <new>

namespace KRVDeviceManager {

void CallerIdTexts::store(const wchar_t* text)
{
    if (text == nullptr)
        return;
    try {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = std::find(m_texts.begin(), m_texts.end(), text);
        if (found != m_texts.end()) {
            m_texts.splice(m_texts.end(), m_texts, found);
        } else {
            m_texts.emplace_back(text);
            if (m_texts.size() > MAX_KEPT)
                m_texts.pop_front();
        }
        m_current = &m_texts.back();
    } catch (const std::bad_alloc&) {
        // Keeps the text it had.
    }
}

const wchar_t* CallerIdTexts::held() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_current ? m_current->c_str() : L"";
}

std::wstring CallerIdTexts::current() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_current ? *m_current : std::wstring();
}

size_t CallerIdTexts::kept() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_texts.size();
}

}  // namespace KRVDeviceManager
