// The event source of a HID-2.0 device or connected device: reports enter through
// setInputReport on the base's report-reader thread; packet events are handled on the
// source's own one-worker executor, which the destructor stops before anything else goes.
// Operations not built yet answer DM_RESULT_NOT_SUPPORTED.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "DeviceManager/DeviceObservables.h"
#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IDeviceManager.h"
#include "packet/QVFragmentAssembler.h"
#include "Utility/Executor.h"
#include "Utility/noncopyable.h"

class IDeviceAttributes;

namespace KRVDeviceManager {

class BaseHostCommand2;

class BaseDeviceEvents2 : public IDeviceEventsDisposable, private Korvane::Embedded::noncopyable {
public:
    // The device must already hold its host command (a BaseHostCommand2).
    explicit BaseDeviceEvents2(IDevice* device);

    // IDisposable: stops the worker and destroys the event source.
    void Release() override;

    // IDeviceEvents
    IDeviceEventsQuery* getQuery() override;
    DMResult regCbDeviceEvents(IDeviceEventsCallback* callback) override;
    DMResult unregCbDeviceEvents(IDeviceEventsCallback* callback) override;
    DMResult setInputReport(const uint8_t* report, int32_t length) override;

    uint8_t getPacketReportId() const { return m_packetReportId; }
    bool isWorkerRunning() const { return m_workerStarted; }

    // Packet report ID of a connected device, which has no descriptor of its own.
    static constexpr uint8_t CONNECTED_DEVICE_PACKET_REPORT_ID = 7;

protected:
    virtual ~BaseDeviceEvents2();

    // On the report-reader thread: a complete packet other than an event goes to the
    // session of the host command.
    void deliverPacketToSettings(const std::vector<uint8_t>& packet);

    IDevice* m_device;
    IDeviceAttributes* m_attributes;
    BaseHostCommand2* m_hostCommand;
    uint8_t m_packetReportId;
    Executor m_executor;
    bool m_workerStarted;
    DeviceEventsObservable m_deviceEventsObservers;
    // Packet reports arrive on the reader thread only; the lock keeps a second caller
    // (a connected device fed by its base) from mixing fragments.
    std::mutex m_assemblyLock;
    QVFragmentAssembler m_assembler;
};

}  // namespace KRVDeviceManager
