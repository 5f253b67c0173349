// The event source of the Thuvaros headsets: the HID-1.0 event source unchanged, reports and
// vendor usages read by the base's own tables (the variant's usages differ only in its
// commands). Chosen by the device-config rows of those products.
#pragma once

#include "HID1.0/BaseDeviceEvents.h"

namespace KRVDeviceManager {

class ThuvarosEvent : public BaseDeviceEvents {
public:
    explicit ThuvarosEvent(IDevice* device);

    // Placeholders that programs find after the inherited operations in this class's
    // table; they do nothing.
    virtual void thuvarosReserved1() {}
    virtual void thuvarosReserved2() {}

protected:
    ~ThuvarosEvent() override;
};

}  // namespace KRVDeviceManager
