// The command side of a device: every command interface in dispatch order, the
// command query object, and the holding type a device keeps its command object in.
// Programs call these operations by position: never reorder, insert or retype one.
//
// The command object is borrowed from its device (IDevice::getHostCommand), and so is
// every other interface of it, whether its query object (getQuery) hands it out or a
// cross-cast reaches it: the application never releases them and uses them only while
// it holds a reference to the device. Every operation may be called from any thread;
// one that asks a HID-2.0 device waits for its answer on the calling thread, so call it
// from a thread of the application's own rather than from inside a library callback.
// Such calls on one device (a headset behind a base is a device of its own) go one at a
// time in the order they came, and each waits up to its time-out from its send: 5 s for
// a setting, up to about 10 s for a command woken by other traffic, 15 s for a file
// operation. With several calls on a device that does not answer, the k-th thus returns
// after about k time-outs; one that comes while a headset's identity is read after its
// set-up first waits for that read's request in progress. What a call waits for a
// set-up that holds the device counts against its time-out rather than adding to it.
#pragma once

#include <cstdint>

#include "DeviceManager/DMExport.h"
#include "Utility/DMEnums.h"
#include "Utility/DMResult.h"
#include "Utility/IDisposable.h"

class IHostCommandQuery;

class DM_EXPORT IHostCommand {
public:
    // The object that hands out this command object's other interfaces (IHostCommandExt,
    // IDeviceSettings, ...). A HID-1.0 command object has one. A HID-2.0 command object
    // answers null: it implements its interfaces itself, and they are reached by a
    // run-time cross-cast of the command object, e.g.
    //     dynamic_cast<IDeviceSettings*>(command)
    // (null when it does not implement that interface). Either way the interface is
    // borrowed, as the command object is.
    virtual IHostCommandQuery* getQuery() = 0;
    virtual DMResult setRing(bool ringOn) = 0;
    virtual DMResult getAudioState(eAudioState& state) = 0;
    virtual DMResult setAudioState(eAudioState state) = 0;
    virtual DMResult getMute(bool& muted) const = 0;
    // flags: REGISTRATION_* bits, combinations included.
    virtual DMResult setRegistration(int32_t flags) = 0;
    virtual DMResult getVersion(eVersionType type, wchar_t* buffer, uint32_t length) = 0;
    virtual bool isSupported(eFeatureType feature) const = 0;

protected:
    ~IHostCommand() = default;
};

// The type in which a device holds its command object; Release destroys it.
class DM_EXPORT IHostCommandDisposable : public IDisposable, public IHostCommand {
protected:
    ~IHostCommandDisposable() = default;
};

class DM_EXPORT IHostCommandExt {
public:
    virtual DMResult getBatteryLevel(eBatteryLevel& level) const = 0;
    virtual DMResult getHeadsetsInConference(uint32_t& count) const = 0;
    virtual DMResult setMute(bool mute) = 0;
    virtual DMResult getHeadsetType(eHeadsetType& type) const = 0;
    virtual DMResult sendVersionRequest() = 0;
    virtual DMResult setActiveLink(eLineType line, bool active) = 0;
    virtual DMResult isLineActive(eLineType line, bool& active) = 0;
    virtual DMResult isLineConnected(eLineType line, bool& connected) = 0;
    virtual DMResult hold(eLineType line, bool hold) = 0;
    virtual DMResult getHoldState(eLineType line, bool& held) = 0;
    virtual DMResult getAudioLinkState(eAudioLinkState& state) const = 0;
    virtual DMResult isHeadsetDocked(bool& docked) const = 0;
    virtual DMResult getHeadsetProductName(wchar_t* buffer, uint32_t size) = 0;
    virtual DMResult getAudioLocation(eAudioLocation& location) const = 0;
    virtual DMResult getBatteryInfo(eBTBatteryStatus* status, int32_t* remainingLife,
                                    eBTChargingStatus* charging) = 0;
    virtual DMResult sendSerialNumberReq(eDevice_Type type) = 0;
    virtual DMResult getSerialNumber(eDevice_Type type, uint8_t* buffer, int32_t length) const = 0;
    virtual bool isConstant(uint16_t usage) const = 0;
    virtual DMResult extReserved18(uint32_t reserved) = 0;
    virtual DMResult extReserved19(uint32_t reserved) = 0;
    virtual DMResult getHeadsetState(eHeadsetState& state) const = 0;
    virtual DMResult extReserved21(uint32_t reserved) = 0;

protected:
    ~IHostCommandExt() = default;
};

