// The packet session of one HID-2.0 device, or of one device connected behind it:
// the way out (packets cut into output-report fragments), the way in (the store of
// received packets that the report-reader thread fills), the negotiated protocol
// version, the device's metadata, and every setting and command of the protocol as one
// transaction each. The host command of the HID-2.0 family holds it by value; nothing
// else owns it, so Release of its facets never destroys it.
//
// Threads: callers run set-up and transactions one at a time under m_sessionLock; the
// reader thread only enters setQVData, which never takes m_sessionLock. A set-up holds
// the session across its waits, so what a transaction waited for a set-up comes off the
// wait for its reply, which counts from its send: it never waits longer for a set-up
// than it would for its reply, and a call queued behind another transaction still gets
// its full wait once it has sent. Lock order: m_connectionTechnologyLock, m_sessionLock,
// m_conditionLock, m_packetLock, and m_metadataLock and m_timeoutsLock last with nothing
// taken inside them; all of them after the library's other locks (THREADS.md).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "DeviceManager/DMExport.h"
#include "DeviceManager/IDeviceManager.h"
#include "packet/IQVSettings.h"
#include "packet/QVAddress.h"
#include "packet/QVPacket.h"
#include "Utility/noncopyable.h"

class IDeviceUsage;

// Data types of setQVData: a packet the reader thread received, and a packet to send.
enum QVDataType : int32_t {
    QV_DATA_RECEIVED = 10,
    QV_DATA_SEND = 11
};

// The ids a device reported in its metadata.
struct QVMetadata {
    std::set<uint16_t> events;
    std::set<uint16_t> commands;
    std::set<uint16_t> settings;
};

// The handle every connected-device (X) operation takes last: the address replies of
// that device are stored under, and a copy of the metadata its support checks use.
struct QVConnectedDeviceData {
    QVConnectedDeviceData() = default;
    QVConnectedDeviceData(const boost::shared_ptr<QVAddress>& address, const QVMetadata& metadata)
        : metadata(metadata), address(address)
    {
    }

    bool hasCommand(uint16_t id) const { return metadata.commands.count(id) != 0; }
    bool hasSetting(uint16_t id) const { return metadata.settings.count(id) != 0; }

    QVMetadata metadata;
    boost::shared_ptr<QVAddress> address;
};

using QVConnectedDevicePtr = boost::shared_ptr<QVConnectedDeviceData>;

// Starts the device's report reader for the span of one transaction when nothing else
// has, so that the reply can arrive; stops it again only if it started it.
struct DeviceAttachGuard {
    explicit DeviceAttachGuard(IDevice* device) : device(device) {}
    void acquire();
    void release();

    IDevice* device;
    bool attachedHere = false;
};

// The waits of the session. Tests lower them (for new sessions through the defaults,
// for one session through setTimeouts) so that a time-out case runs in milliseconds.
struct QVSessionTimeouts {
    std::chrono::milliseconds version{5000};        // each wait for the version answer
    std::chrono::milliseconds metadata{5000};       // the wait for the metadata
    std::chrono::milliseconds response{5000};       // settings and commands
    std::chrono::milliseconds fileTransfer{15000};  // the first wait of a file transfer
    std::chrono::milliseconds fileTransferTotal{5000};
};

// The session's lock: recursive, and handed on in the order its callers came, so that a
// call queued behind others waits for those ahead of it and no more. A set-up, and
// whatever else is not a transaction, takes it without bound. A transaction takes it
// within the budget of its time-out: what a set-up holds of its wait uses the budget up,
// since a set-up may hold the session for many of the call's time-outs; what other
// transactions hold does not, since each of them ends by its own time-out and the call
// then gets its full wait from its own send. Waits are on a condition variable, since a
// timed mutex's own monotonic wait is hidden from the thread sanitizer.
class QVSessionLock : private Korvane::Embedded::noncopyable {
public:
    using Clock = std::chrono::steady_clock;

    void lock();
    // False when the budget ran out while a set-up held the session (nothing is held
    // then); otherwise the session is held, and `setUpShare` is the time it waited behind
    // set-ups.
    bool lockForTransaction(Clock::duration budget, Clock::duration& setUpShare);
    void unlock();
    // Callers queued for the session now.
    size_t waiting() const;

private:
    enum class Holder { None, SetUp, Transaction };

    // Everything below is guarded by m_mutex.
    bool isTurnOf(uint64_t ticket) const { return m_depth == 0 && m_queue.front() == ticket; }
    uint64_t enqueue();
    void leave(uint64_t ticket);
    void take(Holder holder, Clock::time_point now);
    // The time set-ups have held the session since it was made, up to `now`.
    Clock::duration setUpTime(Clock::time_point now) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<uint64_t> m_queue;   // tickets of the callers waiting, in arrival order
    uint64_t m_nextTicket = 0;
    std::thread::id m_owner;
    unsigned m_depth = 0;
    Holder m_holder = Holder::None;
    Clock::time_point m_setUpSince;
    Clock::duration m_setUpHeld{0};
};

// One entry of the store of packets from connected devices: the source address
// (without its leading hop) and its packets in arrival order.
struct QVAddressPackets {
    boost::shared_ptr<QVAddress> address;
    boost::shared_ptr<std::vector<QVPacket>> packets;
};

// Tells whether a store entry belongs to one address.
struct QVAddressMatch {
    explicit QVAddressMatch(const boost::shared_ptr<QVAddress>& address) : address(address) {}
    bool operator()(const QVAddressPackets& entry) const;

    boost::shared_ptr<QVAddress> address;
};

class QVDeviceSettings : public IQVSettings, private Korvane::Embedded::noncopyable {
public:
    // address: empty for the device on its own node (the root session); for a
    // connected device, its address, with the parent device as `device`.
    QVDeviceSettings(IDevice* device, const boost::shared_ptr<QVAddress>& address);

    DM_EXPORT static const uint8_t MIN_PROTOCOL_VERSION;
    DM_EXPORT static const uint8_t MAX_PROTOCOL_VERSION;

    // Process-wide waits for sessions made from now on.
    static void setDefaultTimeouts(const QVSessionTimeouts& timeouts);
    static QVSessionTimeouts defaultTimeouts();
    void setTimeouts(const QVSessionTimeouts& timeouts);
    QVSessionTimeouts timeouts() const;

    // IDisposable of every facet: the session belongs to its host command, so this
    // leaves it alone.
    void Release() override;

