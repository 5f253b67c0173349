// The getFeatureCodes rule of the devices. The caller's array is written only within
// the capacity it states.
#include "DeviceManager/FeatureCodes.h"

#include "DeviceManager/IHostCommand.h"

namespace KRVDeviceManager {

DMResult writeFeatureCodes(const IHostCommand* hostCommand, const uint32_t* capacity, int32_t* codes)
{
    if (capacity == nullptr || codes == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    if (hostCommand == nullptr)
        return DM_RESULT_SUCCESS;

    struct Row { eFeatureType feature; int32_t code; };
    static constexpr Row kRows[] = {
        {FEATURE_TYPE_BT_HEADSET, FEATURE_CODE_BT_HEADSET},
        {FEATURE_TYPE_CORDED, FEATURE_CODE_CORDED},
    };

    uint32_t written = 0;
    for (const Row& row : kRows) {
        if (!hostCommand->isSupported(row.feature))
            continue;
        if (*capacity <= written)
            return DM_RESULT_BUFFER_TOO_SMALL;
        codes[written++] = row.code;
    }
    return DM_RESULT_SUCCESS;
}

}  // namespace KRVDeviceManager
