// BaseHostCommand2: everything about a call. Ringing, audio, mute, hook, hold, lines and
// the call-manager commands are vendor usages only; the phone adapter's call control
// goes only by packet, one request of this object at a time.
#include "hid2/BaseHostCommand2.h"

#include <algorithm>
#include <cwchar>
#include <new>
#include <utility>

#include "Utility/DMUtility.h"
#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

namespace {
constexpr uint16_t kMocMute = 0x09;
constexpr uint16_t kMocHook = 0x17;
constexpr uint16_t kMocRing = 0x18;
constexpr uint16_t kMocSpeaker = 0x1E;
constexpr uint16_t kMocHold = 0x20;
constexpr uint16_t kMocOnLine = 0x2A;
constexpr uint16_t kMobileCallState = 0x32;
constexpr uint16_t kBtConnection = 0x34;
constexpr uint16_t kLyncState = 0x3F;
constexpr uint16_t kHeadsetPlugged = 0x78;
constexpr uint16_t kBatteryLevel = 0x80;
constexpr uint16_t kHeadsetsInConference = 0x81;
constexpr uint16_t kDialedKey = 0x9C;
constexpr uint16_t kRing = 0x9E;
constexpr uint16_t kAudioLinkState = 0xA5;
constexpr uint16_t kMute = 0xB5;
constexpr uint16_t kHeadsetType = 0xC1;
constexpr uint16_t kAudioLocation = 0xC7;
constexpr uint16_t kUndocked = 0xD0;
constexpr uint16_t kHook = 0xD2;
constexpr uint16_t kFlash = 0xD3;
constexpr uint16_t kRedial = 0xDB;
constexpr uint16_t kVoipCallActive = 0xDC;
constexpr uint16_t kReject = 0xDD;
constexpr uint16_t kVolumeSync = 0xEF;
constexpr uint16_t kAudioEnable = 0x54;
constexpr uint32_t kNoDialedKey = 255;

// The usage of a line's active link and of its hold; 0 for a line without one.
uint16_t activeLinkUsage(eLineType line)
{
    switch (line) {
    case LINE_TYPE_VOIP: return 0x54;
    case LINE_TYPE_PSTN: return 0x52;
    case LINE_TYPE_MOBILE: return 0x50;
    default: return 0;
    }
}

uint16_t holdUsage(eLineType line)
{
    switch (line) {
    case LINE_TYPE_VOIP: return 0x22;
    case LINE_TYPE_PSTN: return 0x24;
    case LINE_TYPE_MOBILE: return 0x26;
    default: return 0;
    }
}

// Mute travels as 2 for on and 1 for off.
uint32_t muteValue(bool mute)
{
    return mute ? 2u : 1u;
}
}  // namespace

// ---- IHostCommand ----------------------------------------------------------------------------

DMResult BaseHostCommand2::setRing(bool ringOn)
{
    TRACE_METHOD();
    return setOutputUsage(VENDOR_PAGE, kRing, ringOn);
}

DMResult BaseHostCommand2::getAudioState(eAudioState& state)
{
    TRACE_METHOD();
    if (isWireless())
        state = getAudioEnabled() ? AUDIO_STATE_MONOON : AUDIO_STATE_MONOOFF;
    else
        state = AUDIO_STATE_MONOON;
    return DM_RESULT_SUCCESS;
}

