// Handle-based access to the parsed report descriptor of an opened device: each
// function forwards to one hid_parser operation and turns its answer into a status.
// No locks: the parser model is immutable after the open; callers own the buffers.
// Report lengths given here are passed down, so no call reaches outside a buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Utility/DMEnums.h"
#include "Utility/DMResult.h"
#include "hid/hid_parser.h"

namespace KRVHID {

struct HIDAL_Device;   // defined with the HID layer (hid/hidal.h)

// The parser of one opened device and the device it belongs to (not owned). The device
// pointer is cleared by the device's last close; read it through hidal_get_device or
// KRVHID::HIDAL_DeviceHold (hid/hidal.h), never directly from another thread.
struct HIDAL_Parser {
    std::unique_ptr<hid_parser> parser;
    HIDAL_Device* device = nullptr;   // guarded by LinuxHidal::openDevicesMutex once shared

    HIDAL_Parser() = default;
    // Takes ownership of `p`.
    HIDAL_Parser(hid_parser* p, HIDAL_Device* d) : parser(p), device(d) {}

    HIDAL_Parser(const HIDAL_Parser&) = delete;
    HIDAL_Parser& operator=(const HIDAL_Parser&) = delete;
};

// Shared by the device and its attributes and usage objects.
using HIDAL_ParserPtr = boost::shared_ptr<HIDAL_Parser>;

// Statuses of the HID layer. The parser functions give only the first three.
enum HIDAL_res : int {
    HIDAL_SUCCESS = 0,
    HIDAL_FAILURE = 1,              // the parser answered false
    HIDAL_NO_PARSER = 2,            // the HIDAL_Parser holds no hid_parser
    HIDAL_NOT_SUPPORTED = 17,
    HIDAL_NO_USB_PARENT = 18,
    HIDAL_ATTRIBUTE_MISSING = 19
};

// The device of a handle, null once the device was closed for the last time; the handle
// must not be empty. To use the device, hold it (HIDAL_DeviceHold): another thread may
// close it right after this returns.
HIDAL_Device* hidal_get_device(const HIDAL_ParserPtr& parser);

HIDAL_res hidal_get_caps(const HIDAL_ParserPtr& parser, HidCaps* caps);
HIDAL_res hidal_get_button_caps(const HIDAL_ParserPtr& parser, ReportType type, std::vector<HidButtonCaps>& caps);
HIDAL_res hidal_get_value_caps(const HIDAL_ParserPtr& parser, ReportType type, std::vector<HidValueCaps>& caps);
// Counts and sizes: 0 without a parser.
uint32_t hidal_get_usage_count(const HIDAL_ParserPtr& parser, ReportType type);
uint32_t hidal_max_usage_list_length(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage);
// Byte size of a usage's data; 0 when the usage is not found or there is no parser.
uint32_t hidal_get_usage_value_size(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage,
                                    uint16_t usage);

// Report buffers: byte 0 is the report ID; `reportLength` is the whole buffer in bytes
// (a negative length is treated as an empty buffer).
// `count` is the capacity of `usageList` on entry, the number of usages listed on return.
HIDAL_res hidal_get_usages(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage,
                           uint16_t* usageList, uint32_t& count, const uint8_t* report, int reportLength);
HIDAL_res hidal_set_usages(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage,
                           const uint16_t* usageList, uint32_t number, uint8_t* report, int reportLength);
HIDAL_res hidal_unset_usages(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage,
                             const uint16_t* usageList, uint32_t number, uint8_t* report, int reportLength);
HIDAL_res hidal_get_usage_value(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage, uint16_t usage,
                                uint32_t& value, const uint8_t* report, int reportLength);
HIDAL_res hidal_set_usage_value(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage, uint16_t usage,
                                uint32_t value, uint8_t* report, int reportLength);
HIDAL_res hidal_get_usage_value_array(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage,
                                      uint16_t usage, uint8_t* buffer, uint16_t length, const uint8_t* report,
                                      int reportLength);
HIDAL_res hidal_get_report_value(const HIDAL_ParserPtr& parser, ReportType type, uint16_t dataIndex,
                                 uint32_t& value, const uint8_t* report, int reportLength);
HIDAL_res hidal_set_button(const HIDAL_ParserPtr& parser, ReportType type, uint16_t dataIndex, bool on,
                           uint8_t* report, int reportLength);
// The data length (without the ID byte) of the report that holds a usage of a report
// type, found by page and usage or by data index; a failure when the descriptor has no
// such usage.
HIDAL_res hidal_get_report_length_of_usage(const HIDAL_ParserPtr& parser, ReportType type, uint16_t usagePage,
                                           uint16_t usage, uint32_t& length);
HIDAL_res hidal_get_report_length_of_index(const HIDAL_ParserPtr& parser, ReportType type, uint16_t dataIndex,
                                           uint32_t& length);
// Zeroes the report and stores the report ID in byte 0; a failure, touching nothing,
// for a missing or empty buffer, which has no byte 0.
HIDAL_res hidal_init_report_buffer_for_id(const HIDAL_ParserPtr& parser, ReportType type, uint8_t reportId,
                                          uint8_t* report, int reportLength);
// Prints every item of the descriptor; the handle must not be empty.
void hidal_dump_report_descriptor(const HIDAL_ParserPtr& parser);

// Both usage lists have `length` slots; 0 is an empty slot. Appends to breakList the
// usages of `previous` missing from `current`, and to makeList those of `current`
// missing from `previous`, from slot 0 on; later slots are untouched. A failure only
// for missing lists.
HIDAL_res hidal_usage_list_difference(const uint16_t previous[], const uint16_t current[], uint16_t breakList[],
                                      uint16_t makeList[], uint32_t length);

// The DMResult of any status of the HID layer.
DMResult hidStatusToDMResult(int status);

} // namespace KRVHID
