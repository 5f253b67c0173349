// The event source of a HID-1.0 device: every input report of the node enters through
// setInputReport on the node's report-reader thread. A few reports are known by their
// report id (versions, product facts, wearing state, firmware update, the pipe, call
// control); every other report is read as the set of pressed vendor usages, and each
// usage that became set or clear since the previous report becomes typed events.
// Keeps its device, attributes and command object without a reference: the device owns
// all of them and releases this object before the command object.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "DeviceManager/DeviceObservables.h"
#include "DeviceManager/EventTables.h"
#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"
#include "DeviceManager/Internal.h"
#include "HID1.0/HidPipeDataDecode.h"
#include "hid/UsageChanges.h"
#include "hid/VendorPages.h"

class IDeviceAttributes;

namespace KRVDeviceManager {

class BaseDeviceEvents : public IDeviceEventsDisposable,
                         public IDeviceEventsExt,
                         public IBaseEvents,
                         public IMobilePresenceEvents,
                         public IMOCEvents,
                         public IMOCEventsExt,
                         public IHIDPipeEvents,
                         public IAudioSenseEvents,
                         public IDFUEvents {
public:
    static constexpr uint16_t VENDOR_PAGE = vendor_pages::kHid1;

    // The device must already hold its attributes and its host command.
    explicit BaseDeviceEvents(IDevice* device);
    BaseDeviceEvents(const BaseDeviceEvents&) = delete;
    BaseDeviceEvents& operator=(const BaseDeviceEvents&) = delete;

    // IDisposable: destroys the event source.
    void Release() override;

protected:
    // Programs reach this class's table by position: the destructor pair comes straight
    // after Release, before every interface operation.
    virtual ~BaseDeviceEvents();

public:
    // IDeviceEvents
    IDeviceEventsQuery* getQuery() override;
    // DM_RESULT_FAIL only when the report's vendor usages cannot be read;
    // DM_RESULT_ILLEGAL_ARGUMENT for a null report or a length below 1.
    DMResult setInputReport(const uint8_t* report, int32_t length) override;
    DMResult regCbDeviceEvents(IDeviceEventsCallback* callback) override;
    DMResult unregCbDeviceEvents(IDeviceEventsCallback* callback) override;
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
    // IAudioSenseEvents
    DMResult regCbAudioSenseEvents(IAudioSenseEventsCallback* callback) override;
    DMResult unregCbAudioSenseEvents(IAudioSenseEventsCallback* callback) override;
    // IHIDPipeEvents
    DMResult regCbHIDPipeEvents(IHIDPipeEventsCallback* callback) override;
    DMResult unregCbHIDPipeEvents(IHIDPipeEventsCallback* callback) override;
    // IMOCEventsExt: the display decoder's subscribers.
    DMResult regCbMOCEventsExt(IMOCEventsExtCallback* callback) override;
    DMResult unregCbMOCEventsExt(IMOCEventsExtCallback* callback) override;
    // IDFUEvents
    DMResult regCbDFUEvents(IDFUEventsCallback* callback) override;
    DMResult unregCbDFUEvents(IDFUEventsCallback* callback) override;

    // Events that need a fact of the device first; the usage tables name them.
    void MuteChanged(bool muted);
    void MuteChanged();
    void HeadsetDockChanged(eHeadsetState state);
    void ConferenceHeadsetChanged();
    void BatteryPowerChanged();
    void MOCStateChange();
    void MOCHookChange();
    void MOCWindowsSpeakerChange();
    bool IsConexantDevice() const;
    bool HasMuteChangedUsage() const;

    // One row of the usage tables: what a vendor usage that became set (or clear) fires.
    using UsageAction = UsageActionRow<BaseDeviceEvents>;

private:
    // Whether an input report of one kind exists, and its id.
    struct ReportSlot {
        bool present = false;
        uint8_t id = 0;
        bool matches(uint8_t reportId) const { return present && id == reportId; }
    };

    void InitReportIDs();
    void GetVersion(const uint8_t* report, int32_t length);
    void ProductInfoReceived(const uint8_t* report, int32_t length);
    void WearingStateReceived(const uint8_t* report, int32_t length);
    void FirmwareUpdateReceived(const uint8_t* report, int32_t length);
    void HandleHidPipeReport(const uint8_t* report, int32_t length);
    void BaseSerialNumberReceived(const uint8_t* report, int32_t length);
    void HeadsetSerialNumberReceived(const uint8_t* report, int32_t length);
    void BaseStatusReceived(const uint8_t* report, int32_t length);
    void ConfigurationReceived(const uint8_t* report, int32_t length);
    void MobileCallerIDReceived(const uint8_t* report, int32_t length);
    void HandleMOCReport(const uint8_t* report, int32_t length);
    DMResult HandleUsageChanges(const uint8_t* report, int32_t length);
    void HandleUsageAsserted(uint16_t usage, const uint8_t* report, int32_t length);
    void HandleUsageReleased(uint16_t usage, const uint8_t* report, int32_t length);
    void Perform(const UsageAction& action, uint16_t usage, const uint8_t* report, int32_t length);

    // The handlers the tables call; `arg` is the row's code (a flag or a state).
    void HandleMuteUsage(int32_t arg, const uint8_t* report, int32_t length);
    void MuteReleased(int32_t arg, const uint8_t* report, int32_t length);
    void MuteReadBack(int32_t arg, const uint8_t* report, int32_t length);
    void ExclusiveBaseEvent(int32_t arg, const uint8_t* report, int32_t length);
    void RFLinkChanged(int32_t arg, const uint8_t* report, int32_t length);
    void HeadsetStateChanged(int32_t arg, const uint8_t* report, int32_t length);
    void DockChanged(int32_t arg, const uint8_t* report, int32_t length);
    void ConferenceChanged(int32_t arg, const uint8_t* report, int32_t length);
    void BatteryChanged(int32_t arg, const uint8_t* report, int32_t length);
    void MOCStateChanged(int32_t arg, const uint8_t* report, int32_t length);
    void MOCHookChanged(int32_t arg, const uint8_t* report, int32_t length);
    void SpeakerChanged(int32_t arg, const uint8_t* report, int32_t length);
    void MOCMicrophoneChange(int32_t arg, const uint8_t* report, int32_t length);
    void MobilePresenceChanged(int32_t arg, const uint8_t* report, int32_t length);

    // Facts only the family's own command object keeps.
    void PersistSerialNumber(eDevice_Type type, const uint8_t* serial);
    uint8_t MocStateMask() const;
    bool MocWindowsSpeaker() const;

    static const UsageAction s_asserted[];
    static const UsageAction s_released[];

    // The device's unique path, empty when it cannot be read.
    std::wstring uniquePath() const;
    // A vendor value of the given report, read through a fresh input usage object;
    // false (value untouched) when the read fails.
    bool readReportValue(uint16_t usage, const uint8_t* report, int32_t length, uint32_t& value) const;
    void fireBaseEvent(const BaseEventArgs& args);
    void fireHeadsetState(const HeadsetStateEventArgs& args);
    // A facet of the command object, reached at the moment of use; null without one.
    template <class I>
    I* command() const
    {
        return dynamic_cast<I*>(m_hostCommand);
    }

    IDevice* m_device;
    IHostCommand* m_hostCommand = nullptr;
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
    DFUEventsObservable m_dfuObservers;
    IDeviceAttributes* m_devAttrs = nullptr;
    HidPipeDataDecode m_pipeDecoder;
    ReportSlot m_versionReport;
    ReportSlot m_firmwareUpdateReport;
    ReportSlot m_hidPipeReport;
    ReportSlot m_mocReport;
    ReportSlot m_productInfoReport;
    ReportSlot m_wearingStateReport;
    DeviceEventsQuery m_query;
};

}  // namespace KRVDeviceManager
