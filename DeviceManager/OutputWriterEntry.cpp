// OutputWriterEntry: the writer of one output report, released with its entry.
#include "DeviceManager/OutputWriterEntry.h"

#include "hid/IDeviceUsage.h"

namespace KRVDeviceManager {

OutputWriterEntry::OutputWriterEntry(uint8_t reportId, IDeviceUsage* writer) : m_reportId(reportId), m_writer(writer)
{
}

OutputWriterEntry::~OutputWriterEntry()
{
    releaseWriter();
}

void OutputWriterEntry::releaseWriter()
{
    if (m_writer != nullptr) {
        m_writer->Release();
        m_writer = nullptr;
    }
}

}  // namespace KRVDeviceManager
