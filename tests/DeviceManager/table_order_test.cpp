// The virtual tables of the library's classes: programs reach these operations by table
// position, so every operation, and the destructor pair, must stay where it is.
#include <algorithm>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceManager/Device.h"
#include "DeviceManager/DeviceManager.h"
#include "HID1.0/BaseDeviceEvents.h"
#include "HID1.0/BaseDeviceListener.h"
#include "HID1.0/ThuvarosEvent.h"
#include "Utility/VirtualSlots.h"
#include "hid2/BaseDeviceEvents2.h"
#include "hid2/BaseDeviceListener2.h"
#include "hid2/BaseHostCommand2.h"
#include "packet/IQVSettings.h"
#include "packet/QVDeviceSettings.h"

using KRVDeviceManager::Device;
using KRVDeviceManager::DeviceManager;

TEST(TableOrder, ManagerNotificationsFollowRemoveDeviceAndTheDestructorPair)
{
    if (!kSlotsReadable)
        GTEST_SKIP() << "table positions are read in the x86 ABI form";
    EXPECT_EQ(slotOf(&DeviceManager::isSupportedOnly), 14);
    EXPECT_EQ(slotOf(&DeviceManager::removeDevice), 15);
    EXPECT_EQ(slotOf(&DeviceManager::notifyDeviceAdded), 18);
    EXPECT_EQ(slotOf(&DeviceManager::notifyDeviceRemoved), 19);
    EXPECT_EQ(slotOf(&DeviceManager::HandleQVDeviceNotification), 20);
}

TEST(TableOrder, DeviceReportCallbackFollowsTheDeviceOperationsAndTheDestructorPair)
{
    if (!kSlotsReadable)
        GTEST_SKIP() << "table positions are read in the x86 ABI form";
    EXPECT_EQ(slotOf(&Device::getDeviceManager), 26);
    EXPECT_EQ(slotOf(&Device::OnReportDataReceived), 29);
    EXPECT_EQ(slotOf(&IReportReaderCallback::OnReportDataReceived), 2);
}

