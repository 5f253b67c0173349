// The host command of a HID-1.0 device (vendor usages on page 0xFFA0). Every command
// ends in a few primitives: a vendor usage read or written in a feature report, read
// in an input report, output buttons and values set through one persistent writer per
// output report, or raw bytes on the pipe usage 0x30.
//
// Used from application threads and from the device's report-reader thread, which
// stores what the device reports (versions, ids, serial numbers) through the internal
// facet (THREADS.md). It keeps its device without a reference: the device owns it and releases it
// before it goes. Every operation is virtual so that the product variants can replace it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceManager/CallerIdTexts.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"
#include "DeviceManager/Internal.h"
#include "DeviceManager/OutputWriterEntry.h"
#include "Utility/DMEnums.h"
#include "hid/VendorPages.h"

class IDeviceAttributes;
class IDeviceUsage;

namespace KRVDeviceManager {

class BaseHostCommand : public IHostCommandDisposable,
                        public IExtendedVersion,
                        public IHostCommandExt,
                        public IDeviceSettings,
                        public IAdvanceSettings,
                        public IVOIPCall,
                        public IHostCommandInternal,
                        public IMOCCommand,
                        public IMOCCommandExt,
                        public IPeripheralDevice,
                        public IAdvanceSettingsExt,
                        public IHostCommandInit {
public:
    // The device must already have its attributes.
    explicit BaseHostCommand(IDevice* device);
    BaseHostCommand(const BaseHostCommand&) = delete;
    BaseHostCommand& operator=(const BaseHostCommand&) = delete;

    // IDisposable: destroys the command object.
    void Release() override;

    // ---- IHostCommand
    IHostCommandQuery* getQuery() override;
    DMResult setRing(bool ringOn) override;
    DMResult getAudioState(eAudioState& state) override;
    DMResult setAudioState(eAudioState state) override;
    DMResult getMute(bool& muted) const override;
    DMResult setRegistration(int32_t flags) override;
    DMResult getVersion(eVersionType type, wchar_t* buffer, uint32_t length) override;
    bool isSupported(eFeatureType feature) const override;

    // ---- IExtendedVersion
    uint32_t getProductId() override;
    uint32_t getVersionNumber() override;

    // ---- IHostCommandExt
    DMResult getBatteryLevel(eBatteryLevel& level) const override;
    DMResult getHeadsetsInConference(uint32_t& count) const override;
    DMResult setMute(bool mute) override;
    DMResult getHeadsetType(eHeadsetType& type) const override;
    DMResult sendVersionRequest() override;
    DMResult setActiveLink(eLineType line, bool active) override;
    DMResult isLineActive(eLineType line, bool& active) override;
    DMResult isLineConnected(eLineType line, bool& connected) override;
    DMResult hold(eLineType line, bool hold) override;
    DMResult getHoldState(eLineType line, bool& held) override;
    DMResult getAudioLinkState(eAudioLinkState& state) const override;
    DMResult isHeadsetDocked(bool& docked) const override;
    DMResult getHeadsetProductName(wchar_t* buffer, uint32_t size) override;
    DMResult getAudioLocation(eAudioLocation& location) const override;
    DMResult getBatteryInfo(eBTBatteryStatus* status, int32_t* remainingLife, eBTChargingStatus* charging) override;
    DMResult sendSerialNumberReq(eDevice_Type type) override;
    DMResult getSerialNumber(eDevice_Type type, uint8_t* buffer, int32_t length) const override;
    bool isConstant(uint16_t usage) const override;
    DMResult extReserved18(uint32_t reserved) override;
    DMResult extReserved19(uint32_t reserved) override;
    DMResult getHeadsetState(eHeadsetState& state) const override;
    DMResult extReserved21(uint32_t reserved) override;

    // ---- IDeviceSettings
    DMResult getVOIPRing(eDeviceRingTone& tone) const override;
    DMResult setVOIPRing(eDeviceRingTone tone) override;
    DMResult getVOIPBandwidth(eAudioBandwidth& bandwidth) const override;
    DMResult setVOIPBandwidth(eAudioBandwidth bandwidth) override;
    DMResult getVOIPRingVolume(eVolumeLevel& level) const override;
    DMResult setVOIPRingVolume(eVolumeLevel level) override;
    DMResult getVOIPToneControl(eToneLevel& level) const override;
    DMResult setVOIPToneControl(eToneLevel level) override;
    DMResult getPSTNRing(eDeviceRingTone& tone) const override;
    DMResult setPSTNRing(eDeviceRingTone tone) override;
    DMResult getPSTNBandwidth(eAudioBandwidth& bandwidth) const override;
    DMResult setPSTNBandwidth(eAudioBandwidth bandwidth) override;
    DMResult getPSTNRingVolume(eVolumeLevel& level) const override;
    DMResult setPSTNRingVolume(eVolumeLevel level) override;
    DMResult getPSTNToneControl(eToneLevel& level) const override;
    DMResult setPSTNToneControl(eToneLevel level) override;
    DMResult getMobileRing(eDeviceRingTone& tone) const override;
    DMResult setMobileRing(eDeviceRingTone tone) override;
    DMResult getMobileBandwidth(eAudioBandwidth& bandwidth) const override;
    DMResult setMobileBandwidth(eAudioBandwidth bandwidth) override;
    DMResult getMobileRingVolume(eVolumeLevel& level) const override;
    DMResult setMobileRingVolume(eVolumeLevel level) override;
    DMResult getMuteTone(eDeviceRingTone& tone) const override;
    DMResult setMuteTone(eDeviceRingTone tone) override;
    DMResult getToneVolume(eVolumeLevel& level) const override;
    DMResult setToneVolume(eVolumeLevel level) override;
    DMResult getMuteToneVolume(eVolumeLevel& level) const override;
    DMResult setMuteToneVolume(eVolumeLevel level) override;
    DMResult getActiveCallRing(eActiveCallRing& ring) const override;
    DMResult setActiveCallRing(eActiveCallRing ring) override;
    DMResult getAntiStartleEnabled(bool& enabled) const override;
    DMResult setAntiStartleEnabled(bool enabled) override;
    DMResult getAudioLimit(eAudioLimit& limit) const override;
    DMResult setAudioLimit(eAudioLimit limit) override;
    DMResult getG616Enabled(bool& enabled) const override;
    DMResult setG616Enabled(bool enabled) override;
    DMResult getOTAEnabled(bool& enabled) const override;
    DMResult setOTAEnabled(bool enabled) override;
    DMResult getPivantrelEnabled(bool& enabled) const override;
    DMResult setPivantrelEnabled(bool enabled) override;
    DMResult getPowerMode(ePowerLevel& level) const override;
    DMResult setPowerMode(ePowerLevel level) override;
    // Asks the device for the password (1) or the feature lock (2); the answer arrives
    // later as a pipe input report.
    DMResult getData(int32_t dataType) override;
    // 1 password, 2 feature lock, 3 raw output report, 4 raw input read, 7 headset
    // serial number, 8 base serial number, 9 raw pipe data.
    DMResult setData(int32_t dataType, const uint8_t* data, int32_t length) override;
    DMResult isPasswordProtected(bool& isProtected) const override;
    DMResult getDECTMode(bool& on) const override;
    DMResult getTWAPeriod(eTWAPeriod& period) const override;
    DMResult setTWAPeriod(eTWAPeriod period) override;
    DMResult getPhoneLine(eLineType& line) const override;
    DMResult setPhoneLine(eLineType line) override;
    DMResult getBTInterfaceEnabled(bool& enabled) const override;
    DMResult setBTInterfaceEnabled(bool enabled) override;
    DMResult getBTAutoConnectEnabled(bool& enabled) const override;
    DMResult setBTAutoConnectEnabled(bool enabled) override;
    DMResult restoreDefaultSettings() override;
    DMResult getACLPollingEnabled(bool& enabled) const override;
    DMResult setACLPollingEnabled(bool enabled) override;
    DMResult getBTVoiceCommandEnabled(bool& enabled) const override;
    DMResult setBTVoiceCommandEnabled(bool enabled) override;
    DMResult getVolumeControlOrientation(eVolumeControlOrientation& orientation) const override;
    DMResult setVolumeControlOrientation(eVolumeControlOrientation orientation) override;
    DMResult getA2DPEnabled(bool& enabled) const override;
    DMResult setA2DPEnabled(bool enabled) override;

    // ---- IAdvanceSettings
    DMResult getDialTone(bool& enabled) const override;
    DMResult setDialTone(bool enabled) override;
    DMResult getAudioSensing(bool& enabled) const override;
    DMResult setAudioSensing(bool enabled) override;
    DMResult getAdvanceFeature3A(bool& enabled) override;
    DMResult getAnswerOnDon(bool& enabled) override;
    DMResult setAnswerOnDon(bool enabled) override;
    DMResult getAutoTransfer(eSensorControl& control) override;
    DMResult setAutoTransfer(eSensorControl control) override;
    DMResult advReserved9(uint32_t reserved) override;
    DMResult advReserved10(uint32_t reserved) override;
    DMResult advReserved11(uint32_t reserved) override;
    DMResult setAutoReject(bool enabled) override;
    DMResult getLockHookswitch(eSensorControl& control) override;
    DMResult setLockHookswitch(eSensorControl control) override;
    DMResult getAutoPause(eSensorControl& control) override;
    DMResult setAutoPause(eSensorControl control) override;
    DMResult getVoicePrompt(eSensorControl& control) override;
    DMResult setVoicePrompt(eSensorControl control) override;

    // ---- IVOIPCall
    DMResult setVOIPCallActive(bool active) override;

    // ---- IHostCommandInternal
    bool isExclusive() override;
    bool checkCallActive() override;
    bool getMuteState() override;
    void setMuteState(bool muted) override;
    DMResult getBaseVersion(wchar_t* buffer, uint32_t* length) override;
    void setBaseVersion(const wchar_t* text) override;
    DMResult getRemoteVersion(wchar_t* buffer, uint32_t* length) override;
    void setRemoteVersion(const wchar_t* text) override;
    DMResult getPICVersion(wchar_t* buffer, uint32_t* length) override;
    void setPICVersion(const wchar_t* text) override;
    DMResult getBTFWVersion(wchar_t* buffer, uint32_t* length) override;
    void setBTFWVersion(const wchar_t* text) override;
    void setTuningFileVersion(const wchar_t* text) override;
    void setHeadsetID(int32_t headsetType) override;
    // Waits up to about half a second for the event side to deliver the mask.
    uint32_t getFeatureSupported() override;
    void setFeatureSupported(uint32_t mask) override;
    void setCallerId(const wchar_t* text) override;
    void setProductId(uint32_t productId) override;
    void setVersionNumber(uint32_t versionNumber) override;
    DMResult retrieveDialedKey(uint32_t& key) override;

    // ---- IMOCCommand
    DMResult Hook(bool offHook) override;
    DMResult Flash() override;
    DMResult SetHeadsetMute(bool mute) override;
    bool getMOCHook() override;
    DMResult setMOCHook(bool on) override;
    bool getMOCMute() override;
    // Throttled to one accepted change a second; always DM_RESULT_SUCCESS.
    DMResult setMOCMute(bool on) override;
    bool getMOCRing() override;
    DMResult setMOCRing(bool on) override;
    bool getMOCSpeaker() override;
    DMResult setMOCSpeaker(bool on) override;
    bool getMOCOnLine() override;
    DMResult setMOCOnLine(bool on) override;
    bool mocReserved13() override;
    DMResult mocReserved14(bool reserved) override;
    bool mocReserved15() override;
    DMResult mocReserved16(bool reserved) override;
    DMResult ForceHook(bool offHook) override;
    DMResult sendDialedKey(int32_t key) override;
    DMResult Reject() override;
    DMResult CallRedial() override;

    // ---- IMOCCommandExt
    bool getLyncState() override;
    bool getMOCHold() override;
    DMResult setMOCHold(bool on) override;
    bool getMOCInputStateF6() override;
    bool getMOCInputStateF2() override;
    bool getMOCInputStateF5() override;

    // ---- IPeripheralDevice
    bool isPeripheralDevice() override;

    // ---- IAdvanceSettingsExt
    DMResult getMuteTone(eMuteTone& tone) const override;
    DMResult setMuteTone(eMuteTone tone) override;
    DMResult getVolumeTone(eVolumeTone& tone) const override;
    DMResult setVolumeTone(eVolumeTone tone) override;
    DMResult getMuteReminder(eMuteReminder& reminder) const override;
    DMResult setMuteReminder(eMuteReminder reminder) override;
    DMResult getVoiceMuteReminder(eVoiceMuteReminder& reminder) const override;
    DMResult setVoiceMuteReminder(eVoiceMuteReminder reminder) override;
    DMResult getMuteReminderInterval(uint16_t& seconds) const override;
    DMResult setMuteReminderInterval(uint16_t seconds) override;
    DMResult getMuteToneType(eMuteTone& tone) const override;
    DMResult setMuteToneType(eMuteTone tone) override;
    DMResult advExtReserved12(uint32_t reserved) override;
    DMResult advExtReserved13(uint32_t reserved) override;
    DMResult getMultiBandExpander(eMBEX& mbex) const override;
    DMResult setMultiBandExpander(eMBEX mbex) override;
    DMResult getDECTDensity(eDECTDensity& density) const override;
    DMResult setDECTDensity(eDECTDensity density) override;
    DMResult getActiveCallAudioOnDoff(int32_t& code) const override;
    DMResult setActiveCallAudioOnDoff(int32_t code) override;
    DMResult getSidetoneVolume(int32_t& level) const override;
    DMResult setSidetoneVolume(int32_t level) override;

    // ---- IHostCommandInit: nothing to set up on a HID-1.0 device.
    void InitDevice() override;

    // ---- Own operations, in this dispatch order.
    virtual DMResult getAdvanceReserved(uint32_t reserved);
    virtual DMResult setAdvanceReserved(bool reserved);
    virtual DMResult getModelID(int32_t& id) const;
    virtual DMResult setOutputUsage98();
    virtual DMResult setHIDPipeModeBase(eHIDPipeMode mode);
    virtual DMResult setDisplayUsageC9(bool on);
    virtual DMResult getDisplayUsageC9(bool& on);
    // Output buttons keep the state last written; a pulse is set, then clear.
    virtual DMResult setOutputUsage(uint16_t usage, bool on);
    // Every usage is set in the report of the first one, in one write.
    virtual DMResult setOutputUsages(const std::vector<uint16_t>& usages, bool on);
    virtual DMResult setOutputValue(uint16_t usage, uint32_t value);
    virtual DMResult getFeatureUsage(uint16_t usage, bool& on) const;
    // Read, modify, write: answers the first step that fails.
    virtual DMResult setFeatureUsage(uint16_t usage, bool on);
    virtual DMResult getFeatureValue(uint16_t usage, uint32_t& value) const;
    virtual DMResult getInputUsage(uint16_t usage, bool& on) const;
    virtual DMResult getInputValue(uint16_t usage, uint32_t& value) const;
    virtual DMResult setFeatureValue(uint16_t usage, int32_t value) const;
    // Reads a shared settings register, keeps the bits of `keep` and adds `bits`, then
    // writes it; a failed read writes nothing. One caller at a time per command object,
    // so setters of neighbouring fields never lose each other's change.
    DMResult replaceFeatureBits(uint16_t reg, uint32_t keep, uint32_t bits);
    // A pipe report to the base ('Q') or the headset ('S'): 1 to 16 data bytes.
    virtual DMResult sendHidPipeData(eDevice_Type type, const uint8_t* data, int32_t length);

    // ---- Used by the event side and the product variants.
    DMResult getReportIdForUsage(uint16_t usage, ReportType type, uint8_t& id) const;
    DMResult getInputReportIDForUsage(uint16_t usage, uint8_t& id) const;
    DMResult getOutputReportIDForUsage(uint16_t usage, uint8_t& id) const;
    DMResult getInputReportIDForOutputUsage(uint16_t usage, uint8_t& id) const;
    DMResult getReportIdForOutputUsage(uint16_t usagePage, uint16_t usage, uint8_t& id) const;
    uint16_t getOutputReportSize() const;
    DMResult writeOutputReport(const std::vector<uint8_t>& report) const;
    DMResult readInputReport(std::vector<uint8_t>& report) const;
    bool hasInputUsage(uint16_t usage) const;
    // Adds a writer for each output report id that has none yet.
    void initOutputReportBuffers();
    void releaseOutputWriters();
    DMResult requestSerialNumber(eDevice_Type type);
    // Stores the 16 serial bytes of the base or the headset; null is ignored.
    void persistSerialNumber(eDevice_Type type, const uint8_t* serial);
    // Empties the cached versions, headset id and feature mask, then asks the device
    // to send them again (output pulse 0xF2).
    DMResult resetCachedVersions();
    DMResult initSignOnExclusive(bool on);
    DMResult setNurelVersion();
    std::wstring getFirmwareVersion(eVersionType type) const;
    // Call-manager state the event side reads.
    bool isMOCDeviceHookEnabled() const;
    bool getMOCWindowsSpeaker() const;
    uint8_t getMOCStateMask() const;
    bool getAudioEnabled() const;
    DMResult setAudioEnabled(bool on);
    DMResult setDialedKey(int32_t key);
    // Capability tests.
    bool isDFUSupported() const;
    bool isAnswerOnDonSupported() const;
    bool isCorded() const;
    bool isWireless() const;
    bool isDongle() const;
    bool isMultipleInterfaceSupported() const;
    bool isBTDFUSupported() const;
    bool isBTHeadset() const;
    bool isOCMuteLocal() const;
    bool isSecondaryDevice() const;
    bool isLyncSupported() const;
    bool isMOCHoldSupported() const;
    // Whether a number may be dialled: 7-bit text matching m_mobileNumberPattern.
    bool isValidMobileNumber(const wchar_t* number) const;
    // The caller identity last stored, as a copy.
    std::wstring callerIdText() const;
    // The caller identity as the stored text, which stays valid until
    // CallerIdTexts::MAX_KEPT other distinct caller ids came after it.
    const wchar_t* heldCallerId() const;
    size_t keptCallerIds() const;

    IDevice* getDevice() const { return m_pDevice; }
    IDeviceAttributes* getAttributes() const { return m_pDeviceAttributes; }

    // Pauses of the command object (the version pause, the feature-mask poll); tests
    // install one that does not sleep. Set before the object is shared.
    using Sleeper = std::function<void(unsigned milliseconds)>;
    void setSleeper(Sleeper sleeper);
    // The clock of the call-manager mute throttle; tests move it by hand.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void setMuteThrottleClock(Clock clock);

    // "^[\*\#\+0-9][\*\#0-9]+$": the backslash is an ordinary character in brackets.
    static const std::wstring m_mobileNumberPattern;

    // Every usage of these commands is on this vendor page; the pipe is its usage 0x30.
    static constexpr uint16_t VENDOR_PAGE = vendor_pages::kHid1;
    static constexpr uint16_t PIPE_USAGE = 0x30;

protected:
    virtual ~BaseHostCommand();

    // A version text under m_versionMutex into a caller's buffer.
    DMResult copyVersion(const std::wstring& text, wchar_t* buffer, uint32_t* length);
    void storeVersion(std::wstring& field, const wchar_t* text);
    // The writer of an output report id; the caller holds m_writerMutex.
    IDeviceUsage* findOutputWriter(uint8_t id) const;
    DMResult pulseOutput(uint16_t usage);
    DMResult writeUsbVersion(wchar_t* buffer, uint32_t length) const;
    // A writer-free output report of the output report length: zero-filled, with the
    // pipe id at byte 0.
    std::vector<uint8_t> pipeReport(uint8_t pipeId) const;
    DMResult framedPipeData(uint8_t command, const uint8_t* data, int32_t length);
    void pause(unsigned milliseconds) const;
    // The registration of the product variants: the sign-on values and attach wait
    // around the version request so the base can answer before the caller goes on.
    DMResult registerWithVersionPauses(int32_t flags);

    std::atomic<int32_t> m_registration{0};
    IDeviceAttributes* m_pDeviceAttributes = nullptr;
    IDevice* m_pDevice;
    CallerIdTexts m_callerIds;
    mutable std::mutex m_audioMutex;
    // Guards the writers and every set-and-write sequence on them: one caller's
    // buttons never land in another's report, and sign-off never frees a writer in use.
    mutable std::mutex m_writerMutex;
    // Serialises the read-modify-write of the shared settings registers.
    std::mutex m_registerMutex;
    std::vector<OutputWriterEntry*> m_outputWriters;
    mutable std::mutex m_versionMutex;
    std::wstring m_baseVersion;
    std::wstring m_remoteVersion;
    std::wstring m_picVersion;
    std::wstring m_btFwVersion;
    int32_t m_headsetId = 255;
    uint32_t m_featureSupported = 0;
    std::atomic<bool> m_muteState{false};
    std::atomic<uint32_t> m_productId{0};
    std::atomic<uint32_t> m_versionNumber{0};
    mutable std::mutex m_voipMutex;
    std::atomic<bool> m_voipCallActive{false};
    mutable std::mutex m_mocMuteMutex;
    std::chrono::steady_clock::time_point m_lastMocMuteChange;
    mutable std::mutex m_serialMutex;
    bool m_baseSerialValid = false;
    bool m_headsetSerialValid = false;
    uint8_t m_baseSerial[16] = {};
    uint8_t m_headsetSerial[16] = {};
    HostCommandQuery m_query;
    Sleeper m_sleeper;
    Clock m_clock;
};

}  // namespace KRVDeviceManager
