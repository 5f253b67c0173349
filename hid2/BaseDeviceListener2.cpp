// BaseDeviceListener2: construction, subscription to the event source, lifetime and the
// application's subscriptions. Mapping events to listener callbacks is still to come;
// those operations answer DM_RESULT_NOT_SUPPORTED or ignore the event (blocks below).
#include "hid2/BaseDeviceListener2.h"

#include "Utility/Log.h"

namespace KRVDeviceManager {

BaseDeviceListener2::BaseDeviceListener2(IDevice* device) : m_source(device, this)
{
    TRACE_METHOD();
}

BaseDeviceListener2::~BaseDeviceListener2() = default;

void BaseDeviceListener2::Release()
{
    delete this;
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

// ---- Not built yet: every operation below answers DM_RESULT_NOT_SUPPORTED ----------

IDeviceListenerQuery* BaseDeviceListener2::getQuery() { return nullptr; }
DMResult BaseDeviceListener2::ring(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener2::getAudioState(eAudioState&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener2::setAudioState(eAudioState) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener2::getMute(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener2::setMute(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener2::getPivantrel(bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener2::setPivantrel(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener2::getDefaultLine(eLineType&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener2::setDefaultLine(eLineType) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener2::inCall(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener2::setActiveLink(eLineType, bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener2::isLineActive(eLineType, bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener2::hold(eLineType, bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener2::getHoldState(eLineType, bool&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener2::getAudioLinkState(eAudioLinkState&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseDeviceListener2::getAudioLocation(eAudioLocation&) { return DM_RESULT_NOT_SUPPORTED; }

// ---- Not built yet: events are not yet turned into listener callbacks ---------------

void BaseDeviceListener2::onTalkButtonPressed(const DeviceEventArgs&) {}
void BaseDeviceListener2::onButtonPressed(const DeviceEventArgs&) {}
void BaseDeviceListener2::onMuteStateChanged(const DeviceEventArgs&) {}
void BaseDeviceListener2::onAudioStateChanged(const DeviceEventArgs&) {}
void BaseDeviceListener2::onFlashButtonPressed(const DeviceEventArgs&) {}
void BaseDeviceListener2::onSmartButtonPressed(const DeviceEventArgs&) {}

}  // namespace KRVDeviceManager