    // IQVSetup, IQVSettings
    DMResult InitDevice() override;
    DMResult waitUntilIdle() override;
    void QVEnable() override;

    // ---- The class's own virtual operations, in table order ---------------------------
    virtual ~QVDeviceSettings();
    DMResult Request(const QVPacket& request) override;
    DMResult Response(QVPacket& request) override;
    virtual DMResult FileTransferResponse(QVPacket& request);
    virtual DMResult FileTransferNoResponse(QVPacket& request);
    virtual DMResult TuningRequest(QVPacket& request, int32_t timeoutMs);
    void responseIsReceived() override;
    bool isCommandSupported(uint16_t id) override;
    bool isSettingSupported(uint16_t id) override;
    bool isEventSupported(uint16_t id) override;
    bool isKnownSetting(uint16_t id) override;
    bool isKnownCommand(uint16_t id) override;
    bool isKnownEvent(uint16_t id) override;

    // IDeviceSettings (getMuteTone, setMuteTone and setData further down)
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
    // Data type 11 sends the bytes (one serialised packet); 10 takes in one received
    // packet (the reader thread calls this); any other type does nothing.
    virtual DMResult setQVData(int32_t dataType, const uint8_t* bytes, int32_t length);
    virtual DMResult setData(int32_t dataType, const std::deque<uint8_t>& bytes);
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

    // IAdvanceSettings (getAutoTransfer and setAutoTransfer further down)
    DMResult getDialTone(bool& enabled) const override;
    DMResult setDialTone(bool enabled) override;
    DMResult getAudioSensing(bool& enabled) const override;
    DMResult setAudioSensing(bool enabled) override;
    DMResult getAdvanceFeature3A(bool& enabled) override;
    DMResult getAnswerOnDon(bool& enabled) override;
    DMResult setAnswerOnDon(bool enabled) override;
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

    DMResult getSCOTone(bool& enabled) override;
    DMResult setSCOTone(bool enabled) override;
    DMResult getAutoTransfer(eSensorControl& control) override;
    DMResult setAutoTransfer(eSensorControl control) override;
    DMResult getMuteTone(eDeviceRingTone& tone) const override;
    DMResult setMuteTone(eDeviceRingTone tone) override;
    virtual DMResult getMuteToneExt(eMuteTone& tone);
    virtual DMResult setMuteToneExt(eMuteTone tone);
    virtual DMResult getActiveCallAudioOnDoff(int32_t& code);
    virtual DMResult setActiveCallAudioOnDoff(int32_t code);
    virtual DMResult getSidetoneVolume(int32_t& level);
    virtual DMResult setSidetoneVolume(int32_t level);

    // IHostCommandExt (getBatteryInfoAndLevel before getBatteryInfo, getSerialNumber
    // after getHeadsetState)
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
    virtual DMResult getBatteryInfoAndLevel(eBTBatteryStatus* status, int32_t* minutesOfTalkTime,
                                            eBTChargingStatus* chargingStatus, eBatteryLevel* level);
    DMResult getBatteryInfo(eBTBatteryStatus* status, int32_t* remainingLife, eBTChargingStatus* charging) override;
    DMResult sendSerialNumberReq(eDevice_Type type) override;
    bool isConstant(uint16_t usage) const override;
    DMResult extReserved18(uint32_t reserved) override;
    DMResult extReserved19(uint32_t reserved) override;
    DMResult getHeadsetState(eHeadsetState& state) const override;
    DMResult getSerialNumber(eDevice_Type type, uint8_t* buffer, int32_t length) const override;
    DMResult extReserved21(uint32_t reserved) override;

    virtual DMResult getConnectionTechnologies(std::vector<uint8_t>& technologies, std::vector<uint8_t>& values,
                                               QVConnectedDevicePtr connDevice);
    virtual uint32_t getAudioBandwidth(eLineType line);
    virtual DMResult setAudioBandwidth(eLineType line, eAudioBandwidth bandwidth);
    virtual std::wstring getFirmwareVersion(eVersionType kind);

    // IDeviceCookie, and the IDeviceSettings form of setData
    DMResult Add(uint32_t cookie) override;
    DMResult Remove(uint32_t cookie) override;
    DMResult cookieReserved2(uint32_t reserved) override;
    DMResult setData(int32_t dataType, const uint8_t* data, int32_t length) override;

