// The event side of a device: event-source interfaces, the callbacks clients implement,
// the event records, the events query object and the holding type a device keeps its
// event source in. Programs call these operations by position: never reorder them.
//
// This is the raw event source of a device's family; for buttons and states an
// application uses IDeviceListener (IDeviceListener.h), which listens here and gives the
// same callbacks for every family. Subscribe here for what the listener does not carry:
// battery level, call-manager (MOC) and display events, HID-pipe data, audio sense. A
// button arrives here as onButtonPressed; the talk and flash buttons come once more
// through callbacks of their own (onTalkButtonPressed, then onButtonPressed with
// HEADSET_BUTTON_TALK; onButtonPressed with HEADSET_BUTTON_VOLUME_UP_HELD, then
// onFlashButtonPressed).
//
// The event source is borrowed from its device (IDevice::getDeviceEvents), and so is
// every interface its query object hands out: never release them, and use them only
// while holding a reference to the device. Callbacks run on library threads: a HID-1.0
// device's on the report-reader thread of its hidraw node; a HID-2.0 device's (and a
// connected headset's) on that thread for reports of vendor usages and on the event
// source's own worker thread for events that arrive as packets, possibly both at once.
// The unsubscribe operations return at once, also while a call to that callback is
// running on another thread: a delivery that had already begun may still call it, and
// finish, after they return; none begins afterwards. Keep a callback object alive until
// that call has returned.
#pragma once

#include <cstdint>

#include "DeviceManager/DMExport.h"
#include "DeviceManager/DeviceEventRecords.h"
#include "Utility/DMResult.h"
#include "Utility/IDisposable.h"

struct MOCDisplayEventArgs;
class IDeviceEventsQuery;

// ---- Callbacks, implemented by clients ----------------------------------------------

class DM_EXPORT IDeviceEventsCallback {
public:
    virtual void onTalkButtonPressed(const DeviceEventArgs& args) = 0;
    virtual void onButtonPressed(const DeviceEventArgs& args) = 0;
    virtual void onMuteStateChanged(const DeviceEventArgs& args) = 0;
    virtual void onAudioStateChanged(const DeviceEventArgs& args) = 0;
    virtual void onFlashButtonPressed(const DeviceEventArgs& args) = 0;
    virtual void onSmartButtonPressed(const DeviceEventArgs& args) = 0;

protected:
    ~IDeviceEventsCallback() = default;
};

class DM_EXPORT IDeviceEventsExtCallback {
public:
    virtual void onBatteryLevelChanged(const BatteryLevelEventArgs& args) = 0;
    virtual void onHeadsetStateChanged(const HeadsetStateEventArgs& args) = 0;

protected:
    ~IDeviceEventsExtCallback() = default;
};

class DM_EXPORT IBaseEventsCallback {
public:
    virtual void onBaseEventReceived(const BaseEventArgs& args) = 0;

protected:
    ~IBaseEventsCallback() = default;
};

class DM_EXPORT IMobilePresenceEventsCallback {
public:
    virtual void onPresenceChanged(const MobilePresenceEventArgs& args) = 0;

protected:
    ~IMobilePresenceEventsCallback() = default;
};

class DM_EXPORT IMOCEventsCallback {
public:
    virtual void onMOCStateChanged(const MOCEventArgs& args) = 0;
    virtual void onMOCHookChanged(const MOCEventArgs& args) = 0;
    virtual void onMOCEvent(const MOCEventArgs& args) = 0;

protected:
    ~IMOCEventsCallback() = default;
};

class DM_EXPORT IMOCEventsExtCallback {
public:
    virtual void onMOCDisplayEvent(const MOCDisplayEventArgs& args) = 0;

protected:
    ~IMOCEventsExtCallback() = default;
};

class DM_EXPORT IAudioSenseEventsCallback {
public:
    virtual void onAudioSenseEvent(const AudioSenseEventArgs& args) = 0;

protected:
    ~IAudioSenseEventsCallback() = default;
};

class DM_EXPORT IHIDPipeEventsCallback {
public:
    virtual void onHIDPipeEvent(const HIDPipeEventArgs& args) = 0;

protected:
    ~IHIDPipeEventsCallback() = default;
};

class DM_EXPORT IDFUEventsCallback {
public:
    virtual void onDFUEvent(const DFUEventArgs& args) = 0;

protected:
    ~IDFUEventsCallback() = default;
};

// HID-2.0 only. Nothing in the library fires these; a subscriber only sits in its list.
class DM_EXPORT IAudioIntelligenceEventsCallback {
public:
    virtual void onAudioIntelligenceEvent0(int32_t value) = 0;
    virtual void onAudioIntelligenceEvent1(int32_t value) = 0;
    virtual void onAudioIntelligenceEvent2(int32_t value) = 0;

protected:
    ~IAudioIntelligenceEventsCallback() = default;
};

class DM_EXPORT ILinkQualityEventsCallback {
public:
    virtual void onLinkQualityEvent(int32_t value) = 0;

protected:
    ~ILinkQualityEventsCallback() = default;
};

// ---- Event sources ------------------------------------------------------------------
// Subscribe: DM_RESULT_SUCCESS when added, DM_RESULT_FAIL when already subscribed,
// DM_RESULT_ILLEGAL_ARGUMENT for null. Unsubscribe: DM_RESULT_SUCCESS when removed,
// DM_RESULT_NOT_FOUND when not subscribed, DM_RESULT_ILLEGAL_ARGUMENT for null.

