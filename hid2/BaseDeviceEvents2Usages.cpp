// BaseDeviceEvents2: the vendor usages that became set or clear in an input report and
// what each fires, held as tables, and the handlers they call.
#include <cassert>

#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"
#include "hid2/BaseDeviceEvents2.h"
#include "hid2/BaseHostCommand2.h"

namespace KRVDeviceManager {

namespace {

using Action = BaseDeviceEvents2::UsageAction;
using E = BaseDeviceEvents2;

constexpr uint16_t kDialPadUsage = 0x9B;
constexpr uint16_t kRfLinkUsage = 0xA1;
constexpr uint16_t kMuteUsage = 0xB5;
constexpr uint16_t kHid1VendorPage = vendor_pages::kHid1;
constexpr uint16_t kAnyOther = 0;

constexpr int32_t kDialPadBaseEvent = 26;
constexpr int32_t kBtConnected = 41;
constexpr int32_t kBtDisconnected = 42;
constexpr int32_t kMocMicrophoneEvent = 128;
constexpr int32_t kMocDtmfAckEvent = 4096;

constexpr Action::Slot kPressed = &IDeviceEventsCallback::onButtonPressed;

constexpr Action button(uint16_t usage, int32_t code, Action::Slot first = kPressed, Action::Slot second = nullptr)
{
    return Action{usage, Action::BUTTON, code, first, second, nullptr};
}

constexpr Action base(uint16_t usage, int32_t code)
{
    return Action{usage, Action::BASE, code, nullptr, nullptr, nullptr};
}

constexpr Action handler(uint16_t usage, Action::Handler h, int32_t arg = 0)
{
    return Action{usage, Action::HANDLER, arg, nullptr, nullptr, h};
}

constexpr Action nothing(uint16_t usage)
{
    return Action{usage, Action::NOTHING, 0, nullptr, nullptr, nullptr};
}

uint32_t mapDialPadKey(uint32_t value)
{
    switch (value) {
    case 12: return 10;
    case 17: return 25;
    case 10: return 0;
    default: return value;
    }
}

}  // namespace

const BaseDeviceEvents2::UsageAction BaseDeviceEvents2::s_asserted[] = {
    base(0x21, 19),
    handler(0x32, &E::MobilePresenceChanged),
    handler(0x34, &E::BTConnectionChanged),
    base(0x56, 40), base(0x5E, 39), base(0x60, 6), base(0x61, 5), base(0x62, 24), base(0x63, 9),
    base(0x64, 8), base(0x65, 25), base(0x66, 23), base(0x67, 20), base(0x6A, 7), base(0x6B, 29),
    base(0x6C, 28), base(0x6F, 31), base(0x70, 21), base(0x72, 22), base(0x73, 10),
    handler(0x78, &E::HeadsetQDStateChanged),
    handler(0x80, &E::BatteryPowerChanged),
    handler(0x81, &E::ConferenceHeadsetChanged),
    handler(0x82, &E::HeadsetRangeChanged, HEADSET_STATE_IN_RANGE),
    handler(0x8A, &E::TraceOnly),   // call-control state
    handler(0x8B, &E::TraceOnly),   // call-control hook
    nothing(0x8C),
    handler(0x9C, &E::MuteReadBack),
    handler(0x9D, &E::GetDialPadKey),
    handler(0x9E, &E::MOCDTMFAck),
    handler(0xA1, &E::RFLinkChanged, 1),
    base(0xA4, 37), base(0xA6, 3),
    button(0xB1, HEADSET_BUTTON_VOLUME_UP),
    button(0xB2, HEADSET_BUTTON_VOLUME_DOWN),
    button(0xB3, HEADSET_BUTTON_VOLUME_UP_HELD, kPressed, &IDeviceEventsCallback::onFlashButtonPressed),
    button(0xB5, HEADSET_BUTTON_MUTE),
    button(0xB6, HEADSET_BUTTON_MUTE_HELD),
    button(0xB7, HEADSET_BUTTON_TALK, &IDeviceEventsCallback::onTalkButtonPressed, kPressed),
    button(0xB9, HEADSET_BUTTON_PLAY),
    button(0xBA, HEADSET_BUTTON_PAUSE),
    button(0xBB, HEADSET_BUTTON_FAST_FORWARD),
    button(0xBC, HEADSET_BUTTON_REWIND),
    button(0xBD, HEADSET_BUTTON_NEXT),
    button(0xBE, HEADSET_BUTTON_PREVIOUS),
    button(0xBF, HEADSET_BUTTON_STOP),
    base(0xC1, 34), base(0xC3, 38), base(0xC7, 27),
    handler(0xD0, &E::HeadsetDockChanged),
    base(0xD1, 17), base(0xD2, 15), base(0xD3, 11), base(0xD4, 13), base(0xD5, 4),
    button(0xDD, HEADSET_BUTTON_REJECT),
    handler(0xF8, &E::TraceOnly),   // speaker
    handler(0xF9, &E::MOCMicrophoneChange, 1),
    button(kAnyOther, HEADSET_BUTTON_UNKNOWN),
};

const BaseDeviceEvents2::UsageAction BaseDeviceEvents2::s_released[] = {
    base(0x21, 19),
    handler(0x32, &E::MobilePresenceChanged),
    handler(0x34, &E::BTConnectionChanged),
    base(0x50, 16), base(0x52, 12), base(0x54, 14), base(0x56, 40), base(0x5E, 39),
    handler(0x78, &E::HeadsetQDStateChanged),
    handler(0x80, &E::BatteryPowerChanged),
    handler(0x81, &E::ConferenceHeadsetChanged),
    handler(0x82, &E::HeadsetRangeChanged, HEADSET_STATE_OUT_OF_RANGE),
    handler(0x8A, &E::TraceOnly),
    handler(0x8B, &E::TraceOnly),
    handler(0x9C, &E::MuteReadBack),
    handler(0x9D, &E::GetDialPadKey),
    handler(0x9E, &E::MOCDTMFAck),
    handler(0xA0, &E::RFLinkChanged, 0),
    base(0xA4, 37), base(0xA6, 3), base(0xC1, 34), base(0xC3, 38), base(0xC7, 27),
    handler(0xD0, &E::HeadsetDockChanged),
    base(0xD1, 18), base(0xD5, 4),
    handler(0xF9, &E::MOCMicrophoneChange, 0),
    nothing(kAnyOther),
};

const BaseDeviceEvents2::UsageAction* BaseDeviceEvents2::findAction(const UsageAction* table, uint16_t usage)
{
    for (; table->usage != kAnyOther; ++table) {
        if (table->usage == usage)
            return table;
    }
    return table;
}

void BaseDeviceEvents2::Perform(const UsageAction& action, uint16_t usage, const uint8_t* report, int32_t length)
{
    switch (action.kind) {
    case UsageAction::NOTHING:
        return;
    case UsageAction::BASE:
        fireBase(action.code);
        return;
    case UsageAction::BUTTON: {
        UsageValue value;
        value.usagePage = VENDOR_PAGE;
        value.usage = usage;
        const DeviceEventArgs args(action.code, value);
        m_deviceEventsObservers.fire(action.first, args);
        if (action.second != nullptr)
            m_deviceEventsObservers.fire(action.second, args);
        return;
    }
    case UsageAction::HANDLER:
        (this->*action.handler)(action.code, report, length);
        return;
    }
}

void BaseDeviceEvents2::fireBase(int32_t code)
{
    m_baseEventsObservers.fire(&IBaseEventsCallback::onBaseEventReceived, BaseEventArgs(eBaseEventType(code)));
}

void BaseDeviceEvents2::fireHeadsetState(eHeadsetState state, int32_t detail)
{
    m_deviceEventsExtObservers.fire(&IDeviceEventsExtCallback::onHeadsetStateChanged,
                                    HeadsetStateEventArgs(state, detail, std::wstring()));
}

// ---- handlers -----------------------------------------------------------------------

void BaseDeviceEvents2::TraceOnly(int32_t, const uint8_t*, int32_t)
{
    TRACE_METHOD();
}

void BaseDeviceEvents2::GetDialPadKey(int32_t, const uint8_t* report, int32_t length)
{
    TRACE_METHOD();
    IHostCommandInternal* internal = command<IHostCommandInternal>();
    if (internal == nullptr || !internal->isExclusive())
        return;
    uint32_t value = 255;
    if (!readReportValue(kDialPadUsage, report, length, value) || value == 0)
        return;
    if (auto* internal2 = command<IHostCommandInternal2>())
        internal2->cacheDialedKey(mapDialPadKey(value));
    fireBase(kDialPadBaseEvent);
}

void BaseDeviceEvents2::MOCMicrophoneChange(int32_t on, const uint8_t*, int32_t)
{
    TRACE_METHOD();
    m_mocEventsObservers.fire(&IMOCEventsCallback::onMOCEvent, MOCEventArgs(kMocMicrophoneEvent, on != 0));
}

void BaseDeviceEvents2::MOCDTMFAck(int32_t, const uint8_t*, int32_t)
{
    TRACE_METHOD();
    m_mocEventsObservers.fire(&IMOCEventsCallback::onMOCEvent, MOCEventArgs(kMocDtmfAckEvent, true));
}

void BaseDeviceEvents2::RFLinkChanged(int32_t up, const uint8_t*, int32_t)
{
    TRACE_METHOD();
    UsageValue value;
    value.usagePage = kHid1VendorPage;
    value.usage = kRfLinkUsage;
    value.value = up != 0 ? 1 : 0;
    m_deviceEventsObservers.fire(&IDeviceEventsCallback::onAudioStateChanged,
                                 DeviceEventArgs(HEADSET_BUTTON_AUDIO, value));
}

void BaseDeviceEvents2::MuteReadBack(int32_t, const uint8_t*, int32_t)
{
    TRACE_METHOD();
    bool muted = false;
    // Without a read there is no state to announce.
    if (m_hostCommand == nullptr || m_hostCommand->getMute(muted) != DM_RESULT_SUCCESS)
        return;
    MuteChanged(muted);
}

void BaseDeviceEvents2::MuteChanged(bool muted)
{
    UsageValue value;
    value.usagePage = kHid1VendorPage;
    value.usage = kMuteUsage;
    value.value = muted ? 1 : 0;
    m_deviceEventsObservers.fire(&IDeviceEventsCallback::onMuteStateChanged, DeviceEventArgs(HEADSET_BUTTON_MUTE, value));
}

void BaseDeviceEvents2::BatteryPowerChanged(int32_t, const uint8_t*, int32_t)
{
    TRACE_METHOD();
    IHostCommandExt* ext = command<IHostCommandExt>();
    if (ext == nullptr)
        return;
    eBatteryLevel level = BATTERY_LEVEL_EMPTY;
    ext->getBatteryLevel(level);
    m_deviceEventsExtObservers.fire(&IDeviceEventsExtCallback::onBatteryLevelChanged, BatteryLevelEventArgs(level));
}

void BaseDeviceEvents2::BTConnectionChanged(int32_t, const uint8_t*, int32_t)
{
    TRACE_METHOD();
    bool connected = false;
    if (m_hostCommand2 != nullptr && m_hostCommand2->getBTConnection(connected) == DM_RESULT_SUCCESS)
        fireBase(connected ? kBtConnected : kBtDisconnected);
}

void BaseDeviceEvents2::HeadsetQDStateChanged(int32_t, const uint8_t*, int32_t)
{
    TRACE_METHOD();
    bool plugged = false;
    if (m_hostCommand2 != nullptr && m_hostCommand2->getHeadsetPlugged(plugged) == DM_RESULT_SUCCESS)
        fireBase(plugged ? DEVICE_CONNECTED_BASE_EVENT : DEVICE_DISCONNECTED_BASE_EVENT);
}

void BaseDeviceEvents2::HeadsetRangeChanged(int32_t state, const uint8_t*, int32_t)
{
    TRACE_METHOD();
    fireHeadsetState(eHeadsetState(state), 0);
}

void BaseDeviceEvents2::HeadsetDockChanged(int32_t, const uint8_t*, int32_t)
{
    TRACE_METHOD();
    IHostCommandExt* ext = command<IHostCommandExt>();
    if (ext == nullptr)
        return;
    bool docked = false;
    ext->isHeadsetDocked(docked);
    fireHeadsetState(docked ? HEADSET_STATE_DOCKED : HEADSET_STATE_UNDOCKED, 0);
}

void BaseDeviceEvents2::ConferenceHeadsetChanged(int32_t, const uint8_t*, int32_t)
{
    TRACE_METHOD();
    IHostCommandExt* ext = command<IHostCommandExt>();
    if (ext == nullptr)
        return;
    uint32_t count = 0;
    ext->getHeadsetsInConference(count);
    fireHeadsetState(HEADSET_STATE_IN_CONFERENCE, int32_t(count));
}

void BaseDeviceEvents2::MobilePresenceChanged(int32_t, const uint8_t*, int32_t)
{
    TRACE_METHOD();
    IHostCommandInternal2* internal2 = command<IHostCommandInternal2>();
    if (internal2 == nullptr)
        return;
    eMobileCallState state = eMobileCallState(0);
    internal2->getMobileCallState(state);
    m_mobilePresenceObservers.fire(&IMobilePresenceEventsCallback::onPresenceChanged,
                                   MobilePresenceEventArgs(int32_t(state), std::string()));
}

}  // namespace KRVDeviceManager
