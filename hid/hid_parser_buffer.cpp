// Reads and writes of single fields inside caller-supplied report buffers: byte 0 is
// the report ID, the data follows least significant bit first. Every access is checked
// against the caller's buffer length before a byte is touched; a field that does not
// fit is refused with nothing read or written.
#include "hid/hid_parser.h"

#include <algorithm>

namespace {

bool bitAt(const uint8_t* report, uint64_t bit)
{
    return (report[1 + bit / 8] >> (bit % 8)) & 1u;
}

void putBit(uint8_t* report, uint64_t bit, bool on)
{
    const uint8_t mask = uint8_t(1u << (bit % 8));
    if (on)
        report[1 + bit / 8] |= mask;
    else
        report[1 + bit / 8] &= uint8_t(~mask);
}

// Data bits a buffer of `reportLength` bytes holds after the report-ID byte.
uint64_t dataBits(uint32_t reportLength)
{
    return reportLength == 0 ? 0 : uint64_t(reportLength - 1) * 8;
}

void stampReportId(uint8_t* report, const hid_main_item* mainItem)
{
    if (report[0] == 0)
        report[0] = mainItem->globals.reportId;
}

} // namespace

bool hid_parser::fieldInBuffer(int offset, uint32_t bits, uint32_t reportLength)
{
    return offset >= 0 && uint64_t(offset) + bits <= dataBits(reportLength);
}

bool hid_parser::itemBitStart(const hid_main_item* mainItem, uint64_t& start) const
{
    // Only a partial model after a failed parse lacks the record; answer a miss then.
    if (!mainItem || !mainItem->reportIdInfo)
        return false;
    start = 0;
    for (const hid_main_item* other : mainItem->reportIdInfo->items) {
        if (other == mainItem)
            return true;
        if (other->item->tag == mainItem->item->tag)
            start += other->bitCount;
    }
    return false;
}

bool hid_parser::getUsageBufferOffset(uint16_t dataIndex, const hid_main_item* mainItem, int& offset) const
{
    uint64_t start = 0;
    if (!itemBitStart(mainItem, start))
        return false;
    // A range takes one position: all its usages address the range's first field.
    for (size_t p = 0; p < mainItem->usages.size(); ++p)
        if (mainItem->usages[p].holdsDataIndex(dataIndex)) {
            const uint64_t result = start + uint64_t(mainItem->globals.reportSize) * p;
            if (result > uint64_t(INT32_MAX))
                return false;
            offset = int(result);
            return true;
        }
    return false;
}

bool hid_parser::fieldOffset(const hid_main_item* mainItem, uint16_t dataIndex, uint32_t bits,
                             uint32_t reportLength, int& offset) const
{
    return getUsageBufferOffset(dataIndex, mainItem, offset) && fieldInBuffer(offset, bits, reportLength);
}

bool hid_parser::hasOwnField(const hid_main_item* mainItem, uint16_t dataIndex) const
{
    int offset = 0;
    uint64_t start = 0;
    return getUsageBufferOffset(dataIndex, mainItem, offset) && itemBitStart(mainItem, start)
        && uint64_t(offset) + mainItem->globals.reportSize <= start + mainItem->bitCount;
}

bool hid_parser::readField(const hid_main_item* mainItem, const hid_usage* entry, uint32_t& value,
                           const uint8_t* report, uint32_t reportLength) const
{
    int offset = 0;
    const uint32_t size = mainItem->globals.reportSize;
    if (!report || !fieldOffset(mainItem, entry->dataIndex, size, reportLength, offset))
        return false;
    // Fields wider than 32 bits keep their low 32 bits; values are never sign-extended.
    uint32_t result = 0;
    for (uint32_t j = 0; j < size && j < 32; ++j)
        if (bitAt(report, uint64_t(offset) + j))
            result |= 1u << j;
    value = result;
    return true;
}

bool hid_parser::getUsages(ReportType type, uint16_t page, uint16_t* list, uint32_t& count,
                           const uint8_t* report, uint32_t reportLength) const
{
    const uint32_t capacity = count;
    if (!report || reportLength == 0 || (!list && capacity > 0))
        return false;
    const uint8_t tag = mainTagOf(type);
    uint32_t listed = 0;
    for (const hid_main_item& owned : m_mainItems) {
        const hid_main_item* mainItem = &owned;
        // The page is tested on the collection, not on the item itself.
        if (!tag || mainItem->item->tag != tag
            || (mainItem->collection && mainItem->collection->globals.usagePage != page))
            continue;
        if (mainItem->globals.reportSize != 1
            || (report[0] != 0 && report[0] != mainItem->globals.reportId))
            continue;
        for (const hid_usage& entry : mainItem->usages) {
            if (entry.isRange)
                continue;
            uint32_t value = 0;
            if (!readField(mainItem, &entry, value, report, reportLength)) {
                count = listed;
                return false;
            }
            if (value != 0 && listed < capacity)
                list[listed++] = entry.usage;
        }
    }
    count = listed;
    return true;
}

bool hid_parser::setUsages(ReportType type, uint16_t page, const uint16_t* usages, uint32_t number,
                           uint8_t* report, uint32_t reportLength) const
{
    return setOrClearUsages(type, page, usages, number, true, report, reportLength);
}

