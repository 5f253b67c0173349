// BaseDeviceListener: the mapping tables from device events to listener records, the
// forwarding of listener commands, and the mute throttle's device side. Event handlers
// run on the node's report-reader thread; commands on the application's.
#include "HID1.0/BaseDeviceListener.h"

#include <cassert>
#include <type_traits>

#include "DeviceManager/EventTables.h"
#include "Utility/Log.h"
#include "Utility/Observable.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

namespace {

constexpr int kHeadsetButtonKind = 1;
constexpr int kHeadsetStateKind = 2;
constexpr int kBaseButtonKind = 3;
constexpr int kBaseStateKind = 4;
constexpr int kATDStateKind = 6;

constexpr uint16_t kMuteUsage = 0xB5;
constexpr uint16_t kPivantrelUsage = 0xA3;
constexpr uint16_t kAudioLinkStateUsage = 0xA5;
constexpr int32_t kNoDefaultLine = 3;

using listener_codes::kAudioStates;
using listener_codes::kBaseATDStates;
using listener_codes::kBaseButtons;
using listener_codes::kBaseStates;
using listener_codes::kHeadsetStates;
using listener_codes::kPresenceStates;
using listener_codes::kProximities;

// Base states of this family beyond those both families share.
constexpr CodeMap kOwnBaseStates[] = {
    {32, 16},   // no name
    {33, 17},   // no name
};

}  // namespace

BaseDeviceListener::BaseDeviceListener(IDevice* device) : BaseDeviceListener(device, MuteThrottle::Options())
{
}

BaseDeviceListener::BaseDeviceListener(IDevice* device, MuteThrottle::Options muteOptions)
    : m_source(device, this),
      m_mute(
          DELAYED_MUTE_TIMER_NAME,
          [this](bool& muted) {
              IHostCommand* command = m_source.hostCommand();
              return command ? command->getMute(muted) : DM_RESULT_NOT_SUPPORTED;
          },
          [this](bool mute) { return SetDeviceMute(mute); }, std::move(muteOptions))
{
    TRACE_METHOD();
    m_query.setQueried(this);
    SubscribeEvents();
}

BaseDeviceListener::~BaseDeviceListener()
{
    UnsubscribeEvents();
    // The cancels do not wait for fires in progress; the members they use go next.
    DMUtility::waitForCallsTo(this);
}

void BaseDeviceListener::Release()
{
    delete this;
}

// The device-events subscription is the one m_source holds; the others are optional
// facets of the event source.
void BaseDeviceListener::SubscribeEvents()
{
    IDeviceEvents* events = m_source.events();
    if (auto* ext = dynamic_cast<IDeviceEventsExt*>(events))
        ext->regCbDeviceEventsExt(this);
    if (auto* base = dynamic_cast<IBaseEvents*>(events))
        base->regCbBaseEvents(this);
    if (auto* presence = dynamic_cast<IMobilePresenceEvents*>(events))
        presence->regCbMobilePresenceEvents(this);
}

void BaseDeviceListener::UnsubscribeEvents()
{
    IDeviceEvents* events = m_source.events();
    if (auto* ext = dynamic_cast<IDeviceEventsExt*>(events))
        ext->unregCbDeviceEventsExt(this);
    if (auto* base = dynamic_cast<IBaseEvents*>(events))
        base->unregCbBaseEvents(this);
    if (auto* presence = dynamic_cast<IMobilePresenceEvents*>(events))
        presence->unregCbMobilePresenceEvents(this);
}

IDeviceListenerQuery* BaseDeviceListener::getQuery()
{
    return &m_query;
}

// ---- commands -----------------------------------------------------------------------

template <class I, class Call>
DMResult BaseDeviceListener::forward(Call call)
{
    IHostCommand* command = m_source.hostCommand();
    I* facet = nullptr;
    if constexpr (std::is_same_v<I, IHostCommand>)
        facet = command;
    else
        facet = dynamic_cast<I*>(command);
    return facet ? call(*facet) : DM_RESULT_NOT_SUPPORTED;
}