DMResult BaseHostCommand2::setAudioState(eAudioState state)
{
    TRACE_METHOD();
    if (!isWireless())
        return DM_RESULT_NOT_SUPPORTED;
    if (state == AUDIO_STATE_MONOON)
        return setAudioEnabled(true);
    if (state == AUDIO_STATE_MONOOFF)
        return setAudioEnabled(false);
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult BaseHostCommand2::getMute(bool& muted) const
{
    TRACE_METHOD();
    muted = false;
    uint32_t state = 0;
    const DMResult result = getDeviceMuteState(state);
    if (result == DM_RESULT_SUCCESS)
        muted = state == 2 || state == 3;
    return result;
}

// ---- IHostCommandExt: call state ---------------------------------------------------------------

DMResult BaseHostCommand2::getBatteryLevel(eBatteryLevel& level) const
{
    TRACE_METHOD();
    level = BATTERY_LEVEL_EMPTY;
    if (!hasFeatureValue(kBatteryLevel))
        return m_pDeviceAttributes ? m_qvSettings.getBatteryLevel(level) : DM_RESULT_FAIL;
    uint32_t value = 0;
    const DMResult result = getFeatureValue(VENDOR_PAGE, kBatteryLevel, value);
    if (result == DM_RESULT_SUCCESS)
        level = static_cast<eBatteryLevel>(value > BATTERY_LEVEL_FULL ? 5u : value);
    return result;
}

DMResult BaseHostCommand2::getBatteryInfo(eBTBatteryStatus* status, int32_t* remainingLife,
                                          eBTChargingStatus* charging)
{
    return m_qvSettings.getBatteryInfo(status, remainingLife, charging);
}

DMResult BaseHostCommand2::getHeadsetsInConference(uint32_t& count) const
{
    TRACE_METHOD();
    count = 0;
    if (!hasFeatureValue(kHeadsetsInConference))
        return DM_RESULT_NOT_SUPPORTED;
    const DMResult result = getFeatureValue(VENDOR_PAGE, kHeadsetsInConference, count);
    if (count > 4)
        count = 0;
    return result;
}

DMResult BaseHostCommand2::setMute(bool mute)
{
    if (!hasOutputValue(kMute))
        return DM_RESULT_NOT_SUPPORTED;
    return setOutputValue(VENDOR_PAGE, kMute, muteValue(mute));
}

DMResult BaseHostCommand2::getHeadsetType(eHeadsetType& type) const
{
    TRACE_METHOD();
    type = HEADSET_TYPE_UNKNOWN;
    if (!hasFeatureValue(kHeadsetType))
        return m_pDeviceAttributes ? m_qvSettings.getHeadsetType(type) : DM_RESULT_FAIL;
    uint32_t value = 0;
    const DMResult result = getFeatureValue(VENDOR_PAGE, kHeadsetType, value);
    if (result == DM_RESULT_SUCCESS)
        type = static_cast<eHeadsetType>(value);
    return result;
}

DMResult BaseHostCommand2::setActiveLink(eLineType line, bool active)
{
    TRACE_METHOD();
    const uint16_t usage = activeLinkUsage(line);
    if (usage == 0 || !hasOutputValue(usage))
        return DM_RESULT_NOT_SUPPORTED;
    return setOutputBool(usage, active);
}

DMResult BaseHostCommand2::isLineConnected(eLineType line, bool& connected)
{
    TRACE_METHOD();
    if (line == LINE_TYPE_PSTN || line == LINE_TYPE_VOIP)
        return DM_RESULT_NOT_SUPPORTED;
    if (line == LINE_TYPE_MOBILE && hasFeatureButton(kBtConnection))
        return getFeatureUsage(VENDOR_PAGE, kBtConnection, connected);
    return DM_RESULT_ILLEGAL_ARGUMENT;
}

DMResult BaseHostCommand2::isLineActive(eLineType line, bool& active)
{
    TRACE_METHOD();
    const uint16_t usage = activeLinkUsage(line);
    if (usage == 0)
        return DM_RESULT_NOT_SUPPORTED;
    if (hasFeatureButton(usage))
        return getFeatureUsage(VENDOR_PAGE, usage, active);
    if (!hasFeatureValue(usage))
        return DM_RESULT_NOT_SUPPORTED;
    uint32_t value = 0;
    const DMResult result = getFeatureValue(VENDOR_PAGE, usage, value);
    if (result == DM_RESULT_SUCCESS && (value == 1 || value == 2))
        active = value == 2;
    return result;
}

DMResult BaseHostCommand2::hold(eLineType line, bool hold)
{
    TRACE_METHOD();
    const uint16_t usage = holdUsage(line);
    if (usage == 0 || !hasOutputValue(usage))
        return DM_RESULT_NOT_SUPPORTED;
    return setOutputBool(usage, hold);
}

DMResult BaseHostCommand2::getHoldState(eLineType line, bool& held)
{
    TRACE_METHOD();
    held = false;
    const uint16_t usage = holdUsage(line);
    if (usage == 0)
        return DM_RESULT_NOT_SUPPORTED;
    if (hasFeatureButton(usage))
        return getFeatureUsage(VENDOR_PAGE, usage, held);
    if (!hasFeatureValue(usage))
        return DM_RESULT_NOT_SUPPORTED;
    uint32_t value = 0;
    const DMResult result = getFeatureValue(VENDOR_PAGE, usage, value);
    if (result == DM_RESULT_SUCCESS)
        held = value == 1;
    return result;
}

DMResult BaseHostCommand2::getAudioLinkState(eAudioLinkState& state) const
{
    TRACE_METHOD();
    state = AUDIO_LINK_STATE_IDLE;
    if (!hasFeatureValue(kAudioLinkState))
        return m_pDeviceAttributes ? DM_RESULT_NOT_SUPPORTED : DM_RESULT_FAIL;
    uint32_t value = 0;
    const DMResult result = getFeatureValue(VENDOR_PAGE, kAudioLinkState, value);
    if (result != DM_RESULT_SUCCESS)
        return result;
    if (value > AUDIO_LINK_STATE_LOST)
        return DM_RESULT_FAIL;
    state = static_cast<eAudioLinkState>(value);
    return DM_RESULT_SUCCESS;
}

DMResult BaseHostCommand2::isHeadsetDocked(bool& docked) const
{
    TRACE_METHOD();
    if (!hasFeatureButton(kUndocked))
        return m_pDeviceAttributes ? DM_RESULT_NOT_SUPPORTED : DM_RESULT_FAIL;
    const DMResult result = getFeatureUsage(VENDOR_PAGE, kUndocked, docked);
    if (result == DM_RESULT_SUCCESS)
        docked = !docked;
    return result;
}

DMResult BaseHostCommand2::getAudioLocation(eAudioLocation& location) const
{
    TRACE_METHOD();
    location = AUDIO_LOCATION_HEADSET;
    if (!hasFeatureButton(kAudioLocation))
        return m_pDeviceAttributes ? DM_RESULT_NOT_SUPPORTED : DM_RESULT_FAIL;
    bool handset = false;
    const DMResult result = getFeatureUsage(VENDOR_PAGE, kAudioLocation, handset);
    if (result == DM_RESULT_SUCCESS && handset)
        location = AUDIO_LOCATION_HANDSET;
    return result;
}

DMResult BaseHostCommand2::getHeadsetState(eHeadsetState&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::extReserved18(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::extReserved19(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::extReserved21(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }

// ---- IHostCommandInternal: call state -----------------------------------------------------------

bool BaseHostCommand2::isExclusive()
{
    TRACE_METHOD();
    return (m_registration.load() & REGISTRATION_CALLMANAGER) != 0;
}

bool BaseHostCommand2::checkCallActive()
{
    TRACE_METHOD();
    return m_voipCallActive.load();
}

bool BaseHostCommand2::getMuteState()
{
    TRACE_METHOD();
    bool muted = false;
    getMute(muted);
    return muted;
}

void BaseHostCommand2::setMuteState(bool muted)
{
    TRACE_METHOD();
    setMute(muted);
}

void BaseHostCommand2::setCallerId(const wchar_t* text)
{
    TRACE_METHOD();
    m_callerIds.store(text);
}

DMResult BaseHostCommand2::retrieveDialedKey(uint32_t& key)
{
    TRACE_METHOD();
    key = static_cast<uint32_t>(m_dialedKey.exchange(kNoDialedKey));
    return DM_RESULT_SUCCESS;
}

// ---- IHostCommandInternal2 ----------------------------------------------------------------------

DMResult BaseHostCommand2::cacheDialedKey(uint32_t key)
{
    TRACE_METHOD();
    m_dialedKey.store(static_cast<int32_t>(key));
    return DM_RESULT_SUCCESS;
}

DMResult BaseHostCommand2::getMobileCallState(eMobileCallState& state)
{
    TRACE_METHOD();
    state = MOBILE_CALL_STATE_IDLE;
    if (!hasFeatureValue(kMobileCallState))
        return m_pDeviceAttributes ? DM_RESULT_NOT_SUPPORTED : DM_RESULT_FAIL;
    uint32_t value = 0;
    const DMResult result = getFeatureValue(VENDOR_PAGE, kMobileCallState, value);
    if (result == DM_RESULT_SUCCESS)
        state = static_cast<eMobileCallState>(value);
    return result;
}

// ---- IVOIPCall ---------------------------------------------------------------------------------

DMResult BaseHostCommand2::setVOIPCallActive(bool active)
{
    TRACE_METHOD();
    if (!hasOutputButton(kVoipCallActive))
        return DM_RESULT_NOT_SUPPORTED;
    const DMResult result = setOutputUsage(VENDOR_PAGE, kVoipCallActive, active);
    if (result == DM_RESULT_SUCCESS)
        m_voipCallActive.store(active);
    return result;
}

// ---- IMOCCommand -------------------------------------------------------------------------------

DMResult BaseHostCommand2::Hook(bool offHook)
{
    TRACE_METHOD();
    if (!hasOutputValue(kHook))
        return DM_RESULT_NOT_SUPPORTED;
    return setOutputBool(kHook, offHook);
}

DMResult BaseHostCommand2::Flash()
{
    TRACE_METHOD();
    return hasOutputButton(kFlash) ? pulseOutput(kFlash) : DM_RESULT_FAIL;
}

DMResult BaseHostCommand2::SetHeadsetMute(bool mute)
{
    TRACE_METHOD();
    return setMute(mute);
}

DMResult BaseHostCommand2::readFeatureButton(uint16_t usage, bool& on) const
{
    on = false;
    const DMResult result = getFeatureUsage(VENDOR_PAGE, usage, on);
    if (result != DM_RESULT_SUCCESS)
        on = false;
    return result;
}

bool BaseHostCommand2::getMOCHook()
{
    TRACE_METHOD();
    bool on = false;
    readFeatureButton(kMocHook, on);
    return on;
}

DMResult BaseHostCommand2::setMOCHook(bool on)
{
    TRACE_METHOD();
    return setFeatureUsage(VENDOR_PAGE, kMocHook, on);
}

bool BaseHostCommand2::getMOCMute()
{
    bool on = false;
    readFeatureButton(kMocMute, on);
    return on;
}

DMResult BaseHostCommand2::setMOCMute(bool)
{
    TRACE_METHOD();
    return DM_RESULT_SUCCESS;
}

bool BaseHostCommand2::getMOCRing()
{
    bool on = false;
    readFeatureButton(kMocRing, on);
    return on;
}

DMResult BaseHostCommand2::setMOCRing(bool on)
{
    TRACE_METHOD();
    return setFeatureUsage(VENDOR_PAGE, kMocRing, on);
}

bool BaseHostCommand2::getMOCSpeaker()
{
    bool on = false;
    readFeatureButton(kMocSpeaker, on);
    return on;
}

DMResult BaseHostCommand2::setMOCSpeaker(bool on)
{
    TRACE_METHOD();
    return setFeatureUsage(VENDOR_PAGE, kMocSpeaker, on);
}

bool BaseHostCommand2::getMOCOnLine()
{
    bool on = false;
    readFeatureButton(kMocOnLine, on);
    return on;
}

DMResult BaseHostCommand2::setMOCOnLine(bool on)
{
    TRACE_METHOD();
    return setFeatureUsage(VENDOR_PAGE, kMocOnLine, on);
}

bool BaseHostCommand2::mocReserved13() { return false; }
DMResult BaseHostCommand2::mocReserved14(bool) { return DM_RESULT_NOT_SUPPORTED; }
bool BaseHostCommand2::mocReserved15() { return false; }
DMResult BaseHostCommand2::mocReserved16(bool) { return DM_RESULT_NOT_SUPPORTED; }

DMResult BaseHostCommand2::ForceHook(bool offHook)
{
    return Hook(offHook);
}

DMResult BaseHostCommand2::sendDialedKey(int32_t key)
{
    return setDialedKey(key);
}

DMResult BaseHostCommand2::Reject()
{
    TRACE_METHOD();
    return hasOutputButton(kReject) ? pulseOutput(kReject) : DM_RESULT_FAIL;
}

DMResult BaseHostCommand2::CallRedial()
{
    TRACE_METHOD();
    return hasOutputButton(kRedial) ? pulseOutput(kRedial) : DM_RESULT_NOT_SUPPORTED;
}

// ---- IMOCCommandExt ----------------------------------------------------------------------------

bool BaseHostCommand2::isLyncSupported() const
{
    return hasFeatureButton(kLyncState);
}

bool BaseHostCommand2::isMOCHoldSupported() const
{
    return hasFeatureButton(kMocHold);
}

bool BaseHostCommand2::getLyncState()
{
    bool on = false;
    if (isLyncSupported())
        readFeatureButton(kLyncState, on);
    return on;
}

bool BaseHostCommand2::getMOCHold()
{
    bool on = false;
    if (isMOCHoldSupported())
        readFeatureButton(kMocHold, on);
    return on;
}

DMResult BaseHostCommand2::setMOCHold(bool on)
{
    TRACE_METHOD();
    return isMOCHoldSupported() ? setFeatureUsage(VENDOR_PAGE, kMocHold, on) : DM_RESULT_NOT_SUPPORTED;
}

bool BaseHostCommand2::getMOCInputStateF6() { return false; }
bool BaseHostCommand2::getMOCInputStateF2() { return false; }
bool BaseHostCommand2::getMOCInputStateF5() { return false; }

// ---- IATDCommand -------------------------------------------------------------------------------

// Call control goes to the device of this object's packet session (the root device, or
// the connected device this object was made for): the empty reference addresses it.
// One request of this object is in flight at a time.

DMResult BaseHostCommand2::callAnswer()
{
    std::lock_guard<std::mutex> lock(m_callMutex);
    return m_qvSettings.callAnswerX(QVConnectedDevicePtr());
}

DMResult BaseHostCommand2::callEnd()
{
    std::lock_guard<std::mutex> lock(m_callMutex);
    return m_qvSettings.callEndX(QVConnectedDevicePtr());
}

DMResult BaseHostCommand2::Redial()
{
    std::lock_guard<std::mutex> lock(m_callMutex);
    return m_qvSettings.RedialX(QVConnectedDevicePtr());
}

DMResult BaseHostCommand2::MakeCall(const wchar_t* number, int32_t length)
{
    // The number reaches the device exactly as given: it must hold the characters it
    // claims, and each of them must travel as one ASCII character. Anything else is
    // refused before a byte is sent, whatever the process locale.
    if (number == nullptr || length <= 0 || wcsnlen(number, static_cast<size_t>(length)) < static_cast<size_t>(length))
        return DM_RESULT_ILLEGAL_ARGUMENT;
    for (int32_t i = 0; i < length; ++i) {
        if (number[i] < 0 || number[i] > 0x7F)
            return DM_RESULT_ILLEGAL_ARGUMENT;
    }
    std::lock_guard<std::mutex> lock(m_callMutex);
    return m_qvSettings.MakeCallX(number, static_cast<uint32_t>(length), QVConnectedDevicePtr());
}

DMResult BaseHostCommand2::requestCallerId() { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::atdReserved6() { return DM_RESULT_NOT_SUPPORTED; }

size_t BaseHostCommand2::keptCallerIds() const { return m_callerIds.kept(); }

const wchar_t* BaseHostCommand2::getCallerId() { return m_callerIds.held(); }

// ---- Call state the event side reads ------------------------------------------------------------

DMResult BaseHostCommand2::getBTConnection(bool& connected)
{
    TRACE_METHOD();
    return hasFeatureButton(kBtConnection) ? getFeatureUsage(VENDOR_PAGE, kBtConnection, connected)
                                           : DM_RESULT_NOT_SUPPORTED;
}

DMResult BaseHostCommand2::getHeadsetPlugged(bool& plugged)
{
    TRACE_METHOD();
    return hasFeatureButton(kHeadsetPlugged) ? getFeatureUsage(VENDOR_PAGE, kHeadsetPlugged, plugged)
                                             : DM_RESULT_NOT_SUPPORTED;
}

DMResult BaseHostCommand2::isVolumeSyncNeeded(bool& needed)
{
    TRACE_METHOD();
    return hasFeatureButton(kVolumeSync) ? getFeatureUsage(VENDOR_PAGE, kVolumeSync, needed)
                                         : DM_RESULT_NOT_SUPPORTED;
}

DMResult BaseHostCommand2::getDeviceMuteState(uint32_t& state) const
{
    TRACE_METHOD();
    state = 0;
    if (hasFeatureButton(kMute)) {
        bool on = false;
        const DMResult result = getFeatureUsage(VENDOR_PAGE, kMute, on);
        if (result == DM_RESULT_SUCCESS)
            state = on ? 2 : 0;
        return result;
    }
    if (hasFeatureValue(kMute))
        return getFeatureValue(VENDOR_PAGE, kMute, state);
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult BaseHostCommand2::setDialedKey(int32_t key)
{
    int32_t mapped = key;
    if (key == 0)
        mapped = 10;
    else if (key == 10)
        mapped = 12;
    else if (key == 25)
        mapped = 17;
    if (!hasOutputValue(kDialedKey))
        return DM_RESULT_NOT_SUPPORTED;
    return setOutputValue(VENDOR_PAGE, kDialedKey, static_cast<uint32_t>(mapped));
}

DMResult BaseHostCommand2::setAudioEnabled(bool on)
{
    TRACE_METHOD();
    if (!hasOutputValue(kAudioEnable))
        return DM_RESULT_NOT_SUPPORTED;
    return setOutputBool(kAudioEnable, on);
}

bool BaseHostCommand2::getAudioEnabled() const
{
    TRACE_METHOD();
    if (!hasFeatureValue(kAudioLinkState))
        return false;
    uint32_t value = 0;
    return getFeatureValue(VENDOR_PAGE, kAudioLinkState, value) == DM_RESULT_SUCCESS && value == 2;
}

}  // namespace KRVDeviceManager
