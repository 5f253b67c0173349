// The event source of a HID-2.0 device or connected device: reports enter through
// setInputReport on the base's report-reader thread. The firmware-version, call-control
// and packet reports are known by their id; every other report is read as the set of
// pressed vendor usages. Packets are reassembled here, non-event packets go at once to
// the host command's session, and every packet is then handled on the source's own
// one-worker executor, which the destructor stops before anything else goes.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceManager/DeviceObservables.h"
#include "DeviceManager/EventTables.h"
#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"
#include "packet/QVFragmentAssembler.h"
#include "packet/QVPacket.h"
#include "Utility/Executor.h"
#include "Utility/noncopyable.h"
#include "hid/UsageChanges.h"
#include "hid/VendorPages.h"

class IDeviceAttributes;

namespace KRVDeviceManager {

class BaseHostCommand2;

class BaseDeviceEvents2 : public IDeviceEventsDisposable,
                          public IDeviceEventsExt,
                          public IBaseEvents,
                          public IMobilePresenceEvents,
                          public IMOCEvents,
                          public IHIDPipeEvents,
                          public IAudioSenseEvents,
                          public IAudioIntelligenceEvents,
                          public IMOCEventsExt,
                          public ILinkQualityEvents,
                          private Korvane::Embedded::noncopyable {
public:
    static constexpr uint16_t VENDOR_PAGE = vendor_pages::kHid2;
    // Packet report ID of a connected device whose base has no packet report of its own.
    static constexpr uint8_t CONNECTED_DEVICE_PACKET_REPORT_ID = 7;
    // The base events of a headset coming to the base and leaving it, whether a packet
    // event or the base's quick-disconnect usage tells it.
    static constexpr int32_t DEVICE_CONNECTED_BASE_EVENT = 35;
    static constexpr int32_t DEVICE_DISCONNECTED_BASE_EVENT = 36;

    // The device must already hold its host command (a BaseHostCommand2).
    explicit BaseDeviceEvents2(IDevice* device);

    // IDisposable: stops the worker and destroys the event source.
    void Release() override;

protected:
    // Programs reach this class's table by position: the destructor pair comes straight
    // after Release, before every interface operation.
    virtual ~BaseDeviceEvents2();

public:
    // IDeviceEvents
    IDeviceEventsQuery* getQuery() override;
    DMResult regCbDeviceEvents(IDeviceEventsCallback* callback) override;
    DMResult unregCbDeviceEvents(IDeviceEventsCallback* callback) override;
    // 0 for a version, call-control or packet report and for a usage report that was
    // compared; 1 when a usage report was not read (and for a null or empty report).
    DMResult setInputReport(const uint8_t* report, int32_t length) override;
    // IDeviceEventsExt
    DMResult regCbDeviceEventsExt(IDeviceEventsExtCallback* callback) override;
    DMResult unregCbDeviceEventsExt(IDeviceEventsExtCallback* callback) override;
    // IBaseEvents
    DMResult regCbBaseEvents(IBaseEventsCallback* callback) override;
    DMResult unregCbBaseEvents(IBaseEventsCallback* callback) override;
    // IMobilePresenceEvents
    DMResult regCbMobilePresenceEvents(IMobilePresenceEventsCallback* callback) override;
    DMResult unregCbMobilePresenceEvents(IMobilePresenceEventsCallback* callback) override;
    // IMOCEvents
    DMResult regCbMOCEvents(IMOCEventsCallback* callback) override;
    DMResult unregCbMOCEvents(IMOCEventsCallback* callback) override;
    // IHIDPipeEvents
    DMResult regCbHIDPipeEvents(IHIDPipeEventsCallback* callback) override;
    DMResult unregCbHIDPipeEvents(IHIDPipeEventsCallback* callback) override;
    // IAudioSenseEvents
    DMResult regCbAudioSenseEvents(IAudioSenseEventsCallback* callback) override;
    DMResult unregCbAudioSenseEvents(IAudioSenseEventsCallback* callback) override;
    // IMOCEventsExt: this family has no display events; always DM_RESULT_FAIL.
    DMResult regCbMOCEventsExt(IMOCEventsExtCallback* callback) override;
    DMResult unregCbMOCEventsExt(IMOCEventsExtCallback* callback) override;
    // IAudioIntelligenceEvents
    DMResult regCbAudioIntelligenceEvents(IAudioIntelligenceEventsCallback* callback) override;
    DMResult unregCbAudioIntelligenceEvents(IAudioIntelligenceEventsCallback* callback) override;
    // ILinkQualityEvents
    DMResult regCbLinkQualityEvents(ILinkQualityEventsCallback* callback) override;
    DMResult unregCbLinkQualityEvents(ILinkQualityEventsCallback* callback) override;

    uint8_t getPacketReportId() const { return m_packetReportId; }

    // On the executor worker: turns a packet into events, or announces a routed device
    // once its metadata arrived.
    void AsyncProcess(const QVPacket& packet);

    // One row of the usage tables: what a vendor usage that became set (or clear) fires.
    using UsageAction = UsageActionRow<BaseDeviceEvents2>;

protected:
    // On the report-reader thread: a complete packet other than an event goes to the
    // session of the host command.
    void deliverPacketToSettings(const std::vector<uint8_t>& packet);
    void postAsyncProcess(const QVPacket& packet);

private:
    void InitReportIDs();
    void HandlePacketReport(const uint8_t* report, int32_t length);
    DMResult HandleUsageChanges(const uint8_t* report, int32_t length);
    void Perform(const UsageAction& action, uint16_t usage, const uint8_t* report, int32_t length);

    void GetVersion(const uint8_t* report, int32_t length);
    void HandleMOCReport(const uint8_t* report, int32_t length);
    // The handlers the tables call; `arg` is the row's argument.
    void GetDialPadKey(int32_t arg, const uint8_t* report, int32_t length);
    void MOCMicrophoneChange(int32_t on, const uint8_t* report, int32_t length);
    void MOCDTMFAck(int32_t arg, const uint8_t* report, int32_t length);
    void RFLinkChanged(int32_t up, const uint8_t* report, int32_t length);
    void BatteryPowerChanged(int32_t arg, const uint8_t* report, int32_t length);
    void BTConnectionChanged(int32_t arg, const uint8_t* report, int32_t length);
    void HeadsetQDStateChanged(int32_t arg, const uint8_t* report, int32_t length);
    void MuteReadBack(int32_t arg, const uint8_t* report, int32_t length);
    void HeadsetRangeChanged(int32_t state, const uint8_t* report, int32_t length);
    void HeadsetDockChanged(int32_t arg, const uint8_t* report, int32_t length);
    void ConferenceHeadsetChanged(int32_t arg, const uint8_t* report, int32_t length);
    void MobilePresenceChanged(int32_t arg, const uint8_t* report, int32_t length);
    void TraceOnly(int32_t arg, const uint8_t* report, int32_t length);
    void MuteChanged(bool muted);
    void AnnounceRoutedDevice();

    void fireBase(int32_t code);
    void fireHeadsetState(eHeadsetState state, int32_t detail);
    bool readReportValue(uint16_t usage, const uint8_t* report, int32_t length, uint32_t& value) const;
    template <class I>
    I* command() const
    {
        return dynamic_cast<I*>(m_hostCommand);
    }

    // The row of `usage`; a table ends with its row for every other usage (usage 0).
    static const UsageAction* findAction(const UsageAction* table, uint16_t usage);
    static const UsageAction s_asserted[];
    static const UsageAction s_released[];

    bool m_hasVersionReport = false;
    bool m_hasMOCReport = false;
    bool m_hasPacketReport = false;
    uint8_t m_versionReportId = 0;
    uint8_t m_mocReportId = 0;
    uint8_t m_packetReportId = 0;
    IDevice* m_device;
    IHostCommand* m_hostCommand = nullptr;
    BaseHostCommand2* m_hostCommand2 = nullptr;
    IDeviceAttributes* m_devAttrs = nullptr;
    // Packet reports arrive on the reader thread only; the lock keeps a second caller
    // (a connected device fed by its base) from mixing fragments.
    std::mutex m_assemblyLock;
    QVFragmentAssembler m_assembler;
    // The usages pressed in the last report of each input report id: a report holds only
    // its own buttons, so a report of another id never makes them look released.
    UsageChangeTracker m_usageChanges;
    DeviceEventsObservable m_deviceEventsObservers;
    DeviceEventsExtObservable m_deviceEventsExtObservers;
    BaseEventsObservable m_baseEventsObservers;
    MobilePresenceEventsObservable m_mobilePresenceObservers;
    MOCEventsObservable m_mocEventsObservers;
    AudioSenseEventsObservable m_audioSenseObservers;
    HIDPipeEventsObservable m_hidPipeObservers;
    AudioIntelligenceEventsObservable m_audioIntelligenceObservers;
    LinkQualityEventsObservable m_linkQualityObservers;
    // Declared last: destroyed first; its destructor also stops the worker, so no
    // queued packet outlives what it uses.
    Executor m_executor;
    // Without a worker nothing is queued: a task would wait, unrun, until the end.
    bool m_workerStarted = false;
    // Set once this connected device was announced; read and written on the worker only.
    bool m_announced = false;
};

}  // namespace KRVDeviceManager
