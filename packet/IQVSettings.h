// The interfaces of a packet session: set-up, metadata membership, the two kinds of
// transaction, the cookie placeholders, the packet-only commands, and the interface
// that gathers them with the host-command settings interfaces. Programs reach these
// operations by position: never reorder, insert or retype one.
#pragma once

#include <cstdint>
#include <vector>

#include "DeviceManager/IHostCommand.h"
#include "Utility/DMEnums.h"
#include "Utility/DMResult.h"
#include "Utility/IDisposable.h"

class QVPacket;

// The signal-strength reporting configuration; its ten fields travel as ten elements
// in field order.
struct SignalStrengthConfiguration {
    uint8_t selector = 0;
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
    bool flag4 = false;
    bool flag5 = false;
    bool flag6 = false;
    uint8_t value1 = 0;
    uint8_t value2 = 0;
    uint16_t value3 = 0;
};

// The record an event simulation turns into its 310-byte array.
struct IndirectEventSimulationData {
    int32_t lead1 = 0;
    int32_t lead2 = 0;
    int32_t lead3 = 0;
    uint8_t lead4 = 0;
    uint8_t lead5 = 0;
    uint16_t wordValues[100] = {};
    uint16_t wordCount = 0;   // at most 100
    uint16_t byteValues[100] = {};
    uint16_t byteCount = 0;   // at most 100
    int32_t trailer = 0;
};

// Release of every session facet leaves the session alone: it lives and dies with the
// host command that holds it.
class IQVSetup : public IDisposable {
public:
    virtual DMResult InitDevice() = 0;
    // Returns once no set-up or transaction of the session is running.
    virtual DMResult waitUntilIdle() = 0;

protected:
    ~IQVSetup() = default;
};

class IQVMetadata : public IDisposable {
public:
    // From the device's metadata; false for every id before it has arrived.
    virtual bool isCommandSupported(uint16_t id) = 0;
    virtual bool isSettingSupported(uint16_t id) = 0;
    virtual bool isEventSupported(uint16_t id) = 0;
    // From the protocol's own tables, at any time.
    virtual bool isKnownSetting(uint16_t id) = 0;
    virtual bool isKnownCommand(uint16_t id) = 0;
    virtual bool isKnownEvent(uint16_t id) = 0;

protected:
    ~IQVMetadata() = default;
};

class IQVRequest : public IDisposable {
public:
    // A command to the session's own device; nothing of the reply comes back.
    virtual DMResult Request(const QVPacket& request) = 0;
    // Wakes the transaction waiting for a reply.
    virtual void responseIsReceived() = 0;

protected:
    ~IQVRequest() = default;
};

class IQVResponse : public IDisposable {
public:
    // A setting request to the session's own device; on success the packet holds the reply.
    virtual DMResult Response(QVPacket& request) = 0;

protected:
    ~IQVResponse() = default;
};

// Placeholders: a packet session answers DM_RESULT_NOT_SUPPORTED.
class IDeviceCookie {
public:
    virtual DMResult Add(uint32_t cookie) = 0;
    virtual DMResult Remove(uint32_t cookie) = 0;
    virtual DMResult cookieReserved2(uint32_t reserved) = 0;

protected:
    ~IDeviceCookie() = default;
};

