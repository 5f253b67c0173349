// The report descriptors of the emulated headsets and of the parser tests. Pure data:
// each function builds a fresh copy. Lengths below are data bytes without the report-ID
// byte (a report buffer is one byte longer: byte 0 carries the ID, also without IDs).
// Every field is one usage; button fields are padded to whole bytes with constants.
#pragma once

#include <cstdint>
#include <vector>

namespace emu {

// HID-1.0 headset: one application collection on page 0xFFA0 (usage 0x01).
//   ID 1 input   2 bytes: buttons 0x20 hook switch, 0x21 flash, 0x24 redial, 0x2F mute
//                         (bits 0-3, 4 padding bits); value 0xB0 8 bits (byte 2).
//   ID 2 output  1 byte:  buttons 0x8D, 0x9E, 0x17, 0x18, 0x09 (bits 0-4, 3 padding).
//   ID 3 input  63 bytes: pipe 0x30, 63 x 8 bits, buffered bytes.
//   ID 3 output 63 bytes: pipe 0x30, 63 x 8 bits, buffered bytes.
//   ID 4 feature 4 bytes: buttons 0x81, 0x82 (bits 0-1, 6 padding); value 0x9C 8 bits
//                         (byte 2); value 0xB5 16 bits (bytes 3-4).
// Caps: usage page 0xFFA0, usage 0x01, input 64 / output 64 / feature 5 bytes with ID;
// data indices: input 0x20..0x2F = 0..3, 0xB0 = 4, 0x30 = 5; output 0x8D..0x09 = 0..4,
// 0x30 = 5; feature 0x81 = 0, 0x82 = 1, 0x9C = 2, 0xB5 = 3.
std::vector<uint8_t> hid1HeadsetDescriptor();

// HID-2.0 headset: one application collection on page 0xFFA2 (usage 0x01).
//   ID 1 input   1 byte:  buttons 0x8F, 0x98 (bits 0-1, 6 padding).
//   ID 7 input  63 bytes: packet 0xBE, 63 x 8 bits, buffered bytes.
//   ID 7 output 63 bytes: packet 0xBE, 63 x 8 bits, buffered bytes.
//   ID 2 feature 3 bytes: value 0x90 8 bits (byte 1); value 0x91 16 bits (bytes 2-3).
// Caps: usage page 0xFFA2, usage 0x01, input 64 / output 64 / feature 4 bytes with ID.
constexpr uint8_t kHid2PacketReportId = 7;
std::vector<uint8_t> hid2HeadsetDescriptor();

// Both vendor pages: a collection on 0xFFA0 (usage 0x01) then one on 0xFFA2 (usage 0x01).
//   0xFFA0: ID 1 input 1 byte buttons 0x20, 0x2F; ID 2 output 1 byte buttons 0x8D, 0x17.
//   0xFFA2: ID 7 input and output 63 bytes packet 0xBE; ID 8 input 1 byte button 0x8F.
// The parser chooses 0xFFA2: caps only for the 0xFFA2 items.
std::vector<uint8_t> dualPageDescriptor();

// No report IDs (every item under ID 0), one collection on 0xFFA0 (usage 0x01).
//   input   1 byte:  buttons 0x20, 0x21, 0x2F (bits 0-2, 5 padding).
//   output  2 bytes: buttons 0x8D, 0x17 (bits 0-1, 6 padding); value 0x9C 8 bits (byte 2).
//   feature 1 byte:  value 0xB5 8 bits.
// Caps: input 2 / output 3 / feature 2 bytes (the ID byte 0 counts).
std::vector<uint8_t> noReportIdDescriptor();

} // namespace emu
