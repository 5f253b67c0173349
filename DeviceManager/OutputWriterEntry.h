// One output report of a device and its persistent writer: a usage object that keeps
// the report's buttons between writes, so that setting one button leaves the others of
// the same report as they were last written. Shared by the command objects of both
// device families; the entry owns its writer.
#pragma once

#include <cstdint>

class IDeviceUsage;

namespace KRVDeviceManager {

class OutputWriterEntry {
public:
    // Takes ownership of writer (null allowed).
    OutputWriterEntry(uint8_t reportId, IDeviceUsage* writer);
    ~OutputWriterEntry();
    OutputWriterEntry(const OutputWriterEntry&) = delete;
    OutputWriterEntry& operator=(const OutputWriterEntry&) = delete;

    // Report ids are the descriptor's unsigned bytes: ids of 0x80 and above compare
    // equal to the id a lookup answers.
    uint8_t reportId() const { return m_reportId; }
    IDeviceUsage* writer() const { return m_writer; }
    // Releases the writer once; later calls do nothing.
    void releaseWriter();

private:
    uint8_t m_reportId;
    IDeviceUsage* m_writer;
};

}  // namespace KRVDeviceManager
