// The listener side of a device: the application's high-level face of one device, its
// callback, its record, the listener query object and the holding type a device keeps
// its listener in. Programs call these operations by position: never reorder them.
//
// An application hears a device's buttons and states here: IDeviceListener gives the
// same five callbacks for every device family (HID-1.0 headsets, HID-2.0 bases and the
// headsets connected to them), each with one DeviceListenerEventArgs record whose code
// fields toString names. IDeviceEvents (IDeviceEvents.h) is the family's raw event
// source that the listener itself listens to; an application subscribes there only for
// what the listener does not carry (battery level, call-manager and display events,
// HID-pipe data). The listener is borrowed from its device (IDevice::getDeviceListener):
// never release it, and use it only while holding a reference to the device.
//
// Two codes an application must know:
//  - The flash button arrives as onHeadsetButtonPressed with headsetButton
//    HEADSET_BUTTON_VOLUME_UP_HELD (3), not HEADSET_BUTTON_FLASH (16).
//  - onBaseStateChange with baseStateChange 18 means a headset connected to the base,
//    19 a headset disconnected from it (values without a name in eBaseStateChange; a
//    HID-2.0 base reports them, and the headset itself arrives or leaves through
//    IDeviceManagerCallback). The two come from different threads (the base's event
//    worker, the manager's work-queue thread) in no defined order: state 19 may come
//    before or after the headset's onDeviceRemoved, 18 before or after its onDeviceAdded.
#pragma once

#include "DeviceManager/DMExport.h"
#include "DeviceManager/DeviceListenerEventArgs.h"
#include "Utility/DMEnums.h"
#include "Utility/DMResult.h"
#include "Utility/IDisposable.h"

class IDeviceListenerQuery;

// Implemented by applications. Runs on a library thread: for a HID-1.0 device, the
// report-reader thread of its hidraw node; for a HID-2.0 device or a headset connected
// to a base, that node's report-reader thread for button reports, and the device's own
// event worker thread for what arrives as packets (wearing, connection and other state
// events). The two may call one subscriber at the same time, so a callback guards its
// own state. cancel_subscription and cancel_all_subscriptions return at once, also
// while a call is running on another thread: a delivery that had already begun may
// still call it, and finish, after they return; none begins afterwards. Keep the
// object alive until that call has returned.
class DM_EXPORT IDeviceListenerCallback {
public:
    virtual void onHeadsetButtonPressed(const DeviceListenerEventArgs& args) = 0;   // kind 1
    virtual void onHeadsetStateChange(const DeviceListenerEventArgs& args) = 0;     // kind 2
    virtual void onBaseButtonPressed(const DeviceListenerEventArgs& args) = 0;      // kind 3
    virtual void onBaseStateChange(const DeviceListenerEventArgs& args) = 0;        // kind 4
    virtual void onATDStateChange(const DeviceListenerEventArgs& args) = 0;         // kind 6

protected:
    ~IDeviceListenerCallback() = default;
};

// Most operations forward to the device's command object with their arguments unchanged.
class DM_EXPORT IDeviceListener {
public:
    virtual IDeviceListenerQuery* getQuery() = 0;
    virtual DMResult ring(bool on) = 0;
    virtual DMResult getAudioState(eAudioState& state) = 0;
    virtual DMResult setAudioState(eAudioState state) = 0;
    virtual DMResult getMute(bool& muted) = 0;
    virtual DMResult setMute(bool mute) = 0;
    virtual DMResult getPivantrel(bool& enabled) = 0;
    virtual DMResult setPivantrel(bool enabled) = 0;
    virtual DMResult getDefaultLine(eLineType& line) = 0;
    virtual DMResult setDefaultLine(eLineType line) = 0;
    virtual DMResult inCall(bool active) = 0;
    virtual DMResult setActiveLink(eLineType line, bool active) = 0;
    virtual DMResult isLineActive(eLineType line, bool& active) = 0;
    virtual DMResult hold(eLineType line, bool hold) = 0;
    virtual DMResult getHoldState(eLineType line, bool& held) = 0;
    virtual DMResult getAudioLinkState(eAudioLinkState& state) = 0;
    virtual DMResult getAudioLocation(eAudioLocation& location) = 0;
    // The listener keeps the plain pointer. Subscribe: DM_RESULT_SUCCESS when added,
    // DM_RESULT_FAIL when already subscribed, DM_RESULT_ILLEGAL_ARGUMENT for null. The
    // cancels do not wait for a call in progress (see IDeviceListenerCallback).
    virtual DMResult subscribe(IDeviceListenerCallback* callback) = 0;
    virtual DMResult cancel_subscription(IDeviceListenerCallback* callback) = 0;
    virtual DMResult cancel_all_subscriptions() = 0;

protected:
    ~IDeviceListener() = default;
};

// The type in which a device holds its listener; Release destroys it.
class DM_EXPORT IDeviceListenerDisposable : public IDisposable, public IDeviceListener {
protected:
    ~IDeviceListenerDisposable() = default;
};

// A listener facet that no listener of the library implements; queries for it answer false.
class DM_EXPORT IDisplayDeviceListener {
protected:
    ~IDisplayDeviceListener() = default;
};

// HID-2.0 listeners only. Nothing in the library calls these; clients reach them by query.
class DM_EXPORT IKestruneListener {
public:
    virtual void onKestruneEvent0(bool on) = 0;
    virtual void onKestruneEvent1(bool on) = 0;

protected:
    ~IKestruneListener() = default;
};

// A false answer stores null. Pointers are borrowed from the listener.
class DM_EXPORT IDeviceListenerQuery {
public:
    virtual bool query(IDeviceListener** out) = 0;
    virtual bool query(IDisplayDeviceListener** out) = 0;
    virtual bool query(IKestruneListener** out) = 0;

protected:
    ~IDeviceListenerQuery() = default;
};