    // IQVCommands (getSCOTone and setSCOTone above)
    DMResult getPartitionInfo(uint16_t& partition, uint16_t& first, uint16_t& second, uint16_t& third) override;
    DMResult removePartition(const uint16_t& partition) override;
    DMResult setTargetPartition(const uint16_t& partition) override;
    DMResult setDevicePowerState(const uint8_t& state) override;
    DMResult getDevicePowerState(const uint8_t& selector, uint16_t& state) override;
    DMResult getOTADFUReady(bool& ready) override;
    DMResult getTargetPartition(uint16_t& partition) override;
    DMResult mountPartition(const uint16_t& first, const uint16_t& second, const uint16_t& third) override;
    DMResult setLanguage(uint16_t language) override;
    DMResult getLanguage(uint16_t& language) override;
    DMResult getAnswerIgnoreVoiceCommand(bool& enabled) override;
    DMResult setAnswerIgnoreVoiceCommand(bool enabled) override;
    DMResult getCallerNameAnnouncement(bool& enabled) override;
    DMResult setCallerNameAnnouncement(bool enabled) override;
    DMResult getMuteOffVoicePrompt(bool& enabled) override;
    DMResult setMuteOffVoicePrompt(bool enabled) override;
    DMResult getMutePromptInterval(uint16_t& interval) override;
    DMResult setMutePromptInterval(uint16_t interval) override;
    DMResult getCallButtonLock(bool& locked) override;
    DMResult setCallButtonLock(bool locked) override;
    DMResult getSupportedLanguages(uint16_t* languages, uint32_t* count) override;
    DMResult getCallStatus(uint8_t& status) override;
    DMResult setSignalStrengthEvents(SignalStrengthConfiguration configuration) override;
    DMResult getCurrentSignalStrengthEvents(uint8_t selector, uint8_t& first, uint8_t& second,
                                            uint32_t& third) override;
    DMResult setPairingMode(bool enabled) override;
    DMResult getPairingMode(bool& enabled) override;
    DMResult clearTombstone() override;
    DMResult callAnswer() override;
    DMResult callEnd() override;
    DMResult setTestInterface(bool enable) override;
    DMResult setIndirectEventSimulation(uint16_t eventId, const IndirectEventSimulationData& data) override;
    DMResult getUSBPID(uint16_t& productId) override;
    DMResult getQuelmGUID(uint8_t* buffer, uint32_t* length) override;
    DMResult setQuelmGUID(const uint8_t* data, uint32_t length) override;
    DMResult getQuelmSerialNumber(uint8_t* buffer, uint32_t* length) override;
    DMResult setQuelmSerialNumber(const uint8_t* data, uint32_t* length) override;
    DMResult getManufacturer(wchar_t* buffer, uint32_t capacity) override;
    DMResult getTombstone(std::vector<uint8_t>& record) override;
    DMResult getConnectionStatus(uint8_t* first, uint32_t& firstLength, uint8_t* second, uint32_t& secondLength,
                                 uint8_t& status) override;
    DMResult getSignalStrengthConfiguration(uint8_t selector, SignalStrengthConfiguration& configuration) override;
    DMResult getAudioStatus(uint8_t& first, uint8_t& second, uint8_t& third, uint8_t& fourth) override;
    DMResult getLedStatus(std::vector<uint16_t>& status) override;
    DMResult setFindHeadsetLEDAlert(bool enabled) override;
    DMResult getFindHeadsetLEDAlert(bool& enabled) override;
    DMResult setAudioTransmitGain(uint8_t gain) override;
    DMResult setSpeakerVolume(bool on, uint16_t volume) override;
    DMResult isVOIPSupported(bool& supported) override;
    DMResult isPSTNSupported(bool& supported) override;
    DMResult isMobileSupported(bool& supported) override;
    DMResult getWearingSensorEnabled(bool& enabled) override;
    DMResult setWearingSensorEnabled(bool enabled) override;
    DMResult setVRCallRejectAnswer(bool enabled) override;
    DMResult getVRCallRejectAnswer(bool& enabled) override;
    DMResult getFirstDateUsed(uint16_t& first, uint16_t& second, uint32_t& third) override;
    DMResult setFirstDateUsed(uint16_t first, uint16_t second, uint32_t third) override;
    DMResult getLastDateUsed(uint16_t& first, uint16_t& second, uint32_t& third) override;
    DMResult setLastDateUsed(uint16_t first, uint16_t second, uint32_t third) override;
    DMResult getLastDateConnected(uint16_t& first, uint16_t& second, uint32_t& third) override;
    DMResult setLastDateConnected(uint16_t first, uint16_t second, uint32_t third) override;
    DMResult getUserDefinedStorage(uint8_t* buffer, uint32_t& length) override;
    DMResult setUserDefinedStorage(const uint8_t* data, uint32_t length) override;
    DMResult getAALAcousticIncidentReportingEnable(bool& enabled) override;
    DMResult setAALAcousticIncidentReportingEnable(bool enabled) override;
    DMResult getAALAcousticIncidentReportingThresholds(int16_t& threshold, uint16_t& value) override;
    DMResult setAALAcousticIncidentReportingThresholds(int16_t threshold, uint16_t value) override;
    DMResult getAALTWAReportingEnable(bool& enabled) override;
    DMResult setAALTWAReportingEnable(bool enabled) override;
    DMResult getAALTWAReportingTimePeriod(uint32_t& period) override;
    DMResult setAALTWAReportingTimePeriod(uint32_t period) override;
    DMResult getConversationDynamicsReportingEnable(bool& enabled) override;
    DMResult setConversationDynamicsReportingEnable(bool enabled) override;
    DMResult getConversationDynamicsReportingTimePeriod(uint16_t& period) override;
    DMResult setConversationDynamicsReportingTimePeriod(uint16_t period) override;
    DMResult getFeatureLockMask(uint16_t* mask, uint32_t* count) override;
    DMResult setFeatureLock(const uint16_t* values, int32_t count) override;
    DMResult getFeatureLock(uint16_t* values, uint32_t* count) override;
    DMResult getTattooSerialNumber(uint8_t* buffer, uint32_t* length) override;
    DMResult setTattooSerialNumber(const uint8_t* data, uint32_t length) override;
    DMResult getTattooBuildCode(uint8_t* buffer, uint32_t* length) override;
    DMResult setTattooBuildCode(const uint8_t* data, uint32_t length) override;
    DMResult getHeadsetConnectedState(bool& connected) override;
    DMResult getHTopSelector(eHTopSelectorType& selector) override;
    DMResult setHTopSelector(eHTopSelectorType selector) override;
    DMResult setAutoMuteCall(bool enabled) override;
    DMResult getAutoMuteCall(bool& enabled) override;
    DMResult setMuteAlert(muteAlertMode mode, muteAlertKind kind) override;
    DMResult getMuteAlert(muteAlertMode& mode, muteAlertKind& kind) override;
    DMResult getVoiceSilenceDetectionMode(voiceSilenceDetectionMode& mode) override;
    DMResult setDspTuningCommand(const uint8_t* data, uint32_t length, uint8_t* reply, uint32_t* replyLength,
                                 int32_t timeoutMs) override;
    DMResult setVolumeTone(eVolumeTone tone) override;
    DMResult getVolumeTone(eVolumeTone& tone) override;
    DMResult getMuteToneType(eMuteTone& tone) override;
    DMResult setMuteToneType(eMuteTone tone) override;
    DMResult OpenFileForRead(const char* path, uint32_t first, uint32_t second, uint32_t* out) override;
    DMResult OpenFileForWrite(const char* path, uint32_t first, uint32_t second, uint32_t* out) override;
    DMResult CloseFile(uint32_t value) override;
    DMResult CloseFileWithCRC(uint32_t first, uint32_t second) override;
    DMResult unsupportedFileOperationA(uint32_t value) override;
    DMResult unsupportedFileOperationB(uint32_t value) override;
    DMResult ReadNextBlock(uint32_t value) override;
    DMResult WriteNextBlock(uint32_t first, uint32_t second, const uint8_t* data, uint32_t length) override;
    DMResult ChecksumFile(uint32_t value, uint32_t* checksum) override;
    DMResult ResetFileSystem() override;
    DMResult WriteNextBlockNoAck(uint32_t first, uint32_t second, const uint8_t* data, uint32_t length) override;
    DMResult unsupportedFileOperationC(uint32_t value) override;
    DMResult getStackVersion(uint8_t& first, uint16_t& second, uint16_t& third) override;
    DMResult setSingleRemoteLock(bool locked) override;
    DMResult setHeadsetProductId(const uint16_t& productId) override;
    DMResult getHeadsetProductId(uint32_t& productId) override;
    DMResult setHeadsetQuelmSerialNumber(const uint8_t* data, uint32_t* length) override;
    DMResult getHeadsetQuelmSerialNumber(uint8_t* buffer, uint32_t* length) override;
    DMResult setHeadsetTattooSerialNumber(const uint8_t* data, uint32_t* length) override;
    DMResult getHeadsetTattooSerialNumber(uint8_t* buffer, uint32_t* length) override;
    DMResult setHeadsetTattooBuildCode(const uint8_t* data, uint32_t* length) override;
    DMResult getHeadsetTattooBuildCode(uint8_t* buffer, uint32_t* length) override;
    DMResult setFixedPartLinkQualityEnable(bool enabled) override;
    DMResult getFixedPartLinkQualityEnable(bool& enabled) override;
    DMResult setPortablePartLinkQualityEnable(bool enabled) override;
    DMResult getPortablePartLinkQualityEnable(bool& enabled) override;
    DMResult setFixedPartLinkQualityPeriod(uint16_t period) override;
    DMResult getFixedPartLinkQualityPeriod(uint16_t& period) override;
    DMResult setPortablePartLinkQualityPeriod(uint16_t period) override;
    DMResult getPortablePartLinkQualityPeriod(uint16_t& period) override;
    virtual DMResult setVibrateOnRing(bool enabled);
    virtual DMResult getVibrateOnRing(bool& enabled);
    virtual DMResult setVibrateOnCharge(bool enabled);
    virtual DMResult getVibrateOnCharge(bool& enabled);
    virtual DMResult setANCTimeout(int32_t hours);
    virtual DMResult getANCTimeout(int32_t& hours);

