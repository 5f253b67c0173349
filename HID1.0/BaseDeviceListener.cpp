// BaseDeviceListener: construction, subscription to the event source, lifetime and the
// application's subscriptions. Mapping events to listener callbacks is still to come;
// those operations answer DM_RESULT_NOT_SUPPORTED or ignore the event (blocks below).
#include "HID1.0/BaseDeviceListener.h"

#include <cassert>

#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

namespace {
constexpr int kDevicePathCapacity = 1024;
}

BaseDeviceListener::BaseDeviceListener(IDevice* device)
    : m_device(device), m_events(nullptr), m_hostCommand(nullptr), m_attributes(nullptr)
{
    TRACE_METHOD();
    assert(device != nullptr);
    device->getDeviceEvents(&m_events);
    device->getHostCommand(&m_hostCommand);
    device->getDeviceAttributes(&m_attributes);
    wchar_t path[kDevicePathCapacity] = {};
    if (device->getUniquePath(path, kDevicePathCapacity) == DM_RESULT_SUCCESS)
        m_devicePath = path;
    if (m_events != nullptr)
        m_events->regCbDeviceEvents(this);
    else
        LOG_ERROR("Listener built for a device without an event source");
}

BaseDeviceListener::~BaseDeviceListener()
{
    if (m_events != nullptr)
        m_events->unregCbDeviceEvents(this);
}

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
