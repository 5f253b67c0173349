// BaseDeviceEvents2: the packet report path. Fragments are gathered on the reader
// thread; a complete packet that is not an event goes to the session at once (replies
// never wait behind a slow client callback), and every packet is then queued to the
// source's own worker, which turns the few it knows into events.
#include <new>

#include "DeviceManager/ConnectedDevice.h"
#include "DeviceManager/Device.h"
#include "Utility/Log.h"
#include "hid2/BaseDeviceEvents2.h"
#include "hid2/BaseHostCommand2.h"
#include "packet/QVAddress.h"
#include "packet/QVDeviceSettings.h"
#include "packet/QVEvents.h"

namespace KRVDeviceManager {

namespace {

constexpr int kPathCapacity = 1024;

}  // namespace

// The work item of one packet: the worker owns it and deletes it after run, or
// deletes it unrun when the source stops.
class AsyncProcessFunctor : public IFunctor {
public:
    AsyncProcessFunctor(BaseDeviceEvents2* owner, const QVPacket& packet) : IFunctor(false), m_owner(owner), m_packet(packet) {}
    void run() override { m_owner->AsyncProcess(m_packet); }
    virtual ~AsyncProcessFunctor() = default;

private:
    BaseDeviceEvents2* m_owner;
    QVPacket m_packet;
};

void BaseDeviceEvents2::HandlePacketReport(const uint8_t* report, int32_t length)
{
    DM_LOG_AT(Log::LEVEL_DEBUG, "*", "QV report received");
    std::vector<uint8_t> bytes;
    QVFragmentAssembler::Result assembled;
    {
        std::lock_guard<std::mutex> guard(m_assemblyLock);
        assembled = m_assembler.add(report, static_cast<size_t>(length), bytes);
    }
    if (assembled == QVFragmentAssembler::Dropped) {
        LOG_DEBUG("Packet fragment out of sequence dropped");
        return;
    }
    if (assembled != QVFragmentAssembler::Complete)
        return;
    QVPacket packet;
    if (!decodeReassembledPacket(bytes, packet)) {
        LOG_DEBUG("Undecodable packet dropped");
        return;
    }
    if (packet.getMessageType() != QV_EVENT_OCCURRED_MSG)
        deliverPacketToSettings(bytes);
    postAsyncProcess(packet);
}

void BaseDeviceEvents2::deliverPacketToSettings(const std::vector<uint8_t>& bytes)
{
    if (m_hostCommand2 == nullptr)
        return;
    m_hostCommand2->setData(QV_DATA_RECEIVED, bytes.data(), static_cast<int32_t>(bytes.size()));
}

void BaseDeviceEvents2::postAsyncProcess(const QVPacket& packet)
{
    if (!m_workerStarted)
        return;
    auto* task = new (std::nothrow) AsyncProcessFunctor(this, packet);
    if (task == nullptr)
        return;
    m_executor.enqueue(task);
}

void BaseDeviceEvents2::AsyncProcess(const QVPacket& packet)
{
    if (packet.getMessageType() == QV_EVENT_OCCURRED_MSG) {
        uint16_t id = 0;
        if (!eventIdOf(packet, id))
            return;
        switch (id) {
        case QV_EVENT_CONNECTED_DEVICE:
            LOG_DEBUG("QUVARN_EVENT_CONNECTED_DEVICE received");
            fireBase(DEVICE_CONNECTED_BASE_EVENT);
            return;
        case QV_EVENT_DISCONNECTED_DEVICE:
            LOG_DEBUG("QUVARN_EVENT_DISCONNECTED_DEVICE received");
            fireBase(DEVICE_DISCONNECTED_BASE_EVENT);
            return;
        case QV_EVENT_WEARING_STATE_CHANGED: {
            LOG_DEBUG("QUVARN_EVENT_WEARING_STATE_CHANGED received");
            bool worn = false;
            if (!packet.readBool(1, worn))
                return;
            fireHeadsetState(worn ? HEADSET_STATE_DON : HEADSET_STATE_DOFF, 0);
            return;
        }
        default:
            return;
        }
    }
    // Without the family's host command there is no session that knows this device.
    if (m_hostCommand2 == nullptr)
        return;
    if (packet.getMessageType() != QV_METADATA_MSG)
        return;
    const QVType1Address root;
    boost::shared_ptr<QVAddress> address = packet.getAddress();
    if (!address || address->isEqual(&root))
        return;
    // Routed metadata that reaches a base's own source came from an address no connected
    // device took (one that left, was refused or gave up its set-up): the base was
    // announced when it arrived and is not announced again. A connected device is
    // announced by its first metadata only; it is announced anew only as a new device
    // after a reconnect.
    if (m_device->getParentDevice() == nullptr)
        return;
    // Metadata its set-up no longer waited for: the identity the set-up could not read
    // is read here, off the reader thread, before the announcement that it completes.
    if (auto* connected = dynamic_cast<ConnectedDevice*>(m_device))
        connected->metadataArrived();
    if (m_announced)
        return;
    m_announced = true;
    AnnounceRoutedDevice();
}

void BaseDeviceEvents2::AnnounceRoutedDevice()
{
    wchar_t path[kPathCapacity] = {};
    m_device->getUniquePath(path, kPathCapacity);
    path[kPathCapacity - 1] = L'\0';
    if (m_device->getDeviceManager() == nullptr) {
        LOG_ERROR("QV_METADATA_MSG received, for connsected device bu DM is not valid \nfor device devPath %ls", path);
        return;
    }
    LOG_DEBUG("QV_METADATA_MSG received, to notify DeviceAdded \nfor device devPath %ls", path);
    // Held through the whole announcement: the manager's teardown may run meanwhile.
    announceToManager(m_device, path);
}

}  // namespace KRVDeviceManager
