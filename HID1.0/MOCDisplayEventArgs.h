// The record of a display message from a HID-1.0 device with a call display: a call
// list or one call record, as IMOCEventsExtCallback::onMOCDisplayEvent receives it.
// Plain fixed-size fields, zeroed before use; builders never read past the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// What a display message carried.
enum MOCDisplayInfo : int32_t {
    MOC_DISPLAY_INFO_UNKNOWN = 0,
    MOC_DISPLAY_INFO_CALL_LIST = 1,     // message type 9
    MOC_DISPLAY_INFO_FIRST_TEXT = 2,    // message type 10: the text in firstText
    MOC_DISPLAY_INFO_SECOND_TEXT = 3,   // message type 11: the text in secondText
};

// One call.
struct DisplayDeviceCallData {
    static constexpr size_t CALL_ID_SIZE = 16;
    static constexpr size_t TEXT_SIZE = 128;
    static constexpr size_t LIST_ENTRY_SIZE = 22;   // bytes of one call-list entry
    static constexpr size_t RECORD_HEADER_SIZE = 20;   // call id and value before a record's text

    uint8_t callId[CALL_ID_SIZE] = {};
    uint32_t callValue = 0;   // little-endian on the wire
    int32_t leadByte = 0;     // call-list entries only
    int32_t tailByte = 0;     // call-list entries only
    wchar_t firstText[TEXT_SIZE] = {};
    wchar_t secondText[TEXT_SIZE] = {};

    // One call-list entry at body[pos]; pos advances by LIST_ENTRY_SIZE. The caller
    // guarantees that many bytes from pos on.
    static DisplayDeviceCallData fromCallList(const uint8_t* body, size_t& pos);
    // A call record from a body of `length` bytes (at least RECORD_HEADER_SIZE): the
    // text of 4-byte characters that follows the header, cut to 127 characters.
    static DisplayDeviceCallData fromType10(const uint8_t* body, size_t length);
    static DisplayDeviceCallData fromType11(const uint8_t* body, size_t length);
};

struct MOCDisplayEventArgs {
    static constexpr uint32_t MAX_CALLS = 4;

    MOCDisplayInfo info = MOC_DISPLAY_INFO_UNKNOWN;
    uint32_t count = 0;   // valid entries of calls
    DisplayDeviceCallData calls[MAX_CALLS];
};

// count is the number of calls cut to MAX_CALLS; the first count calls are copied.
MOCDisplayEventArgs makeMOCDisplayEventArgs(MOCDisplayInfo info, const std::vector<DisplayDeviceCallData>& calls);