bool BaseDeviceListener::hasFeatureUsage(uint16_t usage, bool value) const
{
    IDeviceAttributes* attributes = m_source.attributes();
    if (attributes == nullptr)
        return false;
    return value ? attributes->HasValUsage(usage, REPORT_TYPE_FEATURE)
                 : attributes->HasBtnUsage(usage, REPORT_TYPE_FEATURE);
}

DMResult BaseDeviceListener::ring(bool on)
{
    return forward<IHostCommand>([&](IHostCommand& c) { return c.setRing(on); });
}

DMResult BaseDeviceListener::getAudioState(eAudioState& state)
{
    return forward<IHostCommand>([&](IHostCommand& c) { return c.getAudioState(state); });
}

DMResult BaseDeviceListener::setAudioState(eAudioState state)
{
    return forward<IHostCommand>([&](IHostCommand& c) { return c.setAudioState(state); });
}

DMResult BaseDeviceListener::getMute(bool& muted)
{
    return forward<IHostCommand>([&](IHostCommand& c) { return c.getMute(muted); });
}

DMResult BaseDeviceListener::setMute(bool mute)
{
    return m_mute.request(mute);
}

DMResult BaseDeviceListener::getPivantrel(bool& enabled)
{
    if (!hasFeatureUsage(kPivantrelUsage, false))
        return DM_RESULT_NOT_SUPPORTED;
    return forward<IDeviceSettings>([&](IDeviceSettings& s) { return s.getPivantrelEnabled(enabled); });
}

DMResult BaseDeviceListener::setPivantrel(bool enabled)
{
    if (!hasFeatureUsage(kPivantrelUsage, false))
        return DM_RESULT_NOT_SUPPORTED;
    return forward<IDeviceSettings>([&](IDeviceSettings& s) { return s.setPivantrelEnabled(enabled); });
}

DMResult BaseDeviceListener::getDefaultLine(eLineType& line)
{
    return forward<IDeviceSettings>([&](IDeviceSettings& s) { return s.getPhoneLine(line); });
}

DMResult BaseDeviceListener::setDefaultLine(eLineType line)
{
    if (line == kNoDefaultLine)
        return DM_RESULT_NOT_SUPPORTED;
    return forward<IDeviceSettings>([&](IDeviceSettings& s) { return s.setPhoneLine(line); });
}

DMResult BaseDeviceListener::inCall(bool active)
{
    return forward<IVOIPCall>([&](IVOIPCall& c) { return c.setVOIPCallActive(active); });
}

DMResult BaseDeviceListener::setActiveLink(eLineType line, bool active)
{
    return forward<IHostCommandExt>([&](IHostCommandExt& c) { return c.setActiveLink(line, active); });
}

DMResult BaseDeviceListener::isLineActive(eLineType line, bool& active)
{
    return forward<IHostCommandExt>([&](IHostCommandExt& c) { return c.isLineActive(line, active); });
}

DMResult BaseDeviceListener::hold(eLineType line, bool on)
{
    return forward<IHostCommandExt>([&](IHostCommandExt& c) { return c.hold(line, on); });
}

DMResult BaseDeviceListener::getHoldState(eLineType line, bool& held)
{
    return forward<IHostCommandExt>([&](IHostCommandExt& c) { return c.getHoldState(line, held); });
}

DMResult BaseDeviceListener::getAudioLinkState(eAudioLinkState& state)
{
    if (!hasFeatureUsage(kAudioLinkStateUsage, true))
        return DM_RESULT_NOT_SUPPORTED;
    return forward<IHostCommandExt>([&](IHostCommandExt& c) { return c.getAudioLinkState(state); });
}

DMResult BaseDeviceListener::getAudioLocation(eAudioLocation& location)
{
    return forward<IHostCommandExt>([&](IHostCommandExt& c) { return c.getAudioLocation(location); });
}

DMResult BaseDeviceListener::subscribe(IDeviceListenerCallback* callback)
{
    return m_listeners.add(callback);
}

DMResult BaseDeviceListener::cancel_subscription(IDeviceListenerCallback* callback)
{
    return m_listeners.remove(callback);
}

DMResult BaseDeviceListener::cancel_all_subscriptions()
{
    return m_listeners.removeAll();
}