    // The connected-device operations that are reached through the table.
    virtual DMResult setHeadsetProductIdX(const uint16_t& productId, QVConnectedDevicePtr connDevice);
    virtual DMResult getHeadsetProductIdX(uint32_t& productId, QVConnectedDevicePtr connDevice);
    virtual DMResult setHeadsetQuelmSerialNumberX(const uint8_t* data, uint32_t& length, QVConnectedDevicePtr connDevice);
    virtual DMResult getHeadsetQuelmSerialNumberX(uint8_t* buffer, uint32_t& length, QVConnectedDevicePtr connDevice);
    virtual DMResult setHeadsetTattooSerialNumberX(const uint8_t* data, uint32_t& length,
                                                   QVConnectedDevicePtr connDevice);
    virtual DMResult getHeadsetTattooSerialNumberX(uint8_t* buffer, uint32_t& length, QVConnectedDevicePtr connDevice);
    virtual DMResult setHeadsetTattooBuildCodeX(const uint8_t* data, uint32_t& length, QVConnectedDevicePtr connDevice);
    virtual DMResult getHeadsetTattooBuildCodeX(uint8_t* buffer, uint32_t& length, QVConnectedDevicePtr connDevice);
    virtual DMResult setFixedPartLinkQualityEnableX(bool enabled, QVConnectedDevicePtr connDevice);
    virtual DMResult getFixedPartLinkQualityEnableX(bool& enabled, QVConnectedDevicePtr connDevice);
    virtual DMResult setPortablePartLinkQualityEnableX(bool enabled, QVConnectedDevicePtr connDevice);
    virtual DMResult getPortablePartLinkQualityEnableX(bool& enabled, QVConnectedDevicePtr connDevice);
    virtual DMResult setFixedPartLinkQualityPeriodX(uint16_t period, QVConnectedDevicePtr connDevice);
    virtual DMResult getFixedPartLinkQualityPeriodX(uint16_t& period, QVConnectedDevicePtr connDevice);
    virtual DMResult setPortablePartLinkQualityPeriodX(uint16_t period, QVConnectedDevicePtr connDevice);
    virtual DMResult getPortablePartLinkQualityPeriodX(uint16_t& period, QVConnectedDevicePtr connDevice);
    virtual DMResult setVibrateOnRingX(bool enabled, QVConnectedDevicePtr connDevice);
    virtual DMResult getVibrateOnRingX(bool& enabled, QVConnectedDevicePtr connDevice);
    virtual DMResult setVibrateOnChargeX(bool enabled, QVConnectedDevicePtr connDevice);
    virtual DMResult getVibrateOnChargeX(bool& enabled, QVConnectedDevicePtr connDevice);
    virtual DMResult setANCTimeoutX(int32_t hours, QVConnectedDevicePtr connDevice);
    virtual DMResult getANCTimeoutX(int32_t& hours, QVConnectedDevicePtr connDevice);
    virtual DMResult getAnswerIgnoreVoiceCommandX(bool& enabled, QVConnectedDevicePtr connDevice);
    virtual DMResult setAnswerIgnoreVoiceCommandX(bool enabled, QVConnectedDevicePtr connDevice);