class DM_EXPORT IDeviceEvents {
public:
    // Owned by the event source; null for a source without a query object.
    virtual IDeviceEventsQuery* getQuery() = 0;
    virtual DMResult regCbDeviceEvents(IDeviceEventsCallback* callback) = 0;
    virtual DMResult unregCbDeviceEvents(IDeviceEventsCallback* callback) = 0;
    // Every input report of the device enters here.
    virtual DMResult setInputReport(const uint8_t* report, int32_t length) = 0;

protected:
    ~IDeviceEvents() = default;
};

// The type in which a device holds its event source; Release destroys it.
class DM_EXPORT IDeviceEventsDisposable : public IDisposable, public IDeviceEvents {
protected:
    ~IDeviceEventsDisposable() = default;
};

class DM_EXPORT IDeviceEventsExt {
public:
    virtual DMResult regCbDeviceEventsExt(IDeviceEventsExtCallback* callback) = 0;
    virtual DMResult unregCbDeviceEventsExt(IDeviceEventsExtCallback* callback) = 0;

protected:
    ~IDeviceEventsExt() = default;
};

class DM_EXPORT IBaseEvents {
public:
    virtual DMResult regCbBaseEvents(IBaseEventsCallback* callback) = 0;
    virtual DMResult unregCbBaseEvents(IBaseEventsCallback* callback) = 0;

protected:
    ~IBaseEvents() = default;
};

class DM_EXPORT IMobilePresenceEvents {
public:
    virtual DMResult regCbMobilePresenceEvents(IMobilePresenceEventsCallback* callback) = 0;
    virtual DMResult unregCbMobilePresenceEvents(IMobilePresenceEventsCallback* callback) = 0;

protected:
    ~IMobilePresenceEvents() = default;
};

class DM_EXPORT IMOCEvents {
public:
    virtual DMResult regCbMOCEvents(IMOCEventsCallback* callback) = 0;
    virtual DMResult unregCbMOCEvents(IMOCEventsCallback* callback) = 0;

protected:
    ~IMOCEvents() = default;
};

class DM_EXPORT IMOCEventsExt {
public:
    virtual DMResult regCbMOCEventsExt(IMOCEventsExtCallback* callback) = 0;
    virtual DMResult unregCbMOCEventsExt(IMOCEventsExtCallback* callback) = 0;

protected:
    ~IMOCEventsExt() = default;
};

class DM_EXPORT IHIDPipeEvents {
public:
    virtual DMResult regCbHIDPipeEvents(IHIDPipeEventsCallback* callback) = 0;
    virtual DMResult unregCbHIDPipeEvents(IHIDPipeEventsCallback* callback) = 0;

protected:
    ~IHIDPipeEvents() = default;
};

class DM_EXPORT IAudioSenseEvents {
public:
    virtual DMResult regCbAudioSenseEvents(IAudioSenseEventsCallback* callback) = 0;
    virtual DMResult unregCbAudioSenseEvents(IAudioSenseEventsCallback* callback) = 0;

protected:
    ~IAudioSenseEvents() = default;
};

class DM_EXPORT IAudioIntelligenceEvents {
public:
    virtual DMResult regCbAudioIntelligenceEvents(IAudioIntelligenceEventsCallback* callback) = 0;
    virtual DMResult unregCbAudioIntelligenceEvents(IAudioIntelligenceEventsCallback* callback) = 0;

protected:
    ~IAudioIntelligenceEvents() = default;
};

class DM_EXPORT ILinkQualityEvents {
public:
    virtual DMResult regCbLinkQualityEvents(ILinkQualityEventsCallback* callback) = 0;
    virtual DMResult unregCbLinkQualityEvents(ILinkQualityEventsCallback* callback) = 0;

protected:
    ~ILinkQualityEvents() = default;
};

namespace KRVDeviceManager {

// HID-1.0 event sources only; not reachable through the query object.
class DM_EXPORT IDFUEvents {
public:
    virtual DMResult regCbDFUEvents(IDFUEventsCallback* callback) = 0;
    virtual DMResult unregCbDFUEvents(IDFUEventsCallback* callback) = 0;

protected:
    ~IDFUEvents() = default;
};

}  // namespace KRVDeviceManager

// ---- Query object -------------------------------------------------------------------

// Hands out the optional interfaces of one event source. A false answer stores null.
// Pointers are borrowed from the event source and live as long as it does.
class DM_EXPORT IDeviceEventsQuery {
public:
    virtual bool query(IDeviceEvents** out) = 0;
    virtual bool query(IDeviceEventsExt** out) = 0;
    virtual bool query(IBaseEvents** out) = 0;
    virtual bool query(IHIDPipeEvents** out) = 0;
    virtual bool query(IMobilePresenceEvents** out) = 0;
    virtual bool query(IMOCEventsCallback** out) = 0;
    virtual bool query(IMOCEvents** out) = 0;
    virtual bool query(IMOCEventsExtCallback** out) = 0;
    virtual bool query(IMOCEventsExt** out) = 0;
    virtual bool query(IAudioSenseEventsCallback** out) = 0;
    virtual bool query(IAudioSenseEvents** out) = 0;
    virtual bool query(IAudioIntelligenceEventsCallback** out) = 0;
    virtual bool query(IAudioIntelligenceEvents** out) = 0;
    virtual bool query(ILinkQualityEventsCallback** out) = 0;
    virtual bool query(ILinkQualityEvents** out) = 0;

protected:
    ~IDeviceEventsQuery() = default;
};
