// ThuvarosEvent: the HID-1.0 construction; events go by the base's tables.
#include "HID1.0/ThuvarosEvent.h"

#include "Utility/Log.h"

namespace KRVDeviceManager {

ThuvarosEvent::ThuvarosEvent(IDevice* device) : BaseDeviceEvents(device)
{
    TRACE_METHOD();
}

ThuvarosEvent::~ThuvarosEvent() = default;

}  // namespace KRVDeviceManager
