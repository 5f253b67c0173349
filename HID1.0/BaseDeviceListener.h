// The listener of a HID-1.0 device: hears the device's event source and turns its
// events into the application's listener callbacks. It subscribes itself to the event
// source when built and cancels that when destroyed, so the device must release the
// listener before the event source. Operations not built yet answer DM_RESULT_NOT_SUPPORTED.
#pragma once

#include "DeviceManager/DeviceObservables.h"
#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IDeviceListener.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"
#include "HID1.0/ListenerSubscription.h"

namespace KRVDeviceManager {

class BaseDeviceListener : public IDeviceListenerDisposable, public IDeviceEventsCallback {
public:
    // The device must already hold its attributes, host command and event source.
    explicit BaseDeviceListener(IDevice* device);
    BaseDeviceListener(const BaseDeviceListener&) = delete;
    BaseDeviceListener& operator=(const BaseDeviceListener&) = delete;

    // IDisposable: cancels its subscription and destroys the listener.
    void Release() override;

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

protected:
    virtual ~BaseDeviceListener();

    DeviceListenerObservable m_listeners;
    // Declared last: the subscription ends before anything else of the listener goes.
    ListenerSubscription m_source;
};

}  // namespace KRVDeviceManager