    // ---- Settings catalogue and phone lines (X forms) ---------------------------------
    DMResult getSidetoneVolumeX(eSidetoneVolumeLevel& level, QVConnectedDevicePtr connDevice);
    DMResult setSidetoneVolumeX(eSidetoneVolumeLevel level, QVConnectedDevicePtr connDevice);
    DMResult getActiveCallAudioOnDoffX(int32_t& level, QVConnectedDevicePtr connDevice);
    DMResult setActiveCallAudioOnDoffX(int32_t level, QVConnectedDevicePtr connDevice);
    DMResult getFeatureLockX(uint16_t* values, uint32_t* count, QVConnectedDevicePtr connDevice);
    DMResult setFeatureLockX(const uint16_t* values, int32_t count, QVConnectedDevicePtr connDevice);
    DMResult getFeatureLockMaskX(uint16_t* mask, uint32_t* count, QVConnectedDevicePtr connDevice);
    DMResult getConversationDynamicsReportingEnableX(bool& enabled, QVConnectedDevicePtr connDevice);
    DMResult setConversationDynamicsReportingEnableX(bool enabled, QVConnectedDevicePtr connDevice);
    DMResult getConversationDynamicsReportingTimePeriodX(uint16_t& period, QVConnectedDevicePtr connDevice);
    DMResult setConversationDynamicsReportingTimePeriodX(uint16_t period, QVConnectedDevicePtr connDevice);
    DMResult getAALTWAReportingEnableX(bool& enabled, QVConnectedDevicePtr connDevice);
    DMResult setAALTWAReportingEnableX(bool enabled, QVConnectedDevicePtr connDevice);
    DMResult getAALTWAReportingTimePeriodX(uint32_t& period, QVConnectedDevicePtr connDevice);
    DMResult setAALTWAReportingTimePeriodX(uint32_t period, QVConnectedDevicePtr connDevice);
    DMResult getAALAcousticIncidentReportingEnableX(bool& enabled, QVConnectedDevicePtr connDevice);
    DMResult setAALAcousticIncidentReportingEnableX(bool enabled, QVConnectedDevicePtr connDevice);
    // The threshold travels as threshold x 256: -128 to 127 only.
    DMResult getAALAcousticIncidentReportingThresholdsX(int16_t& threshold, uint16_t& value,
                                                        QVConnectedDevicePtr connDevice);
    DMResult setAALAcousticIncidentReportingThresholdsX(int16_t threshold, uint16_t value,
                                                        QVConnectedDevicePtr connDevice);
    DMResult getWearingSensorEnabledX(bool& enabled, QVConnectedDevicePtr connDevice);
    DMResult setWearingSensorEnabledX(bool enabled, QVConnectedDevicePtr connDevice);
    DMResult getSCOToneX(bool& enabled, QVConnectedDevicePtr connDevice);
    DMResult setSCOToneX(bool enabled, QVConnectedDevicePtr connDevice);
    DMResult getA2DPEnabledX(bool& enabled, QVConnectedDevicePtr connDevice);
    DMResult setA2DPEnabledX(bool enabled, QVConnectedDevicePtr connDevice);
    DMResult getVoicePromptX(eSensorControl& control, QVConnectedDevicePtr connDevice);
    DMResult setVoicePromptX(eSensorControl control, QVConnectedDevicePtr connDevice);
    DMResult getAutoPauseX(eSensorControl& control, QVConnectedDevicePtr connDevice);
    DMResult setAutoPauseX(eSensorControl control, QVConnectedDevicePtr connDevice);
    DMResult getLockHookswitchX(eSensorControl& control, QVConnectedDevicePtr connDevice);
    DMResult setLockHookswitchX(eSensorControl control, QVConnectedDevicePtr connDevice);
    DMResult getAutoTransferX(eSensorControl& control, QVConnectedDevicePtr connDevice);
    DMResult setAutoTransferX(eSensorControl control, QVConnectedDevicePtr connDevice);
    DMResult getAnswerOnDonX(bool& enabled, QVConnectedDevicePtr connDevice);
    DMResult setAnswerOnDonX(bool enabled, QVConnectedDevicePtr connDevice);
    DMResult getDialToneX(bool& enabled, QVConnectedDevicePtr connDevice);
    DMResult setDialToneX(bool enabled, QVConnectedDevicePtr connDevice);
    DMResult getOLIEnableX(bool& enabled, QVConnectedDevicePtr connDevice);
    DMResult setOLIEnableX(bool enabled, QVConnectedDevicePtr connDevice);
    DMResult getTWAPeriodX(eTWAPeriod& period, QVConnectedDevicePtr connDevice);
    DMResult setTWAPeriodX(eTWAPeriod period, QVConnectedDevicePtr connDevice);
    DMResult getExtendedRangeModeEnabledX(bool& enabled, QVConnectedDevicePtr connDevice);
    DMResult setExtendedRangeModeEnabledX(bool enabled, QVConnectedDevicePtr connDevice);
    // The plain forms address the device this session belongs to.
    DMResult getOLIEnable(bool& enabled) { return getOLIEnableX(enabled, QVConnectedDevicePtr()); }
    DMResult setOLIEnable(bool enabled) { return setOLIEnableX(enabled, QVConnectedDevicePtr()); }
    DMResult getExtendedRangeModeEnabled(bool& enabled)
    {
        return getExtendedRangeModeEnabledX(enabled, QVConnectedDevicePtr());
    }
    DMResult setExtendedRangeModeEnabled(bool enabled)
    {
        return setExtendedRangeModeEnabledX(enabled, QVConnectedDevicePtr());
    }
    DMResult getG616EnabledX(bool& enabled, QVConnectedDevicePtr connDevice);
    DMResult setG616EnabledX(bool enabled, QVConnectedDevicePtr connDevice);
    DMResult getAudioLimitX(eAudioLimit& limit, QVConnectedDevicePtr connDevice);
    DMResult setAudioLimitX(eAudioLimit limit, QVConnectedDevicePtr connDevice);
    DMResult getActiveCallRingX(eActiveCallRing& ring, QVConnectedDevicePtr connDevice);
    DMResult setActiveCallRingX(eActiveCallRing ring, QVConnectedDevicePtr connDevice);
    DMResult getMuteToneX(eMuteTone& tone, QVConnectedDevicePtr connDevice);
    DMResult setMuteToneX(eMuteTone tone, QVConnectedDevicePtr connDevice);
    DMResult getMuteAlertX(muteAlertMode& mode, muteAlertKind& kind, QVConnectedDevicePtr connDevice);
    DMResult setMuteAlertX(muteAlertMode mode, muteAlertKind kind, QVConnectedDevicePtr connDevice);
    DMResult getAutoMuteCallX(bool& enabled, QVConnectedDevicePtr connDevice);
    DMResult setAutoMuteCallX(bool enabled, QVConnectedDevicePtr connDevice);
    DMResult getVolumeToneX(eVolumeTone& tone, QVConnectedDevicePtr connDevice);
    DMResult setVolumeToneX(eVolumeTone tone, QVConnectedDevicePtr connDevice);
    DMResult setSingleRemoteLockX(bool locked, QVConnectedDevicePtr connDevice);

