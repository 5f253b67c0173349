// GulmEvent: the HID-1.0 construction; the variant's table comes with the family.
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
