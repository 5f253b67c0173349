// BaseDeviceEvents: construction, lifetime and subscriptions. Decoding reports into
// events is still to come; those operations answer DM_RESULT_NOT_SUPPORTED (one block below).
#include "HID1.0/BaseDeviceEvents.h"

#include <cassert>

#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

BaseDeviceEvents::BaseDeviceEvents(IDevice* device)
    : m_device(device), m_attributes(nullptr), m_hostCommand(nullptr), m_multipleInterfaceSupport(false)
{
    TRACE_METHOD();
    assert(device != nullptr);
    device->getDeviceAttributes(&m_attributes);
    device->getHostCommand(&m_hostCommand);
    if (m_hostCommand != nullptr)
        m_multipleInterfaceSupport = m_hostCommand->isSupported(FEATURE_TYPE_MULTIPLE_INTERFACE_SUPPORT);
    else
        LOG_ERROR("Event source built for a device without a host command");
}

BaseDeviceEvents::~BaseDeviceEvents() = default;

void BaseDeviceEvents::Release()
{
    delete this;
}

DMResult BaseDeviceEvents::regCbDeviceEvents(IDeviceEventsCallback* callback)
{
    return m_deviceEventsObservers.add(callback);
}

DMResult BaseDeviceEvents::unregCbDeviceEvents(IDeviceEventsCallback* callback)
{
    return m_deviceEventsObservers.remove(callback);
}

// ---- Not built yet: every operation below answers DM_RESULT_NOT_SUPPORTED ----------

IDeviceEventsQuery* BaseDeviceEvents::getQuery() { return nullptr; }
DMResult BaseDeviceEvents::setInputReport(const uint8_t*, int32_t) { return DM_RESULT_NOT_SUPPORTED; }

}  // namespace KRVDeviceManager