    // Phone lines: per-line ids where the device lists them, else the all-lines id.
    DMResult isPSTNSupportedX(bool& supported, QVConnectedDevicePtr connDevice);
    DMResult isVOIPSupportedX(bool& supported, QVConnectedDevicePtr connDevice);
    DMResult isMobileSupportedX(bool& supported, QVConnectedDevicePtr connDevice);
    DMResult getPSTNRingX(eDeviceRingTone& ring, QVConnectedDevicePtr connDevice);
    DMResult setPSTNRingX(eDeviceRingTone ring, QVConnectedDevicePtr connDevice);
    DMResult getVOIPRingX(eDeviceRingTone& ring, QVConnectedDevicePtr connDevice);
    DMResult setVOIPRingX(eDeviceRingTone ring, QVConnectedDevicePtr connDevice);
    DMResult getMobileRingX(eDeviceRingTone& ring, QVConnectedDevicePtr connDevice);
    DMResult setMobileRingX(eDeviceRingTone ring, QVConnectedDevicePtr connDevice);
    DMResult getPSTNRingVolumeX(eVolumeLevel& volume, QVConnectedDevicePtr connDevice);
    DMResult setPSTNRingVolumeX(eVolumeLevel volume, QVConnectedDevicePtr connDevice);
    DMResult getVOIPRingVolumeX(eVolumeLevel& volume, QVConnectedDevicePtr connDevice);
    DMResult setVOIPRingVolumeX(eVolumeLevel volume, QVConnectedDevicePtr connDevice);
    DMResult getMobileRingVolumeX(eVolumeLevel& volume, QVConnectedDevicePtr connDevice);
    DMResult setMobileRingVolumeX(eVolumeLevel volume, QVConnectedDevicePtr connDevice);
    DMResult getPSTNBandwidthX(eAudioBandwidth& bandwidth, QVConnectedDevicePtr connDevice);
    DMResult setPSTNBandwidthX(eAudioBandwidth bandwidth, QVConnectedDevicePtr connDevice);
    DMResult getVOIPBandwidthX(eAudioBandwidth& bandwidth, QVConnectedDevicePtr connDevice);
    DMResult setVOIPBandwidthX(eAudioBandwidth bandwidth, QVConnectedDevicePtr connDevice);
    DMResult getMobileBandwidthX(eAudioBandwidth& bandwidth, QVConnectedDevicePtr connDevice);
    DMResult setMobileBandwidthX(eAudioBandwidth bandwidth, QVConnectedDevicePtr connDevice);

    // ---- Identity, status and commands (X forms) --------------------------------------
    // Identity: numbers, texts (8-bit characters widened) and byte arrays. A byte array
    // fits a buffer of its own length; a text needs room for its terminating null.
    DMResult getUSBPIDX(uint16_t& productId, QVConnectedDevicePtr connDevice);
    DMResult getModelIDX(uint16_t& modelId, QVConnectedDevicePtr connDevice);
    DMResult getStackVersionX(uint8_t& first, uint16_t& second, uint16_t& third, QVConnectedDevicePtr connDevice);
    std::wstring getFirmwareVersionX(eVersionType kind, QVConnectedDevicePtr connDevice);
    DMResult getHeadsetProductNameX(wchar_t* name, uint32_t capacity, QVConnectedDevicePtr connDevice);
    DMResult getBinominalProductName(wchar_t* name, uint32_t capacity, QVConnectedDevicePtr connDevice);
    DMResult getManufacturerX(wchar_t* name, uint32_t capacity, QVConnectedDevicePtr connDevice);
    DMResult getTattooSerialNumberX(uint8_t* buffer, uint32_t& length, QVConnectedDevicePtr connDevice);
    DMResult getTattooBuildCodeX(uint8_t* buffer, uint32_t& length, QVConnectedDevicePtr connDevice);
    DMResult getQuelmGUIDX(uint8_t* buffer, uint32_t& length, QVConnectedDevicePtr connDevice);

    // Battery and state.
    DMResult getBatteryInfoX(eBTBatteryStatus* status, int32_t* minutesOfTalkTime, eBTChargingStatus* chargingStatus,
                             eBatteryLevel* level, QVConnectedDevicePtr connDevice);
    DMResult getBatteryInfoX(eBTBatteryStatus* status, int32_t* minutesOfTalkTime, eBTChargingStatus* chargingStatus,
                             QVConnectedDevicePtr connDevice);
    DMResult getBatteryLevelX(eBatteryLevel& level, QVConnectedDevicePtr connDevice);
    DMResult getHeadsetStateX(eHeadsetState& state, QVConnectedDevicePtr connDevice);
    DMResult getHeadsetCallStatusX(QVConnectedDevicePtr connDevice);

    // Commands.
    DMResult callAnswerX(QVConnectedDevicePtr connDevice);
    DMResult callEndX(QVConnectedDevicePtr connDevice);
    DMResult RedialX(QVConnectedDevicePtr connDevice);
    // Reads the number up to its null, and never more than numberLength characters
    // when numberLength is not 0; only characters below 128 are sent.
    DMResult MakeCallX(const wchar_t* number, uint32_t numberLength, QVConnectedDevicePtr connDevice);
    DMResult getLanguageX(uint16_t& language, QVConnectedDevicePtr connDevice);
    DMResult setLanguageX(uint16_t language, QVConnectedDevicePtr connDevice);
    DMResult getSupportedLanguagesX(uint16_t* languages, uint32_t& count, QVConnectedDevicePtr connDevice);
    DMResult getMuteOffVoicePromptX(bool& enabled, QVConnectedDevicePtr connDevice);
    DMResult setMuteOffVoicePromptX(bool enabled, QVConnectedDevicePtr connDevice);
    DMResult getMutePromptIntervalX(uint16_t& interval, QVConnectedDevicePtr connDevice);
    DMResult setMutePromptIntervalX(uint16_t interval, QVConnectedDevicePtr connDevice);
    DMResult getCallerNameAnnouncementX(bool& enabled, QVConnectedDevicePtr connDevice);
    DMResult setCallerNameAnnouncementX(bool enabled, QVConnectedDevicePtr connDevice);
    DMResult getPartitionInfoX(uint16_t& partition, uint16_t& first, uint16_t& second, uint16_t& third,
                               QVConnectedDevicePtr connDevice);
    DMResult removePartitionX(const uint16_t& partition, QVConnectedDevicePtr connDevice);
    DMResult getTargetPartitionX(uint16_t& partition, QVConnectedDevicePtr connDevice);
    DMResult setTargetPartitionX(const uint16_t& partition, QVConnectedDevicePtr connDevice);
    DMResult mountPartitionX(const uint16_t& first, const uint16_t& second, const uint16_t& third,
                             QVConnectedDevicePtr connDevice);
    DMResult getDevicePowerStateX(const uint8_t& selector, uint16_t& state, QVConnectedDevicePtr connDevice);
    DMResult setDevicePowerStateX(const uint8_t& state, QVConnectedDevicePtr connDevice);
    DMResult getOTADFUReadyX(bool& ready, QVConnectedDevicePtr connDevice);
    DMResult setSignalStrengthEventsX(SignalStrengthConfiguration configuration, QVConnectedDevicePtr connDevice);
    DMResult getCurrentSignalStrengthEventsX(uint8_t selector, uint8_t& first, uint8_t& second, uint32_t& third,
                                             QVConnectedDevicePtr connDevice);
    DMResult restoreDefaultSettingsX(QVConnectedDevicePtr connDevice);
    DMResult setAudioTransmitGainX(uint8_t gain, QVConnectedDevicePtr connDevice);

