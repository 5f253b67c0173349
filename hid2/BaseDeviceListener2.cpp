// BaseDeviceListener2: the mapping tables from device events to listener records, the
// forwarding of listener commands, and the mute throttle's device side. Report events
// arrive on the base's report-reader thread, packet events on the event source's
// worker; commands on the application's thread.
#include "hid2/BaseDeviceListener2.h"

#include <type_traits>

#include "DeviceManager/EventTables.h"
#include "Utility/Log.h"
#include "Utility/Observable.h"
#include "hid/IDeviceAttributes.h"
#include "hid/VendorPages.h"
#include "hid2/BaseDeviceEvents2.h"

namespace KRVDeviceManager {

namespace {

constexpr int kHeadsetButtonKind = 1;
constexpr int kHeadsetStateKind = 2;
constexpr int kBaseButtonKind = 3;
constexpr int kBaseStateKind = 4;
constexpr int kATDStateKind = 6;

constexpr uint16_t kHid1VendorPage = vendor_pages::kHid1;
constexpr uint16_t kHid2VendorPage = vendor_pages::kHid2;
constexpr uint16_t kMuteUsage = 0xB5;
constexpr uint16_t kDefaultLineUsage = 0xC3;

using listener_codes::kAudioStates;
using listener_codes::kBaseATDStates;
using listener_codes::kBaseButtons;
using listener_codes::kBaseStates;
using listener_codes::kPresenceStates;
using listener_codes::kProximities;

// Headset states of this family beyond those both families share.
constexpr CodeMap kConnectionStates[] = {
    {14, HS_STATE_CHANGE_CONNECTED},
    {15, HS_STATE_CHANGE_DISCONNECTED},
    {20, HS_STATE_CHANGE_QD_CONNECTED},
    {21, HS_STATE_CHANGE_QD_DISCONNECTED},
};

// Base states of this family beyond those both families share.
constexpr CodeMap kOwnBaseStates[] = {
    {BaseDeviceEvents2::DEVICE_CONNECTED_BASE_EVENT, 18},
    {BaseDeviceEvents2::DEVICE_DISCONNECTED_BASE_EVENT, 19},
};

const int32_t* headsetStateCode(int32_t state)
{
    return lookUp(listener_codes::kHeadsetStates, kConnectionStates, state);
}

}  // namespace

BaseDeviceListener2::BaseDeviceListener2(IDevice* device) : BaseDeviceListener2(device, MuteThrottle::Options()) {}

BaseDeviceListener2::BaseDeviceListener2(IDevice* device, MuteThrottle::Options muteOptions)
    : m_source(device, this),
      m_mute(
          DELAYED_MUTE_TIMER_NAME,
          [this](bool& muted) {
              IHostCommand* command = m_source.hostCommand();
              return command ? command->getMute(muted) : DM_RESULT_FAIL;
          },
          [this](bool mute) { return SetDeviceMute(mute); }, std::move(muteOptions))
{
    TRACE_METHOD();
    m_query.setQueried(this);
    registerEventCallbacks();
}

BaseDeviceListener2::~BaseDeviceListener2()
{
    unregisterEventCallbacks();
    // The cancels do not wait for fires in progress (the event source's worker may be
    // in one); the members such a call uses go next.
    DMUtility::waitForCallsTo(this);
}

void BaseDeviceListener2::Release()
{
    delete this;
}

// The device-events subscription is the one m_source holds.
void BaseDeviceListener2::registerEventCallbacks()
{
    IDeviceEvents* events = m_source.events();
    if (auto* ext = dynamic_cast<IDeviceEventsExt*>(events))
        ext->regCbDeviceEventsExt(this);
    if (auto* base = dynamic_cast<IBaseEvents*>(events))
        base->regCbBaseEvents(this);
    if (auto* presence = dynamic_cast<IMobilePresenceEvents*>(events))
        presence->regCbMobilePresenceEvents(this);
}

void BaseDeviceListener2::unregisterEventCallbacks()
{
    IDeviceEvents* events = m_source.events();
    // Cancelled here as well, so that no event of any kind starts once the members go;
    // m_source's own cancel then finds nothing and only waits.
    if (events != nullptr)
        events->unregCbDeviceEvents(this);
    if (auto* ext = dynamic_cast<IDeviceEventsExt*>(events))
        ext->unregCbDeviceEventsExt(this);
    if (auto* base = dynamic_cast<IBaseEvents*>(events))
        base->unregCbBaseEvents(this);
    if (auto* presence = dynamic_cast<IMobilePresenceEvents*>(events))
        presence->unregCbMobilePresenceEvents(this);
}

IDeviceListenerQuery* BaseDeviceListener2::getQuery()
{
    return &m_query;
}

// ---- commands -----------------------------------------------------------------------

template <class I, class Call>
DMResult BaseDeviceListener2::forward(DMResult missing, Call call)
{
    TRACE_METHOD();
    IHostCommand* command = m_source.hostCommand();
    I* facet = nullptr;
    if constexpr (std::is_same_v<I, IHostCommand>)
        facet = command;
    else
        facet = dynamic_cast<I*>(command);
    return facet ? call(*facet) : missing;
}

DMResult BaseDeviceListener2::ring(bool on)
{
    return forward<IHostCommand>(DM_RESULT_FAIL, [&](IHostCommand& c) { return c.setRing(on); });
}

DMResult BaseDeviceListener2::getAudioState(eAudioState& state)
{
    return forward<IHostCommand>(DM_RESULT_FAIL, [&](IHostCommand& c) { return c.getAudioState(state); });
}

DMResult BaseDeviceListener2::setAudioState(eAudioState state)
{
    return forward<IHostCommand>(DM_RESULT_FAIL, [&](IHostCommand& c) { return c.setAudioState(state); });
}

DMResult BaseDeviceListener2::getMute(bool& muted)
{
    return forward<IHostCommand>(DM_RESULT_FAIL, [&](IHostCommand& c) { return c.getMute(muted); });
}

DMResult BaseDeviceListener2::setMute(bool mute)
{
    TRACE_METHOD();
    LOG_MSG("Enter setMute value: %d", mute ? 1 : 0);
    return m_mute.request(mute);
}

DMResult BaseDeviceListener2::getPivantrel(bool& enabled)
{
    return forward<IDeviceSettings>(DM_RESULT_FAIL, [&](IDeviceSettings& s) { return s.getPivantrelEnabled(enabled); });
}

DMResult BaseDeviceListener2::setPivantrel(bool enabled)
{
    return forward<IDeviceSettings>(DM_RESULT_FAIL, [&](IDeviceSettings& s) { return s.setPivantrelEnabled(enabled); });
}

DMResult BaseDeviceListener2::getDefaultLine(eLineType& line)
{
    IDeviceAttributes* attributes = m_source.attributes();
    if (attributes == nullptr || !attributes->HasPageValUsage(kHid2VendorPage, kDefaultLineUsage, REPORT_TYPE_FEATURE))
        return DM_RESULT_NOT_SUPPORTED;
    return forward<IDeviceSettings>(DM_RESULT_FAIL, [&](IDeviceSettings& s) { return s.getPhoneLine(line); });
}

DMResult BaseDeviceListener2::setDefaultLine(eLineType line)
{
    return forward<IDeviceSettings>(DM_RESULT_FAIL, [&](IDeviceSettings& s) { return s.setPhoneLine(line); });
}

DMResult BaseDeviceListener2::inCall(bool active)
{
    return forward<IVOIPCall>(DM_RESULT_NOT_SUPPORTED, [&](IVOIPCall& c) { return c.setVOIPCallActive(active); });
}

DMResult BaseDeviceListener2::setActiveLink(eLineType line, bool active)
{
    return forward<IHostCommandExt>(DM_RESULT_FAIL, [&](IHostCommandExt& c) { return c.setActiveLink(line, active); });
}

DMResult BaseDeviceListener2::isLineActive(eLineType line, bool& active)
{
    return forward<IHostCommandExt>(DM_RESULT_FAIL, [&](IHostCommandExt& c) { return c.isLineActive(line, active); });
}

DMResult BaseDeviceListener2::hold(eLineType line, bool on)
{
    return forward<IHostCommandExt>(DM_RESULT_FAIL, [&](IHostCommandExt& c) { return c.hold(line, on); });
}

DMResult BaseDeviceListener2::getHoldState(eLineType line, bool& held)
{
    return forward<IHostCommandExt>(DM_RESULT_FAIL, [&](IHostCommandExt& c) { return c.getHoldState(line, held); });
}

DMResult BaseDeviceListener2::getAudioLinkState(eAudioLinkState& state)
{
    return forward<IHostCommandExt>(DM_RESULT_FAIL, [&](IHostCommandExt& c) { return c.getAudioLinkState(state); });
}

DMResult BaseDeviceListener2::getAudioLocation(eAudioLocation& location)
{
    return forward<IHostCommandExt>(DM_RESULT_FAIL, [&](IHostCommandExt& c) { return c.getAudioLocation(location); });
}

DMResult BaseDeviceListener2::subscribe(IDeviceListenerCallback* callback)
{
    return m_listeners.add(callback);
}

DMResult BaseDeviceListener2::cancel_subscription(IDeviceListenerCallback* callback)
{
    return m_listeners.remove(callback);
}

DMResult BaseDeviceListener2::cancel_all_subscriptions()
{
    return m_listeners.removeAll();
}

DMResult BaseDeviceListener2::SetDeviceMute(bool mute)
{
    IDeviceAttributes* attributes = m_source.attributes();
    if (attributes == nullptr)
        return DM_RESULT_FAIL;
    auto* ext = dynamic_cast<IHostCommandExt*>(m_source.hostCommand());
    if (ext == nullptr)
        return DM_RESULT_NOT_SUPPORTED;
    if (!attributes->HasPageBtnUsage(kHid1VendorPage, kMuteUsage, REPORT_TYPE_OUTPUT) &&
        !attributes->HasPageBtnUsage(kHid1VendorPage, kMuteUsage, REPORT_TYPE_FEATURE))
        return DM_RESULT_NOT_SUPPORTED;
    return ext->setMute(mute);
}

// ---- events -------------------------------------------------------------------------

void BaseDeviceListener2::notifyHeadsetState(int32_t code)
{
    m_listeners.fire(&IDeviceListenerCallback::onHeadsetStateChange,
                     makeHeadsetStateChangeEventArgs(kHeadsetStateKind, code, m_source.devicePath()));
}

void BaseDeviceListener2::onTalkButtonPressed(const DeviceEventArgs&) { TRACE_METHOD(); }
void BaseDeviceListener2::onFlashButtonPressed(const DeviceEventArgs&) { TRACE_METHOD(); }
void BaseDeviceListener2::onSmartButtonPressed(const DeviceEventArgs&) { TRACE_METHOD(); }
void BaseDeviceListener2::onBatteryLevelChanged(const BatteryLevelEventArgs&) { TRACE_METHOD(); }
void BaseDeviceListener2::onAudioIntelligenceEvent0(int32_t) {}
void BaseDeviceListener2::onAudioIntelligenceEvent1(int32_t) {}
void BaseDeviceListener2::onAudioIntelligenceEvent2(int32_t) {}

void BaseDeviceListener2::onButtonPressed(const DeviceEventArgs& args)
{
    TRACE_METHOD();
    m_listeners.fire(&IDeviceListenerCallback::onHeadsetButtonPressed,
                     makeHeadsetButtonEventArgs(kHeadsetButtonKind, args.type, m_source.devicePath()));
}

void BaseDeviceListener2::onMuteStateChanged(const DeviceEventArgs& args)
{
    TRACE_METHOD();
    notifyHeadsetState(args.muted ? HS_STATE_CHANGE_MUTE_ON : HS_STATE_CHANGE_MUTE_OFF);
}

void BaseDeviceListener2::onAudioStateChanged(const DeviceEventArgs& args)
{
    TRACE_METHOD();
    const int32_t* code = lookUp(kAudioStates, args.audioState);
    notifyHeadsetState(code ? *code : HS_STATE_CHANGE_UNKNOWN);
}

void BaseDeviceListener2::onHeadsetStateChanged(const HeadsetStateEventArgs& args)
{
    TRACE_METHOD();
    const int32_t* code = args.state == HEADSET_STATE_PROXIMITY ? lookUp(kProximities, args.proximity)
                                                                 : headsetStateCode(args.state);
    if (code != nullptr)
        notifyHeadsetState(*code);
}

void BaseDeviceListener2::onBaseEventReceived(const BaseEventArgs& args)
{
    TRACE_METHOD();
    const int32_t type = args.type;
    if (const int32_t* code = lookUp(kBaseButtons, type)) {
        m_listeners.fire(&IDeviceListenerCallback::onBaseButtonPressed,
                         makeBaseButtonEventArgs(kBaseButtonKind, *code, m_source.devicePath()));
    } else if (const int32_t* atd = lookUp(kBaseATDStates, type)) {
        m_listeners.fire(&IDeviceListenerCallback::onATDStateChange,
                         makeATDStateChangeEventArgs(kATDStateKind, *atd, m_source.devicePath()));
    } else if (const int32_t* state = lookUp(kBaseStates, kOwnBaseStates, type)) {
        m_listeners.fire(&IDeviceListenerCallback::onBaseStateChange,
                         makeBaseStateChangeEventArgs(kBaseStateKind, *state, m_source.devicePath()));
    }
}

void BaseDeviceListener2::onPresenceChanged(const MobilePresenceEventArgs& args)
{
    TRACE_METHOD();
    const int32_t* code = lookUp(kPresenceStates, args.type);
    m_listeners.fire(&IDeviceListenerCallback::onATDStateChange,
                     makeATDStateChangeEventArgs(kATDStateKind, code ? *code : ATD_STATE_CHANGE_UNKNOWN,
                                                 m_source.devicePath()));
}

void BaseDeviceListener2::onKestruneEvent0(bool on)
{
    TRACE_METHOD();
    notifyHeadsetState(on ? HS_STATE_CHANGE_MUTE_ON : HS_STATE_CHANGE_MUTE_OFF);
}

void BaseDeviceListener2::onKestruneEvent1(bool on)
{
    TRACE_METHOD();
    notifyHeadsetState(on ? HS_STATE_CHANGE_CONNECTED : HS_STATE_CHANGE_DISCONNECTED);
}

}  // namespace KRVDeviceManager
