// Parsing of a report descriptor: tokenising into short items, replaying them into main
// items, grouping by report ID, report lengths, the vendor-page choice and the
// capability records. The descriptor comes from a device: every size, count and index
// is checked against hid_limits before it is used, and a failed parse never aborts.
#include "hid/hid_parser.h"
#include "hid/VendorPages.h"

#include <algorithm>
#include <cstring>
#include <new>

const char* const itemTypes[4] = {"Main", "Global", "Local", "reserved"};

namespace {

bool isReportTag(uint8_t tag)
{
    return tag == HID_MAIN_INPUT || tag == HID_MAIN_OUTPUT || tag == HID_MAIN_FEATURE;
}

// Index of the data-index counter and capability lists of a report main tag.
int reportIndexOfTag(uint8_t tag)
{
    return tag == HID_MAIN_INPUT ? REPORT_TYPE_INPUT : tag == HID_MAIN_OUTPUT ? REPORT_TYPE_OUTPUT
                                                                                  : REPORT_TYPE_FEATURE;
}

uint16_t firstUsageOf(const hid_main_item* mainItem)
{
    return mainItem && !mainItem->usages.empty() ? mainItem->usages.front().usage : 0;
}

// The fields that button and value capabilities share, from a main item inside a
// collection and one of its usage entries.
template <class Caps>
void fillSharedCaps(Caps& caps, const hid_main_item& mainItem, const hid_usage& u)
{
    const hid_main_item& collection = *mainItem.collection;
    caps.usagePage = uint16_t(mainItem.globals.usagePage);
    caps.reportId = mainItem.globals.reportId;
    caps.isAlias = mainItem.delimiter;
    caps.bitField = uint16_t(mainItem.item->value);
    caps.linkCollection = 0;
    caps.linkUsagePage = uint16_t(collection.globals.usagePage);
    caps.linkUsage = firstUsageOf(&collection);
    caps.isRange = u.isRange;
    // Value capabilities compare the string bounds whatever the entry; buttons narrow
    // this to ranges.
    caps.isStringRange = mainItem.stringMax != mainItem.stringMin;
    caps.isDesignatorRange = u.isRange && mainItem.designatorIndexOrMax != mainItem.stringIndexOrDesignatorMin;
    caps.isAbsolute = false;
}

} // namespace

hid_parser::hid_parser() : m_caps(), m_chosenPage(vendor_pages::kHid1) {}

hid_parser::~hid_parser() = default;

