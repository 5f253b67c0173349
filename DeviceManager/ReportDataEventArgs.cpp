// Builds the fixed report record a reader callback receives; cuts what does not fit.
#include "DeviceManager/ReportDataEventArgs.h"

#include <algorithm>
#include <cstring>

namespace KRVDeviceManager {

ReportDataEventArgs makeReportDataEventArgs(const std::vector<uint8_t>& report, const std::wstring& path)
{
    ReportDataEventArgs args{};
    size_t start = 0;
    // Report ID 0: a device without numbered reports; its data begins at byte 1.
    if (!report.empty() && report[0] == 0)
        start = 1;
    const size_t length = std::min(report.size() - start, static_cast<size_t>(MAX_REPORT_LEN));
    if (length > 0)
        std::memcpy(args.data, report.data() + start, length);
    args.length = static_cast<int>(length);
    const size_t pathLength = std::min(path.size(), static_cast<size_t>(MAX_DEVPATH - 1));
    std::copy(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(pathLength), args.path);
    args.path[pathLength] = L'\0';
    return args;
}

} // namespace KRVDeviceManager
