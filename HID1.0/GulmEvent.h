// The event source of the Gulm headsets: the HID-1.0 event source unchanged, reports and
// vendor usages read by the base's own tables (the variant's usages differ only in its
// commands). Chosen by the device-config rows of those products.
#pragma once

#include "HID1.0/BaseDeviceEvents.h"

namespace KRVDeviceManager {

class GulmEvent : public BaseDeviceEvents {
public:
    explicit GulmEvent(IDevice* device);

protected:
    ~GulmEvent() override;
};

}  // namespace KRVDeviceManager
