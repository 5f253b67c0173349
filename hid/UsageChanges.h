// The vendor usages of each input report that became set (made) and clear (broken)
// since the previous report with the same report ID: how the event sources of both
// families turn a report into button and state events. Used on the node's reader
// thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Utility/DMResult.h"

class IDeviceAttributes;

class UsageChangeTracker {
public:
    // Reads the usages of `page` in the report (its ID in byte 0), hands each usage that
    // became set to `asserted` and then each that became clear to `released`, in the
    // device's order. DM_RESULT_FAIL when the usages cannot be read; nothing is handed
    // on then, and the previous lists stay as they were.
    template <class Asserted, class Released>
    DMResult forEachChange(IDeviceAttributes* attributes, uint16_t page, const uint8_t* report, int32_t length,
                           Asserted asserted, Released released)
    {
        std::vector<uint16_t> made;
        std::vector<uint16_t> broken;
        const DMResult read = readChanges(attributes, page, report, length, made, broken);
        if (read != DM_RESULT_SUCCESS)
            return read;
        for (uint16_t usage : made)
            asserted(usage);
        for (uint16_t usage : broken)
            released(usage);
        return DM_RESULT_SUCCESS;
    }

private:
    DMResult readChanges(IDeviceAttributes* attributes, uint16_t page, const uint8_t* report, int32_t length,
                         std::vector<uint16_t>& made, std::vector<uint16_t>& broken);

    std::map<uint8_t, std::vector<uint16_t>> m_previous;   // by report ID
};