bool hid_parser::unsetUsages(ReportType type, uint16_t page, const uint16_t* usages, uint32_t number,
                             uint8_t* report, uint32_t reportLength) const
{
    return setOrClearUsages(type, page, usages, number, false, report, reportLength);
}

bool hid_parser::setOrClearUsages(ReportType type, uint16_t page, const uint16_t* usages, uint32_t number,
                                  bool on, uint8_t* report, uint32_t reportLength) const
{
    if (number == 0)
        return true;
    if (!usages || !report)
        return false;
    const uint8_t tag = mainTagOf(type);
    // Check every listed button first, so a refused call leaves the buffer as it was.
    for (uint32_t i = 0; i < number; ++i) {
        const hid_usage* entry = nullptr;
        const hid_main_item* mainItem = findMainItem(tag, page, usages[i], entry);
        int offset = 0;
        if (mainItem && !fieldOffset(mainItem, entry->dataIndex, 1, reportLength, offset))
            return false;
    }
    for (uint32_t i = 0; i < number; ++i) {
        const hid_usage* entry = nullptr;
        if (findMainItem(tag, page, usages[i], entry))   // unknown usages are skipped
            setButton(type, entry->dataIndex, on, report, reportLength);
    }
    return true;
}

bool hid_parser::setButton(ReportType type, uint16_t dataIndex, bool on, uint8_t* report,
                           uint32_t reportLength) const
{
    const hid_usage* entry = nullptr;
    const hid_main_item* mainItem = findMainItemByDataIndex(mainTagOf(type), dataIndex, entry);
    int offset = 0;
    if (!mainItem || !report || !fieldOffset(mainItem, dataIndex, 1, reportLength, offset))
        return false;
    putBit(report, uint64_t(offset), on);
    stampReportId(report, mainItem);
    return true;
}

bool hid_parser::getUsageValue(ReportType type, uint16_t page, uint16_t usage, uint32_t& value,
                               const uint8_t* report, uint32_t reportLength) const
{
    const hid_usage* entry = nullptr;
    const hid_main_item* mainItem = findMainItem(mainTagOf(type), page, usage, entry);
    if (!mainItem || entry->isRange || !hasOwnField(mainItem, entry->dataIndex))
        return false;
    return readField(mainItem, entry, value, report, reportLength);
}

bool hid_parser::getReportValue(ReportType type, uint16_t dataIndex, uint32_t& value, const uint8_t* report,
                                uint32_t reportLength) const
{
    const hid_usage* entry = nullptr;
    const hid_main_item* mainItem = findMainItemByDataIndex(mainTagOf(type), dataIndex, entry);
    if (!mainItem || entry->isRange || !hasOwnField(mainItem, dataIndex))
        return false;
    return readField(mainItem, entry, value, report, reportLength);
}

bool hid_parser::setUsageValue(ReportType type, uint16_t page, uint16_t usage, uint32_t value, uint8_t* report,
                               uint32_t reportLength) const
{
    const hid_usage* entry = nullptr;
    const hid_main_item* mainItem = findMainItem(mainTagOf(type), page, usage, entry);
    int offset = 0;
    const uint32_t size = mainItem ? mainItem->globals.reportSize : 0;
    if (!mainItem || entry->isRange || !report || !hasOwnField(mainItem, entry->dataIndex)
        || !fieldOffset(mainItem, entry->dataIndex, size, reportLength, offset))
        return false;
    for (uint32_t i = 0; i < size; ++i)
        putBit(report, uint64_t(offset) + i, i < 32 && ((value >> i) & 1u));
    stampReportId(report, mainItem);
    return true;
}

bool hid_parser::getUsageValueArray(ReportType type, uint16_t page, uint16_t usage, uint8_t* out,
                                    uint16_t length, const uint8_t* report, uint32_t reportLength) const
{
    const hid_usage* entry = nullptr;
    const hid_main_item* mainItem = findMainItem(mainTagOf(type), page, usage, entry);
    int offset = 0;
    uint64_t start = 0;
    if (!mainItem || !report || (!out && length > 0) || !getUsageBufferOffset(entry->dataIndex, mainItem, offset)
        || !itemBitStart(mainItem, start))
        return false;
    if (length == 0)
        return true;
    // The usage's data runs from its field to the end of its main item; bits past that
    // end belong to other fields and read as 0.
    const uint64_t fieldEnd = start + mainItem->bitCount;
    const uint64_t first = uint64_t(offset);
    if (first >= fieldEnd || length > (fieldEnd - first + 7) / 8)
        return false;
    const uint32_t bitsPerByte = std::min<uint32_t>(mainItem->globals.reportSize, 8);
    const uint64_t last = std::min<uint64_t>(first + 8 * uint64_t(length - 1) + bitsPerByte, fieldEnd);
    if (last > dataBits(reportLength))
        return false;
    for (uint16_t i = 0; i < length; ++i) {
        uint8_t byte = 0;
        for (uint32_t j = 0; j < bitsPerByte; ++j) {
            const uint64_t bit = first + 8 * uint64_t(i) + j;
            if (bit < fieldEnd && bitAt(report, bit))
                byte |= uint8_t(1u << j);
        }
        out[i] = byte;
    }
    return true;
}
