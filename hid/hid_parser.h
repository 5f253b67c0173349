// The HID report-descriptor parser: tokenises a descriptor read from a device, replays
// it into main items, works out report lengths and capability records, and reads and
// writes single fields of caller-supplied report buffers (report ID in byte 0).
// Everything here is fed by untrusted device data: nothing may read or write outside
// the descriptor, the model or the caller's buffer, whatever the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "DeviceManager/DMExport.h"
#include "Utility/DMEnums.h"
#include "hid/HidCaps.h"

// Hard limits on what a device may declare. A descriptor beyond any of them fails to
// parse; they are far above what any headset declares and keep every length, offset and
// index the parser derives well inside its integer types.
namespace hid_limits {
constexpr uint32_t kMaxDescriptorLength = 4096;   // bytes of one report descriptor
constexpr uint32_t kMaxReportLength = 4096;       // data bytes of one report (without the ID byte)
constexpr uint32_t kMaxReportBits = kMaxReportLength * 8;
constexpr uint32_t kMaxFieldBits = 256;           // Report Size
constexpr uint32_t kMaxReportCount = 0xFFFF;      // Report Count (fits the 16-bit state field)
constexpr uint32_t kMaxDataIndex = 0xFFFF;        // data indices of one report type
// Items and usage entries need no cap of their own: every item takes at least one byte
// of the descriptor and every usage entry one local item, so neither passes 4096.
} // namespace hid_limits

// Main-item tags; a ReportType is looked up as one of the first three.
enum : uint8_t {
    HID_MAIN_INPUT = 8,
    HID_MAIN_OUTPUT = 9,
    HID_MAIN_COLLECTION = 10,
    HID_MAIN_FEATURE = 11,
    HID_MAIN_END_COLLECTION = 12
};

// Item types (bits 2-3 of the prefix).
enum : uint8_t {
    HID_ITEM_MAIN = 0,
    HID_ITEM_GLOBAL = 1,
    HID_ITEM_LOCAL = 2,
    HID_ITEM_RESERVED = 3
};

// Names of the four item types, indexed by type.
DM_EXPORT extern const char* const itemTypes[4];

// One short item as read from the descriptor.
struct hid_item {
    uint32_t value = 0;     // data bytes little-endian, never sign-extended
    uint8_t data[4] = {};   // copy of the data bytes; the first `size` are valid
    uint8_t type = 0;
    uint8_t size = 0;       // 0, 1, 2 or 4
    uint8_t tag = 0;
};

// The global item state, copied into every main item.
struct hid_global_state {
    uint32_t usagePage = 0xFFFFFFFF;
    int32_t logicalMin = 0;
    int32_t logicalMax = 0;
    int32_t physicalMin = 0;
    int32_t physicalMax = 0;
    uint32_t reportSize = 0;
    uint16_t reportCount = 0;
    uint8_t unitExponent = 0;
    uint8_t unit = 0;
    uint8_t reportId = 0;
};

struct hid_main_item;
struct hid_report_id_info;

// One usage or usage range of a main item. Usage IDs keep only their low byte.
struct hid_usage {
    uint8_t usage = 0;          // the usage, or a range's minimum
    uint8_t usageMax = 0;
    uint16_t dataIndex = 0;
    uint16_t dataIndexMax = 0;
    bool isRange = false;
    hid_main_item* mainItem = nullptr;   // the item being built when the entry was made; not owned

    // A single entry holds its own usage and data index, a range every one between its bounds.
    bool holdsUsage(uint16_t u) const { return isRange ? usage <= u && u <= usageMax : usage == u; }
    bool holdsDataIndex(uint16_t i) const { return isRange ? dataIndex <= i && i <= dataIndexMax : dataIndex == i; }
};