// Byte and entry counts passed by pointer are capacities on the way in and the number
// written on the way out.
class IQVCommands {
public:
    virtual DMResult getPartitionInfo(uint16_t& partition, uint16_t& first, uint16_t& second, uint16_t& third) = 0;
    virtual DMResult removePartition(const uint16_t& partition) = 0;
    virtual DMResult setTargetPartition(const uint16_t& partition) = 0;
    virtual DMResult setDevicePowerState(const uint8_t& state) = 0;
    virtual DMResult getDevicePowerState(const uint8_t& selector, uint16_t& state) = 0;
    virtual DMResult getOTADFUReady(bool& ready) = 0;
    virtual DMResult getTargetPartition(uint16_t& partition) = 0;
    virtual DMResult mountPartition(const uint16_t& first, const uint16_t& second, const uint16_t& third) = 0;
    virtual DMResult setLanguage(uint16_t language) = 0;
    virtual DMResult getLanguage(uint16_t& language) = 0;
    virtual DMResult getAnswerIgnoreVoiceCommand(bool& enabled) = 0;
    virtual DMResult setAnswerIgnoreVoiceCommand(bool enabled) = 0;
    virtual DMResult getCallerNameAnnouncement(bool& enabled) = 0;
    virtual DMResult setCallerNameAnnouncement(bool enabled) = 0;
    virtual DMResult getMuteOffVoicePrompt(bool& enabled) = 0;
    virtual DMResult setMuteOffVoicePrompt(bool enabled) = 0;
    virtual DMResult getMutePromptInterval(uint16_t& interval) = 0;
    virtual DMResult setMutePromptInterval(uint16_t interval) = 0;
    virtual DMResult getCallButtonLock(bool& locked) = 0;
    virtual DMResult setCallButtonLock(bool locked) = 0;
    virtual DMResult getSupportedLanguages(uint16_t* languages, uint32_t* count) = 0;
    virtual DMResult getCallStatus(uint8_t& status) = 0;
    virtual DMResult setSignalStrengthEvents(SignalStrengthConfiguration configuration) = 0;
    virtual DMResult getCurrentSignalStrengthEvents(uint8_t selector, uint8_t& first, uint8_t& second,
                                                    uint32_t& third) = 0;
    virtual DMResult setPairingMode(bool enabled) = 0;
    virtual DMResult getPairingMode(bool& enabled) = 0;
    virtual DMResult clearTombstone() = 0;
    virtual DMResult callAnswer() = 0;
    virtual DMResult callEnd() = 0;
    virtual DMResult setTestInterface(bool enable) = 0;
    virtual DMResult setIndirectEventSimulation(uint16_t eventId, const IndirectEventSimulationData& data) = 0;
    virtual DMResult getUSBPID(uint16_t& productId) = 0;
    virtual DMResult getQuelmGUID(uint8_t* buffer, uint32_t* length) = 0;
    virtual DMResult setQuelmGUID(const uint8_t* data, uint32_t length) = 0;
    virtual DMResult getQuelmSerialNumber(uint8_t* buffer, uint32_t* length) = 0;
    virtual DMResult setQuelmSerialNumber(const uint8_t* data, uint32_t* length) = 0;
    virtual DMResult getManufacturer(wchar_t* buffer, uint32_t capacity) = 0;
    virtual DMResult getTombstone(std::vector<uint8_t>& record) = 0;
    virtual DMResult getConnectionStatus(uint8_t* first, uint32_t& firstLength, uint8_t* second,
                                         uint32_t& secondLength, uint8_t& status) = 0;
    virtual DMResult getSignalStrengthConfiguration(uint8_t selector, SignalStrengthConfiguration& configuration) = 0;
    virtual DMResult getAudioStatus(uint8_t& first, uint8_t& second, uint8_t& third, uint8_t& fourth) = 0;
    virtual DMResult getLedStatus(std::vector<uint16_t>& status) = 0;
    virtual DMResult getSCOTone(bool& enabled) = 0;
    virtual DMResult setSCOTone(bool enabled) = 0;
    virtual DMResult setFindHeadsetLEDAlert(bool enabled) = 0;
    virtual DMResult getFindHeadsetLEDAlert(bool& enabled) = 0;
    virtual DMResult setAudioTransmitGain(uint8_t gain) = 0;
    virtual DMResult setSpeakerVolume(bool on, uint16_t volume) = 0;
    virtual DMResult isVOIPSupported(bool& supported) = 0;
    virtual DMResult isPSTNSupported(bool& supported) = 0;
    virtual DMResult isMobileSupported(bool& supported) = 0;
    virtual DMResult getWearingSensorEnabled(bool& enabled) = 0;
    virtual DMResult setWearingSensorEnabled(bool enabled) = 0;
    virtual DMResult setVRCallRejectAnswer(bool enabled) = 0;
    virtual DMResult getVRCallRejectAnswer(bool& enabled) = 0;
    virtual DMResult getFirstDateUsed(uint16_t& first, uint16_t& second, uint32_t& third) = 0;
    virtual DMResult setFirstDateUsed(uint16_t first, uint16_t second, uint32_t third) = 0;
    virtual DMResult getLastDateUsed(uint16_t& first, uint16_t& second, uint32_t& third) = 0;
    virtual DMResult setLastDateUsed(uint16_t first, uint16_t second, uint32_t third) = 0;
    virtual DMResult getLastDateConnected(uint16_t& first, uint16_t& second, uint32_t& third) = 0;
    virtual DMResult setLastDateConnected(uint16_t first, uint16_t second, uint32_t third) = 0;
    virtual DMResult getUserDefinedStorage(uint8_t* buffer, uint32_t& length) = 0;
    virtual DMResult setUserDefinedStorage(const uint8_t* data, uint32_t length) = 0;
    virtual DMResult getAALAcousticIncidentReportingEnable(bool& enabled) = 0;
    virtual DMResult setAALAcousticIncidentReportingEnable(bool enabled) = 0;
    virtual DMResult getAALAcousticIncidentReportingThresholds(int16_t& threshold, uint16_t& value) = 0;
    virtual DMResult setAALAcousticIncidentReportingThresholds(int16_t threshold, uint16_t value) = 0;
    virtual DMResult getAALTWAReportingEnable(bool& enabled) = 0;
    virtual DMResult setAALTWAReportingEnable(bool enabled) = 0;
    virtual DMResult getAALTWAReportingTimePeriod(uint32_t& period) = 0;
    virtual DMResult setAALTWAReportingTimePeriod(uint32_t period) = 0;
    virtual DMResult getConversationDynamicsReportingEnable(bool& enabled) = 0;
    virtual DMResult setConversationDynamicsReportingEnable(bool enabled) = 0;
    virtual DMResult getConversationDynamicsReportingTimePeriod(uint16_t& period) = 0;
    virtual DMResult setConversationDynamicsReportingTimePeriod(uint16_t period) = 0;
    virtual DMResult getFeatureLockMask(uint16_t* mask, uint32_t* count) = 0;
    virtual DMResult setFeatureLock(const uint16_t* values, int32_t count) = 0;
    virtual DMResult getFeatureLock(uint16_t* values, uint32_t* count) = 0;
    virtual DMResult getTattooSerialNumber(uint8_t* buffer, uint32_t* length) = 0;
    virtual DMResult setTattooSerialNumber(const uint8_t* data, uint32_t length) = 0;
    virtual DMResult getTattooBuildCode(uint8_t* buffer, uint32_t* length) = 0;
    virtual DMResult setTattooBuildCode(const uint8_t* data, uint32_t length) = 0;
    virtual DMResult getHeadsetConnectedState(bool& connected) = 0;
    virtual DMResult getHTopSelector(eHTopSelectorType& selector) = 0;
    virtual DMResult setHTopSelector(eHTopSelectorType selector) = 0;
    virtual DMResult setAutoMuteCall(bool enabled) = 0;
    virtual DMResult getAutoMuteCall(bool& enabled) = 0;
    virtual DMResult setMuteAlert(muteAlertMode mode, muteAlertKind kind) = 0;
    virtual DMResult getMuteAlert(muteAlertMode& mode, muteAlertKind& kind) = 0;
    virtual DMResult getVoiceSilenceDetectionMode(voiceSilenceDetectionMode& mode) = 0;
    virtual DMResult setDspTuningCommand(const uint8_t* data, uint32_t length, uint8_t* reply, uint32_t* replyLength,
                                         int32_t timeoutMs) = 0;
    virtual DMResult setVolumeTone(eVolumeTone tone) = 0;
    virtual DMResult getVolumeTone(eVolumeTone& tone) = 0;
    virtual DMResult getMuteToneType(eMuteTone& tone) = 0;
    virtual DMResult setMuteToneType(eMuteTone tone) = 0;
    virtual DMResult OpenFileForRead(const char* path, uint32_t first, uint32_t second, uint32_t* out) = 0;
    virtual DMResult OpenFileForWrite(const char* path, uint32_t first, uint32_t second, uint32_t* out) = 0;
    virtual DMResult CloseFile(uint32_t value) = 0;
    virtual DMResult CloseFileWithCRC(uint32_t first, uint32_t second) = 0;
    virtual DMResult unsupportedFileOperationA(uint32_t value) = 0;
    virtual DMResult unsupportedFileOperationB(uint32_t value) = 0;
    virtual DMResult ReadNextBlock(uint32_t value) = 0;
    virtual DMResult WriteNextBlock(uint32_t first, uint32_t second, const uint8_t* data, uint32_t length) = 0;
    virtual DMResult ChecksumFile(uint32_t value, uint32_t* checksum) = 0;
    virtual DMResult ResetFileSystem() = 0;
    virtual DMResult WriteNextBlockNoAck(uint32_t first, uint32_t second, const uint8_t* data, uint32_t length) = 0;
    virtual DMResult unsupportedFileOperationC(uint32_t value) = 0;
    virtual DMResult getStackVersion(uint8_t& first, uint16_t& second, uint16_t& third) = 0;
    virtual DMResult setSingleRemoteLock(bool locked) = 0;
    virtual DMResult setHeadsetProductId(const uint16_t& productId) = 0;
    virtual DMResult getHeadsetProductId(uint32_t& productId) = 0;
    virtual DMResult setHeadsetQuelmSerialNumber(const uint8_t* data, uint32_t* length) = 0;
    virtual DMResult getHeadsetQuelmSerialNumber(uint8_t* buffer, uint32_t* length) = 0;
    virtual DMResult setHeadsetTattooSerialNumber(const uint8_t* data, uint32_t* length) = 0;
    virtual DMResult getHeadsetTattooSerialNumber(uint8_t* buffer, uint32_t* length) = 0;
    virtual DMResult setHeadsetTattooBuildCode(const uint8_t* data, uint32_t* length) = 0;
    virtual DMResult getHeadsetTattooBuildCode(uint8_t* buffer, uint32_t* length) = 0;
    virtual DMResult setFixedPartLinkQualityEnable(bool enabled) = 0;
    virtual DMResult getFixedPartLinkQualityEnable(bool& enabled) = 0;
    virtual DMResult setPortablePartLinkQualityEnable(bool enabled) = 0;
    virtual DMResult getPortablePartLinkQualityEnable(bool& enabled) = 0;
    virtual DMResult setFixedPartLinkQualityPeriod(uint16_t period) = 0;
    virtual DMResult getFixedPartLinkQualityPeriod(uint16_t& period) = 0;
    virtual DMResult setPortablePartLinkQualityPeriod(uint16_t period) = 0;
    virtual DMResult getPortablePartLinkQualityPeriod(uint16_t& period) = 0;

protected:
    ~IQVCommands() = default;
};

class IQVSettings : public IQVSetup,
                    public IQVMetadata,
                    public IQVRequest,
                    public IQVResponse,
                    public IDeviceSettings,
                    public IAdvanceSettings,
                    public IHostCommandExt,
                    public IDeviceCookie,
                    public IQVCommands {
public:
    // Traced; no other effect.
    virtual void QVEnable() = 0;

protected:
    ~IQVSettings() = default;
};
