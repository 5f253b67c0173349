// The listener of a HID-1.0 device: hears the device's event source and turns its
// events into the application's five listener callbacks, forwards the listener's
// commands to the device's command object, and lets at most one mute change a second
// reach the device. It subscribes itself to the event source when built and cancels
// that when destroyed, so the device must release the listener before the event source.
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

class BaseDeviceListener : public IDeviceListenerDisposable,
                           public IDeviceEventsCallback,
                           public IDeviceEventsExtCallback,
                           public IBaseEventsCallback,
                           public IMobilePresenceEventsCallback {
public:
    // The device must already hold its attributes, host command and event source.
    explicit BaseDeviceListener(IDevice* device);
    // The same with another mute interval, clock or timer (tests).
    BaseDeviceListener(IDevice* device, MuteThrottle::Options muteOptions);
    BaseDeviceListener(const BaseDeviceListener&) = delete;
    BaseDeviceListener& operator=(const BaseDeviceListener&) = delete;

    // IDisposable: cancels its subscriptions and a deferred mute, then destroys the listener.
    void Release() override;

protected:
    // Programs reach this class's table by position: the destructor pair comes straight
    // after Release, before every interface operation.
    virtual ~BaseDeviceListener();

public:
    // IDeviceListener
    IDeviceListenerQuery* getQuery() override;
    DMResult ring(bool on) override;
    DMResult getAudioState(eAudioState& state) override;
    DMResult setAudioState(eAudioState state) override;
    DMResult getMute(bool& muted) override;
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
    // IBaseEventsCallback
    void onBaseEventReceived(const BaseEventArgs& args) override;
    // IMobilePresenceEventsCallback
    void onPresenceChanged(const MobilePresenceEventArgs& args) override;

    static constexpr const char* DELAYED_MUTE_TIMER_NAME = "Timer_BaseDeviceListener_DelayedMuteTimer";

private:
    using Notify = void (IDeviceListenerCallback::*)(const DeviceListenerEventArgs&);

    // The device's mute write for the throttle: output usage 0xB5, else feature 0xB5.
    DMResult SetDeviceMute(bool mute);
    void SubscribeEvents();
    void UnsubscribeEvents();
    void notify(Notify slot, const DeviceListenerEventArgs& args);
    // A call on one facet of the command object; not supported when it has none.
    template <class I, class Call>
    DMResult forward(Call call);
    bool hasFeatureUsage(uint16_t usage, bool value) const;

    DeviceListenerObservable m_listeners;
    DeviceListenerQuery m_query;
    // The device facts, and the subscription to the device events (ended after the
    // throttle below is gone).
    ListenerSubscription m_source;
    // Declared last: a deferred mute is cancelled and its timer joined before
    // anything it uses goes.
    MuteThrottle m_mute;
};

}  // namespace KRVDeviceManager
