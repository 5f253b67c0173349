// BaseDeviceEvents: what each vendor usage that became set (asserted) or clear
// (released) fires. The two tables are the whole vocabulary; the handlers below them
// serve the rows that need a fact of the device first. The device reads made here run
// on the report-reader thread and are bounded by the HID layer: an input-report read
// waits at most its time-out, a feature read is one control transfer with the
// kernel's own time-out.
#include <string>

#include "HID1.0/BaseDeviceEvents.h"
#include "HID1.0/BaseHostCommand.h"
#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

namespace {

using Action = BaseDeviceEvents::UsageAction;

constexpr uint16_t kMuteUsage = 0xB5;
constexpr uint16_t kMuteChangedUsage = 0x9C;
constexpr uint16_t kConexantUsage = 0xAB;
constexpr uint16_t kRfLinkUsage = 0xA1;
constexpr uint16_t kDockStateUsage = 0xDF;
constexpr uint16_t kPresenceValueUsage = 0x33;

constexpr int32_t kButtonUnknown = HEADSET_BUTTON_UNKNOWN;
constexpr int32_t kExclusiveBaseEvent = 26;
constexpr int32_t kMocSpeakerEvent = 64;
constexpr int32_t kMocMicrophoneEvent = 128;
constexpr int32_t kAudioSenseSpeaker = 1;
constexpr int32_t kAudioSenseMicrophone = 2;

constexpr Action button(uint16_t usage, int32_t code, Action::Slot first, Action::Slot second = nullptr)
{
    return Action{usage, Action::BUTTON, code, first, second, nullptr};
}

constexpr Action base(uint16_t usage, int32_t type)
{
    return Action{usage, Action::BASE, type, nullptr, nullptr, nullptr};
}

constexpr Action call(uint16_t usage, Action::Handler handler, int32_t arg = 0)
{
    return Action{usage, Action::HANDLER, arg, nullptr, nullptr, handler};
}

constexpr Action nothing(uint16_t usage)
{
    return Action{usage, Action::NOTHING, 0, nullptr, nullptr, nullptr};
}

constexpr Action::Slot kPressed = &IDeviceEventsCallback::onButtonPressed;
constexpr Action::Slot kTalk = &IDeviceEventsCallback::onTalkButtonPressed;
constexpr Action::Slot kFlash = &IDeviceEventsCallback::onFlashButtonPressed;

template <size_t N>
const Action* findAction(const Action (&table)[N], uint16_t usage)
{
    for (const Action& action : table) {
        if (action.usage == usage)
            return &action;
    }
    return nullptr;
}

}  // namespace

// Usages that became set.
const BaseDeviceEvents::UsageAction BaseDeviceEvents::s_asserted[] = {
    base(0x21, 19),
    call(0x32, &BaseDeviceEvents::MobilePresenceChanged),
    base(0x34, 32),
    call(0x59, &BaseDeviceEvents::HeadsetStateChanged, 16),
    button(0x5B, 34, kPressed),
    base(0x60, 6),
    base(0x61, 5),
    base(0x62, 24),
    base(0x63, 9),
    base(0x64, 8),
    base(0x65, 25),
    base(0x66, 23),
    base(0x67, 20),
    base(0x6A, 7),
    base(0x6B, 29),
    base(0x6C, 28),
    base(0x6F, 31),
    base(0x70, 21),
    base(0x72, 22),
    base(0x73, 10),
    call(0x80, &BaseDeviceEvents::BatteryChanged),
    call(0x81, &BaseDeviceEvents::ConferenceChanged),
    call(0x82, &BaseDeviceEvents::HeadsetStateChanged, HEADSET_STATE_IN_RANGE),
    call(0x8A, &BaseDeviceEvents::MOCStateChanged),
    call(0x8B, &BaseDeviceEvents::MOCHookChanged),
    nothing(0x8C),
    call(0x9C, &BaseDeviceEvents::MuteReadBack),
    call(0x9D, &BaseDeviceEvents::ExclusiveBaseEvent, kExclusiveBaseEvent),
    call(0xA1, &BaseDeviceEvents::RFLinkChanged, 1),
    base(0xA6, 3),
    button(0xB1, HEADSET_BUTTON_VOLUME_UP, kPressed),
    button(0xB2, HEADSET_BUTTON_VOLUME_DOWN, kPressed),
    button(0xB3, HEADSET_BUTTON_VOLUME_UP_HELD, kPressed, kFlash),
    button(0xB4, HEADSET_BUTTON_VOLUME_DOWN_HELD, kPressed),
    call(0xB5, &BaseDeviceEvents::HandleMuteUsage),
    button(0xB6, HEADSET_BUTTON_MUTE_HELD, kPressed),
    button(0xB7, HEADSET_BUTTON_TALK, kTalk, kPressed),
    button(0xB9, HEADSET_BUTTON_PLAY, kPressed),
    button(0xBA, HEADSET_BUTTON_PAUSE, kPressed),
    button(0xBB, HEADSET_BUTTON_FAST_FORWARD, kPressed),
    button(0xBC, HEADSET_BUTTON_REWIND, kPressed),
    button(0xBD, HEADSET_BUTTON_NEXT, kPressed),
    button(0xBE, HEADSET_BUTTON_PREVIOUS, kPressed),
    button(0xBF, HEADSET_BUTTON_STOP, kPressed),
    base(0xC6, 27),
    call(0xD0, &BaseDeviceEvents::DockChanged, HEADSET_STATE_UNDOCKED),
    base(0xD1, 17),
    base(0xD2, 15),
    base(0xD3, 11),
    base(0xD4, 13),
    base(0xD5, 4),
    button(0xDD, HEADSET_BUTTON_REJECT, kPressed),
    call(0xF8, &BaseDeviceEvents::SpeakerChanged),
    call(0xF9, &BaseDeviceEvents::MOCMicrophoneChange, 1),
};

