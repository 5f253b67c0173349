// Steps that every command object takes on vendor usages, whatever its vendor page:
// a usage object listing one usage with its report read, the state of a listed button,
// the output report ids of the descriptor and a persistent writer for each of them.
// Each step works on a usage object of its own, and a list of writers is guarded by
// its command object, so nothing here takes a lock.
#pragma once

#include <cstdint>
#include <vector>

#include "hid/IDeviceAttributes.h"
#include "hid/IDeviceUsage.h"

namespace KRVDeviceManager {
class OutputWriterEntry;
}

// A usage object of `type` that lists (page, usage) with `flag` (a button's on/off
// flag for a later ApplyUsages), its report read into the object's own buffer. Answers
// the read's result unchanged (DM_RESULT_USAGE_NOT_FOUND when no report of the type
// holds the usage); DM_RESULT_FAIL without attributes or an object.
DMResult readListedUsage(IDeviceAttributes* attributes, ReportType type, uint16_t page, uint16_t usage,
                         uint32_t flag, ScopedDeviceUsage& object);

// Whether the listed button is set in the report just read into `object`.
bool listedButtonSet(IDeviceUsage& object, uint16_t usage);

// The report id of an output usage: the first button record of (page, usage), else the
// first value record that is not a range. DM_RESULT_NOT_FOUND when none (or no attributes).
DMResult findOutputReportId(const IDeviceAttributes* attributes, uint16_t page, uint16_t usage, uint8_t& id);

// The distinct report ids of the output button records in descriptor order, then, when
// asked, those of the value records.
std::vector<uint8_t> outputReportIds(const IDeviceAttributes& attributes, bool withValueReports);

// Gives every id of outputReportIds(attributes, withValueReports) that has no entry in
// `writers` yet an entry with an output usage object of its own; an id whose writer or
// entry cannot be made is left without one (a write to it then
// finds no writer and sends nothing). The entries already there are
// kept, with the buttons they hold.
void addOutputWriters(IDeviceAttributes& attributes, bool withValueReports,
                      std::vector<KRVDeviceManager::OutputWriterEntry*>& writers);

// The writer of output report `id` in `writers`; null when it has none.
IDeviceUsage* outputWriterOf(const std::vector<KRVDeviceManager::OutputWriterEntry*>& writers, uint8_t id);

// Releases every writer of `writers` with its entry, leaving the list empty.
void clearOutputWriters(std::vector<KRVDeviceManager::OutputWriterEntry*>& writers);