DMResult BaseDeviceListener::SetDeviceMute(bool mute)
{
    IDeviceAttributes* attributes = m_source.attributes();
    if (attributes == nullptr)
        return DM_RESULT_NOT_SUPPORTED;
    if (!attributes->HasBtnUsage(kMuteUsage, REPORT_TYPE_OUTPUT) && !attributes->HasBtnUsage(kMuteUsage, REPORT_TYPE_FEATURE))
        return DM_RESULT_NOT_SUPPORTED;
    return forward<IHostCommandExt>([&](IHostCommandExt& c) { return c.setMute(mute); });
}

// ---- events -------------------------------------------------------------------------

void BaseDeviceListener::notify(Notify slot, const DeviceListenerEventArgs& args)
{
    m_listeners.fire(slot, args);
}

void BaseDeviceListener::onTalkButtonPressed(const DeviceEventArgs&) {}
void BaseDeviceListener::onFlashButtonPressed(const DeviceEventArgs&) {}
void BaseDeviceListener::onSmartButtonPressed(const DeviceEventArgs&) {}
void BaseDeviceListener::onBatteryLevelChanged(const BatteryLevelEventArgs&) {}

void BaseDeviceListener::onButtonPressed(const DeviceEventArgs& args)
{
    notify(&IDeviceListenerCallback::onHeadsetButtonPressed,
           makeHeadsetButtonEventArgs(kHeadsetButtonKind, args.type, m_source.devicePath()));
}

void BaseDeviceListener::onMuteStateChanged(const DeviceEventArgs& args)
{
    const int32_t code = args.muted ? HS_STATE_CHANGE_MUTE_ON : HS_STATE_CHANGE_MUTE_OFF;
    notify(&IDeviceListenerCallback::onHeadsetStateChange,
           makeHeadsetStateChangeEventArgs(kHeadsetStateKind, code, m_source.devicePath()));
}

void BaseDeviceListener::onAudioStateChanged(const DeviceEventArgs& args)
{
    const int32_t* code = lookUp(kAudioStates, args.audioState);
    notify(&IDeviceListenerCallback::onHeadsetStateChange,
           makeHeadsetStateChangeEventArgs(kHeadsetStateKind, code ? *code : HS_STATE_CHANGE_UNKNOWN,
                                           m_source.devicePath()));
}

void BaseDeviceListener::onHeadsetStateChanged(const HeadsetStateEventArgs& args)
{
    const int32_t* code = args.state == HEADSET_STATE_PROXIMITY ? lookUp(kProximities, args.proximity)
                                                                 : lookUp(kHeadsetStates, args.state);
    if (code == nullptr)
        return;
    notify(&IDeviceListenerCallback::onHeadsetStateChange,
           makeHeadsetStateChangeEventArgs(kHeadsetStateKind, *code, m_source.devicePath()));
}

void BaseDeviceListener::onBaseEventReceived(const BaseEventArgs& args)
{
    const int32_t type = args.type;
    if (const int32_t* code = lookUp(kBaseButtons, type)) {
        notify(&IDeviceListenerCallback::onBaseButtonPressed,
               makeBaseButtonEventArgs(kBaseButtonKind, *code, m_source.devicePath()));
    } else if (const int32_t* state = lookUp(kBaseStates, kOwnBaseStates, type)) {
        notify(&IDeviceListenerCallback::onBaseStateChange,
               makeBaseStateChangeEventArgs(kBaseStateKind, *state, m_source.devicePath()));
    } else if (const int32_t* atd = lookUp(kBaseATDStates, type)) {
        notify(&IDeviceListenerCallback::onATDStateChange,
               makeATDStateChangeEventArgs(kATDStateKind, *atd, m_source.devicePath()));
    }
}

void BaseDeviceListener::onPresenceChanged(const MobilePresenceEventArgs& args)
{
    const int32_t* code = lookUp(kPresenceStates, args.type);
    notify(&IDeviceListenerCallback::onATDStateChange,
           makeATDStateChangeEventArgs(kATDStateKind, code ? *code : ATD_STATE_CHANGE_UNKNOWN, m_source.devicePath()));
}

}  // namespace KRVDeviceManager