struct hid_main_item {
    uint32_t bitCount = 0;                        // reportSize x reportCount
    hid_item* item = nullptr;                     // not owned: the parser's item list owns it
    hid_main_item* collection = nullptr;          // enclosing Collection, not owned
    hid_report_id_info* reportIdInfo = nullptr;   // not owned
    hid_global_state globals;
    uint8_t stringIndexOrDesignatorMin = 0;
    uint8_t designatorIndexOrMax = 0;
    uint8_t stringMin = 0;
    uint8_t stringMax = 0;
    bool delimiter = false;
    std::vector<hid_usage> usages;
};

struct hid_report_id_info {
    uint32_t inputLength = 0;     // bytes, without the report-ID byte
    uint32_t outputLength = 0;
    uint32_t featureLength = 0;
    uint8_t reportId = 0;
    std::vector<hid_main_item*> items;   // descriptor order, collections included; not owned

    // The data length of this report for an Input, Output or Feature main tag; 0 for
    // any other tag.
    uint32_t lengthOf(uint8_t mainTag) const;
};

class hid_parser {
public:
    hid_parser();
    virtual ~hid_parser();

    hid_parser(const hid_parser&) = delete;
    hid_parser& operator=(const hid_parser&) = delete;

    // Builds the whole model; false on any failure (malformed or over the limits of
    // hid_limits). Called once per parser (a second call starts from an empty model);
    // after a failure the model is partial.
    bool parse(const uint8_t* descriptor, uint32_t length, uint16_t requestedPage);

    // ---- capability queries ----
    bool getCaps(HidCaps* out) const;
    bool getButtonCaps(ReportType type, std::vector<HidButtonCaps>& out) const;
    bool getValueCaps(ReportType type, std::vector<HidValueCaps>& out) const;
    // Data length (without the report-ID byte) of a report ID for main tag 8, 9 or 11.
    bool getReportLength(uint8_t reportId, uint8_t mainTag, uint32_t& length) const;
    unsigned getUsageCount(ReportType type) const;
    unsigned getMaxUsageListLength(ReportType type, uint16_t page) const;
    bool getUsageValueSize(uint32_t& size, ReportType type, uint16_t page, uint16_t usage) const;

    // ---- report-buffer operations ----
    // `report` is a whole report of `reportLength` bytes, report ID in byte 0. Each
    // operation refuses (false, nothing read or written) when the field it needs does
    // not lie inside the buffer.
    bool getUsages(ReportType type, uint16_t page, uint16_t* list, uint32_t& count,
                   const uint8_t* report, uint32_t reportLength) const;
    bool setUsages(ReportType type, uint16_t page, const uint16_t* usages, uint32_t number,
                   uint8_t* report, uint32_t reportLength) const;
    bool unsetUsages(ReportType type, uint16_t page, const uint16_t* usages, uint32_t number,
                     uint8_t* report, uint32_t reportLength) const;
    bool setButton(ReportType type, uint16_t dataIndex, bool on, uint8_t* report, uint32_t reportLength) const;
    bool getUsageValue(ReportType type, uint16_t page, uint16_t usage, uint32_t& value,
                       const uint8_t* report, uint32_t reportLength) const;
    bool setUsageValue(ReportType type, uint16_t page, uint16_t usage, uint32_t value,
                       uint8_t* report, uint32_t reportLength) const;
    // Reads `length` bytes of a usage's data; refused when they run past the usage's
    // main item or the buffer.
    bool getUsageValueArray(ReportType type, uint16_t page, uint16_t usage, uint8_t* out, uint16_t length,
                            const uint8_t* report, uint32_t reportLength) const;
    bool getReportValue(ReportType type, uint16_t dataIndex, uint32_t& value,
                        const uint8_t* report, uint32_t reportLength) const;

    // ---- lookups ----
    const hid_main_item* findMainItem(uint8_t mainTag, uint16_t page, uint16_t usage,
                                      const hid_usage*& entry) const;
    const hid_main_item* findMainItemByDataIndex(uint8_t mainTag, uint16_t dataIndex,
                                                 const hid_usage*& entry) const;
    // Bit offset of a data index's field inside the report data (after byte 0).
    bool getUsageBufferOffset(uint16_t dataIndex, const hid_main_item* mainItem, int& offset) const;

