// The event records the event sources of both families hand to their callbacks, and
// their makers. Plain values copied before firing; every field starts at zero, so no
// field reaches a callback unset. Makers cut device-supplied lengths to the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DeviceManager/DMExport.h"
#include "Utility/DMEnums.h"

// One decoded vendor usage, the input of DeviceEventArgs.
struct UsageValue {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    const wchar_t* name = nullptr;   // read by nobody; null or a constant text
    uint32_t value = 0;
};

// To IDeviceEventsCallback.
struct DeviceEventArgs {
    int32_t type = 0;         // an eHeadsetButton code, or 34 for the unnamed vendor button
    int32_t audioState = 0;   // HEADSET_BUTTON_AUDIO only: 1 link up, 2 link down
    bool muted = false;       // HEADSET_BUTTON_MUTE only

    DeviceEventArgs() = default;
    DeviceEventArgs(int32_t type, const UsageValue& usage);
};

// To IBaseEventsCallback.
struct BaseEventArgs {
    static constexpr size_t REPORT_SIZE = 64;
    static constexpr size_t CONFIG_SIZE = 30;
    static constexpr size_t SERIAL_NUMBER_SIZE = 16;
    static constexpr size_t STATUS_BITS = 32;

    // Bytes of the source report; in a status record the number of entries of bits.
    uint32_t reportSize = 0;
    uint8_t report[REPORT_SIZE] = {};             // when 1 <= reportSize <= 64
    uint8_t config[CONFIG_SIZE] = {};             // type 2 only
    uint8_t serialNumber[SERIAL_NUMBER_SIZE] = {};   // type 30 only
    eBaseEventType type = eBaseEventType(0);
    uint32_t bits[STATUS_BITS] = {};              // type 1: the mask, one bit per entry

    BaseEventArgs() = default;
    explicit BaseEventArgs(eBaseEventType type);
    // The status record (type 1): entry i holds the mask with only bit i kept.
    explicit BaseEventArgs(uint32_t mask);
    // A plain number would quietly become a status mask: callers name an event code
    // with eBaseEventType and a status mask with uint32_t.
    BaseEventArgs(int) = delete;
};

// To IDeviceEventsExtCallback::onHeadsetStateChanged.
struct HeadsetStateEventArgs {
    static constexpr size_t NAME_SIZE = 64;
    static constexpr size_t SERIAL_NUMBER_SIZE = 16;
    static constexpr size_t PATH_SIZE = 256;

    int32_t detail = 0;   // headsets in conference for HEADSET_STATE_IN_CONFERENCE
    char headsetName[NAME_SIZE] = {};
    eHeadsetState state = HEADSET_STATE_UNKNOWN;
    int32_t proximity = 0;   // HEADSET_STATE_PROXIMITY: 0 unknown, 1 near, 2 far, 3 disabled, 4 enabled
    int32_t reserved[3] = {};
    uint8_t serialNumber[SERIAL_NUMBER_SIZE] = {};   // HEADSET_STATE_SERIAL_NUMBER only
    wchar_t devicePath[PATH_SIZE] = {};

    HeadsetStateEventArgs() = default;
    HeadsetStateEventArgs(eHeadsetState state, int32_t detail, const std::wstring& path);
};

// To IHIDPipeEventsCallback.
struct HIDPipeEventArgs {
    static constexpr int32_t MAX_REPORT_SIZE = 64;

    int32_t len = 0;
    uint8_t report[MAX_REPORT_SIZE] = {};
    HIDPipeEventType type = HIDPipeEventType(0);   // 1: raw pipe report
};

// To IMobilePresenceEventsCallback.
struct MobilePresenceEventArgs {
    static constexpr size_t TEXT_SIZE = 64;

    char text[TEXT_SIZE] = {};   // caller-id text or empty
    int32_t type = 0;            // a mobile presence value, or an eMobileCallState

    MobilePresenceEventArgs() = default;
    // A text of 1 to 63 characters is kept; any other leaves text empty.
    MobilePresenceEventArgs(int32_t type, const std::string& text);
};

// To IMOCEventsCallback.
struct MOCEventArgs {
    uint8_t value = 0;
    int32_t type = 0;   // MOC state bits, or an event code (64 speaker, 128 microphone)

    MOCEventArgs() = default;
    MOCEventArgs(int32_t eventType, uint8_t eventValue) : value(eventValue), type(eventType) {}
};

// To IAudioSenseEventsCallback.
struct AudioSenseEventArgs {
    uint8_t value = 0;
    int32_t type = 0;   // 1 speaker, 2 microphone

    AudioSenseEventArgs() = default;
    AudioSenseEventArgs(int32_t senseType, uint8_t senseValue) : value(senseValue), type(senseType) {}
};

// To IDeviceEventsExtCallback::onBatteryLevelChanged.
struct BatteryLevelEventArgs {
    eBatteryLevel level = BATTERY_LEVEL_EMPTY;

    BatteryLevelEventArgs() = default;
    explicit BatteryLevelEventArgs(eBatteryLevel batteryLevel) : level(batteryLevel) {}
};

// To IDFUEventsCallback. The only record that owns a growable buffer.
struct DFUEventArgs {
    std::vector<uint8_t> data;
    int32_t type = 0;   // 1 update report seen, 2 pipe data message, 3 pipe status message

    DFUEventArgs() = default;
    explicit DFUEventArgs(int32_t messageType) : type(messageType) {}
    // A null report or a negative length gives empty data.
    DFUEventArgs(int32_t type, const uint8_t* report, int32_t length);
};

// Cuts the path to 255 characters and terminates it.
DM_EXPORT void setDevicePathForHeadsetStateEventArgs(HeadsetStateEventArgs& args, const std::wstring& devicePath);

// The name is cut to 63 characters and the path to 255.
DM_EXPORT HeadsetStateEventArgs makeHeadsetStateEventArgs(eHeadsetState state, const std::wstring& path,
                                                          const std::string& headSetName);

// For HEADSET_STATE_SERIAL_NUMBER and a report longer than 17 bytes, serialNumber
// receives report bytes 2..17.
DM_EXPORT HeadsetStateEventArgs makeHeadsetStateEventArgsWithId(eHeadsetState state, const uint8_t* report,
                                                                int32_t length);

// A length above MAX_REPORT_SIZE is cut to it; a negative length, or a null report,
// gives len 0 and no bytes.
DM_EXPORT HIDPipeEventArgs makeHIDPipeEventArgs(HIDPipeEventType type, int32_t len, const uint8_t* report);

namespace KRVDeviceManager {

// Copies the report when it fits the record (1..64 bytes); type 2 with more than 32
// bytes fills config from bytes 3..32, type 30 with more than 17 bytes fills
// serialNumber from bytes 2..17. A null report copies nothing and gives reportSize 0.
DM_EXPORT BaseEventArgs makeBaseEventArgs(eBaseEventType type, size_t reportSize, const uint8_t* report);

}  // namespace KRVDeviceManager
