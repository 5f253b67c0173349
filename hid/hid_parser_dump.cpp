// Diagnostic dumps of a parsed descriptor to standard output (narrow text only). Nothing
// in the library calls them on its own; they only read the model.
#include "hid/hid_parser.h"
#include "hid/VendorPages.h"

#include <cstdio>

namespace {

const char* const kInputBitTexts[][2] = {
    {"Constant", "Data"},   {"Variable", "Array"},          {"Relative", "Absolute"},
    {"Wrap", "No_Wrap"},    {"Non_Linear", "Linear"},       {"No_Preferred_State", "Preferred_State"},
    {"Null_State", "No_Null_Position"},
};
const char* const kVolatileTexts[2] = {"Volatile", "Non_Volatile"};
const char* const kBufferedTexts[2] = {"Buffered Bytes", "Bitfield"};

const char* const kCollectionTexts[] = {
    "Physical (Group of Axes)", "Application (mouse, keyboard)", "Logical (interrelated data", "Report",
    "Named array", "Usage switch", "Usage Modifier",
};

const char* bitText(const char* const texts[2], uint32_t data, unsigned bit)
{
    return (data >> bit) & 1u ? texts[0] : texts[1];
}

void printMainFlags(uint32_t data, bool withVolatile)
{
    for (unsigned bit = 0; bit < 7; ++bit)
        std::printf("%s, ", bitText(kInputBitTexts[bit], data, bit));
    if (withVolatile)
        std::printf("%s, ", bitText(kVolatileTexts, data, 7));
    std::printf("%s", bitText(kBufferedTexts, data, 8));
}

void printMainDetail(uint8_t tag, uint32_t data)
{
    switch (tag) {
    case HID_MAIN_INPUT:
        std::printf("\n\tInput: ");
        printMainFlags(data, false);
        break;
    case HID_MAIN_OUTPUT:
        std::printf("\n\tOutput: ");
        printMainFlags(data, true);
        break;
    case HID_MAIN_FEATURE:
        std::printf("\n\tFeature: ");
        printMainFlags(data, true);
        break;
    case HID_MAIN_COLLECTION:
        std::printf("\n\tCollection: ");
        if (data < sizeof(kCollectionTexts) / sizeof(kCollectionTexts[0]))
            std::printf("%s", kCollectionTexts[data]);
        break;
    case HID_MAIN_END_COLLECTION:
        std::printf("\n\tEnd Collection");
        break;
    default:
        break;
    }
}

void printGlobalDetail(uint8_t tag, uint32_t data)
{
    const int d = int(data);
    switch (tag) {
    case 0:
        std::printf("\n\tUsage Page: 0x%02x", data);
        if (data == 12)
            std::printf(" (Consumer)");
        else if (data == 11)
            std::printf(" (Telephony)");
        else if (data == vendor_pages::kHid1)
            std::printf(" (Korvane)");
        break;
    case 1: std::printf("\n\tLogical Minimum: %d", d); break;
    case 2: std::printf("\n\tLogical Maximum: %d", d); break;
    case 3: std::printf("\n\tPhysical Minimum: %d", d); break;
    case 4: std::printf("\n\tPhysical Maximum: %d", d); break;
    case 5: std::printf("\n\tUnit Exponent: %d", d); break;
    case 6: std::printf("\n\tUnit: "); break;
    case 7: std::printf("\n\tReport Size: %d", d); break;
    case 8: std::printf("\n\tReport ID: %d", d); break;
    case 9: std::printf("\n\tReport Count: %d", d); break;
    case 10: std::printf("\n\tPush: "); break;
    case 11: std::printf("\n\tPop: "); break;
    default: break;
    }
}

void printLocalDetail(uint8_t tag, uint32_t data)
{
    const int d = int(data);
    switch (tag) {
    case 0: std::printf("\n\tUsage: 0x%02x", data); break;
    case 1: std::printf("\n\tUsage Minimum: 0x%02x", data); break;
    case 2: std::printf("\n\tUsage Maximum: 0x%02x", data); break;
    case 3: std::printf("\n\tDesignator Index: %d", d); break;
    case 4: std::printf("\n\tDesignator Minimum: %d", d); break;
    case 5: std::printf("\n\tDesignator Maximum: %d", d); break;
    case 7: std::printf("\n\tString Index: %d", d); break;
    case 8: std::printf("\n\tString Minimum: %d", d); break;
    case 9: std::printf("\n\tString Maximum: %d", d); break;
    case 10: std::printf("\n\tDelimiter: %d", d); break;
    default: break;
    }
}

} // namespace