// Usages that became clear; a usage without a row fires nothing.
const BaseDeviceEvents::UsageAction BaseDeviceEvents::s_released[] = {
    base(0x21, 19),
    call(0x32, &BaseDeviceEvents::MobilePresenceChanged),
    base(0x34, 33),
    call(0x80, &BaseDeviceEvents::BatteryChanged),
    call(0x81, &BaseDeviceEvents::ConferenceChanged),
    call(0x82, &BaseDeviceEvents::HeadsetStateChanged, HEADSET_STATE_OUT_OF_RANGE),
    call(0x8A, &BaseDeviceEvents::MOCStateChanged),
    call(0x8B, &BaseDeviceEvents::MOCHookChanged),
    call(0xA1, &BaseDeviceEvents::RFLinkChanged, 0),
    base(0xA6, 3),
    call(0xB5, &BaseDeviceEvents::MuteReleased),
    base(0xC6, 27),
    call(0xD0, &BaseDeviceEvents::DockChanged, HEADSET_STATE_DOCKED),
    base(0xD1, 18),
    base(0xD2, 16),
    base(0xD3, 12),
    base(0xD4, 14),
    base(0xD5, 4),
    call(0xF9, &BaseDeviceEvents::MOCMicrophoneChange, 0),
};

void BaseDeviceEvents::HandleUsageAsserted(uint16_t usage, const uint8_t* report, int32_t length)
{
    if (usage == 0)
        return;
    if (const UsageAction* action = findAction(s_asserted, usage)) {
        Perform(*action, usage, report, length);
        return;
    }
    // Any other vendor button is still a button: the application sees its usage.
    Perform(button(usage, kButtonUnknown, kPressed), usage, report, length);
}

void BaseDeviceEvents::HandleUsageReleased(uint16_t usage, const uint8_t* report, int32_t length)
{
    if (const UsageAction* action = findAction(s_released, usage))
        Perform(*action, usage, report, length);
}

