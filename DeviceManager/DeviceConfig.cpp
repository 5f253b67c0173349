// The device-config table and its lookup. Lookups copy the table and never change
// the table itself: a missing key must not add a row to it.
#include "DeviceManager/DeviceConfig.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <iomanip>
#include <sstream>

namespace KRVDeviceManager {

DeviceConfig::DeviceConfig() : m_valid(false) {}

DeviceConfig::DeviceConfig(const std::wstring& productKey, const std::wstring& usagePage,
                           const std::wstring& family, const std::wstring& eventsClass,
                           const std::wstring& hostCommandClass, const std::wstring& extraText,
                           const std::wstring& writeDelay)
    : m_family(family), m_productKey(productKey), m_usagePage(usagePage), m_eventsClass(eventsClass),
      m_hostCommandClass(hostCommandClass), m_extraText(extraText), m_writeDelay(writeDelay), m_valid(true)
{
}

namespace {

struct ConfigRow {
    const wchar_t* productKey;
    const wchar_t* usagePage;
    const wchar_t* family;
    const wchar_t* eventsClass;
    const wchar_t* hostCommandClass;
    const wchar_t* extraText;
    const wchar_t* writeDelay;
};

constexpr ConfigRow kConfigRows[] = {
    {L"E941", L"FFA0", L"Gulm", L"GulmEvent", L"GulmCommand", L"", L""},
    {L"E951", L"FFA0", L"Gulm", L"GulmEvent", L"GulmCommand", L"", L""},
    {L"E942", L"FFA0", L"Gulm", L"GulmEvent", L"GulmCommand", L"", L""},
    {L"E952", L"FFA0", L"Gulm", L"GulmEvent", L"GulmCommand", L"", L""},
    {L"EA41", L"FFA0", L"Thuvaros", L"ThuvarosEvent", L"ThuvarosCommand", L"", L""},
    {L"EA51", L"FFA0", L"Thuvaros", L"ThuvarosEvent", L"ThuvarosCommand", L"", L""},
};

const std::map<std::wstring, DeviceConfig>& configTable()
{
    // Built once on first use (thread-safe initialisation of a local static) and
    // kept until the process exits.
    static const std::map<std::wstring, DeviceConfig> table = [] {
        std::map<std::wstring, DeviceConfig> rows;
        for (const ConfigRow& r : kConfigRows)
            rows[r.productKey] = DeviceConfig(r.productKey, r.usagePage, r.family, r.eventsClass,
                                              r.hostCommandClass, r.extraText, r.writeDelay);
        return rows;
    }();
    return table;
}

}  // namespace

std::map<std::wstring, DeviceConfig> getDeviceConfigTable()
{
    return configTable();
}

std::wstring productKey(uint16_t productId)
{
    std::wostringstream key;
    key << std::hex << std::uppercase << productId;
    return key.str();
}

int findDeviceConfig(uint16_t productId, boost::shared_ptr<DeviceConfig>& out)
{
    std::map<std::wstring, DeviceConfig> table = getDeviceConfigTable();
    return findConfigRow(productId, table, out);
}

int findConfigRow(uint16_t productId, std::map<std::wstring, DeviceConfig>& table,
                  boost::shared_ptr<DeviceConfig>& out)
{
    const DeviceConfig& row = table[productKey(productId)];
    if (!row.isValid())
        return 1;
    boost::shared_ptr<DeviceConfig> copy(new (std::nothrow) DeviceConfig(row));
    if (!copy)
        return 1;
    out = copy;
    return 0;
}

int findFamilyRow(uint16_t productId, std::map<std::wstring, DeviceConfig>& table,
                  boost::shared_ptr<DeviceConfig>& out)
{
    if (productId == kTableSkippedProduct)
        return 1;
    return findConfigRow(productId, table, out);
}

int parseWriteDelay(const wchar_t* text)
{
    if (text == nullptr || *text == L'\0')
        return 0;
    errno = 0;
    wchar_t* end = nullptr;
    const long value = std::wcstol(text, &end, 10);
    if (errno != 0 || end == text || *end != L'\0' || value < 0 || value > INT_MAX)
        return 0;
    return static_cast<int>(value);
}

}  // namespace KRVDeviceManager
