// The device-config table: per-product names of the HID-1.0 family classes
// (Gulm, Thuvaros). Compiled in, built once, never changed; lookups work on copies.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

namespace KRVDeviceManager {

// One row of the table. A default-built row is not valid and stands for "no row".
class DeviceConfig {
public:
    DeviceConfig();
    DeviceConfig(const std::wstring& productKey, const std::wstring& usagePage, const std::wstring& family,
                 const std::wstring& eventsClass, const std::wstring& hostCommandClass,
                 const std::wstring& extraText, const std::wstring& writeDelay);

    const wchar_t* getHostCommandClass() const { return m_hostCommandClass.c_str(); }
    const wchar_t* getEventsClass() const { return m_eventsClass.c_str(); }
    const wchar_t* getWriteDelay() const { return m_writeDelay.c_str(); }
    const std::wstring& getFamily() const { return m_family; }
    const std::wstring& getUsagePage() const { return m_usagePage; }
    bool isValid() const { return m_valid; }

private:
    std::wstring m_family;
    std::wstring m_productKey;
    std::wstring m_usagePage;
    std::wstring m_eventsClass;
    std::wstring m_hostCommandClass;
    std::wstring m_extraText;
    std::wstring m_writeDelay;
    bool m_valid;
};

// A copy of the table, keyed by the product ID as upper-case hexadecimal text.
std::map<std::wstring, DeviceConfig> getDeviceConfigTable();

// The table key of a product: upper-case hexadecimal without prefix or leading zeros.
std::wstring productKey(uint16_t productId);

// 0 with *out set to a new copy of the product's row; 1 when the product has no
// valid row (out untouched).
int findDeviceConfig(uint16_t productId, boost::shared_ptr<DeviceConfig>& out);

// The same lookup in a given table (a copy: a missing key adds a default row to it).
int findConfigRow(uint16_t productId, std::map<std::wstring, DeviceConfig>& table,
                  boost::shared_ptr<DeviceConfig>& out);

// Never looked up in the table, whatever rows it has.
constexpr uint16_t kTableSkippedProduct = 0x0B60;

// The row a product's family comes from, read from a copy of the table: as
// findConfigRow, but always 1 for kTableSkippedProduct.
int findFamilyRow(uint16_t productId, std::map<std::wstring, DeviceConfig>& table,
                  boost::shared_ptr<DeviceConfig>& out);

// The write delay of a row in milliseconds: decimal text, 0 when it is not a number.
int parseWriteDelay(const wchar_t* text);

}  // namespace KRVDeviceManager