bool hid_parser::parse(const uint8_t* descriptor, uint32_t length, uint16_t requestedPage)
{
    m_chosenPage = requestedPage;
    std::memset(&m_caps, 0, sizeof(m_caps));
    for (int t = 0; t < 3; ++t) {
        m_buttonCaps[t].clear();
        m_valueCaps[t].clear();
    }
    m_reportIds.clear();
    m_items.clear();
    m_mainItems.clear();
    m_collections.clear();
    m_vendorCollections.clear();
    // Running out of memory fails the parse instead of ending the process.
    try {
        return tokenise(descriptor, length) && replay() && fileReports() && computeReportLengths() && choosePage()
            && buildCaps();
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool hid_parser::tokenise(const uint8_t* descriptor, uint32_t length)
{
    if (!descriptor || length > hid_limits::kMaxDescriptorLength)
        return false;
    // A first pass counts the items, so that the lists take their final size at once.
    size_t items = 0, mainItems = 0;
    for (uint32_t at = 0; at < length; at += 1u + ((descriptor[at] & 3) == 3 ? 4u : descriptor[at] & 3u)) {
        ++items;
        if (((descriptor[at] >> 2) & 3) == HID_ITEM_MAIN)
            ++mainItems;
    }
    m_items.reserve(items);
    m_mainItems.reserve(mainItems);
    m_collections.reserve(mainItems);
    uint32_t position = 0;
    while (position < length) {
        const uint8_t prefix = descriptor[position];
        uint8_t size = prefix & 0x03;
        if (size == 3)
            size = 4;
        // A last item whose data runs past the end is a truncated descriptor.
        if (size > length - position - 1)
            return false;
        hid_item& item = m_items.emplace_back();
        item.size = size;
        item.type = (prefix >> 2) & 0x03;
        item.tag = prefix >> 4;
        for (uint8_t i = 0; i < size; ++i) {
            item.data[i] = descriptor[position + 1 + i];
            item.value |= uint32_t(item.data[i]) << (8 * i);
        }
        position += size + 1u;
    }
    return true;
}

bool hid_parser::replay()
{
    hid_global_state globals;
    std::vector<const hid_item*> locals;
    uint32_t counters[3] = {0, 0, 0};   // next data index per report type
    // A range opened by one bound and closed by the other, possibly in a later main item.
    hid_usage openRange;
    bool rangeOpen = false;

    for (hid_item& owned : m_items) {
        hid_item* item = &owned;
        if (item->type == HID_ITEM_GLOBAL) {
            switch (item->tag) {
            case 0: globals.usagePage = item->value; break;
            case 1: globals.logicalMin = int32_t(item->value); break;
            case 2: globals.logicalMax = int32_t(item->value); break;
            case 3: globals.physicalMin = int32_t(item->value); break;
            case 4: globals.physicalMax = int32_t(item->value); break;
            case 5: globals.unitExponent = uint8_t(item->value); break;
            case 6: globals.unit = uint8_t(item->value); break;
            case 7:
                if (item->value > hid_limits::kMaxFieldBits)
                    return false;
                globals.reportSize = item->value;
                break;
            case 8: globals.reportId = uint8_t(item->value); break;
            case 9:
                // A count that does not fit the state field would silently become another count.
                if (item->value > hid_limits::kMaxReportCount)
                    return false;
                globals.reportCount = uint16_t(item->value);
                break;
            case 10:   // Push and Pop are accepted and keep the state as it is
            case 11:
                break;
            default:
                return false;
            }
            continue;
        }
        if (item->type == HID_ITEM_LOCAL) {
            locals.push_back(item);
            continue;
        }
        if (item->type != HID_ITEM_MAIN)
            continue;

        // The model owns the main item from the start, so an entry's back pointer stays
        // valid whatever fails later.
        hid_main_item* mainItem = &m_mainItems.emplace_back();
        mainItem->item = item;
        mainItem->globals = globals;
        if (item->tag == HID_MAIN_COLLECTION)
            m_collections.push_back(mainItem);
        mainItem->usages.reserve(locals.size());   // at most one entry per local item
        const bool counted = isReportTag(item->tag);
        uint32_t& counter = counters[reportIndexOfTag(item->tag)];

        for (const hid_item* local : locals) {
            const uint8_t low = uint8_t(local->value);
            switch (local->tag) {
            case 0: {
                hid_usage entry;
                entry.usage = low;
                entry.mainItem = mainItem;
                if (counted) {
                    if (counter > hid_limits::kMaxDataIndex)
                        return false;
                    entry.dataIndex = uint16_t(counter++);
                }
                mainItem->usages.push_back(entry);
                break;
            }
            case 1:
            case 2: {
                if (local->size == 4)
                    mainItem->globals.usagePage = local->value >> 16;
                if (!rangeOpen) {
                    openRange = hid_usage();
                    openRange.isRange = true;
                    openRange.mainItem = mainItem;
                    (local->tag == 1 ? openRange.usage : openRange.usageMax) = low;
                    rangeOpen = true;
                    break;
                }
                (local->tag == 1 ? openRange.usage : openRange.usageMax) = low;
                if (counted) {
                    const uint32_t n = openRange.usageMax >= openRange.usage
                        ? uint32_t(openRange.usageMax - openRange.usage)
                        : uint32_t(openRange.usage - openRange.usageMax);
                    if (counter + n > hid_limits::kMaxDataIndex)
                        return false;
                    openRange.dataIndex = uint16_t(counter);
                    openRange.dataIndexMax = uint16_t(counter + n);
                    counter += n + 1;
                }
                mainItem->usages.push_back(openRange);
                rangeOpen = false;
                break;
            }
            case 3:
            case 5: mainItem->designatorIndexOrMax = low; break;
            case 4:
            case 7: mainItem->stringIndexOrDesignatorMin = low; break;
            case 8: mainItem->stringMin = low; break;
            case 9: mainItem->stringMax = low; break;
            case 10: mainItem->delimiter = true; break;
            default:
                return false;
            }
        }
        mainItem->bitCount = mainItem->globals.reportSize * mainItem->globals.reportCount;
        locals.clear();
    }
    return true;
}

bool hid_parser::fileReports()
{
    // Only two levels of nesting are tracked: after a third level closes, the items
    // that follow have no collection.
    hid_main_item* current = nullptr;
    hid_main_item* previous = nullptr;
    for (hid_main_item& owned : m_mainItems) {
        hid_main_item* mainItem = &owned;
        const uint8_t tag = mainItem->item->tag;
        if (tag == HID_MAIN_COLLECTION) {
            previous = current;
            current = mainItem;
        } else if (tag == HID_MAIN_END_COLLECTION) {
            current = previous;
            previous = nullptr;
        } else {
            mainItem->collection = current;
        }

        hid_report_id_info& info = m_reportIds[mainItem->globals.reportId];
        info.reportId = mainItem->globals.reportId;
        mainItem->reportIdInfo = &info;
        info.items.push_back(mainItem);
    }
    return true;
}

bool hid_parser::computeReportLengths()
{
    for (auto& entry : m_reportIds) {
        hid_report_id_info& info = entry.second;
        uint64_t bits[3] = {0, 0, 0};
        for (const hid_main_item* mainItem : info.items) {
            const uint8_t tag = mainItem->item->tag;
            if (!isReportTag(tag))
                continue;
            uint64_t& sum = bits[reportIndexOfTag(tag)];
            sum += mainItem->bitCount;
            if (sum > hid_limits::kMaxReportBits)
                return false;
        }
        info.inputLength = uint32_t((bits[REPORT_TYPE_INPUT] + 7) / 8);
        info.outputLength = uint32_t((bits[REPORT_TYPE_OUTPUT] + 7) / 8);
        info.featureLength = uint32_t((bits[REPORT_TYPE_FEATURE] + 7) / 8);
    }
    return true;
}

bool hid_parser::choosePage()
{
    auto anyCollectionOn = [this](uint16_t page) {
        for (const hid_main_item* c : m_collections)
            if (uint16_t(c->globals.usagePage) == page)
                return true;
        return false;
    };
    if (m_chosenPage == vendor_pages::kHid1) {
        if (m_collections.empty())
            return false;
        if (anyCollectionOn(vendor_pages::kHid2))
            m_chosenPage = vendor_pages::kHid2;
        else if (!anyCollectionOn(vendor_pages::kHid1))
            m_chosenPage = uint16_t(m_collections.front()->globals.usagePage);
        return true;
    }
    return anyCollectionOn(m_chosenPage);
}

bool hid_parser::buildCaps()
{
    m_vendorCollections.clear();
    for (hid_main_item* c : m_collections)
        if (c->globals.usagePage == m_chosenPage)
            m_vendorCollections.push_back(c);
    if (m_vendorCollections.empty())
        return false;
    m_caps.usagePage = uint16_t(m_vendorCollections.front()->globals.usagePage);
    m_caps.usage = firstUsageOf(m_vendorCollections.front());

    auto isVendor = [this](const hid_main_item* c) {
        if (!c)
            return false;
        for (const hid_main_item* v : m_vendorCollections)
            if (v == c)
                return true;
        return false;
    };

    struct Slot {
        uint8_t tag;
        uint16_t* length;
        uint16_t* buttons;
        uint16_t* values;
        uint16_t* total;
    };
    const Slot slots[] = {
        {HID_MAIN_FEATURE, &m_caps.featureReportByteLength, &m_caps.numberFeatureButtonCaps,
         &m_caps.numberFeatureValueCaps, &m_caps.numberFeatureCaps},
        {HID_MAIN_INPUT, &m_caps.inputReportByteLength, &m_caps.numberInputButtonCaps,
         &m_caps.numberInputValueCaps, &m_caps.numberInputCaps},
        {HID_MAIN_OUTPUT, &m_caps.outputReportByteLength, &m_caps.numberOutputButtonCaps,
         &m_caps.numberOutputValueCaps, &m_caps.numberOutputCaps},
    };

    for (const Slot& slot : slots) {
        const int t = reportIndexOfTag(slot.tag);
        for (const hid_main_item& owned : m_mainItems) {
            const hid_main_item* mainItem = &owned;
            if (mainItem->item->tag != slot.tag || !isVendor(mainItem->collection))
                continue;
            const hid_global_state& g = mainItem->globals;
            for (const hid_usage& u : mainItem->usages) {
                if (g.reportSize == 1) {
                    HidButtonCaps b = {};
                    fillSharedCaps(b, *mainItem, u);
                    b.isStringRange = b.isStringRange && u.isRange;
                    b.usage = u.usage;
                    b.dataIndex = u.dataIndex;
                    m_buttonCaps[t].push_back(b);
                } else if (g.reportSize > 1) {
                    HidValueCaps v = {};
                    fillSharedCaps(v, *mainItem, u);
                    v.hasNull = (mainItem->item->value & 0x40) != 0;
                    v.bitSize = uint16_t(g.reportSize);
                    v.reportCount = g.reportCount;
                    v.unitsExp = g.unitExponent;
                    v.units = g.unit;
                    v.logicalMin = g.logicalMin;
                    v.logicalMax = g.logicalMax;
                    v.physicalMin = g.physicalMin;
                    v.physicalMax = g.physicalMax;
                    if (u.isRange) {
                        const uint16_t w[8] = {u.usage, u.usageMax, mainItem->stringMin, mainItem->stringMax,
                                               mainItem->stringIndexOrDesignatorMin,
                                               mainItem->designatorIndexOrMax, u.dataIndex, u.dataIndexMax};
                        std::memcpy(v.words, w, sizeof(w));
                    } else {
                        const uint16_t w[8] = {u.usage, mainItem->stringIndexOrDesignatorMin,
                                               mainItem->designatorIndexOrMax, u.dataIndex, 0, 0, 0, 0};
                        std::memcpy(v.words, w, sizeof(w));
                    }
                    m_valueCaps[t].push_back(v);
                }
            }
        }

        // Counts stay within 16 bits: a descriptor holds no more than 4096 usage entries.
        uint16_t buttons = 0, values = 0;
        for (const HidButtonCaps& b : m_buttonCaps[t])
            if (b.linkUsagePage == m_caps.usagePage)
                ++buttons;
        for (const HidValueCaps& v : m_valueCaps[t])
            if (v.linkUsagePage == m_caps.usagePage)
                ++values;
        *slot.buttons = buttons;
        *slot.values = values;
        *slot.total = uint16_t(buttons + values);

        uint32_t longest = 0;
        for (const auto& entry : m_reportIds) {
            const hid_report_id_info& info = entry.second;
            const hid_main_item* first = nullptr;
            for (const hid_main_item* mainItem : info.items)
                if (mainItem->collection) {
                    first = mainItem;
                    break;
                }
            if (!first && !info.items.empty())
                first = info.items.front();
            uint32_t length = 0;
            if (first && isVendor(first->collection) && getReportLength(info.reportId, slot.tag, length))
                longest = std::max(longest, length);
        }
        *slot.length = uint16_t(1 + longest);   // the report-ID byte, also without report IDs
    }
    return true;
}
