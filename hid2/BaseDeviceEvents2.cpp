// BaseDeviceEvents2: construction, its worker, lifetime and subscriptions. Packet
// reassembly and event mapping are still to come; those operations answer
// DM_RESULT_NOT_SUPPORTED (one block below).
#include "hid2/BaseDeviceEvents2.h"

#include <cassert>
#include <deque>

#include "DeviceManager/IHostCommand.h"
#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"
#include "hid2/BaseHostCommand2.h"
#include "packet/QVPacket.h"

namespace KRVDeviceManager {

BaseDeviceEvents2::BaseDeviceEvents2(IDevice* device)
    : m_device(device), m_attributes(nullptr), m_hostCommand(nullptr), m_packetReportId(0), m_executor(1),
      m_workerStarted(false)
{
    TRACE_METHOD();
    assert(device != nullptr);
    device->getDeviceAttributes(&m_attributes);
    IHostCommand* hostCommand = nullptr;
    device->getHostCommand(&hostCommand);
    m_hostCommand = dynamic_cast<BaseHostCommand2*>(hostCommand);
    if (m_hostCommand == nullptr)
        LOG_ERROR("HID-2.0 event source built without a HID-2.0 host command");

    m_workerStarted = m_executor.start() == DM_RESULT_SUCCESS;
    if (!m_workerStarted)
        LOG_ERROR("Unable to start the event worker");

    // A connected device is reached through its base and has no descriptor of its own;
    // a device on its own node uses the packet report its host command found.
    if (device->getParentDevice() != nullptr)
        m_packetReportId = CONNECTED_DEVICE_PACKET_REPORT_ID;
    else if (m_hostCommand != nullptr)
        m_hostCommand->getPacketReportId(m_packetReportId);
}

BaseDeviceEvents2::~BaseDeviceEvents2()
{
    // Tasks still queued refer to this object: drop them and join the worker first.
    m_executor.stop();
}

void BaseDeviceEvents2::Release()
{
    delete this;
}

DMResult BaseDeviceEvents2::regCbDeviceEvents(IDeviceEventsCallback* callback)
{
    return m_deviceEventsObservers.add(callback);
}

DMResult BaseDeviceEvents2::unregCbDeviceEvents(IDeviceEventsCallback* callback)
{
    return m_deviceEventsObservers.remove(callback);
}

DMResult BaseDeviceEvents2::setInputReport(const uint8_t* report, int32_t length)
{
    if (report == nullptr || length < 1 || m_hostCommand == nullptr || report[0] != m_packetReportId)
        return DM_RESULT_NOT_SUPPORTED;   // other reports: not built yet
    std::vector<uint8_t> packet;
    QVFragmentAssembler::Result assembled;
    {
        std::lock_guard<std::mutex> guard(m_assemblyLock);
        assembled = m_assembler.add(report, static_cast<size_t>(length), packet);
    }
    if (assembled == QVFragmentAssembler::Dropped)
        LOG_DEBUG("Packet fragment out of sequence dropped");
    else if (assembled == QVFragmentAssembler::Complete)
        deliverPacketToSettings(packet);
    return DM_RESULT_SUCCESS;
}

void BaseDeviceEvents2::deliverPacketToSettings(const std::vector<uint8_t>& bytes)
{
    std::deque<uint8_t> stream(bytes.begin(), bytes.end());
    QVPacket packet;
    if (packet.deserialize(stream) != 0 || packet.getMessageType() == QV_EVENT_OCCURRED_MSG)
        return;
    m_hostCommand->setData(QV_DATA_RECEIVED, bytes.data(), static_cast<int32_t>(bytes.size()));
}

// ---- Not built yet: every operation below answers DM_RESULT_NOT_SUPPORTED ----------

IDeviceEventsQuery* BaseDeviceEvents2::getQuery() { return nullptr; }

}  // namespace KRVDeviceManager
