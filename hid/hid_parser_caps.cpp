// Read-only queries on a parsed descriptor: capability records, report lengths, usage
// counts and sizes, the usage and data-index lookups and the classification tests.
// They only read the model, which never changes after the parse, so they take no lock.
#include "hid/hid_parser.h"
#include "hid/VendorPages.h"

#include <cstdint>

uint8_t hid_parser::mainTagOf(ReportType type)
{
    switch (type) {
    case REPORT_TYPE_INPUT: return HID_MAIN_INPUT;
    case REPORT_TYPE_OUTPUT: return HID_MAIN_OUTPUT;
    case REPORT_TYPE_FEATURE: return HID_MAIN_FEATURE;
    }
    return 0;
}

namespace {

bool validType(ReportType type)
{
    return hid_parser::mainTagOf(type) != 0;
}

// The first entry, in descriptor order, of the main items `items` that `accept` takes
// and of their usage entries that `holds` takes; null when none. Works on the owning
// list and on a report record's list alike.
const hid_main_item* addressOf(const hid_main_item& mainItem)
{
    return &mainItem;
}
const hid_main_item* addressOf(const hid_main_item* mainItem)
{
    return mainItem;
}

template <class Items, class Accept, class Holds>
const hid_main_item* firstEntry(const Items& items, Accept accept, Holds holds, const hid_usage*& entry)
{
    for (const auto& listed : items) {
        const hid_main_item* mainItem = addressOf(listed);
        if (!accept(*mainItem))
            continue;
        for (const hid_usage& u : mainItem->usages)
            if (holds(u)) {
                entry = &u;
                return mainItem;
            }
    }
    return nullptr;
}

// Main-item data bits of the classification tests.
constexpr uint32_t kConstantBit = 0x01;
constexpr uint32_t kVariableBit = 0x02;
constexpr uint32_t kRelativeBit = 0x04;
constexpr uint32_t kNoPreferredBit = 0x20;

bool isDataVariable(uint32_t bits)
{
    return !(bits & kConstantBit) && (bits & kVariableBit);
}

} // namespace

bool hid_parser::getCaps(HidCaps* out) const
{
    if (!out)
        return false;
    *out = m_caps;
    return true;
}

bool hid_parser::getButtonCaps(ReportType type, std::vector<HidButtonCaps>& out) const
{
    out.clear();
    if (validType(type))
        out = m_buttonCaps[type];
    return true;
}

bool hid_parser::getValueCaps(ReportType type, std::vector<HidValueCaps>& out) const
{
    out.clear();
    if (validType(type))
        out = m_valueCaps[type];
    return true;
}

bool hid_parser::getReportLength(uint8_t reportId, uint8_t mainTag, uint32_t& length) const
{
    const auto it = m_reportIds.find(reportId);
    if (it == m_reportIds.end())
        return false;
    if (mainTag != HID_MAIN_INPUT && mainTag != HID_MAIN_OUTPUT && mainTag != HID_MAIN_FEATURE)
        return false;
    length = it->second.lengthOf(mainTag);
    return true;
}

uint32_t hid_report_id_info::lengthOf(uint8_t mainTag) const
{
    switch (mainTag) {
    case HID_MAIN_INPUT: return inputLength;
    case HID_MAIN_OUTPUT: return outputLength;
    case HID_MAIN_FEATURE: return featureLength;
    }
    return 0;
}

unsigned hid_parser::getUsageCount(ReportType type) const
{
    const uint8_t tag = mainTagOf(type);
    unsigned count = 0;
    for (const hid_main_item& mainItem : m_mainItems)
        if (tag && mainItem.item->tag == tag)
            for (const hid_usage& u : mainItem.usages)
                if (!u.isRange)
                    ++count;
    return count;
}

unsigned hid_parser::getMaxUsageListLength(ReportType type, uint16_t page) const
{
    const uint8_t tag = mainTagOf(type);
    unsigned count = 0;
    for (const hid_main_item& mainItem : m_mainItems)
        if (tag && mainItem.item->tag == tag && mainItem.globals.reportSize == 1 && mainItem.collection
            && mainItem.collection->globals.usagePage == page)
            count += unsigned(mainItem.usages.size());
    return count;
}

bool hid_parser::getUsageValueSize(uint32_t& size, ReportType type, uint16_t page, uint16_t usage) const
{
    const hid_usage* entry = nullptr;
    const hid_main_item* mainItem = findMainItem(mainTagOf(type), page, usage, entry);
    if (!mainItem)
        return false;
    size = (mainItem->globals.reportSize * mainItem->globals.reportCount + 7) / 8;
    return true;
}

