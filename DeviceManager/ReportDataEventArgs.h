// One input report as a reader callback receives it: a fixed record copied by value.
// Built only by makeReportDataEventArgs, which cuts whatever does not fit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DeviceManager/DMExport.h"

constexpr int MAX_REPORT_LEN = 128;   // report bytes a record holds
constexpr int MAX_DEVPATH = 128;      // path characters, terminating 0 included

struct ReportDataEventArgs {
    int length;                       // bytes used in data
    uint8_t data[MAX_REPORT_LEN];
    wchar_t path[MAX_DEVPATH];        // the node's udev system path, 0-terminated
};

namespace KRVDeviceManager {

// The record of one report read from the node at `path`. A leading report ID 0 (a
// device without numbered reports) is dropped; a report longer than the record is cut
// to MAX_REPORT_LEN bytes and a path to MAX_DEVPATH - 1 characters.
DM_EXPORT ReportDataEventArgs makeReportDataEventArgs(const std::vector<uint8_t>& report, const std::wstring& path);

} // namespace KRVDeviceManager