const char* hid_parser::itemName(uint8_t type, uint8_t tag)
{
    static const char* const kMain[] = {"INPUT", "OUTPUT", "COLLECTION", "FEATURE", "END_COLLECTION"};
    static const char* const kGlobal[] = {"USAGE_PAGE", "LOGICAL_MIN",  "LOGICAL_MAX", "PHYSICAL_MIN",
                                          "PHYSICAL_MAX", "UNIT_EXPONENT", "UNIT",       "REPORT_SIZE",
                                          "REPORT_ID",  "REPORT_COUNT", "USAGE_PUSH",  "USAGE_POP"};
    static const char* const kLocal[] = {"USAGE_ID",       "USAGE_MIN",      "USAGE_MAX",  "DESIGNATOR_INDEX",
                                         "DESIGNATOR_MIN", "DESIGNATOR_MAX", nullptr,      "STRING_INDEX",
                                         "STRING_MIN",     "STRING_MAX",     "DELIMINATOR"};
    const char* name = nullptr;
    if (type == HID_ITEM_MAIN && tag >= 8 && tag <= 12)
        name = kMain[tag - 8];
    else if (type == HID_ITEM_GLOBAL && tag < 12)
        name = kGlobal[tag];
    else if (type == HID_ITEM_LOCAL && tag < 11)
        name = kLocal[tag];
    return name ? name : "UNKOWN";
}

void hid_parser::dumpItems() const
{
    std::printf("ALL ITEMS -------------------------------------------------\n");
    for (const hid_item& item : m_items)
        dumpItem(&item);
    std::printf("\n");
    std::fflush(stdout);
}

void hid_parser::dumpItem(const hid_item* item) const
{
    if (!item)
        return;
    std::printf("Item: \ttype:%s \t%s:tag:0x%02x \tsize:%d \tdata:", itemTypes[item->type & 3],
                itemName(item->type, item->tag), item->tag, item->size);
    if (item->size > 0) {
        std::printf(" [ ");
        for (uint8_t i = 0; i < item->size && i < sizeof(item->data); ++i)
            std::printf("0x%02x ", item->data[i]);
        std::printf("] ");
    } else {
        std::printf(" none");
    }
    const uint32_t data = item->value & 0xFFFF;
    switch (item->type) {
    case HID_ITEM_MAIN: printMainDetail(item->tag, data); break;
    case HID_ITEM_GLOBAL: printGlobalDetail(item->tag, data); break;
    case HID_ITEM_LOCAL: printLocalDetail(item->tag, data); break;
    case HID_ITEM_RESERVED: std::printf("\nRESERVED"); break;
    default: std::printf("ERROR: unknown item type %d", item->type); break;
    }
    std::printf("\n\n");
}

void hid_parser::dumpMainItem(const hid_main_item* mainItem) const
{
    if (!mainItem || !mainItem->item)
        return;
    std::printf("\n\t-------------------------------------------------------------\n");
    const uint8_t tag = mainItem->item->tag;
    if (tag == HID_MAIN_COLLECTION) {
        std::printf("\tCOLLECTION");
        std::printf("\tusage_page: 0x%02x\n", mainItem->globals.usagePage);
        std::printf("\tusages: ");
        for (const hid_usage& u : mainItem->usages)
            std::printf(" 0x%02x ", u.usage);
        return;
    }
    if (tag == HID_MAIN_END_COLLECTION) {
        std::printf("\tEND COLLECTION");
        return;
    }
    dumpItem(mainItem->item);
    std::printf("\treport_id: %d\n", mainItem->globals.reportId);
    std::printf("\tbuffer_size: %d bits\n", int(mainItem->bitCount));
    // The collection's usages are not listed: its label stands alone.
    if (const hid_main_item* c = mainItem->collection) {
        std::printf("\tcollection usage_page: 0x%02x\n", c->globals.usagePage);
        std::printf("\tcollection usages:");
    }
    std::printf("\tusage_page: 0x%02x\n", mainItem->globals.usagePage);
    std::printf("\tusages: ");
    for (const hid_usage& u : mainItem->usages) {
        if (u.isRange) {
            std::printf("\tusage_min:  0x%02x\n", u.usage);
            std::printf("\tusage_max:  0x%02x\n", u.usageMax);
        } else {
            std::printf(" 0x%02x ", u.usage);
        }
    }
    const hid_global_state& g = mainItem->globals;
    std::printf("\tlogical_min: %d\n", g.logicalMin);
    std::printf("\tlogical_max: %d\n", g.logicalMax);
    std::printf("\tphysical_min: %d\n", g.physicalMin);
    std::printf("\tphysical_max: %d\n", g.physicalMax);
    std::printf("\tunit_exponent: %d\n", g.unitExponent);
    std::printf("\tunit: %d\n", g.unit);
    std::printf("\treport_size: %d\n", int(g.reportSize));
    std::printf("\treport_count: %d\n", g.reportCount);
    std::printf("\tdesignator_index: %d\n", mainItem->designatorIndexOrMax);
    std::printf("\tdesignator_min: %d\n", mainItem->stringIndexOrDesignatorMin);
    std::printf("\tdesignator_max: %d\n", mainItem->designatorIndexOrMax);
    std::printf("\tstring_index: %d\n", mainItem->stringIndexOrDesignatorMin);
    std::printf("\tstring_min: %d\n", mainItem->stringMin);
    std::printf("\tstring_max: %d\n", mainItem->stringMax);
    std::fflush(stdout);
}