const hid_main_item* hid_parser::findMainItem(uint8_t mainTag, uint16_t page, uint16_t usage,
                                              const hid_usage*& entry) const
{
    return firstEntry(
        m_mainItems, [&](const hid_main_item& m) { return m.item->tag == mainTag && m.globals.usagePage == page; },
        [&](const hid_usage& u) { return u.holdsUsage(usage); }, entry);
}

const hid_main_item* hid_parser::findMainItemByDataIndex(uint8_t mainTag, uint16_t dataIndex,
                                                         const hid_usage*& entry) const
{
    return firstEntry(
        m_mainItems, [&](const hid_main_item& m) { return m.item->tag == mainTag; },
        [&](const hid_usage& u) { return u.holdsDataIndex(dataIndex); }, entry);
}

const hid_main_item* hid_parser::findInReport(uint8_t reportId, int mainTag, uint16_t page, uint16_t usage,
                                              const hid_usage*& entry) const
{
    const auto it = m_reportIds.find(reportId);
    if (it == m_reportIds.end())
        return nullptr;
    auto accept = [&](const hid_main_item& m) {
        return (mainTag == kAnyTag || m.item->tag == mainTag) && m.globals.usagePage == page;
    };
    return firstEntry(it->second.items, accept, [&](const hid_usage& u) { return u.holdsUsage(usage); }, entry);
}

bool hid_parser::isOneShotControl(uint32_t bits, int32_t logicalMin, int32_t logicalMax)
{
    return isDataVariable(bits) && (bits & kRelativeBit) && !(bits & kNoPreferredBit) && logicalMin == 0
        && logicalMax == 1;
}

bool hid_parser::isMomentaryControl(uint32_t bits, int32_t logicalMin, int32_t logicalMax)
{
    return isDataVariable(bits) && !(bits & kRelativeBit) && !(bits & kNoPreferredBit) && logicalMin == 0
        && logicalMax == 1;
}

bool hid_parser::isOnOffControl(uint32_t bits, int32_t logicalMin, int32_t logicalMax)
{
    if (!isDataVariable(bits) || logicalMax != 1)
        return false;
    const bool relative = bits & kRelativeBit;
    const bool preferred = !(bits & kNoPreferredBit);
    return (!relative && !preferred && logicalMin == 0) || (relative && preferred && logicalMin == 0)
        || (relative && !preferred && logicalMin == 0xFFFF);
}

bool hid_parser::numberedReports() const
{
    // Any report with an ID of its own: items before the first Report ID file under 0 too.
    return m_reportIds.empty() || m_reportIds.rbegin()->first != 0;
}

bool hid_parser::hasUsagePageFFA2() const
{
    for (const hid_item& item : m_items)
        if (item.type == HID_ITEM_GLOBAL && item.tag == 0 && item.value == vendor_pages::kHid2)
            return true;
    return false;
}

bool hid_parser::getReportIdOfUsage(uint16_t page, uint16_t usage, uint8_t& reportId) const
{
    const hid_usage* entry = nullptr;
    for (const auto& record : m_reportIds)
        if (findInReport(record.first, kAnyTag, page, usage, entry)) {
            reportId = record.first;
            return true;
        }
    return false;
}

bool hid_parser::getUsagePageOfReport(uint8_t reportId, uint16_t& page) const
{
    const auto it = m_reportIds.find(reportId);
    if (it == m_reportIds.end() || it->second.items.empty())
        return false;
    page = uint16_t(it->second.items.front()->globals.usagePage);
    return true;
}

bool hid_parser::getBitOffsetAndSize(uint8_t reportId, uint16_t page, uint16_t usage, uint8_t mainTag,
                                     int& offset, uint32_t& size) const
{
    const hid_usage* entry = nullptr;
    const hid_main_item* mainItem = findInReport(reportId, mainTag, page, usage, entry);
    if (!mainItem || !getUsageBufferOffset(entry->dataIndex, mainItem, offset))
        return false;
    size = mainItem->globals.reportSize;
    return true;
}

bool hid_parser::getMainTagOfUsage(uint8_t reportId, uint16_t page, uint16_t usage, uint8_t& mainTag) const
{
    const hid_usage* entry = nullptr;
    const hid_main_item* mainItem = findInReport(reportId, kAnyTag, page, usage, entry);
    if (!mainItem)
        return false;
    mainTag = mainItem->item->tag;
    return true;
}
