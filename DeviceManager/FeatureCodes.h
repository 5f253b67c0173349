// The coarse device kinds IDevice::getFeatureCodes lists, asked of the device's command
// object. Shared by every device class so that they all answer alike.
#pragma once

#include <cstdint>

#include "DeviceManager/DMExport.h"
#include "Utility/DMResult.h"

class IHostCommand;

namespace KRVDeviceManager {

// Coarse kinds written into the caller's array.
enum : int32_t {
    FEATURE_CODE_BT_HEADSET = 0,   // the command object supports FEATURE_TYPE_BT_HEADSET
    FEATURE_CODE_CORDED = 2        // the command object supports FEATURE_TYPE_CORDED
};

// capacity: the number of entries of codes (read, never written back). Writes code 0
// for a Bluetooth headset, then code 2 for a corded device; each write first checks
// the capacity against the codes already written, and too small a capacity answers
// DM_RESULT_BUFFER_TOO_SMALL keeping what was written. A device of neither kind (or no
// command object) writes nothing and answers DM_RESULT_SUCCESS. A null capacity or
// codes pointer answers DM_RESULT_ILLEGAL_ARGUMENT.
DM_EXPORT DMResult writeFeatureCodes(const IHostCommand* hostCommand, const uint32_t* capacity, int32_t* codes);

}  // namespace KRVDeviceManager
