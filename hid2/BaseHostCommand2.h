// The host command of a HID-2.0 device (top-level usage page 0xFFA2) or of a device
// connected behind one. An operation goes through the device's vendor usage on page
// 0xFFA2 when the descriptor has it, and through the packet session otherwise; the
// usage-only operations answer DM_RESULT_NOT_SUPPORTED without their usage.
//
// For a connected device the object is built on the device it is reached through, so
// its usages are that device's while its packets carry the connected device's address.
// It keeps its device without a reference: the device owns it, releases it last of its
// family objects, and Release destroys it.
//
// Threads (THREADS.md): application threads call the operations; the root device's
// report-reader thread hands in received packets (setData 10) and stores what the device
// reports (versions, dialled key, caller id) through the internal facets.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "DeviceManager/CallerIdTexts.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"
#include "DeviceManager/IPacketSessionHolder.h"
#include "DeviceManager/OutputWriterEntry.h"
#include "hid/hid_parser.h"
#include "packet/QVDeviceSettings.h"
#include "hid/VendorPages.h"

class IDeviceAttributes;
class IDeviceUsage;
class QVAddress;

namespace KRVDeviceManager {

class BaseHostCommand2 : public IHostCommandDisposable,
                         public IDeviceSettings,
                         public IHostCommandExt,
                         public IAdvanceSettings,
                         public IHostCommandInit,
                         public IDisplayDeviceCommand,
                         public IHostCommandInternal,
                         public IHostCommandInternal2,
                         public IVOIPCall,
                         public IMOCCommand,
                         public IMOCCommandExt,
                         public IDeviceSettingsExt,
                         public IDeviceExtendedInfo,
                         public IDSPTuningCommand,
                         public IATDCommand,
                         public IAdvanceSettingsExt,
                         public IPacketSessionHolder {
public:
    // address: the connected device's address; empty for the device on its own node.
    // The device (for a connected device, the one it is reached through) must already
    // have its attributes.
    BaseHostCommand2(IDevice* device, const boost::shared_ptr<QVAddress>& address);
    BaseHostCommand2(const BaseHostCommand2&) = delete;
    BaseHostCommand2& operator=(const BaseHostCommand2&) = delete;

    // Programs call the class's own table by position, so the virtual operations are
    // declared in that table's order: an overrider takes its place in the table where it
    // is declared here, not where its interface lists it. Never move, insert or drop one.

    // ---- IDisposable: destroys the command object.
    void Release() override;
    // Public: a connected device deletes its command object directly.
    virtual ~BaseHostCommand2();

    // ---- IHostCommand (no query object: callers cross-cast by run-time type)
    IHostCommandQuery* getQuery() override;
    DMResult setRing(bool ringOn) override;
    DMResult getAudioState(eAudioState& state) override;
    DMResult setAudioState(eAudioState state) override;
    DMResult getMute(bool& muted) const override;
    DMResult setRegistration(int32_t flags) override;
    DMResult getVersion(eVersionType type, wchar_t* buffer, uint32_t length) override;
    bool isSupported(eFeatureType feature) const override;

    // ---- IHostCommandExt, in the table's own order
    DMResult getBatteryLevel(eBatteryLevel& level) const override;
    DMResult getBatteryInfo(eBTBatteryStatus* status, int32_t* remainingLife, eBTChargingStatus* charging) override;
    DMResult getHeadsetsInConference(uint32_t& count) const override;
    DMResult setMute(bool mute) override;
    DMResult getHeadsetType(eHeadsetType& type) const override;
    DMResult sendVersionRequest() override;
    DMResult setActiveLink(eLineType line, bool active) override;
    DMResult isLineConnected(eLineType line, bool& connected) override;
    DMResult isLineActive(eLineType line, bool& active) override;
    DMResult hold(eLineType line, bool hold) override;
    DMResult getHoldState(eLineType line, bool& held) override;
    DMResult getAudioLinkState(eAudioLinkState& state) const override;
    DMResult isHeadsetDocked(bool& docked) const override;
    DMResult getHeadsetProductName(wchar_t* buffer, uint32_t size) override;
    DMResult getAudioLocation(eAudioLocation& location) const override;
    DMResult sendSerialNumberReq(eDevice_Type type) override;
    bool isConstant(uint16_t usage) const override;
    DMResult extReserved18(uint32_t reserved) override;
    DMResult extReserved19(uint32_t reserved) override;
    DMResult getHeadsetState(eHeadsetState& state) const override;
    // length: the buffer's capacity in bytes; a negative one or a null buffer is refused.
    DMResult getSerialNumber(eDevice_Type type, uint8_t* buffer, int32_t length) const override;
    DMResult extReserved21(uint32_t reserved) override;

    // ---- IDeviceSettings, up to the raw data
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
    DMResult getData(int32_t dataType) override;
    // 1 password, 2 feature lock, 3 raw output report, 4 raw input read, 7 headset and
    // 8 base serial number, 9 raw pipe data, 10 a packet received from the device,
    // 11 a packet to send. Null data and negative lengths are refused.
    DMResult setData(int32_t dataType, const uint8_t* data, int32_t length) override;

    // ---- The class's own operations: raw data and report ids
    virtual DMResult writeRawData(const uint8_t* data, int32_t length);
    virtual DMResult readRawData(const uint8_t* data, int32_t length);
    virtual DMResult writeRawHidPipeData(const uint8_t* data, int32_t length);
    virtual DMResult readInputCT(std::vector<uint8_t>& report) const;
    virtual DMResult writeOutput(const std::vector<uint8_t>& report) const;
    virtual DMResult getReportIdForUsage(uint16_t usage, ReportType type, uint8_t& id) const;
    virtual DMResult getOutputReportIDForUsage(uint16_t usage, uint8_t& id) const;
    // kind 1: the base's serial number, 2: the headset's; 1 to 16 bytes.
    virtual DMResult setSerialNumber(int32_t kind, const uint8_t* data, uint32_t length);
    virtual DMResult setPassword(const uint8_t* data, int32_t length);
    // values: the caller's feature ids; byteLength: their size in bytes.
    virtual DMResult setFeatureLock(const uint16_t* values, uint32_t byteLength);

    // ---- IDeviceSettings, the rest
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

    // ---- IDisplayDeviceCommand
    DMResult setHIDPipeMode(HIDPipeMode mode) override;
    DMResult setDisplayUsageC9(bool on) override;
    DMResult getDisplayUsageC9(bool& on) override;
    DMResult setDisplayUsageCE(bool on) override;
    DMResult getDisplayUsageCE(bool& on) override;

    // ---- IHostCommandInit: the packet session's set-up, once the device is attached.
    void InitDevice() override;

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
    uint32_t getFeatureSupported() override;
    void setFeatureSupported(uint32_t mask) override;
    void setCallerId(const wchar_t* text) override;
    void setProductId(uint32_t productId) override;
    void setVersionNumber(uint32_t versionNumber) override;
    DMResult retrieveDialedKey(uint32_t& key) override;

    // ---- IHostCommandInternal2
    DMResult cacheDialedKey(uint32_t key) override;
    DMResult getMobileCallState(eMobileCallState& state) override;

    // ---- IVOIPCall
    DMResult setVOIPCallActive(bool active) override;

    // ---- IMOCCommand
    DMResult Hook(bool offHook) override;
    DMResult Flash() override;
    DMResult SetHeadsetMute(bool mute) override;
    bool getMOCHook() override;
    DMResult setMOCHook(bool on) override;
    bool getMOCMute() override;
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

    // ---- IDeviceSettingsExt, with the class's own packet-only operations and
    // placeholders among its slots
    DMResult getAALReportingEnable(int32_t kind, bool& enabled) override;
    DMResult devExtReserved1(uint32_t first, uint8_t second) override;
    DMResult devExtReserved2(uint32_t reserved) override;
    DMResult devExtReserved3(uint32_t reserved) override;
    DMResult devExtReserved4(uint32_t reserved) override;
    DMResult devExtReserved5(uint32_t reserved) override;
    DMResult devExtReserved6(uint32_t reserved) override;
    DMResult devExtReserved7(uint16_t reserved) override;
    DMResult setLanguage(uint16_t language) override;
    DMResult getLanguage(uint16_t& language) override;
    DMResult getAnswerIgnoreVoiceCommand(bool& enabled) override;
    DMResult setAnswerIgnoreVoiceCommand(bool enabled) override;
    DMResult getCallerNameAnnouncement(bool& enabled) override;
    DMResult setCallerNameAnnouncement(bool enabled) override;
    DMResult getMuteOffVoicePrompt(bool& enabled) override;
    DMResult setMuteOffVoicePrompt(bool enabled) override;
    DMResult getMutePromptInterval(uint16_t& seconds) override;
    DMResult setMutePromptInterval(uint16_t seconds) override;
    DMResult getSupportedLanguages(uint16_t* languages, uint32_t* count) override;
    virtual DMResult getCallStatus(uint8_t& status);
    virtual DMResult answerCallByPacket();
    virtual DMResult endCallByPacket();
    virtual DMResult setTestInterface(bool enable);
    virtual DMResult setIndirectEventSimulation(uint16_t eventId, const IndirectEventSimulationData& data);
    virtual DMResult getUSBPID(uint16_t& productId);
    virtual DMResult getQuelmGUID(uint8_t* buffer, uint32_t* length);
    virtual DMResult setQuelmGUID(const uint8_t* data, uint32_t length);
    virtual DMResult getHeadsetQuelmSerialNumber(uint8_t* buffer, uint32_t* length);
    DMResult setOLIFeature(bool on) override;
    DMResult getOLIFeature(bool& on) const override;
    virtual DMResult ownReserved1(uint16_t first, uint16_t second);
    virtual DMResult ownReserved2(uint32_t first, uint32_t second);
    virtual DMResult ownReserved3(uint8_t reserved);
    virtual DMResult ownReserved4(uint32_t reserved);
    virtual DMResult ownReserved5(uint16_t first, uint16_t second);
    virtual DMResult ownReserved6(uint32_t first, uint32_t second);
    virtual DMResult setHeadsetQuelmSerialNumber(const uint8_t* data, uint32_t* length);
    virtual DMResult getManufacturer(wchar_t* buffer, uint32_t size);
    virtual DMResult getLedStatus(std::vector<uint16_t>& status);
    DMResult devExtReserved19(bool& on) override;
    DMResult devExtReserved20(bool on) override;
    virtual DMResult isVOIPSupported(bool& supported);
    virtual DMResult isPSTNSupported(bool& supported);
    virtual DMResult isMobileSupported(bool& supported);
    DMResult getWearingSensorEnabled(bool& enabled) override;
    DMResult setWearingSensorEnabled(bool enabled) override;
    DMResult getHeadsetConnectedState(bool& connected) override;
    DMResult getHTopSelector(eHTopSelectorType& selector) override;
    DMResult setHTopSelector(eHTopSelectorType selector) override;
    DMResult setAutoMuteCall(bool enabled) override;
    DMResult getAutoMuteCall(bool& enabled) override;
    DMResult setMuteAlert(int32_t mode) override;
    DMResult getMuteAlert(int32_t& mode) override;
    DMResult getExtendedRangeModeEnabled(bool& enabled) override;
    DMResult setExtendedRangeModeEnabled(bool enabled) override;
    DMResult devExtReserved34(uint32_t first, uint32_t second) override;
    DMResult devExtReserved35(uint32_t first, uint8_t second) override;
    DMResult devExtReserved36(uint32_t first, uint32_t second) override;
    DMResult devExtReserved37(uint32_t first, uint16_t second) override;
    DMResult setVibrateOnRing(bool enabled) override;
    DMResult getVibrateOnRing(bool& enabled) override;
    DMResult setVibrateOnCharge(bool enabled) override;
    DMResult getVibrateOnCharge(bool& enabled) override;
    DMResult setANCTimeout(int32_t code) override;
    DMResult getANCTimeout(int32_t& code) override;
    virtual DMResult ownReserved7(uint32_t reserved);
    virtual DMResult ownReserved8(uint8_t reserved);
    virtual DMResult ownReserved9(uint32_t reserved);
    virtual DMResult ownReserved10(uint8_t reserved);

    // ---- IDeviceExtendedInfo
    DMResult getProductSerialNumber(eDevice_Type type, uint8_t* buffer, uint32_t* length) override;
    DMResult setProductSerialNumber(eDevice_Type type, const uint8_t* data, uint32_t length) override;
    DMResult getProductBuildCode(eDevice_Type type, uint8_t* buffer, uint32_t* length) override;
    DMResult setProductBuildCode(eDevice_Type type, const uint8_t* data, uint32_t length) override;
    DMResult getModelID(eDevice_Type type, int32_t& id) const override;

    // ---- IATDCommand: call control by packet, one request of this object at a time.
    DMResult callAnswer() override;
    DMResult callEnd() override;
    DMResult Redial() override;
    // number: at least `length` characters; null or a length outside 1 to the
    // number's own length is refused.
    DMResult MakeCall(const wchar_t* number, int32_t length) override;
    DMResult requestCallerId() override;
    // The caller id; the text stays valid until this object's caller id changes (and
    // for one change more), whoever asks meanwhile.
    const wchar_t* getCallerId() override;
    DMResult atdReserved6() override;

    // ---- The class's own operations: usage primitives on a page
    virtual DMResult setOutputUsage(uint16_t page, uint16_t usage, bool on);
    // Every usage is set in the report of the first one, in one write.
    virtual DMResult setOutputUsages(uint16_t page, const std::vector<uint16_t>& usages, bool on);
    virtual DMResult getFeatureUsage(uint16_t page, uint16_t usage, bool& on) const;
    virtual DMResult setFeatureUsage(uint16_t page, uint16_t usage, bool on);
    virtual DMResult getFeatureValue(uint16_t page, uint16_t usage, uint32_t& value) const;
    virtual DMResult getInputUsage(uint16_t page, uint16_t usage, bool& on) const;
    virtual DMResult getInputValue(uint16_t page, uint16_t usage, uint32_t& value) const;
    virtual DMResult setFeatureValue(uint16_t page, uint16_t usage, uint32_t value) const;
    virtual DMResult getReportIdForOutputUsage(uint16_t page, uint16_t usage, uint8_t& id) const;
    // The persistent writer of an output report id, or null. The pointer is only good
    // while m_writerMutex is held.
    virtual IDeviceUsage* getDeviceUsageForReportId(uint8_t id) const;
    virtual bool getAudioEnabled() const;

    // ---- IDSPTuningCommand, last
    DMResult setDspTuningCommand(const uint8_t* payload, uint32_t length, uint8_t* reply, uint32_t* replyLength,
                                 int32_t timeoutMs) override;


    DMResult setOutputValue(uint16_t page, uint16_t usage, uint32_t value);
    DMResult getInputReportIDForUsage(uint16_t usage, uint8_t& id) const;
    uint16_t getOutputReportSize() const;
    bool hasQVReport() const;
    // Adds a writer for each output button report id that has none yet.
    void initOutputReportBuffers();
    void cleanupOutputReportUsages();
    // The packet as output-report fragments; the session's writer keeps the fragments
    // of two packets from interleaving on the node.
    DMResult writePacketReports(const uint8_t* data, uint16_t length);
    DMResult initQVSession();
    void initDisplayDevice();
    DMResult initSignOnExclusive(bool on);
    // Sends `request` as a DSP tuning command; the reply's first two bytes must echo
    // the request's packet id.
    DMResult sendDspTuningPayload(const std::vector<uint8_t>& request, std::vector<uint8_t>& reply,
                                  int32_t timeoutMs);

    // ---- Call state read by the event side
    DMResult getBTConnection(bool& connected);
    DMResult getHeadsetPlugged(bool& plugged);
    DMResult isVolumeSyncNeeded(bool& needed);
    DMResult getDeviceMuteState(uint32_t& state) const;
    DMResult setDialedKey(int32_t key);
    DMResult setAudioEnabled(bool on);
    bool isLyncSupported() const;
    bool isMOCHoldSupported() const;

    // ---- Device information and tests
    DMResult getDeviceType(int32_t& type) const;
    bool isWireless() const;
    bool isCordedDevice() const;
    bool isDongle() const;
    bool isSecondaryDevice() const;
    bool isPeripheralDevice() const;
    bool isMultipleInterfaceSupported() const;
    bool isBTDFUSupported() const;
    bool isBTHeadset() const;
    bool isDFUSupported() const;
    bool isDisplayDevice() const;
    bool isVendorTopLevel() const;
    bool isOCMuteLocal() const;
    bool isHeadsetWithNoCallControl() const;
    bool isSettingFeatureSupported(uint32_t feature) const;
    bool isBatteryLevelSupported() const;
    DMResult getDeviceFirmwareVersion();
    // The tuning file's entry versions joined by "."; the exchange waits for each reply
    // without holding any lock of this object.
    DMResult getTuningFileVersion(std::wstring& version);
    // The object whose session the tuning commands go through, and which keeps the one
    // tuning version of that session: the base's for a device behind it (null when the
    // base has none of this family), else this object.
    BaseHostCommand2* tuningOwner();

    // The identity of the device the packet session belongs to, for the device manager's
    // connected-device object; readUSBPID answers 0 when the device does not tell.
    DMResult readHeadsetProductName(wchar_t* buffer, uint32_t size);
    DMResult readManufacturer(wchar_t* buffer, uint32_t size);
    DMResult readBinominalProductName(wchar_t* buffer, uint32_t size);
    uint16_t readUSBPID();

    IDevice* getDevice() const { return m_pDevice; }
    const boost::shared_ptr<QVAddress>& getAddress() const { return m_address; }
    IDeviceAttributes* getAttributes() const { return m_pDeviceAttributes; }
    // The presence tests of the settings. A connected device's object sits on its base's
    // node, whose usages describe the base: it finds none of them and goes by packet.
    bool hasSettingValue(uint16_t usage, ReportType type) const;
    bool hasSettingButton(uint16_t usage, ReportType type) const;
    // The input report ID of the packet report (usage 0xFFA2:0xBE); false without one.
    bool getPacketReportId(uint8_t& reportId) const;
    QVDeviceSettings& getQVSettings() { return m_qvSettings; }
    // ---- IPacketSessionHolder
    QVDeviceSettings& packetSession() override { return m_qvSettings; }

    // The wait for each reply of the tuning exchange (400 ms); tests shorten it.
    void setTuningTimeout(int32_t milliseconds) { m_tuningTimeoutMs.store(milliseconds); }
    // The tuning file's entries read at most: a device that claims more is cut short.
    static constexpr uint32_t MAX_TUNING_ENTRIES = 64;

    static constexpr uint16_t VENDOR_PAGE = vendor_pages::kHid2;
    // Distinct caller ids kept at most: a device that sends ever new ones cannot grow
    // the object without end.
    static constexpr size_t MAX_CALLER_IDS = CallerIdTexts::MAX_KEPT;
    size_t keptCallerIds() const;

protected:
    DMResult pulseOutput(uint16_t usage);
    // Drops the cached tuning version when the payload changes the device's tuning file.
    void forgetTuningVersion(const uint8_t* payload, uint32_t length);
    DMResult copyVersion(const std::wstring& text, wchar_t* buffer, uint32_t* length);
    void storeVersion(std::wstring& field, const wchar_t* text);
    bool hasFeatureButton(uint16_t usage) const;
    bool hasFeatureValue(uint16_t usage) const;
    bool hasOutputValue(uint16_t usage) const;
    bool hasOutputButton(uint16_t usage) const;
    DMResult readFeatureButton(uint16_t usage, bool& on) const;
    DMResult setOutputBool(uint16_t usage, bool on);
    DMResult releaseNumberVersion(wchar_t* buffer, uint32_t capacity) const;
    // Replaces one field (mask in place, value below it) of the packed settings usage
    // 0xAA by a read-modify-write of the device's byte.
    DMResult writePackedField(uint32_t mask, unsigned shift, uint32_t value);

    IDevice* m_pDevice;
    boost::shared_ptr<QVAddress> m_address;
    CallerIdTexts m_callerIds;
    // The device's packet session; it lives and dies with this object.
    // Mutable: the session's queries change its own state, not this object's.
    mutable QVDeviceSettings m_qvSettings;
    IDeviceAttributes* m_pDeviceAttributes;
    // The input report ID of the packet report, which the event side reassembles.
    bool m_hasPacketReport;
    uint8_t m_packetReportId;
    // The output report ID of the packet report: without one no packet can be sent.
    bool m_hasPacketOutput;
    uint8_t m_packetOutputId;
    std::atomic<int32_t> m_registration{0};
    std::atomic<uint32_t> m_productId{0};
    std::atomic<uint32_t> m_versionNumber{0};
    std::atomic<bool> m_voipCallActive{false};
    // Guards the writers and every set-and-write on them: one caller's buttons never
    // land in another's report, and a sign-off never frees a writer in use.
    mutable std::mutex m_writerMutex;
    std::vector<OutputWriterEntry*> m_outputWriters;
    mutable std::mutex m_versionMutex;
    int32_t m_deviceType = 0;
    std::wstring m_baseVersion;
    std::wstring m_remoteVersion;
    std::wstring m_picVersion;
    std::wstring m_btFwVersion;
    std::wstring m_extraVersion;
    std::wstring m_tuningFileVersion;
    // Moves on whenever the cached tuning version is dropped, so that an exchange that
    // started before never stores its outdated answer.
    uint64_t m_tuningGeneration = 0;
    int32_t m_headsetId = 0;
    uint32_t m_featureSupported = 0;
    std::mutex m_callMutex;
    // Serialises the read-modify-writes of usage 0xAA: two setters of different fields
    // never write back a byte that lacks the other's change.
    std::mutex m_packedMutex;
    std::atomic<int32_t> m_dialedKey{255};
    std::atomic<int32_t> m_tuningTimeoutMs{400};
};

}  // namespace KRVDeviceManager
