// The tables by which the event sources and listeners of both families turn what a
// device reports into what they fire: a vendor usage to its action, and a device's code
// to the code a listener record carries. Each family keeps the rows that are its own;
// the code rows both families map alike are here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DeviceManager/IDeviceEvents.h"
#include "Utility/DMEnums.h"

namespace KRVDeviceManager {

// One row of a code table: a device's code and the listener's code for it.
struct CodeMap {
    int32_t from;
    int32_t to;
};

// The listener's code for `from` in the first row that has it; null when none does.
template <size_t N>
const int32_t* lookUp(const CodeMap (&table)[N], int32_t from)
{
    for (const CodeMap& row : table) {
        if (row.from == from)
            return &row.to;
    }
    return nullptr;
}

// The listener's code for `from` in the shared table, else in a family's own.
template <size_t N, size_t M>
const int32_t* lookUp(const CodeMap (&shared)[N], const CodeMap (&own)[M], int32_t from)
{
    const int32_t* to = lookUp(shared, from);
    return to != nullptr ? to : lookUp(own, from);
}

// One row of an event source's usage tables: what a vendor usage that became set (or
// clear) fires in the event source `Source`.
template <class Source>
struct UsageActionRow {
    enum Kind : uint8_t { NOTHING, BUTTON, BASE, HANDLER };
    using Slot = void (IDeviceEventsCallback::*)(const DeviceEventArgs&);
    using Handler = void (Source::*)(int32_t arg, const uint8_t* report, int32_t length);

    uint16_t usage;
    Kind kind;
    int32_t code;             // button code, base event code, or the handler's argument
    Slot first = nullptr;     // BUTTON: the callback slots, in firing order
    Slot second = nullptr;
    Handler handler = nullptr;
};

// The listener codes both families give the same device codes.
namespace listener_codes {

// Audio state of a link-state event.
inline constexpr CodeMap kAudioStates[] = {
    {1, HS_STATE_CHANGE_MONO_ON},
    {2, HS_STATE_CHANGE_MONO_OFF},
};

// Headset states; the proximity state is mapped by its reading.
inline constexpr CodeMap kHeadsetStates[] = {
    {HEADSET_STATE_IN_RANGE, HS_STATE_CHANGE_IN_RANGE},
    {HEADSET_STATE_OUT_OF_RANGE, HS_STATE_CHANGE_OUT_OF_RANGE},
    {HEADSET_STATE_DOCKED, HS_STATE_CHANGE_DOCKED},
    {HEADSET_STATE_UNDOCKED, HS_STATE_CHANGE_UNDOCKED},
    {HEADSET_STATE_IN_CONFERENCE, HS_STATE_CHANGE_IN_CONFERENCE},
    {HEADSET_STATE_DON, HS_STATE_CHANGE_DON},
    {HEADSET_STATE_DOFF, HS_STATE_CHANGE_DOFF},
    {HEADSET_STATE_DOCKED_CHARGING, HS_STATE_CHANGE_DOCKED_CHARGING},
    {HEADSET_STATE_PRODUCT_NAME, HS_STATE_CHANGE_PRODUCT_NAME},
    {HEADSET_STATE_BATTERY_INFO, HS_STATE_CHANGE_BATTERY_LEVEL},
    {HEADSET_STATE_SERIAL_NUMBER, HS_STATE_CHANGE_SERIAL_NUMBER},
};

inline constexpr CodeMap kProximities[] = {
    {0, HS_STATE_CHANGE_PROXIMITY_UNKNOWN},
    {1, HS_STATE_CHANGE_NEAR},
    {2, HS_STATE_CHANGE_FAR},
    {3, HS_STATE_CHANGE_PROXIMITY_DISABLED},
    {4, HS_STATE_CHANGE_PROXIMITY_ENABLED},
};

// Base event types that are base buttons.
inline constexpr CodeMap kBaseButtons[] = {
    {5, BASE_BUTTON_VOIP_TALK},
    {6, BASE_BUTTON_PSTN_TALK},
    {7, BASE_BUTTON_MOBILE_TALK},
    {8, BASE_BUTTON_VOIP_TALK_HELD},
    {9, BASE_BUTTON_PSTN_TALK_HELD},
    {10, BASE_BUTTON_MOBILE_TALK_HELD},
    {20, BASE_BUTTON_PSTN_TALK_AND_VOIP_TALK_HELD},
    {21, BASE_BUTTON_PSTN_TALK_AND_MOBILE_TALK_HELD},
    {22, BASE_BUTTON_VOID_TALK_AND_MOBILE_TALK_HELD},
    {23, BASE_BUTTON_PSTN_TALK_AND_SUBSCRIBE_HELD},
    {24, BASE_BUTTON_SUBSCRIBE},
    {25, BASE_BUTTON_SUBSCRIBE_HELD},
    {26, BASE_BUTTON_DIAL_PAD},
};

// Base event types that are base states.
inline constexpr CodeMap kBaseStates[] = {
    {11, BASE_STATE_CHANGE_PSTN_LINK_ESTABLISHED},
    {12, BASE_STATE_CHANGE_PSTN_LINK_DOWN},
    {13, BASE_STATE_CHANGE_VOIP_LINK_ESTABLISHED},
    {14, BASE_STATE_CHANGE_VOIP_LINK_DOWN},
    {15, BASE_STATE_CHANGE_MOBILE_LINK_ESTABLISHED},
    {16, BASE_STATE_CHANGE_MOBILE_LINK_DOWN},
    {19, BASE_STATE_CHANGE_INTERFACE_STATE_CHANGED},
    {27, BASE_STATE_CHANGE_AUDIO_LOCATION_CHANGED},
    {30, BASE_STATE_CHANGE_SERIAL_NUMBER},
};

// Base event types that are call states of the desk phone.
inline constexpr CodeMap kBaseATDStates[] = {
    {17, ATD_STATE_CHANGE_PSTN_INCOMING_CALL_RING_ON},
    {18, ATD_STATE_CHANGE_PSTN_INCOMING_CALL_RING_OFF},
    {31, ATD_STATE_CHANGE_DESKPHONE_HEADSET},
};

// Mobile call states of a presence event.
inline constexpr CodeMap kPresenceStates[] = {
    {MOBILE_CALL_STATE_IDLE, ATD_STATE_CHANGE_MOBILE_CALL_ENDED},
    {MOBILE_CALL_STATE_INCOMING, ATD_STATE_CHANGE_MOBILE_INCOMING},
    {MOBILE_CALL_STATE_OUTGOING, ATD_STATE_CHANGE_MOBILE_ON_CALL},
    {MOBILE_CALL_STATE_ONCALL, ATD_STATE_CHANGE_MOBILE_ON_CALL},
    {MOBILE_CALL_STATE_CALLER_ID, ATD_STATE_CHANGE_MOBILE_CALLER_ID},
};

}  // namespace listener_codes

}  // namespace KRVDeviceManager
