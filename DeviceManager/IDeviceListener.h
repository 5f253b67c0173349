// The listener side of a device: the application's high-level face of one device, its
// callback, its record, the listener query object and the holding type a device keeps
// its listener in. Programs call these operations by position: never reorder them.
#pragma once

#include "DeviceManager/DeviceListenerEventArgs.h"
#include "DeviceManager/Internal.h"
#include "Utility/DMEnums.h"
#include "Utility/DMResult.h"
#include "Utility/IDisposable.h"

class IDeviceListenerQuery;

// Implemented by applications; runs on the thread that delivered the device event.
class IDeviceListenerCallback {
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
class IDeviceListener {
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
    virtual DMResult subscribe(IDeviceListenerCallback* callback) = 0;
    virtual DMResult cancel_subscription(IDeviceListenerCallback* callback) = 0;
    virtual DMResult cancel_all_subscriptions() = 0;

protected:
    ~IDeviceListener() = default;
};

// The type in which a device holds its listener; Release destroys it.
class IDeviceListenerDisposable : public IDisposable, public IDeviceListener {
protected:
    ~IDeviceListenerDisposable() = default;
};

// A listener facet that no listener of the library implements; queries for it answer false.
class IDisplayDeviceListener {
protected:
    ~IDisplayDeviceListener() = default;
};

// HID-2.0 listeners only. Nothing in the library calls these; clients reach them by query.
class IKestruneListener {
public:
    virtual void onKestruneEvent0(bool on) = 0;
    virtual void onKestruneEvent1(bool on) = 0;

protected:
    ~IKestruneListener() = default;
};

// A false answer stores null. Pointers are borrowed from the listener.
class IDeviceListenerQuery {
public:
    virtual bool query(IDeviceListener** out) = 0;
    virtual bool query(IDisplayDeviceListener** out) = 0;
    virtual bool query(IKestruneListener** out) = 0;

protected:
    ~IDeviceListenerQuery() = default;
};

// Embedded by value in a listener, which binds itself once (setQueried) in its constructor.
class DeviceListenerQuery final : public IDeviceListenerQuery, public InterfaceQueryBase<IDeviceListener> {
public:
    DeviceListenerQuery() = default;

    void setQueried(IDeviceListener* listener) { SetQueriedPtrX(listener); }

    bool query(IDeviceListener** out) override { return queryX(out); }
    bool query(IDisplayDeviceListener** out) override { return queryX(out); }
    bool query(IKestruneListener** out) override { return queryX(out); }
};
