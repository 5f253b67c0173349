// GulmEvent: the HID-1.0 construction; events go by the base's tables.
#include "HID1.0/GulmEvent.h"

#include <cassert>

#include "Utility/Log.h"

namespace KRVDeviceManager {

GulmEvent::GulmEvent(IDevice* device) : BaseDeviceEvents(device)
{
    TRACE_METHOD();
    assert(device != nullptr);
}

GulmEvent::~GulmEvent() = default;

}  // namespace KRVDeviceManager