class DM_EXPORT IDeviceSettings {
public:
    virtual DMResult getVOIPRing(eDeviceRingTone& tone) const = 0;
    virtual DMResult setVOIPRing(eDeviceRingTone tone) = 0;
    virtual DMResult getVOIPBandwidth(eAudioBandwidth& bandwidth) const = 0;
    virtual DMResult setVOIPBandwidth(eAudioBandwidth bandwidth) = 0;
    virtual DMResult getVOIPRingVolume(eVolumeLevel& level) const = 0;
    virtual DMResult setVOIPRingVolume(eVolumeLevel level) = 0;
    virtual DMResult getVOIPToneControl(eToneLevel& level) const = 0;
    virtual DMResult setVOIPToneControl(eToneLevel level) = 0;
    virtual DMResult getPSTNRing(eDeviceRingTone& tone) const = 0;
    virtual DMResult setPSTNRing(eDeviceRingTone tone) = 0;
    virtual DMResult getPSTNBandwidth(eAudioBandwidth& bandwidth) const = 0;
    virtual DMResult setPSTNBandwidth(eAudioBandwidth bandwidth) = 0;
    virtual DMResult getPSTNRingVolume(eVolumeLevel& level) const = 0;
    virtual DMResult setPSTNRingVolume(eVolumeLevel level) = 0;
    virtual DMResult getPSTNToneControl(eToneLevel& level) const = 0;
    virtual DMResult setPSTNToneControl(eToneLevel level) = 0;
    virtual DMResult getMobileRing(eDeviceRingTone& tone) const = 0;
    virtual DMResult setMobileRing(eDeviceRingTone tone) = 0;
    virtual DMResult getMobileBandwidth(eAudioBandwidth& bandwidth) const = 0;
    virtual DMResult setMobileBandwidth(eAudioBandwidth bandwidth) = 0;
    virtual DMResult getMobileRingVolume(eVolumeLevel& level) const = 0;
    virtual DMResult setMobileRingVolume(eVolumeLevel level) = 0;
    virtual DMResult getMuteTone(eDeviceRingTone& tone) const = 0;
    virtual DMResult setMuteTone(eDeviceRingTone tone) = 0;
    virtual DMResult getToneVolume(eVolumeLevel& level) const = 0;
    virtual DMResult setToneVolume(eVolumeLevel level) = 0;
    virtual DMResult getMuteToneVolume(eVolumeLevel& level) const = 0;
    virtual DMResult setMuteToneVolume(eVolumeLevel level) = 0;
    virtual DMResult getActiveCallRing(eActiveCallRing& ring) const = 0;
    virtual DMResult setActiveCallRing(eActiveCallRing ring) = 0;
    virtual DMResult getAntiStartleEnabled(bool& enabled) const = 0;
    virtual DMResult setAntiStartleEnabled(bool enabled) = 0;
    virtual DMResult getAudioLimit(eAudioLimit& limit) const = 0;
    virtual DMResult setAudioLimit(eAudioLimit limit) = 0;
    virtual DMResult getG616Enabled(bool& enabled) const = 0;
    virtual DMResult setG616Enabled(bool enabled) = 0;
    virtual DMResult getOTAEnabled(bool& enabled) const = 0;
    virtual DMResult setOTAEnabled(bool enabled) = 0;
    virtual DMResult getPivantrelEnabled(bool& enabled) const = 0;
    virtual DMResult setPivantrelEnabled(bool enabled) = 0;
    virtual DMResult getPowerMode(ePowerLevel& level) const = 0;
    virtual DMResult setPowerMode(ePowerLevel level) = 0;
    virtual DMResult getData(int32_t dataType) = 0;
    virtual DMResult setData(int32_t dataType, const uint8_t* data, int32_t length) = 0;
    virtual DMResult isPasswordProtected(bool& isProtected) const = 0;
    virtual DMResult getDECTMode(bool& on) const = 0;
    virtual DMResult getTWAPeriod(eTWAPeriod& period) const = 0;
    virtual DMResult setTWAPeriod(eTWAPeriod period) = 0;
    virtual DMResult getPhoneLine(eLineType& line) const = 0;
    virtual DMResult setPhoneLine(eLineType line) = 0;
    virtual DMResult getBTInterfaceEnabled(bool& enabled) const = 0;
    virtual DMResult setBTInterfaceEnabled(bool enabled) = 0;
    virtual DMResult getBTAutoConnectEnabled(bool& enabled) const = 0;
    virtual DMResult setBTAutoConnectEnabled(bool enabled) = 0;
    virtual DMResult restoreDefaultSettings() = 0;
    virtual DMResult getACLPollingEnabled(bool& enabled) const = 0;
    virtual DMResult setACLPollingEnabled(bool enabled) = 0;
    virtual DMResult getBTVoiceCommandEnabled(bool& enabled) const = 0;
    virtual DMResult setBTVoiceCommandEnabled(bool enabled) = 0;
    virtual DMResult getVolumeControlOrientation(eVolumeControlOrientation& orientation) const = 0;
    virtual DMResult setVolumeControlOrientation(eVolumeControlOrientation orientation) = 0;
    virtual DMResult getA2DPEnabled(bool& enabled) const = 0;
    virtual DMResult setA2DPEnabled(bool enabled) = 0;

protected:
    ~IDeviceSettings() = default;
};