    // ---- classification tests and report-ID lookups ----
    static bool isOneShotControl(uint32_t bits, int32_t logicalMin, int32_t logicalMax);
    static bool isMomentaryControl(uint32_t bits, int32_t logicalMin, int32_t logicalMax);
    static bool isOnOffControl(uint32_t bits, int32_t logicalMin, int32_t logicalMax);
    bool hasUsagePageFFA2() const;
    // False for a descriptor without Report ID items: its reports carry no ID byte on the wire.
    bool numberedReports() const;
    bool getReportIdOfUsage(uint16_t page, uint16_t usage, uint8_t& reportId) const;
    bool getUsagePageOfReport(uint8_t reportId, uint16_t& page) const;
    bool getBitOffsetAndSize(uint8_t reportId, uint16_t page, uint16_t usage, uint8_t mainTag,
                             int& offset, uint32_t& size) const;
    bool getMainTagOfUsage(uint8_t reportId, uint16_t page, uint16_t usage, uint8_t& mainTag) const;

    // ---- diagnostics (standard output) ----
    void dumpItems() const;
    void dumpItem(const hid_item* item) const;
    void dumpMainItem(const hid_main_item* mainItem) const;
    static const char* itemName(uint8_t type, uint8_t tag);

    uint16_t chosenPage() const { return m_chosenPage; }
    // The main tag of a report type (8, 9, 11); 0 for any other value.
    static uint8_t mainTagOf(ReportType type);

private:
    bool tokenise(const uint8_t* descriptor, uint32_t length);
    bool replay();
    bool fileReports();
    bool computeReportLengths();
    bool choosePage();
    bool buildCaps();

    // The field [offset, offset + bits) of the report data, checked against the buffer.
    static bool fieldInBuffer(int offset, uint32_t bits, uint32_t reportLength);
    // Bit offset of a data index's field, refused unless `bits` from there fit the buffer.
    bool fieldOffset(const hid_main_item* mainItem, uint16_t dataIndex, uint32_t bits, uint32_t reportLength,
                     int& offset) const;
    // The first main item of a report ID with this page (and main tag, unless kAnyTag)
    // and an entry holding the usage.
    static constexpr int kAnyTag = -1;
    const hid_main_item* findInReport(uint8_t reportId, int mainTag, uint16_t page, uint16_t usage,
                                      const hid_usage*& entry) const;
    // First data bit of a main item's fields: the bits of the earlier items of its type
    // in its report.
    bool itemBitStart(const hid_main_item* mainItem, uint64_t& start) const;
    bool setOrClearUsages(ReportType type, uint16_t page, const uint16_t* usages, uint32_t number, bool on,
                          uint8_t* report, uint32_t reportLength) const;
    bool readField(const hid_main_item* mainItem, const hid_usage* entry, uint32_t& value,
                   const uint8_t* report, uint32_t reportLength) const;
    // A usage listed past its item's Report Count has no field: the bits there are the next field's.
    bool hasOwnField(const hid_main_item* mainItem, uint16_t dataIndex) const;

    // Held by value: the lists are sized once, before they are filled, so that the
    // pointers between records (and those the lookups hand out) never move.
    std::map<uint8_t, hid_report_id_info> m_reportIds;
    std::vector<hid_item> m_items;
    std::vector<hid_main_item> m_mainItems;
    std::vector<hid_main_item*> m_collections;
    std::vector<hid_main_item*> m_vendorCollections;
    HidCaps m_caps;
    uint16_t m_chosenPage;
    std::vector<HidButtonCaps> m_buttonCaps[3];   // indexed by ReportType
    std::vector<HidValueCaps> m_valueCaps[3];
};
