// ListenerSubscription: reading the listener's device and joining its event source.
#include "DeviceManager/ListenerSubscription.h"

#include <cassert>

#include "Utility/Observable.h"

namespace KRVDeviceManager {

namespace {
constexpr int kDevicePathCapacity = 1024;
}

ListenerSubscription::ListenerSubscription(IDevice* device, IDeviceEventsCallback* listener)
    : m_device(device), m_listener(listener)
{
    assert(device != nullptr && listener != nullptr);
    device->getDeviceEvents(&m_events);
    device->getHostCommand(&m_hostCommand);
    device->getDeviceAttributes(&m_attributes);
    wchar_t path[kDevicePathCapacity] = {};
    if (device->getUniquePath(path, kDevicePathCapacity) == DM_RESULT_SUCCESS)
        m_devicePath = path;
    if (m_events != nullptr)
        m_events->regCbDeviceEvents(m_listener);
}

ListenerSubscription::~ListenerSubscription()
{
    if (m_events != nullptr)
        m_events->unregCbDeviceEvents(m_listener);
    // The cancel does not wait for a fire in progress; the listener is about to go.
    DMUtility::waitForCallsTo(m_listener);
}

}  // namespace KRVDeviceManager