// The sensor-control slots carry SENSOR_CONTROL_ENABLED for on, SENSOR_CONTROL_DISABLED for off.
class DM_EXPORT IAdvanceSettings {
public:
    virtual DMResult getDialTone(bool& enabled) const = 0;
    virtual DMResult setDialTone(bool enabled) = 0;
    virtual DMResult getAudioSensing(bool& enabled) const = 0;
    virtual DMResult setAudioSensing(bool enabled) = 0;
    virtual DMResult getAdvanceFeature3A(bool& enabled) = 0;
    virtual DMResult getAnswerOnDon(bool& enabled) = 0;
    virtual DMResult setAnswerOnDon(bool enabled) = 0;
    virtual DMResult getAutoTransfer(eSensorControl& control) = 0;
    virtual DMResult setAutoTransfer(eSensorControl control) = 0;
    virtual DMResult advReserved9(uint32_t reserved) = 0;
    virtual DMResult advReserved10(uint32_t reserved) = 0;
    virtual DMResult advReserved11(uint32_t reserved) = 0;
    virtual DMResult setAutoReject(bool enabled) = 0;
    virtual DMResult getLockHookswitch(eSensorControl& control) = 0;
    virtual DMResult setLockHookswitch(eSensorControl control) = 0;
    virtual DMResult getAutoPause(eSensorControl& control) = 0;
    virtual DMResult setAutoPause(eSensorControl control) = 0;
    virtual DMResult getVoicePrompt(eSensorControl& control) = 0;
    virtual DMResult setVoicePrompt(eSensorControl control) = 0;

protected:
    ~IAdvanceSettings() = default;
};

class DM_EXPORT IAdvanceSettingsExt {
public:
    virtual DMResult getMuteTone(eMuteTone& tone) const = 0;
    virtual DMResult setMuteTone(eMuteTone tone) = 0;
    virtual DMResult getVolumeTone(eVolumeTone& tone) const = 0;
    virtual DMResult setVolumeTone(eVolumeTone tone) = 0;
    virtual DMResult getMuteReminder(eMuteReminder& reminder) const = 0;
    virtual DMResult setMuteReminder(eMuteReminder reminder) = 0;
    virtual DMResult getVoiceMuteReminder(eVoiceMuteReminder& reminder) const = 0;
    virtual DMResult setVoiceMuteReminder(eVoiceMuteReminder reminder) = 0;
    virtual DMResult getMuteReminderInterval(uint16_t& seconds) const = 0;
    virtual DMResult setMuteReminderInterval(uint16_t seconds) = 0;
    virtual DMResult getMuteToneType(eMuteTone& tone) const = 0;
    virtual DMResult setMuteToneType(eMuteTone tone) = 0;
    virtual DMResult advExtReserved12(uint32_t reserved) = 0;
    virtual DMResult advExtReserved13(uint32_t reserved) = 0;
    virtual DMResult getMultiBandExpander(eMBEX& mbex) const = 0;
    virtual DMResult setMultiBandExpander(eMBEX mbex) = 0;
    virtual DMResult getDECTDensity(eDECTDensity& density) const = 0;
    virtual DMResult setDECTDensity(eDECTDensity density) = 0;
    // 0 do nothing, 1 move the audio to the mobile phone, 2 mute the microphone.
    virtual DMResult getActiveCallAudioOnDoff(int32_t& code) const = 0;
    virtual DMResult setActiveCallAudioOnDoff(int32_t code) = 0;
    // An eSidetoneVolumeLevel code.
    virtual DMResult getSidetoneVolume(int32_t& level) const = 0;
    virtual DMResult setSidetoneVolume(int32_t level) = 0;

protected:
    ~IAdvanceSettingsExt() = default;
};

