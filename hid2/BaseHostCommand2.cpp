// BaseHostCommand2: construction and lifetime. The packet settings object and the
// command operations are still to come; until then they answer DM_RESULT_NOT_SUPPORTED
// (one block below).
#include "hid2/BaseHostCommand2.h"

#include <cassert>

#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"
#include "hid/IDeviceUsage.h"

namespace KRVDeviceManager {

namespace {
constexpr uint16_t kPacketUsagePage = 0xFFA2;
constexpr uint16_t kPacketUsage = 0xBE;
}

BaseHostCommand2::BaseHostCommand2(IDevice* device, const boost::shared_ptr<QVAddress>& address)
    : m_device(device), m_address(address), m_attributes(nullptr), m_hasPacketReport(false), m_packetReportId(0),
      m_qvSettings(device, address)
{
    TRACE_METHOD();
    assert(device != nullptr);
    if (device->getDeviceAttributes(&m_attributes) != DM_RESULT_SUCCESS || m_attributes == nullptr) {
        LOG_ERROR("Host command built for a device without attributes");
        return;
    }
    ScopedDeviceUsage input(m_attributes->CreateUsage(REPORT_TYPE_INPUT));
    if (input && input->GetReportId(kPacketUsagePage, kPacketUsage, m_packetReportId) == DM_RESULT_SUCCESS)
        m_hasPacketReport = true;
}

BaseHostCommand2::~BaseHostCommand2() = default;

// The device holds its command object through shared pointers with IDisposableDeleter,
// so the last of them ends it here; an empty Release would leak every command object
// (and later its packet settings) of every HID-2.0 device.
void BaseHostCommand2::Release()
{
    delete this;
}

bool BaseHostCommand2::getPacketReportId(uint8_t& reportId) const
{
    if (!m_hasPacketReport)
        return false;
    reportId = m_packetReportId;
    return true;
}

// The session set-up runs on the attaching thread when the device can carry packets.
void BaseHostCommand2::InitDevice()
{
    if (m_attributes != nullptr && m_attributes->HasPageValUsage(kPacketUsagePage, kPacketUsage, REPORT_TYPE_OUTPUT))
        m_qvSettings.InitDevice();
}

DMResult BaseHostCommand2::setData(int32_t dataType, const uint8_t* data, int32_t length)
{
    switch (dataType) {
    case QV_DATA_RECEIVED:
    case QV_DATA_SEND:
        return m_qvSettings.setQVData(dataType, data, length);
    case 1: case 2: case 3: case 4: case 7: case 8: case 9:
        return DM_RESULT_NOT_SUPPORTED;   // not built yet
    default:
        return DM_RESULT_FAIL;
    }
}

// ---- Not built yet: every operation below answers DM_RESULT_NOT_SUPPORTED ----------

IHostCommandQuery* BaseHostCommand2::getQuery() { return nullptr; }
DMResult BaseHostCommand2::setRing(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getAudioState(eAudioState&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setAudioState(eAudioState) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getMute(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::setRegistration(int32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::getVersion(eVersionType, wchar_t*, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
bool BaseHostCommand2::isSupported(eFeatureType) const { return false; }

}  // namespace KRVDeviceManager
