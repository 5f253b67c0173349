#include "hid/UsageChanges.h"

#include "hid/IDeviceAttributes.h"

namespace {

// The list up to its first empty entry: the usage lists end there.
void keepUntilEmpty(std::vector<uint16_t>& list)
{
    size_t used = 0;
    while (used < list.size() && list[used] != 0)
        ++used;
    list.resize(used);
}

}  // namespace

DMResult UsageChangeTracker::readChanges(IDeviceAttributes* attributes, uint16_t page, const uint8_t* report,
                                         int32_t length, std::vector<uint16_t>& made, std::vector<uint16_t>& broken)
{
    if (attributes == nullptr)
        return DM_RESULT_FAIL;
    ScopedDeviceUsage usage(attributes->CreateUsage(REPORT_TYPE_INPUT));
    if (!usage)
        return DM_RESULT_FAIL;
    const uint32_t n = usage->GetMaxUsageListLength(page);
    if (n == 0)
        return DM_RESULT_FAIL;
    std::vector<uint16_t> current(n, 0);
    uint32_t count = n;
    if (usage->GetUsages(page, current.data(), count, report, length) == DM_RESULT_FAIL)
        return DM_RESULT_FAIL;
    std::vector<uint16_t>& previous = m_previous[report[0]];
    if (previous.size() < n)
        previous.resize(n, 0);
    made.assign(n, 0);
    broken.assign(n, 0);
    usage->UsageListDifference(previous.data(), current.data(), made.data(), broken.data(), n);
    keepUntilEmpty(made);
    keepUntilEmpty(broken);
    previous.swap(current);
    return DM_RESULT_SUCCESS;
}