    // The event simulation array: every entry of both tables is sent, whatever the counts.
    static const size_t EVENT_SIMULATION_ARRAY_SIZE = 310;
    static std::vector<uint8_t> eventSimulationArray(const IndirectEventSimulationData& data);


    // ---- Transactions -----------------------------------------------------------------
    // A setting request (message type 2): DM_RESULT_SUCCESS with the reply in `request`;
    // DM_RESULT_FAIL on an exception reply, no reply in time, no device or a failed
    // send; DM_RESULT_NOT_SUPPORTED when the metadata lacks the id (nothing sent);
    // DM_RESULT_ILLEGAL_ARGUMENT when the packet cannot be encoded (nothing sent).
    // An empty handle addresses the session's own root packets.
    DMResult ResponseX(QVPacket& request, QVConnectedDevicePtr connDevice);
    // A command (message type 5); the same results, nothing of the reply comes back.
    DMResult RequestX(QVPacket request, QVConnectedDevicePtr connDevice);
    // A file-transfer request (packet type 3): waits for any file-transfer reply of the
    // address, or a setting reply / exception carrying the operation code. SUCCESS with
    // the reply in `request` for a 0x8000-class reply or a setting reply; FAIL for a
    // refusal (reply in `request`), an exception, no reply in time or a failed send;
    // DM_RESULT_ILLEGAL_ARGUMENT when the packet cannot be encoded (nothing sent).
    DMResult FileTransferResponseX(QVPacket& request, QVConnectedDevicePtr connDevice);
    // Sends the request and returns the send's result; waits for nothing.
    DMResult FileTransferNoResponseX(QVPacket& request, QVConnectedDevicePtr connDevice);

    // ---- File operations (a null path or data pointer, or a block the packet length
    // cannot carry, answers DM_RESULT_ILLEGAL_ARGUMENT with nothing sent) ------------
    DMResult OpenFileForReadX(const char* path, uint32_t first, uint32_t second, uint32_t* out,
                              QVConnectedDevicePtr connDevice);
    DMResult OpenFileForWriteX(const char* path, uint32_t first, uint32_t second, uint32_t* out,
                               QVConnectedDevicePtr connDevice);
    DMResult CloseFileX(uint32_t value, QVConnectedDevicePtr connDevice);
    DMResult ReadNextBlockX(uint32_t value, QVConnectedDevicePtr connDevice);
    DMResult WriteNextBlockX(uint32_t first, uint32_t second, const uint8_t* data, uint32_t length,
                             QVConnectedDevicePtr connDevice);
    DMResult ChecksumFileX(uint32_t value, uint32_t* checksum, QVConnectedDevicePtr connDevice);
    DMResult ResetFileSystemX(QVConnectedDevicePtr connDevice);
    DMResult WriteNextBlockNoAckX(uint32_t first, uint32_t second, const uint8_t* data, uint32_t length,
                                  QVConnectedDevicePtr connDevice);
    DMResult CloseFileWithCRCX(uint32_t first, uint32_t second, QVConnectedDevicePtr connDevice);
    // The most data bytes one write block can carry: the packet's 12-bit length minus
    // address, operation code, the two values and the length.
    static const uint32_t MAX_FILE_BLOCK = QV_MAX_PACKET_LENGTH - 18;

    // Writes one serialised packet as output-report fragments under the node's write lock.
    DMResult writeToHIDInternal(const uint8_t* bytes, uint16_t length);

    // ---- Session set-up ---------------------------------------------------------------
    DMResult QVHostVersionNegotiation(int32_t* version, const boost::shared_ptr<QVAddress>& address);
    static int32_t pickProtocolVersion(uint8_t deviceLowest, uint8_t deviceHighest, uint8_t hostLowest,
                                       uint8_t hostHighest);
    bool isQVSupported();
    bool isMetadataReceived();
    int32_t getProtocolVersion();
    DMResult populateMetadata(const QVPacket& packet);
    DMResult QVCloseSession(QVConnectedDevicePtr connDevice);
    // The connected-device bytes of the connection status, into `devices` sized beforehand
    // to hold them; the vector is cut to their count.
    DMResult getConnectedDevices(std::vector<uint8_t>& devices);
    // The root device's connection technologies, read once and kept.
    DMResult populateConnectionTechnologies();
    // One technology's value from the kept map; 0 and DM_RESULT_FAIL for one not listed.
    DMResult getConnectionTechnology(uint8_t technology, int32_t* value);

    // ---- Connected-device handles -----------------------------------------------------
    bool isCommandSupportedX(QVConnectedDevicePtr connDevice, uint16_t id);
    bool isSettingSupportedX(QVConnectedDevicePtr connDevice, uint16_t id);
    // Needs an own address: a handle for it, or empty for the root address.
    QVConnectedDevicePtr GetQVConnectedDeviceData();
    // On a connected session, replaces the caller's handle by one for the session's own
    // device; on a root session leaves it as it is.
    friend DMResult wrap_cdReset_nothrow(QVDeviceSettings* session, QVConnectedDevicePtr* connDevice);

    // ---- Small helpers ----------------------------------------------------------------
    // Monotonic milliseconds: time-outs must not follow steps of the wall clock.
    static int64_t nowMillis();
    static std::chrono::steady_clock::time_point deadlineIn(int64_t milliseconds);
    bool isFromRootAddress(const QVPacket& packet) const;
    static bool isProtocolVersionPacket(const QVPacket& packet);
    static std::pair<uint8_t, uint8_t> splitUint16(uint16_t value);   // {low, high}
    static bool containsByte(const std::vector<uint8_t>& bytes, uint8_t value);
    static bool isValidSerialText(const uint8_t* bytes, uint32_t length);

    // The node that carries this session's packets is gone (the device was removed, or
    // for a connected device its base): every wait of the session ends at once with
    // DM_RESULT_FAIL, and every later set-up or transaction fails at once and sends
    // nothing. Callable from any thread holding none of the session's locks; the mark
    // is never taken back.
    void markLinkGone();
    bool isLinkGone() const { return m_linkGone.load(); }
    // Callers queued for the session now (a test orders its calls by it).
    size_t sessionWaiters() const { return m_sessionLock.waiting(); }

