// A simulated HID-1.0 headset (vendor usages on page 0xFFA0) on one emulated hidraw
// node. It answers as a device would: one byte image per feature report (read and
// written through the feature ioctls), a record of every output report, and the
// reactions of the device to a few outputs. Tests read what the library put on the wire
// and push input reports (buttons, versions, pipe messages) for the event side.
//
// Built from its own descriptor writer and bit layout; it never asks the library how
// its reports are laid out, so a fault in the library's parser cannot confirm itself.
//
// Reactions (on umockdev's worker thread, right after the write was answered, so a test
// polls for their effect or the counters below):
//   - output button 0xF2 becoming set: the version report, then the product report are
//     pushed (the version report carries the headset id and the feature mask: the low
//     and high byte of its input value 0xAA);
//   - with muteOutputSetsFeature, the mute output button 0xB5: the feature button 0xB5
//     takes its state;
//   - a pipe output report (usage 0x30) whose byte 1 is 'P' (0x50) or 'R' (0x52): a
//     pipe input message of type 80 (base) or 82 (headset) with the 16 serial bytes at
//     bytes 2-17.
//
// Default layout (report ids are options, any value 1-255; bit 0 is the lowest bit of
// byte 1, byte 0 being the report id). Button fields are one bit each, in list order,
// padded to a whole byte; value fields follow in list order.
//   input   inputButtonsId  buttons kInputButtons, value 0x33 (8 bits)
//   input   versionId       values 0x84, 0x85, 0x86 (16 bits), 0x91 (32), 0xAA (16)
//   input   productInfoId   0xE7: 5 bytes [?, pid lo, pid hi, version lo, version hi]
//   input   wearingId       value 0x71 (8 bits)
//   input   mocId           0x8C: 2 bytes [state, value]    (id 7 by default)
//   input   dfuId           0x88: 8 bytes
//   in/out  pipeId          0x30: 63 bytes
//   output  outputButtonsId buttons kOutputButtons
//   output  outputValuesId  values 0xE7, 0x31, 0xAD (8 bits each)
//   feature featureButtonsId buttons kFeatureButtons
//   feature featureValuesId  values kFeatureValues
// Lists are options too: drop a usage to show an absent-usage path, add one (say the
// 0x09 firmware-version array) where a test needs it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "emu/EmulatedDevice.h"

namespace emu {

enum class Hid1Kind { Input, Output, Feature };

// One value field: `bits` wide, or `count` bytes of a buffered byte array (bits 8).
struct Hid1Field {
    uint16_t usage;
    uint16_t bits;
    uint16_t count = 1;
};

struct SimHid1Options {
    uint16_t productId = 0x0111;
    uint16_t release = 0x0123;                      // USB bcdDevice
    std::string product = "Sim HID-1.0 Headset";

    uint8_t inputButtonsId = 1;
    uint8_t outputButtonsId = 2;
    uint8_t pipeId = 3;
    uint8_t featureButtonsId = 4;
    uint8_t featureValuesId = 5;
    uint8_t versionId = 6;
    uint8_t mocId = 7;
    uint8_t productInfoId = 8;
    uint8_t wearingId = 9;
    uint8_t dfuId = 10;
    uint8_t outputValuesId = 11;

    std::vector<uint16_t> inputButtons;             // defaults: see SimHid1.cpp
    std::vector<Hid1Field> inputValues;
    std::vector<uint16_t> outputButtons;
    std::vector<Hid1Field> outputValues;
    std::vector<uint16_t> featureButtons;
    std::vector<Hid1Field> featureValues;

    // What the device reports about itself.
    uint16_t baseVersion = 0x0102;                  // input 0x84
    uint16_t remoteVersion = 0x0304;                // input 0x85
    uint16_t picVersion = 0x012C;                   // input 0x86
    uint32_t btVersion = 0x01020304;                // input 0x91
    uint8_t headsetId = 5;                          // low byte of input 0xAA
    uint8_t featureMask = 0x0F;                     // high byte of input 0xAA
    uint16_t reportedProductId = 0x1234;            // product report bytes 2-3
    uint16_t reportedVersionNumber = 0x0056;        // product report bytes 4-5
    std::vector<uint8_t> baseSerial;                // 16 bytes; default 0xB0..0xBF
    std::vector<uint8_t> headsetSerial;             // 16 bytes; default 0xC0..0xCF

