// The host command of the Gulm headsets: the HID-1.0 command with the variant's own
// usage table. Chosen by the device-config rows of those products.
#pragma once

#include "HID1.0/BaseHostCommand.h"

namespace KRVDeviceManager {

class GulmCommand : public BaseHostCommand {
public:
    explicit GulmCommand(IDevice* device);

protected:
    ~GulmCommand() override;
};

}  // namespace KRVDeviceManager