// State the event and listener objects of a device share with its command object.
// Version getters: length is the capacity in characters on the way in and the text
// length + 1 on the way out.
class DM_EXPORT IHostCommandInternal {
public:
    virtual bool isExclusive() = 0;
    virtual bool checkCallActive() = 0;
    virtual bool getMuteState() = 0;
    virtual void setMuteState(bool muted) = 0;
    virtual DMResult getBaseVersion(wchar_t* buffer, uint32_t* length) = 0;
    virtual void setBaseVersion(const wchar_t* text) = 0;
    virtual DMResult getRemoteVersion(wchar_t* buffer, uint32_t* length) = 0;
    virtual void setRemoteVersion(const wchar_t* text) = 0;
    virtual DMResult getPICVersion(wchar_t* buffer, uint32_t* length) = 0;
    virtual void setPICVersion(const wchar_t* text) = 0;
    virtual DMResult getBTFWVersion(wchar_t* buffer, uint32_t* length) = 0;
    virtual void setBTFWVersion(const wchar_t* text) = 0;
    virtual void setTuningFileVersion(const wchar_t* text) = 0;
    virtual void setHeadsetID(int32_t headsetType) = 0;
    virtual uint32_t getFeatureSupported() = 0;
    virtual void setFeatureSupported(uint32_t mask) = 0;
    virtual void setCallerId(const wchar_t* text) = 0;
    virtual void setProductId(uint32_t productId) = 0;
    virtual void setVersionNumber(uint32_t versionNumber) = 0;
    virtual DMResult retrieveDialedKey(uint32_t& key) = 0;

protected:
    ~IHostCommandInternal() = default;
};

// State the HID-2.0 event side shares with its command object.
class DM_EXPORT IHostCommandInternal2 {
public:
    virtual DMResult cacheDialedKey(uint32_t key) = 0;
    virtual DMResult getMobileCallState(eMobileCallState& state) = 0;

protected:
    ~IHostCommandInternal2() = default;
};

class DM_EXPORT IVOIPCall {
public:
    virtual DMResult setVOIPCallActive(bool active) = 0;

protected:
    ~IVOIPCall() = default;
};

// Call-manager commands.
class DM_EXPORT IMOCCommand {
public:
    virtual DMResult Hook(bool offHook) = 0;
    virtual DMResult Flash() = 0;
    virtual DMResult SetHeadsetMute(bool mute) = 0;
    virtual bool getMOCHook() = 0;
    virtual DMResult setMOCHook(bool on) = 0;
    virtual bool getMOCMute() = 0;
    virtual DMResult setMOCMute(bool on) = 0;
    virtual bool getMOCRing() = 0;
    virtual DMResult setMOCRing(bool on) = 0;
    virtual bool getMOCSpeaker() = 0;
    virtual DMResult setMOCSpeaker(bool on) = 0;
    virtual bool getMOCOnLine() = 0;
    virtual DMResult setMOCOnLine(bool on) = 0;
    virtual bool mocReserved13() = 0;
    virtual DMResult mocReserved14(bool reserved) = 0;
    virtual bool mocReserved15() = 0;
    virtual DMResult mocReserved16(bool reserved) = 0;
    virtual DMResult ForceHook(bool offHook) = 0;
    virtual DMResult sendDialedKey(int32_t key) = 0;
    virtual DMResult Reject() = 0;
    virtual DMResult CallRedial() = 0;

protected:
    ~IMOCCommand() = default;
};

class DM_EXPORT IMOCCommandExt {
public:
    virtual bool getLyncState() = 0;
    virtual bool getMOCHold() = 0;
    virtual DMResult setMOCHold(bool on) = 0;
    virtual bool getMOCInputStateF6() = 0;
    virtual bool getMOCInputStateF2() = 0;
    virtual bool getMOCInputStateF5() = 0;

protected:
    ~IMOCCommandExt() = default;
};

class DM_EXPORT IExtendedVersion {
public:
    virtual uint32_t getProductId() = 0;
    virtual uint32_t getVersionNumber() = 0;

protected:
    ~IExtendedVersion() = default;
};

class DM_EXPORT IPeripheralDevice {
public:
    virtual bool isPeripheralDevice() = 0;

protected:
    ~IPeripheralDevice() = default;
};