    bool answerVersionRequest = true;
    bool answerSerialRequest = true;
    // True: the mute output button (0xB5) sets the mute feature button, as a headset that
    // mutes when told does; false leaves the feature image to the test.
    bool muteOutputSetsFeature = false;

    SimHid1Options();
    // Removes a usage from the lists of one report kind (buttons and values alike).
    SimHid1Options& drop(Hid1Kind kind, uint16_t usage);
    SimHid1Options& dropEverywhere(uint16_t usage);
};

// The descriptor the options describe.
std::vector<uint8_t> simHid1Descriptor(const SimHid1Options& options);

class SimHid1 {
public:
    using Report = EmulatedDevice::Report;

    // Plugs the device in at once, with every feature report zero-filled.
    explicit SimHid1(SimHid1Options options = SimHid1Options());
    ~SimHid1();
    SimHid1(const SimHid1&) = delete;
    SimHid1& operator=(const SimHid1&) = delete;

    EmulatedDevice& device();
    const SimHid1Options& options() const;
    // The device path the device manager keys the device by (the hidraw system path).
    std::wstring path() const;

    // Layout: the report id holding a usage of that kind, and a report's whole length
    // (id byte included); nullopt / 0 when there is none.
    std::optional<uint8_t> reportIdOf(Hid1Kind kind, uint16_t usage) const;
    size_t reportLength(Hid1Kind kind, uint8_t id) const;

    // Feature images (what a get-feature answers; set-feature replaces the image).
    bool featureButton(uint16_t usage) const;
    void setFeatureButton(uint16_t usage, bool on);
    uint32_t featureValue(uint16_t usage) const;
    void setFeatureValue(uint16_t usage, uint32_t value);
    void setFeatureBytes(uint16_t usage, const std::vector<uint8_t>& bytes);
    // Makes get-feature of that report fail (as a stalled request) until set again.
    void failFeatureReport(uint8_t id);
    // Number of set-feature requests seen so far (counted after each was answered).
    size_t featureWrites() const;

    // Output record, decoded by the simulator's own layout.
    std::vector<Report> outputReports() const;
    std::vector<Report> outputReportsWithId(uint8_t id) const;
    void clearOutputReports();
    bool waitForOutputReports(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    bool outputButton(const Report& report, uint16_t usage) const;
    uint32_t outputValue(const Report& report, uint16_t usage) const;
    // Output buttons set in a report, in layout order.
    std::vector<uint16_t> outputButtonsSet(const Report& report) const;

    // Input reports (queued for the library's reader; false when the queue stayed full).
    // pushButtons: the button report with exactly those usages set and those values.
    bool pushButtons(const std::set<uint16_t>& pressed, const std::map<uint16_t, uint32_t>& values = {});
    bool pushVersionReport();
    bool pushProductInfo();
    bool pushWearing(uint8_t state);
    bool pushMoc(uint8_t state, uint8_t value);
    bool pushFirmwareUpdate(const std::vector<uint8_t>& bytesFrom1);
    // A pipe input message: byte 1 the type, then the bytes from byte 2 on.
    bool pushPipe(uint8_t type, const std::vector<uint8_t>& bytesFrom2);
    bool pushSerialNumber(bool headset);
    bool pushRaw(const Report& report);

    // Counts of the device's own reactions, for tests that wait for them.
    unsigned versionRequestsAnswered() const;
    unsigned serialRequestsAnswered() const;

    struct Layout;

private:
    void onOutput(const Report& report);

    SimHid1Options m_options;
    std::unique_ptr<Layout> m_layout;
    std::unique_ptr<EmulatedDevice> m_device;
    struct Counters;
    std::shared_ptr<Counters> m_counters;
};

} // namespace emu
