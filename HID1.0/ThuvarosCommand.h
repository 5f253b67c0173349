// The host command of the Thuvaros headsets: the HID-1.0 command with the variant's own
// usage table. Chosen by the device-config rows of those products.
#pragma once

#include "HID1.0/BaseHostCommand.h"

namespace KRVDeviceManager {

class ThuvarosCommand : public BaseHostCommand {
public:
    explicit ThuvarosCommand(IDevice* device);

protected:
    ~ThuvarosCommand() override;
};

}  // namespace KRVDeviceManager