// The late initialisation a device runs once it is attached; nobody sees an outcome.
class DM_EXPORT IHostCommandInit {
public:
    virtual void InitDevice() = 0;

protected:
    ~IHostCommandInit() = default;
};

// Call control through a phone adapter.
class DM_EXPORT IATDCommand {
public:
    virtual DMResult callAnswer() = 0;
    virtual DMResult callEnd() = 0;
    virtual DMResult Redial() = 0;
    virtual DMResult MakeCall(const wchar_t* number, int32_t length) = 0;
    virtual DMResult requestCallerId() = 0;
    // The text is kept by the command object: a later caller id from the device never
    // changes a text already handed out, and the text stays valid while the object lives
    // until 64 other distinct caller ids have come after it (a device that sends ever new
    // ones must not grow the object without end).
    virtual const wchar_t* getCallerId() = 0;
    virtual DMResult atdReserved6() = 0;

protected:
    ~IATDCommand() = default;
};

// Display commands of a device with a display.
class DM_EXPORT IDisplayDeviceCommand {
public:
    virtual DMResult setHIDPipeMode(HIDPipeMode mode) = 0;
    virtual DMResult setDisplayUsageC9(bool on) = 0;
    virtual DMResult getDisplayUsageC9(bool& on) = 0;
    virtual DMResult setDisplayUsageCE(bool on) = 0;
    virtual DMResult getDisplayUsageCE(bool& on) = 0;

protected:
    ~IDisplayDeviceCommand() = default;
};

// Settings only the HID-2.0 family offers. The reserved slots carry no meaning.
class DM_EXPORT IDeviceSettingsExt {
public:
    // kind: 1 TWA reporting, 2 acoustic-incident reporting, 3 conversation dynamics.
    virtual DMResult getAALReportingEnable(int32_t kind, bool& enabled) = 0;
    virtual DMResult devExtReserved1(uint32_t first, uint8_t second) = 0;
    virtual DMResult devExtReserved2(uint32_t reserved) = 0;
    virtual DMResult devExtReserved3(uint32_t reserved) = 0;
    virtual DMResult devExtReserved4(uint32_t reserved) = 0;
    virtual DMResult devExtReserved5(uint32_t reserved) = 0;
    virtual DMResult devExtReserved6(uint32_t reserved) = 0;
    virtual DMResult devExtReserved7(uint16_t reserved) = 0;
    virtual DMResult setLanguage(uint16_t language) = 0;
    virtual DMResult getLanguage(uint16_t& language) = 0;
    virtual DMResult getAnswerIgnoreVoiceCommand(bool& enabled) = 0;
    virtual DMResult setAnswerIgnoreVoiceCommand(bool enabled) = 0;
    virtual DMResult getCallerNameAnnouncement(bool& enabled) = 0;
    virtual DMResult setCallerNameAnnouncement(bool enabled) = 0;
    virtual DMResult getMuteOffVoicePrompt(bool& enabled) = 0;
    virtual DMResult setMuteOffVoicePrompt(bool enabled) = 0;
    virtual DMResult getMutePromptInterval(uint16_t& seconds) = 0;
    virtual DMResult setMutePromptInterval(uint16_t seconds) = 0;
    // count: capacity in entries on the way in, entries written on the way out.
    virtual DMResult getSupportedLanguages(uint16_t* languages, uint32_t* count) = 0;
    virtual DMResult devExtReserved19(bool& on) = 0;   // the SCO tone, read
    virtual DMResult devExtReserved20(bool on) = 0;    // the SCO tone, set
    virtual DMResult getWearingSensorEnabled(bool& enabled) = 0;
    virtual DMResult setWearingSensorEnabled(bool enabled) = 0;
    virtual DMResult getHeadsetConnectedState(bool& connected) = 0;
    virtual DMResult getHTopSelector(eHTopSelectorType& selector) = 0;
    virtual DMResult setHTopSelector(eHTopSelectorType selector) = 0;
    virtual DMResult setAutoMuteCall(bool enabled) = 0;
    virtual DMResult getAutoMuteCall(bool& enabled) = 0;
    // An eMuteAlert code.
    virtual DMResult setMuteAlert(int32_t mode) = 0;
    virtual DMResult getMuteAlert(int32_t& mode) = 0;
    virtual DMResult setOLIFeature(bool on) = 0;
    virtual DMResult getOLIFeature(bool& on) const = 0;
    virtual DMResult getExtendedRangeModeEnabled(bool& enabled) = 0;
    virtual DMResult setExtendedRangeModeEnabled(bool enabled) = 0;
    virtual DMResult devExtReserved34(uint32_t first, uint32_t second) = 0;
    virtual DMResult devExtReserved35(uint32_t first, uint8_t second) = 0;
    virtual DMResult devExtReserved36(uint32_t first, uint32_t second) = 0;
    virtual DMResult devExtReserved37(uint32_t first, uint16_t second) = 0;
    virtual DMResult setVibrateOnRing(bool enabled) = 0;
    virtual DMResult getVibrateOnRing(bool& enabled) = 0;
    virtual DMResult setVibrateOnCharge(bool enabled) = 0;
    virtual DMResult getVibrateOnCharge(bool& enabled) = 0;
    // 0 never, 2 two hours, 4 four hours.
    virtual DMResult setANCTimeout(int32_t code) = 0;
    virtual DMResult getANCTimeout(int32_t& code) = 0;

protected:
    ~IDeviceSettingsExt() = default;
};

