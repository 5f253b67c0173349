// BaseDeviceListener: construction, subscription to the event source, lifetime and the
// application's subscriptions. Mapping events to listener callbacks is still to come;
// those operations answer DM_RESULT_NOT_SUPPORTED or ignore the event (blocks below).
#include "HID1.0/BaseDeviceListener.h"

#include "Utility/Log.h"

namespace KRVDeviceManager {

BaseDeviceListener::BaseDeviceListener(IDevice* device) : m_source(device, this)
{
    TRACE_METHOD();
}

BaseDeviceListener::~BaseDeviceListener() = default;

void BaseDeviceListener::Release()
{
    delete this;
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

// ---- Not built yet: every operation below answers DM_RESULT_NOT_SUPPORTED ----------

IDeviceListenerQuery* BaseDeviceListener::getQuery() { return nullptr; }
DMResult BaseDeviceListener::ring(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener::getAudioState(eAudioState&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener::setAudioState(eAudioState) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener::getMute(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener::setMute(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener::getPivantrel(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener::setPivantrel(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener::getDefaultLine(eLineType&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener::setDefaultLine(eLineType) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener::inCall(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener::setActiveLink(eLineType, bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener::isLineActive(eLineType, bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener::hold(eLineType, bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener::getHoldState(eLineType, bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener::getAudioLinkState(eAudioLinkState&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener::getAudioLocation(eAudioLocation&) { return DM_RESULT_NOT_SUPPORTED; }

// ---- Not built yet: events are not yet turned into listener callbacks ---------------

void BaseDeviceListener::onTalkButtonPressed(const DeviceEventArgs&) {}
void BaseDeviceListener::onButtonPressed(const DeviceEventArgs&) {}
void BaseDeviceListener::onMuteStateChanged(const DeviceEventArgs&) {}
void BaseDeviceListener::onAudioStateChanged(const DeviceEventArgs&) {}
void BaseDeviceListener::onFlashButtonPressed(const DeviceEventArgs&) {}
void BaseDeviceListener::onSmartButtonPressed(const DeviceEventArgs&) {}

}  // namespace KRVDeviceManager