void BaseDeviceEvents::Perform(const UsageAction& action, uint16_t usage, const uint8_t* report, int32_t length)
{
    switch (action.kind) {
    case UsageAction::NOTHING:
        return;
    case UsageAction::BASE:
        fireBaseEvent(BaseEventArgs(eBaseEventType(action.code)));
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

// ---- facts of the command object ----------------------------------------------------

void BaseDeviceEvents::PersistSerialNumber(eDevice_Type type, const uint8_t* serial)
{
    if (auto* family = command<BaseHostCommand>())
        family->persistSerialNumber(type, serial);
}

uint8_t BaseDeviceEvents::MocStateMask() const
{
    const auto* family = command<BaseHostCommand>();
    return family ? family->getMOCStateMask() : 0;
}

bool BaseDeviceEvents::MocWindowsSpeaker() const
{
    const auto* family = command<BaseHostCommand>();
    return family && family->getMOCWindowsSpeaker();
}

// ---- the handlers -------------------------------------------------------------------

bool BaseDeviceEvents::IsConexantDevice() const
{
    return m_devAttrs != nullptr && m_devAttrs->HasVendorUsage(kConexantUsage);
}

bool BaseDeviceEvents::HasMuteChangedUsage() const
{
    return m_devAttrs != nullptr && m_devAttrs->HasBtnUsage(kMuteChangedUsage, REPORT_TYPE_INPUT);
}

void BaseDeviceEvents::HandleMuteUsage(int32_t, const uint8_t*, int32_t)
{
    if (IsConexantDevice())
        MuteChanged(true);
    else if (!HasMuteChangedUsage())
        MuteChanged();
    // Otherwise the device reports each change through its own usage.
}

void BaseDeviceEvents::MuteReleased(int32_t, const uint8_t*, int32_t)
{
    if (IsConexantDevice())
        MuteChanged(false);
}

void BaseDeviceEvents::MuteReadBack(int32_t, const uint8_t*, int32_t)
{
    MuteChanged();
}

void BaseDeviceEvents::MuteChanged()
{
    if (m_hostCommand == nullptr)
        return;
    bool muted = false;
    const DMResult result = m_hostCommand->getMute(muted);
    if (result != DM_RESULT_SUCCESS) {
        // A state the device did not give is no state: saying "unmuted" could be wrong.
        LOG_WARN("Mute change not reported: the mute state could not be read (%d)", int(result));
        return;
    }
    MuteChanged(muted);
}

void BaseDeviceEvents::MuteChanged(bool muted)
{
    UsageValue value;
    value.usagePage = VENDOR_PAGE;
    value.usage = kMuteUsage;
    value.name = L"";
    value.value = muted ? 1 : 0;
    const DeviceEventArgs args(HEADSET_BUTTON_MUTE, value);
    if (IHostCommandInternal* internal = command<IHostCommandInternal>())
        internal->setMuteState(muted);
    m_deviceEventsObservers.fire(&IDeviceEventsCallback::onMuteStateChanged, args);
    m_deviceEventsObservers.fire(&IDeviceEventsCallback::onButtonPressed, args);
}

void BaseDeviceEvents::ExclusiveBaseEvent(int32_t type, const uint8_t*, int32_t)
{
    IHostCommandInternal* internal = command<IHostCommandInternal>();
    if (internal != nullptr && internal->isExclusive())
        fireBaseEvent(BaseEventArgs(eBaseEventType(type)));
}

void BaseDeviceEvents::RFLinkChanged(int32_t up, const uint8_t*, int32_t)
{
    UsageValue value;
    value.usagePage = VENDOR_PAGE;
    value.usage = kRfLinkUsage;
    value.name = L"";
    value.value = up != 0 ? 1 : 0;
    m_deviceEventsObservers.fire(&IDeviceEventsCallback::onAudioStateChanged,
                                 DeviceEventArgs(HEADSET_BUTTON_AUDIO, value));
}

void BaseDeviceEvents::HeadsetStateChanged(int32_t state, const uint8_t*, int32_t)
{
    fireHeadsetState(makeHeadsetStateEventArgs(eHeadsetState(state), uniquePath(), std::string()));
}

void BaseDeviceEvents::DockChanged(int32_t state, const uint8_t*, int32_t)
{
    HeadsetDockChanged(eHeadsetState(state));
}

void BaseDeviceEvents::HeadsetDockChanged(eHeadsetState state)
{
    if (m_devAttrs == nullptr)
        return;
    if (m_devAttrs->HasBtnUsage(kDockStateUsage, REPORT_TYPE_INPUT)) {
        // The device says whether the change is real: only a polled value of 1 counts.
        ScopedDeviceUsage poll(m_devAttrs->CreateUsage(REPORT_TYPE_INPUT));
        if (!poll || poll->AddUsage(VENDOR_PAGE, kDockStateUsage) != DM_RESULT_SUCCESS)
            return;
        uint8_t* buffer = nullptr;
        int length = 0;
        uint32_t value = 0;
        if (poll->GetReportBuffer(buffer, length) != DM_RESULT_SUCCESS || poll->ReadInputReport() != DM_RESULT_SUCCESS ||
            poll->GetReportValue(VENDOR_PAGE, kDockStateUsage, buffer, length, value) != DM_RESULT_SUCCESS ||
            value != 1)
            return;
    }
    fireHeadsetState(HeadsetStateEventArgs(state, 0, std::wstring()));
}

void BaseDeviceEvents::ConferenceChanged(int32_t, const uint8_t*, int32_t)
{
    ConferenceHeadsetChanged();
}

void BaseDeviceEvents::ConferenceHeadsetChanged()
{
    IHostCommandExt* ext = command<IHostCommandExt>();
    if (ext == nullptr) {
        LOG_ERROR("Conference change without the command object's extension");
        return;
    }
    uint32_t count = 0;
    ext->getHeadsetsInConference(count);
    fireHeadsetState(HeadsetStateEventArgs(HEADSET_STATE_IN_CONFERENCE, int32_t(count), uniquePath()));
}

void BaseDeviceEvents::BatteryChanged(int32_t, const uint8_t*, int32_t)
{
    BatteryPowerChanged();
}

void BaseDeviceEvents::BatteryPowerChanged()
{
    IHostCommandExt* ext = command<IHostCommandExt>();
    if (ext == nullptr) {
        LOG_ERROR("Battery change without the command object's extension");
        return;
    }
    eBatteryLevel level = BATTERY_LEVEL_EMPTY;
    ext->getBatteryLevel(level);
    m_deviceEventsExtObservers.fire(&IDeviceEventsExtCallback::onBatteryLevelChanged, BatteryLevelEventArgs(level));
}

void BaseDeviceEvents::MOCStateChanged(int32_t, const uint8_t*, int32_t)
{
    MOCStateChange();
}

void BaseDeviceEvents::MOCHookChanged(int32_t, const uint8_t*, int32_t)
{
    MOCHookChange();
}

void BaseDeviceEvents::MOCStateChange()
{
    if (dynamic_cast<BaseHostCommand*>(m_hostCommand) == nullptr)
        return;
    m_mocEventsObservers.fire(&IMOCEventsCallback::onMOCStateChanged, MOCEventArgs(MocStateMask(), 1));
}

void BaseDeviceEvents::MOCHookChange()
{
    if (dynamic_cast<BaseHostCommand*>(m_hostCommand) == nullptr)
        return;
    m_mocEventsObservers.fire(&IMOCEventsCallback::onMOCHookChanged, MOCEventArgs(MocStateMask(), 1));
}

void BaseDeviceEvents::SpeakerChanged(int32_t, const uint8_t*, int32_t)
{
    MOCWindowsSpeakerChange();
}

void BaseDeviceEvents::MOCWindowsSpeakerChange()
{
    if (dynamic_cast<BaseHostCommand*>(m_hostCommand) == nullptr)
        return;
    const uint8_t speaker = MocWindowsSpeaker() ? 1 : 0;
    m_mocEventsObservers.fire(&IMOCEventsCallback::onMOCEvent, MOCEventArgs(kMocSpeakerEvent, speaker));
    m_audioSenseObservers.fire(&IAudioSenseEventsCallback::onAudioSenseEvent,
                               AudioSenseEventArgs(kAudioSenseSpeaker, speaker));
}

void BaseDeviceEvents::MOCMicrophoneChange(int32_t on, const uint8_t*, int32_t)
{
    const uint8_t value = on != 0 ? 1 : 0;
    m_mocEventsObservers.fire(&IMOCEventsCallback::onMOCEvent, MOCEventArgs(kMocMicrophoneEvent, value));
    m_audioSenseObservers.fire(&IAudioSenseEventsCallback::onAudioSenseEvent,
                               AudioSenseEventArgs(kAudioSenseMicrophone, value));
}

void BaseDeviceEvents::MobilePresenceChanged(int32_t, const uint8_t* report, int32_t length)
{
    uint32_t presence = 0;
    readReportValue(kPresenceValueUsage, report, length, presence);
    m_mobilePresenceObservers.fire(&IMobilePresenceEventsCallback::onPresenceChanged,
                                   MobilePresenceEventArgs(int32_t(presence), std::string()));
}

}  // namespace KRVDeviceManager