namespace {

// One entry of a table in the order programs call it. An operation takes one slot; the
// destructor pair (complete and deleting) takes two and has no member pointer to read;
// an operation reached under another interface's name takes its slot unread.
struct Entry {
    const char* name;
    long slot;   // the slot the operation sits in, or kUnread
    int width;
};
constexpr long kUnread = -2;
constexpr Entry kDestructorPair{"the destructor pair", kUnread, 2};
constexpr Entry unread(const char* name) { return Entry{name, kUnread, 1}; }

#define OP(Class, name) Entry{#name, slotOf(&Class::name), 1}
#define OP_AS(Class, name, Pointer) Entry{#name, slotOf(static_cast<Pointer>(&Class::name)), 1}

using Entries = std::vector<Entry>;

// Entries [first, last) of an interface's list.
Entries slice(const Entries& list, size_t first, size_t last)
{
    return Entries(list.begin() + first, list.begin() + last);
}

// The entries at the given interface slots, in the order given.
Entries pick(const Entries& list, std::initializer_list<size_t> slots)
{
    Entries picked;
    for (size_t slot : slots)
        picked.push_back(list.at(slot));
    return picked;
}

Entries without(const Entries& list, std::initializer_list<std::string> names)
{
    Entries kept;
    for (const Entry& entry : list) {
        if (std::find(names.begin(), names.end(), entry.name) == names.end())
            kept.push_back(entry);
    }
    return kept;
}

// A class table written as the run of blocks it is made of.
Entries concat(std::initializer_list<Entries> blocks)
{
    Entries all;
    for (const Entries& block : blocks)
        all.insert(all.end(), block.begin(), block.end());
    return all;
}

// The 20 operations of IDeviceListener, in that interface's order.
template <class C>
Entries listenerOps()
{
    return {OP(C, getQuery), OP(C, ring), OP(C, getAudioState), OP(C, setAudioState), OP(C, getMute),
            OP(C, setMute), OP(C, getPivantrel), OP(C, setPivantrel), OP(C, getDefaultLine), OP(C, setDefaultLine),
            OP(C, inCall), OP(C, setActiveLink), OP(C, isLineActive), OP(C, hold), OP(C, getHoldState),
            OP(C, getAudioLinkState), OP(C, getAudioLocation), OP(C, subscribe), OP(C, cancel_subscription),
            OP(C, cancel_all_subscriptions)};
}

// What a listener hears of the device events and their extension, in that order.
template <class C>
Entries deviceEventsCallbackOps()
{
    return {OP(C, onTalkButtonPressed), OP(C, onButtonPressed), OP(C, onMuteStateChanged),
            OP(C, onAudioStateChanged), OP(C, onFlashButtonPressed), OP(C, onSmartButtonPressed),
            OP(C, onBatteryLevelChanged), OP(C, onHeadsetStateChanged)};
}

// The 22 operations of IHostCommandExt, in that interface's order.
template <class C>
Entries hostCommandExtOps()
{
    return {
        OP(C, getBatteryLevel), OP(C, getHeadsetsInConference), OP(C, setMute), OP(C, getHeadsetType),
        OP(C, sendVersionRequest), OP(C, setActiveLink), OP(C, isLineActive), OP(C, isLineConnected), OP(C, hold),
        OP(C, getHoldState), OP(C, getAudioLinkState), OP(C, isHeadsetDocked), OP(C, getHeadsetProductName),
        OP(C, getAudioLocation), OP(C, getBatteryInfo), OP(C, sendSerialNumberReq), OP(C, getSerialNumber),
        OP(C, isConstant), OP(C, extReserved18), OP(C, extReserved19), OP(C, getHeadsetState), OP(C, extReserved21)};
}

// The 63 operations of IDeviceSettings, in that interface's order.
template <class C>
Entries deviceSettingsOps()
{
    return {
        OP(C, getVOIPRing), OP(C, setVOIPRing), OP(C, getVOIPBandwidth), OP(C, setVOIPBandwidth),
        OP(C, getVOIPRingVolume), OP(C, setVOIPRingVolume), OP(C, getVOIPToneControl), OP(C, setVOIPToneControl),
        OP(C, getPSTNRing), OP(C, setPSTNRing), OP(C, getPSTNBandwidth), OP(C, setPSTNBandwidth),
        OP(C, getPSTNRingVolume), OP(C, setPSTNRingVolume), OP(C, getPSTNToneControl), OP(C, setPSTNToneControl),
        OP(C, getMobileRing), OP(C, setMobileRing), OP(C, getMobileBandwidth), OP(C, setMobileBandwidth),
        OP(C, getMobileRingVolume), OP(C, setMobileRingVolume),
        OP_AS(C, getMuteTone, DMResult (C::*)(eDeviceRingTone&) const),
        OP_AS(C, setMuteTone, DMResult (C::*)(eDeviceRingTone)), OP(C, getToneVolume), OP(C, setToneVolume),
        OP(C, getMuteToneVolume), OP(C, setMuteToneVolume), OP(C, getActiveCallRing), OP(C, setActiveCallRing),
        OP(C, getAntiStartleEnabled), OP(C, setAntiStartleEnabled), OP(C, getAudioLimit), OP(C, setAudioLimit),
        OP(C, getG616Enabled), OP(C, setG616Enabled), OP(C, getOTAEnabled), OP(C, setOTAEnabled),
        OP(C, getPivantrelEnabled), OP(C, setPivantrelEnabled), OP(C, getPowerMode), OP(C, setPowerMode),
        OP(C, getData), OP_AS(C, setData, DMResult (C::*)(int32_t, const uint8_t*, int32_t)),
        OP(C, isPasswordProtected), OP(C, getDECTMode), OP(C, getTWAPeriod), OP(C, setTWAPeriod),
        OP(C, getPhoneLine), OP(C, setPhoneLine), OP(C, getBTInterfaceEnabled), OP(C, setBTInterfaceEnabled),
        OP(C, getBTAutoConnectEnabled), OP(C, setBTAutoConnectEnabled), OP(C, restoreDefaultSettings),
        OP(C, getACLPollingEnabled), OP(C, setACLPollingEnabled), OP(C, getBTVoiceCommandEnabled),
        OP(C, setBTVoiceCommandEnabled), OP(C, getVolumeControlOrientation), OP(C, setVolumeControlOrientation),
        OP(C, getA2DPEnabled), OP(C, setA2DPEnabled)};
}

// The 19 operations of IAdvanceSettings, in that interface's order.
template <class C>
Entries advanceSettingsOps()
{
    return {
        OP(C, getDialTone), OP(C, setDialTone), OP(C, getAudioSensing), OP(C, setAudioSensing),
        OP(C, getAdvanceFeature3A), OP(C, getAnswerOnDon), OP(C, setAnswerOnDon), OP(C, getAutoTransfer),
        OP(C, setAutoTransfer), OP(C, advReserved9), OP(C, advReserved10), OP(C, advReserved11),
        OP(C, setAutoReject), OP(C, getLockHookswitch), OP(C, setLockHookswitch), OP(C, getAutoPause),
        OP(C, setAutoPause), OP(C, getVoicePrompt), OP(C, setVoicePrompt)};
}

// The 44 operations of IDeviceSettingsExt, in that interface's order.
template <class C>
Entries deviceSettingsExtOps()
{
    return {
        OP(C, getAALReportingEnable), OP(C, devExtReserved1), OP(C, devExtReserved2), OP(C, devExtReserved3),
        OP(C, devExtReserved4), OP(C, devExtReserved5), OP(C, devExtReserved6), OP(C, devExtReserved7),
        OP(C, setLanguage), OP(C, getLanguage), OP(C, getAnswerIgnoreVoiceCommand),
        OP(C, setAnswerIgnoreVoiceCommand), OP(C, getCallerNameAnnouncement), OP(C, setCallerNameAnnouncement),
        OP(C, getMuteOffVoicePrompt), OP(C, setMuteOffVoicePrompt), OP(C, getMutePromptInterval),
        OP(C, setMutePromptInterval), OP(C, getSupportedLanguages), OP(C, devExtReserved19),
        OP(C, devExtReserved20), OP(C, getWearingSensorEnabled), OP(C, setWearingSensorEnabled),
        OP(C, getHeadsetConnectedState), OP(C, getHTopSelector), OP(C, setHTopSelector), OP(C, setAutoMuteCall),
        OP(C, getAutoMuteCall), OP(C, setMuteAlert), OP(C, getMuteAlert), OP(C, setOLIFeature),
        OP(C, getOLIFeature), OP(C, getExtendedRangeModeEnabled), OP(C, setExtendedRangeModeEnabled),
        OP(C, devExtReserved34), OP(C, devExtReserved35), OP(C, devExtReserved36), OP(C, devExtReserved37),
        OP(C, setVibrateOnRing), OP(C, getVibrateOnRing), OP(C, setVibrateOnCharge), OP(C, getVibrateOnCharge),
        OP(C, setANCTimeout), OP(C, getANCTimeout)};
}

// The 125 operations of IQVCommands, in that interface's order.
template <class C>
Entries qvCommandOps()
{
    return {
        OP(C, getPartitionInfo), OP(C, removePartition), OP(C, setTargetPartition), OP(C, setDevicePowerState),
        OP(C, getDevicePowerState), OP(C, getOTADFUReady), OP(C, getTargetPartition), OP(C, mountPartition),
        OP(C, setLanguage), OP(C, getLanguage), OP(C, getAnswerIgnoreVoiceCommand),
        OP(C, setAnswerIgnoreVoiceCommand), OP(C, getCallerNameAnnouncement), OP(C, setCallerNameAnnouncement),
        OP(C, getMuteOffVoicePrompt), OP(C, setMuteOffVoicePrompt), OP(C, getMutePromptInterval),
        OP(C, setMutePromptInterval), OP(C, getCallButtonLock), OP(C, setCallButtonLock),
        OP(C, getSupportedLanguages), OP(C, getCallStatus), OP(C, setSignalStrengthEvents),
        OP(C, getCurrentSignalStrengthEvents), OP(C, setPairingMode), OP(C, getPairingMode), OP(C, clearTombstone),
        OP(C, callAnswer), OP(C, callEnd), OP(C, setTestInterface), OP(C, setIndirectEventSimulation),
        OP(C, getUSBPID), OP(C, getQuelmGUID), OP(C, setQuelmGUID), OP(C, getQuelmSerialNumber),
        OP(C, setQuelmSerialNumber), OP(C, getManufacturer), OP(C, getTombstone), OP(C, getConnectionStatus),
        OP(C, getSignalStrengthConfiguration), OP(C, getAudioStatus), OP(C, getLedStatus), OP(C, getSCOTone),
        OP(C, setSCOTone), OP(C, setFindHeadsetLEDAlert), OP(C, getFindHeadsetLEDAlert),
        OP(C, setAudioTransmitGain), OP(C, setSpeakerVolume), OP(C, isVOIPSupported), OP(C, isPSTNSupported),
        OP(C, isMobileSupported), OP(C, getWearingSensorEnabled), OP(C, setWearingSensorEnabled),
        OP(C, setVRCallRejectAnswer), OP(C, getVRCallRejectAnswer), OP(C, getFirstDateUsed),
        OP(C, setFirstDateUsed), OP(C, getLastDateUsed), OP(C, setLastDateUsed), OP(C, getLastDateConnected),
        OP(C, setLastDateConnected), OP(C, getUserDefinedStorage), OP(C, setUserDefinedStorage),
        OP(C, getAALAcousticIncidentReportingEnable), OP(C, setAALAcousticIncidentReportingEnable),
        OP(C, getAALAcousticIncidentReportingThresholds), OP(C, setAALAcousticIncidentReportingThresholds),
        OP(C, getAALTWAReportingEnable), OP(C, setAALTWAReportingEnable), OP(C, getAALTWAReportingTimePeriod),
        OP(C, setAALTWAReportingTimePeriod), OP(C, getConversationDynamicsReportingEnable),
        OP(C, setConversationDynamicsReportingEnable), OP(C, getConversationDynamicsReportingTimePeriod),
        OP(C, setConversationDynamicsReportingTimePeriod), OP(C, getFeatureLockMask), OP(C, setFeatureLock),
        OP(C, getFeatureLock), OP(C, getTattooSerialNumber), OP(C, setTattooSerialNumber),
        OP(C, getTattooBuildCode), OP(C, setTattooBuildCode), OP(C, getHeadsetConnectedState),
        OP(C, getHTopSelector), OP(C, setHTopSelector), OP(C, setAutoMuteCall), OP(C, getAutoMuteCall),
        OP(C, setMuteAlert), OP(C, getMuteAlert), OP(C, getVoiceSilenceDetectionMode), OP(C, setDspTuningCommand),
        OP(C, setVolumeTone), OP(C, getVolumeTone), OP(C, getMuteToneType), OP(C, setMuteToneType),
        OP(C, OpenFileForRead), OP(C, OpenFileForWrite), OP(C, CloseFile), OP(C, CloseFileWithCRC),
        OP(C, unsupportedFileOperationA), OP(C, unsupportedFileOperationB), OP(C, ReadNextBlock),
        OP(C, WriteNextBlock), OP(C, ChecksumFile), OP(C, ResetFileSystem), OP(C, WriteNextBlockNoAck),
        OP(C, unsupportedFileOperationC), OP(C, getStackVersion), OP(C, setSingleRemoteLock),
        OP(C, setHeadsetProductId), OP(C, getHeadsetProductId), OP(C, setHeadsetQuelmSerialNumber),
        OP(C, getHeadsetQuelmSerialNumber), OP(C, setHeadsetTattooSerialNumber),
        OP(C, getHeadsetTattooSerialNumber), OP(C, setHeadsetTattooBuildCode), OP(C, getHeadsetTattooBuildCode),
        OP(C, setFixedPartLinkQualityEnable), OP(C, getFixedPartLinkQualityEnable),
        OP(C, setPortablePartLinkQualityEnable), OP(C, getPortablePartLinkQualityEnable),
        OP(C, setFixedPartLinkQualityPeriod), OP(C, getFixedPartLinkQualityPeriod),
        OP(C, setPortablePartLinkQualityPeriod), OP(C, getPortablePartLinkQualityPeriod)};
}

struct Table {
    const char* name;
    Entries entries;
};

Entries hostCommand2Table()
{
    using C = KRVDeviceManager::BaseHostCommand2;
    const Entries settings = deviceSettingsOps<C>();
    const Entries settingsExt = deviceSettingsExtOps<C>();
    return concat({
        {OP(C, Release), kDestructorPair},
        {OP(C, getQuery), OP(C, setRing), OP(C, getAudioState), OP(C, setAudioState), OP(C, getMute),
         OP(C, setRegistration), OP(C, getVersion), OP(C, isSupported)},
        pick(hostCommandExtOps<C>(), {0, 14, 1, 2, 3, 4, 5, 7, 6, 8, 9, 10, 11, 12, 13, 15, 17, 18, 19, 20, 16, 21}),
        slice(settings, 0, 44),
        {OP(C, writeRawData), OP(C, readRawData), OP(C, writeRawHidPipeData), OP(C, readInputCT),
         OP(C, writeOutput), OP(C, getReportIdForUsage), OP(C, getOutputReportIDForUsage),
         OP(C, setSerialNumber), OP(C, setPassword), OP(C, setFeatureLock)},
        slice(settings, 44, 63),
        advanceSettingsOps<C>(),
        {OP_AS(C, getMuteTone, DMResult (C::*)(eMuteTone&) const),
         OP_AS(C, setMuteTone, DMResult (C::*)(eMuteTone)), OP(C, getVolumeTone), OP(C, setVolumeTone),
         OP(C, getMuteReminder), OP(C, setMuteReminder), OP(C, getVoiceMuteReminder),
         OP(C, setVoiceMuteReminder), OP(C, getMuteReminderInterval), OP(C, setMuteReminderInterval),
         OP(C, getMuteToneType), OP(C, setMuteToneType), OP(C, advExtReserved12), OP(C, advExtReserved13),
         OP(C, getMultiBandExpander), OP(C, setMultiBandExpander), OP(C, getDECTDensity),
         OP(C, setDECTDensity), OP(C, getActiveCallAudioOnDoff), OP(C, setActiveCallAudioOnDoff),
         OP(C, getSidetoneVolume), OP(C, setSidetoneVolume), OP(C, setHIDPipeMode), OP(C, setDisplayUsageC9),
         OP(C, getDisplayUsageC9), OP(C, setDisplayUsageCE), OP(C, getDisplayUsageCE), OP(C, InitDevice),
         OP(C, isExclusive), OP(C, checkCallActive), OP(C, getMuteState), OP(C, setMuteState),
         OP(C, getBaseVersion), OP(C, setBaseVersion), OP(C, getRemoteVersion), OP(C, setRemoteVersion),
         OP(C, getPICVersion), OP(C, setPICVersion), OP(C, getBTFWVersion), OP(C, setBTFWVersion),
         OP(C, setTuningFileVersion), OP(C, setHeadsetID), OP(C, getFeatureSupported),
         OP(C, setFeatureSupported), OP(C, setCallerId), OP(C, setProductId), OP(C, setVersionNumber),
         OP(C, retrieveDialedKey), OP(C, cacheDialedKey), OP(C, getMobileCallState),
         OP(C, setVOIPCallActive), OP(C, Hook), OP(C, Flash), OP(C, SetHeadsetMute), OP(C, getMOCHook),
         OP(C, setMOCHook), OP(C, getMOCMute), OP(C, setMOCMute), OP(C, getMOCRing), OP(C, setMOCRing),
         OP(C, getMOCSpeaker), OP(C, setMOCSpeaker), OP(C, getMOCOnLine), OP(C, setMOCOnLine),
         OP(C, mocReserved13), OP(C, mocReserved14), OP(C, mocReserved15), OP(C, mocReserved16),
         OP(C, ForceHook), OP(C, sendDialedKey), OP(C, Reject), OP(C, CallRedial), OP(C, getLyncState),
         OP(C, getMOCHold), OP(C, setMOCHold), OP(C, getMOCInputStateF6), OP(C, getMOCInputStateF2),
         OP(C, getMOCInputStateF5)},
        slice(settingsExt, 0, 19),
        {OP(C, getCallStatus), OP(C, answerCallByPacket), OP(C, endCallByPacket), OP(C, setTestInterface),
         OP(C, setIndirectEventSimulation), OP(C, getUSBPID), OP(C, getQuelmGUID), OP(C, setQuelmGUID),
         OP(C, getHeadsetQuelmSerialNumber)},
        slice(settingsExt, 30, 32),
        {OP(C, ownReserved1), OP(C, ownReserved2), OP(C, ownReserved3), OP(C, ownReserved4),
         OP(C, ownReserved5), OP(C, ownReserved6), OP(C, setHeadsetQuelmSerialNumber),
         OP(C, getManufacturer), OP(C, getLedStatus)},
        slice(settingsExt, 19, 21),
        {OP(C, isVOIPSupported), OP(C, isPSTNSupported), OP(C, isMobileSupported)},
        slice(settingsExt, 21, 30),
        slice(settingsExt, 32, 44),
        {OP(C, ownReserved7), OP(C, ownReserved8), OP(C, ownReserved9), OP(C, ownReserved10)},
        {OP(C, getProductSerialNumber), OP(C, setProductSerialNumber), OP(C, getProductBuildCode),
         OP(C, setProductBuildCode), OP(C, getModelID), OP(C, callAnswer), OP(C, callEnd), OP(C, Redial),
         OP(C, MakeCall), OP(C, requestCallerId), OP(C, getCallerId), OP(C, atdReserved6),
         OP(C, setOutputUsage), OP(C, setOutputUsages), OP(C, getFeatureUsage), OP(C, setFeatureUsage),
         OP(C, getFeatureValue), OP(C, getInputUsage), OP(C, getInputValue), OP(C, setFeatureValue),
         OP(C, getReportIdForOutputUsage), OP(C, getDeviceUsageForReportId), OP(C, getAudioEnabled),
         OP(C, setDspTuningCommand)},
    });
}

Entries packetSettingsTable()
{
    using C = QVDeviceSettings;
    const Entries settings = deviceSettingsOps<C>();
    const Entries ext = hostCommandExtOps<C>();
    return concat({
        {OP(C, Release), OP(C, InitDevice), OP(C, waitUntilIdle), OP(C, QVEnable), kDestructorPair},
        {OP(C, Request), OP(C, Response), OP(C, FileTransferResponse), OP(C, FileTransferNoResponse),
         OP(C, TuningRequest), OP(C, responseIsReceived), OP(C, isCommandSupported),
         OP(C, isSettingSupported), OP(C, isEventSupported), OP(C, isKnownSetting), OP(C, isKnownCommand),
         OP(C, isKnownEvent)},
        slice(settings, 0, 22),
        slice(settings, 24, 43),
        {OP(C, setQVData), OP_AS(C, setData, DMResult (C::*)(int32_t, const std::deque<uint8_t>&))},
        slice(settings, 44, 63),
        without(advanceSettingsOps<C>(), {"getAutoTransfer", "setAutoTransfer"}),
        {OP(C, getSCOTone), OP(C, setSCOTone), OP(C, getAutoTransfer), OP(C, setAutoTransfer),
         OP(C, getMuteTone), OP(C, setMuteTone), OP(C, getMuteToneExt), OP(C, setMuteToneExt),
         OP(C, getActiveCallAudioOnDoff), OP(C, setActiveCallAudioOnDoff), OP(C, getSidetoneVolume),
         OP(C, setSidetoneVolume)},
        slice(ext, 0, 14),
        {OP(C, getBatteryInfoAndLevel)},
        pick(ext, {14, 15, 17, 18, 19, 20, 16, 21}),
        {OP(C, getConnectionTechnologies), OP(C, getAudioBandwidth), OP(C, setAudioBandwidth),
         OP(C, getFirmwareVersion)},
        {OP(C, Add), OP(C, Remove), OP(C, cookieReserved2), settings.at(43)},
        without(qvCommandOps<C>(), {"getSCOTone", "setSCOTone"}),
        {OP(C, setVibrateOnRing), OP(C, getVibrateOnRing), OP(C, setVibrateOnCharge),
         OP(C, getVibrateOnCharge), OP(C, setANCTimeout), OP(C, getANCTimeout)},
        {OP(C, setHeadsetProductIdX), OP(C, getHeadsetProductIdX), OP(C, setHeadsetQuelmSerialNumberX),
         OP(C, getHeadsetQuelmSerialNumberX), OP(C, setHeadsetTattooSerialNumberX),
         OP(C, getHeadsetTattooSerialNumberX), OP(C, setHeadsetTattooBuildCodeX),
         OP(C, getHeadsetTattooBuildCodeX), OP(C, setFixedPartLinkQualityEnableX),
         OP(C, getFixedPartLinkQualityEnableX), OP(C, setPortablePartLinkQualityEnableX),
         OP(C, getPortablePartLinkQualityEnableX), OP(C, setFixedPartLinkQualityPeriodX),
         OP(C, getFixedPartLinkQualityPeriodX), OP(C, setPortablePartLinkQualityPeriodX),
         OP(C, getPortablePartLinkQualityPeriodX), OP(C, setVibrateOnRingX), OP(C, getVibrateOnRingX),
         OP(C, setVibrateOnChargeX), OP(C, getVibrateOnChargeX), OP(C, setANCTimeoutX),
         OP(C, getANCTimeoutX), OP(C, getAnswerIgnoreVoiceCommandX), OP(C, setAnswerIgnoreVoiceCommandX)},
    });
}

std::vector<Table> tables()
{
    using namespace KRVDeviceManager;
    std::vector<Table> all;
    {
        using C = BaseDeviceEvents;
        all.push_back({"BaseDeviceEvents",
                       {OP(C, Release), kDestructorPair, OP(C, getQuery), OP(C, setInputReport),
                        OP(C, regCbDeviceEvents), OP(C, unregCbDeviceEvents), OP(C, regCbDeviceEventsExt),
                        OP(C, unregCbDeviceEventsExt), OP(C, regCbBaseEvents), OP(C, unregCbBaseEvents),
                        OP(C, regCbMobilePresenceEvents), OP(C, unregCbMobilePresenceEvents), OP(C, regCbMOCEvents),
                        OP(C, unregCbMOCEvents), OP(C, regCbAudioSenseEvents), OP(C, unregCbAudioSenseEvents),
                        OP(C, regCbHIDPipeEvents), OP(C, unregCbHIDPipeEvents), OP(C, regCbMOCEventsExt),
                        OP(C, unregCbMOCEventsExt), OP(C, regCbDFUEvents), OP(C, unregCbDFUEvents)}});
        // The Thuvaros source adds its two placeholders after all it inherits.
        Table thuvaros{"ThuvarosEvent", all.back().entries};
        thuvaros.entries.push_back(OP(ThuvarosEvent, thuvarosReserved1));
        thuvaros.entries.push_back(OP(ThuvarosEvent, thuvarosReserved2));
        all.push_back(thuvaros);
    }
    {
        using C = BaseDeviceListener;
        all.push_back({"BaseDeviceListener",
                       concat({{OP(C, Release), kDestructorPair}, listenerOps<C>(), deviceEventsCallbackOps<C>(),
                               {OP(C, onBaseEventReceived), OP(C, onPresenceChanged)}})});
    }
    {
        using C = BaseDeviceEvents2;
        all.push_back({"BaseDeviceEvents2",
                       {OP(C, Release), kDestructorPair, OP(C, getQuery), OP(C, regCbDeviceEvents),
                        OP(C, unregCbDeviceEvents), OP(C, setInputReport), OP(C, regCbDeviceEventsExt),
                        OP(C, unregCbDeviceEventsExt), OP(C, regCbBaseEvents), OP(C, unregCbBaseEvents),
                        OP(C, regCbMobilePresenceEvents), OP(C, unregCbMobilePresenceEvents), OP(C, regCbMOCEvents),
                        OP(C, unregCbMOCEvents), OP(C, regCbHIDPipeEvents), OP(C, unregCbHIDPipeEvents),
                        OP(C, regCbAudioSenseEvents), OP(C, unregCbAudioSenseEvents), OP(C, regCbMOCEventsExt),
                        OP(C, unregCbMOCEventsExt), OP(C, regCbAudioIntelligenceEvents),
                        OP(C, unregCbAudioIntelligenceEvents), OP(C, regCbLinkQualityEvents),
                        OP(C, unregCbLinkQualityEvents)}});
    }
    {
        using C = BaseDeviceListener2;
        all.push_back({"BaseDeviceListener2",
                       concat({{OP(C, Release), kDestructorPair}, listenerOps<C>(), deviceEventsCallbackOps<C>(),
                               {OP(C, onAudioIntelligenceEvent0), OP(C, onAudioIntelligenceEvent1),
                                OP(C, onAudioIntelligenceEvent2), OP(C, onBaseEventReceived), OP(C, onPresenceChanged),
                                OP(C, onKestruneEvent0), OP(C, onKestruneEvent1)}})});
    }
    all.push_back({"BaseHostCommand2", hostCommand2Table()});
    all.push_back({"QVDeviceSettings", packetSettingsTable()});
    // The packet interfaces, each its own table.
    all.push_back({"IQVSetup", {OP(IQVSetup, Release), OP(IQVSetup, InitDevice), OP(IQVSetup, waitUntilIdle)}});
    all.push_back({"IQVSettings", {unread("Release"), OP(IQVSettings, InitDevice), OP(IQVSettings, waitUntilIdle),
                                   OP(IQVSettings, QVEnable)}});
    {
        using C = IQVMetadata;
        all.push_back({"IQVMetadata", {OP(C, Release), OP(C, isCommandSupported), OP(C, isSettingSupported),
                                       OP(C, isEventSupported), OP(C, isKnownSetting), OP(C, isKnownCommand),
                                       OP(C, isKnownEvent)}});
    }
    all.push_back(
        {"IQVRequest", {OP(IQVRequest, Release), OP(IQVRequest, Request), OP(IQVRequest, responseIsReceived)}});
    all.push_back({"IQVResponse", {OP(IQVResponse, Release), OP(IQVResponse, Response)}});
    all.push_back(
        {"IDeviceCookie", {OP(IDeviceCookie, Add), OP(IDeviceCookie, Remove), OP(IDeviceCookie, cookieReserved2)}});
    all.push_back({"IQVCommands", qvCommandOps<IQVCommands>()});
    return all;
}

#undef OP
#undef OP_AS

}  // namespace

TEST(TableOrder, FamilyClassesAndThePacketSettingsObjectKeepEveryOperationInPlace)
{
    if (!kSlotsReadable)
        GTEST_SKIP() << "table positions are read in the x86 ABI form";
    for (const Table& table : tables()) {
        long position = 0;
        for (const Entry& entry : table.entries) {
            if (entry.slot != kUnread) {
                EXPECT_EQ(entry.slot, position) << table.name << "::" << entry.name;
            }
            position += entry.width;
        }
    }
}
