// The listener of a HID-2.0 device or connected device: hears the device's event
// source and turns its events into the application's listener callbacks, forwards the
// listener's commands to the device's host command, and lets at most one mute change a
// second reach the device. It subscribes itself to the event source when built and
// cancels that when destroyed (waiting for a call in progress), so the device must
// release the listener before the event source.
#pragma once

#include <string>

#include "DeviceManager/DeviceObservables.h"
#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IDeviceListener.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"
#include "DeviceManager/Internal.h"
#include "DeviceManager/ListenerSubscription.h"
#include "DeviceManager/MuteThrottle.h"

namespace KRVDeviceManager {

class BaseDeviceListener2 : public IDeviceListenerDisposable,
                            public IDeviceEventsCallback,
                            public IDeviceEventsExtCallback,
                            public IBaseEventsCallback,
                            public IMobilePresenceEventsCallback,
                            public IAudioIntelligenceEventsCallback,
                            public IKestruneListener {
public:
    // The device must already hold its host command and event source.
    explicit BaseDeviceListener2(IDevice* device);
    // The same with another mute interval, clock or timer (tests).
    BaseDeviceListener2(IDevice* device, MuteThrottle::Options muteOptions);
    BaseDeviceListener2(const BaseDeviceListener2&) = delete;
    BaseDeviceListener2& operator=(const BaseDeviceListener2&) = delete;

    // IDisposable: cancels its subscriptions and a deferred mute, then destroys the listener.
    void Release() override;

protected:
    // Programs reach this class's table by position: the destructor pair comes straight
    // after Release, before every interface operation.
    virtual ~BaseDeviceListener2();

public:
    // IDeviceListener
    IDeviceListenerQuery* getQuery() override;
    DMResult ring(bool on) override;
    DMResult getAudioState(eAudioState& state) override;
    DMResult setAudioState(eAudioState state) override;
    DMResult getMute(bool& muted) override;
    // The device's answer when the change is made at once; 0 when deferred or equal.
    DMResult setMute(bool mute) override;
    DMResult getPivantrel(bool& enabled) override;
    DMResult setPivantrel(bool enabled) override;
    DMResult getDefaultLine(eLineType& line) override;
    DMResult setDefaultLine(eLineType line) override;
    DMResult inCall(bool active) override;
    DMResult setActiveLink(eLineType line, bool active) override;
    DMResult isLineActive(eLineType line, bool& active) override;
    DMResult hold(eLineType line, bool hold) override;
    DMResult getHoldState(eLineType line, bool& held) override;
    DMResult getAudioLinkState(eAudioLinkState& state) override;
    DMResult getAudioLocation(eAudioLocation& location) override;
    DMResult subscribe(IDeviceListenerCallback* callback) override;
    DMResult cancel_subscription(IDeviceListenerCallback* callback) override;
    DMResult cancel_all_subscriptions() override;

    // IDeviceEventsCallback
    void onTalkButtonPressed(const DeviceEventArgs& args) override;
    void onButtonPressed(const DeviceEventArgs& args) override;
    void onMuteStateChanged(const DeviceEventArgs& args) override;
    void onAudioStateChanged(const DeviceEventArgs& args) override;
    void onFlashButtonPressed(const DeviceEventArgs& args) override;
    void onSmartButtonPressed(const DeviceEventArgs& args) override;
    // IDeviceEventsExtCallback
    void onBatteryLevelChanged(const BatteryLevelEventArgs& args) override;
    void onHeadsetStateChanged(const HeadsetStateEventArgs& args) override;
    // IAudioIntelligenceEventsCallback
    void onAudioIntelligenceEvent0(int32_t value) override;
    void onAudioIntelligenceEvent1(int32_t value) override;
    void onAudioIntelligenceEvent2(int32_t value) override;
    // IBaseEventsCallback
    void onBaseEventReceived(const BaseEventArgs& args) override;
    // IMobilePresenceEventsCallback
    void onPresenceChanged(const MobilePresenceEventArgs& args) override;
    // IKestruneListener
    void onKestruneEvent0(bool on) override;
    void onKestruneEvent1(bool on) override;

    static constexpr const char* DELAYED_MUTE_TIMER_NAME = "Timer_BaseDeviceListener2_DelayedMuteTimer";

private:
    using Notify = void (IDeviceListenerCallback::*)(const DeviceListenerEventArgs&);

    // The device's mute write for the throttle: HID-1.0 vendor button 0xB5 in the
    // output report, else in the feature report.
    DMResult SetDeviceMute(bool mute);
    void registerEventCallbacks();
    void unregisterEventCallbacks();
    void notifyHeadsetState(int32_t code);
    // A call on one facet of the host command; `missing` when it has none.
    template <class I, class Call>
    DMResult forward(DMResult missing, Call call);

    DeviceListenerObservable m_listeners;
    DeviceListenerQuery m_query;
    ListenerSubscription m_source;
    // Declared last: a deferred mute is cancelled and its timer joined before
    // anything it uses goes.
    MuteThrottle m_mute;
};

}  // namespace KRVDeviceManager