    IDevice* getDevice() const { return m_device; }
    const boost::shared_ptr<QVAddress>& getOwnAddress() const { return m_ownAddress; }
    QVMetadata getMetadata();

    // Stored-packet bounds: a device cannot grow the store without end.
    static const size_t MAX_PACKETS_PER_ADDRESS = 32;
    static const size_t MAX_ADDRESS_ENTRIES = 32;
    static const size_t MAX_ROOT_PACKETS = 32;

protected:
    // The const getters of the settings interfaces run transactions like any other.
    QVDeviceSettings& self() const { return const_cast<QVDeviceSettings&>(*this); }

    // Which replies end a transaction, and how.
    struct ReplyRule {
        uint8_t successType;
        uint8_t exceptionType;
        bool command;   // the support check asks for a command id, else a setting id
    };
    enum class Look { Nothing, Success, Exception };
    // How one wait on m_responseCondition ended.
    enum class Wake { Signalled, TimedOut, LinkGone };

    // Waits on m_responseCondition (its lock held by `condition`) until a wake-up or the
    // deadline; a session whose link is gone does not wait at all.
    Wake waitForWake(std::unique_lock<std::mutex>& condition, std::chrono::steady_clock::time_point deadline);

    // Encodes the request and writes it; DM_RESULT_ILLEGAL_ARGUMENT when it cannot be
    // encoded. Called with m_conditionLock held.
    DMResult sendPacket(const QVPacket& packet);
    // The reply a set-up or transaction waits for: from `address` (empty: the root), of
    // one of the two message types with `id` as element 0 (any id when matchId is
    // false), or any file-transfer packet when anyFileTransfer is set.
    struct AwaitedReply {
        boost::shared_ptr<QVAddress> address;
        uint8_t successType;
        uint8_t exceptionType;
        bool matchId;
        uint16_t id;
        bool anyFileTransfer;
        bool matches(const QVPacket& packet) const;
    };
    // Under m_packetLock: drops stored packets the new request could mistake for its
    // own reply (answers to an earlier request that came late or twice), and marks the
    // reply as awaited, so that bounding the store never drops it, until
    // endAwaitedReply. Called once the request is about to go out.
    void awaitReply(const AwaitedReply& awaited);
    void endAwaitedReply();
    // Ends the wait for a reply on every way out of a set-up or transaction.
    struct AwaitedReplyScope {
        explicit AwaitedReplyScope(QVDeviceSettings& session) : session(session) {}
        ~AwaitedReplyScope() { session.endAwaitedReply(); }
        QVDeviceSettings& session;
    };
    // Appends to a bounded list of stored packets: when full, the oldest packet goes,
    // unless it is the first one the running wait would take.
    void appendBounded(std::vector<QVPacket>& packets, const QVPacket& packet, size_t bound, bool awaitedSource);
    // Under m_packetLock: takes the first stored reply of the rule's types with this id.
    // An empty address means the root packets.
    Look takeReply(const boost::shared_ptr<QVAddress>& address, uint16_t id, const ReplyRule& rule, QVPacket& reply);
    std::vector<QVPacket>* packetsFor(const boost::shared_ptr<QVAddress>& address);
    // Under m_conditionLock and m_packetLock.
    void storeReceivedPacket(const QVPacket& packet);
    // The shared body of ResponseX and RequestX.
    DMResult runTransaction(QVPacket& request, const QVConnectedDevicePtr& connDevice, const ReplyRule& rule,
                            bool rearmOnWake, QVPacket* replyOut);
    // Whether a received packet comes from this session's own device.
    bool isFromOwnAddress(const QVPacket& packet) const;
    // Takes the session for a transaction with this time-out, and sets `setUpShare` to
    // the part of it the call spent waiting behind set-ups: the reply's wait, counted
    // from the send, is that much shorter. False when a set-up still holds the session
    // once the time-out is used up (the caller answers unsentResult then).
    bool takeSessionFor(std::unique_lock<QVSessionLock>& session, std::chrono::steady_clock::duration timeout,
                        std::chrono::steady_clock::duration& setUpShare);
    // Whether the metadata a call is checked against lists its id: the session's own, or
    // on a root session the caller's handle's; nullopt while the session's has not come.
    std::optional<bool> listsId(const ReplyRule& rule, const QVConnectedDevicePtr& connDevice, uint16_t id);
    // The answer of a call that found no session in time: what its id's listing says.
    static DMResult unsentResult(const std::optional<bool>& listed);

private:
    IDevice* m_device;
    uint8_t m_packetReportId;
    bool m_hasPacketReport;
    IDeviceUsage* m_outputUsage;
    boost::shared_ptr<QVAddress> m_ownAddress;
    boost::shared_ptr<QVAddress> m_rootAddress;
    std::mutex m_connectionTechnologyLock;
    std::map<uint8_t, int32_t> m_connectionTechnologies;
    std::vector<QVAddressPackets> receivedPacketForAddress;
    // Waits run on the monotonic clock; its mutex is m_conditionLock, which a waiter
    // holds exactly once (a recursive mutex held twice would stay locked in the wait).
    std::condition_variable m_responseCondition;
    QVMetadata m_metadata;
    bool m_metadataReceived;
    std::mutex m_metadataLock;
    QVSessionLock m_sessionLock;
    std::mutex m_conditionLock;
    int32_t m_protocolVersion;
    QVPacket m_lastRootPacket;
    std::mutex m_packetLock;

    // Guarded by m_packetLock: the reply the running set-up or transaction waits for.
    std::optional<AwaitedReply> m_awaited;
    // Root packets not yet claimed, in arrival order: a later root packet never makes a
    // reply that arrived during a wait disappear.
    std::vector<QVPacket> m_rootPackets;
    // Shared with every session writing to the same node, so fragments of two packets
    // never interleave.
    std::shared_ptr<std::mutex> m_nodeWriteLock;
    // Read before the session is taken, since a transaction's time-out bounds that wait.
    mutable std::mutex m_timeoutsLock;
    QVSessionTimeouts m_timeouts;
    // Set once by markLinkGone; read by waiters under m_conditionLock, so that a mark
    // made while a waiter decides to wait still wakes it.
    std::atomic<bool> m_linkGone{false};
};

DMResult wrap_cdReset_nothrow(QVDeviceSettings* session, QVConnectedDevicePtr* connDevice);