// Identity of the base or the headset. length: capacity in bytes on the way in,
// bytes written on the way out.
class DM_EXPORT IDeviceExtendedInfo {
public:
    virtual DMResult getProductSerialNumber(eDevice_Type type, uint8_t* buffer, uint32_t* length) = 0;
    virtual DMResult setProductSerialNumber(eDevice_Type type, const uint8_t* data, uint32_t length) = 0;
    virtual DMResult getProductBuildCode(eDevice_Type type, uint8_t* buffer, uint32_t* length) = 0;
    virtual DMResult setProductBuildCode(eDevice_Type type, const uint8_t* data, uint32_t length) = 0;
    virtual DMResult getModelID(eDevice_Type type, int32_t& id) const = 0;

protected:
    ~IDeviceExtendedInfo() = default;
};

namespace KRVDeviceManager {

class DM_EXPORT IDSPTuningCommand {
public:
    // replyLength: capacity in bytes on the way in, bytes of the reply on the way out.
    virtual DMResult setDspTuningCommand(const uint8_t* payload, uint32_t length, uint8_t* reply,
                                         uint32_t* replyLength, int32_t timeoutMs) = 0;

protected:
    ~IDSPTuningCommand() = default;
};

}  // namespace KRVDeviceManager

// Query targets without operations: no command object implements them, so a query
// for any of them answers false.
class DM_EXPORT ISarnekCommand {
protected:
    ~ISarnekCommand() = default;
};
class DM_EXPORT IAudioSense {
protected:
    ~IAudioSense() = default;
};
class DM_EXPORT IHostCommandOption {
protected:
    ~IHostCommandOption() = default;
};
class DM_EXPORT IQVCommandInternal {
protected:
    ~IQVCommandInternal() = default;
};

// A command object that wants the configuration reports of a HID-1.0 device implements
// this: the device's event source hands it each one before announcing it as a base
// event. None of the library's command objects does, so applications see those reports
// only as that base event.
class DM_EXPORT IApplyConfiguration {
public:
    // Receives one configuration report and its length.
    virtual void applyConfiguration(const uint8_t* report, int32_t length) = 0;

protected:
    ~IApplyConfiguration() = default;
};

// Hands out the extension interfaces of one command object. A false answer stores
// null: the object does not implement that interface. Pointers are borrowed from the
// command object and live as long as it does.
class DM_EXPORT IHostCommandQuery {
public:
    virtual bool query(IHostCommand** out) = 0;
    virtual bool query(IExtendedVersion** out) = 0;
    virtual bool query(IDisplayDeviceCommand** out) = 0;
    virtual bool query(IHostCommandExt** out) = 0;
    virtual bool query(IDeviceSettings** out) = 0;
    virtual bool query(IAdvanceSettings** out) = 0;
    virtual bool query(IMOCCommand** out) = 0;
    virtual bool query(IMOCCommandExt** out) = 0;
    virtual bool query(ISarnekCommand** out) = 0;
    virtual bool query(IATDCommand** out) = 0;
    virtual bool query(IVOIPCall** out) = 0;
    virtual bool query(IAudioSense** out) = 0;
    virtual bool query(IDeviceSettingsExt** out) = 0;
    virtual bool query(IDeviceExtendedInfo** out) = 0;
    virtual bool query(IHostCommandOption** out) = 0;
    virtual bool query(IAdvanceSettingsExt** out) = 0;
    virtual bool query(IQVCommandInternal** out) = 0;

protected:
    ~IHostCommandQuery() = default;
};
