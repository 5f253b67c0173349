// BaseHostCommand: ring, audio link and mute, the call-manager commands and the VoIP
// call flag. Button commands are pulses (set, then clear only when setting worked);
// the hook sequences run under m_audioMutex so that two callers' hook writes and
// pulses never interleave.
#include "HID1.0/BaseHostCommand.h"

#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

namespace {

constexpr uint16_t kRing = 0x9E;
constexpr uint16_t kAudio = 0xA1;
constexpr uint16_t kMute = 0xB5;
constexpr uint16_t kMocHook = 0x17;
constexpr uint16_t kMocRing = 0x18;
constexpr uint16_t kMocSpeaker = 0x1E;
constexpr uint16_t kMocOnLine = 0x2A;
constexpr uint16_t kMocMute = 0x09;
constexpr uint16_t kMocHold = 0x20;
constexpr uint16_t kHookPulse = 0xD2;
constexpr uint16_t kFlashPulse = 0xD9;
constexpr uint16_t kMocMutePulse = 0xDA;
constexpr uint16_t kRedialPulse = 0xDB;
constexpr uint16_t kVoipCall = 0xDC;
constexpr uint16_t kRejectPulse = 0xDD;
constexpr uint16_t kDeviceHookEnabled = 0xDE;
constexpr uint16_t kWindowsSpeaker = 0xF8;
constexpr uint16_t kLync = 0x3F;
constexpr uint16_t kDialedKey = 0x9B;

// The call-manager mute accepts one change in this interval.
constexpr std::chrono::seconds kMocMuteInterval(1);

}  // namespace

// ---- Ring, audio and mute ----------------------------------------------------------------

DMResult BaseHostCommand::setRing(bool ringOn)
{
    return setOutputUsage(kRing, ringOn);
}

bool BaseHostCommand::getAudioEnabled() const
{
    if (m_pDeviceAttributes == nullptr)
        return false;
    if (!m_pDeviceAttributes->HasBtnUsage(kAudio, REPORT_TYPE_FEATURE))
        return true;
    bool on = false;
    getFeatureUsage(kAudio, on);
    return on;
}

DMResult BaseHostCommand::setAudioEnabled(bool on)
{
    if (isCorded())
        return DM_RESULT_NOT_SUPPORTED;
    bool present = false;
    {
        std::lock_guard<std::mutex> lock(m_audioMutex);
        present = m_pDeviceAttributes != nullptr && m_pDeviceAttributes->HasBtnUsage(kAudio, REPORT_TYPE_FEATURE);
    }
    if (!present)
        return DM_RESULT_NOT_SUPPORTED;
    return setFeatureUsage(kAudio, on);
}

DMResult BaseHostCommand::getAudioState(eAudioState& state)
{
    state = (!isCorded() && !getAudioEnabled()) ? AUDIO_STATE_MONOOFF : AUDIO_STATE_MONOON;
    return DM_RESULT_SUCCESS;
}

DMResult BaseHostCommand::setAudioState(eAudioState state)
{
    if (state == AUDIO_STATE_MONOON)
        return setAudioEnabled(true);
    if (state == AUDIO_STATE_MONOOFF)
        return setAudioEnabled(false);
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult BaseHostCommand::getMute(bool& muted) const
{
    muted = false;
    if (m_pDeviceAttributes != nullptr && m_pDeviceAttributes->HasBtnUsage(kMute, REPORT_TYPE_FEATURE)) {
        bool on = false;
        if (getFeatureUsage(kMute, on) == DM_RESULT_SUCCESS)
            muted = on;
        return DM_RESULT_SUCCESS;
    }
    muted = m_muteState.load();
    return DM_RESULT_SUCCESS;
}

DMResult BaseHostCommand::SetHeadsetMute(bool mute)
{
    if (m_pDeviceAttributes == nullptr)
        return DM_RESULT_NOT_SUPPORTED;
    if (m_pDeviceAttributes->HasBtnUsage(kMute, REPORT_TYPE_OUTPUT)) {
        LOG_DEBUG("HasBtnUsage(StandardUsage::Mute, REPORT_TYPE_OUTPUT");
        return setOutputUsage(kMute, mute);
    }
    if (m_pDeviceAttributes->HasBtnUsage(kMute, REPORT_TYPE_FEATURE))
        return setFeatureUsage(kMute, mute);
    return DM_RESULT_NOT_SUPPORTED;
}

DMResult BaseHostCommand::setMute(bool mute)
{
    return SetHeadsetMute(mute);
}

// ---- Call-manager commands ---------------------------------------------------------------

bool BaseHostCommand::isMOCDeviceHookEnabled() const
{
    if (m_pDeviceAttributes == nullptr || !m_pDeviceAttributes->HasBtnUsage(kDeviceHookEnabled, REPORT_TYPE_FEATURE))
        return false;
    bool on = false;
    return getFeatureUsage(kDeviceHookEnabled, on) == DM_RESULT_SUCCESS && on;
}

DMResult BaseHostCommand::Hook(bool offHook)
{
    std::lock_guard<std::mutex> lock(m_audioMutex);
    const DMResult written = setFeatureUsage(kMocHook, offHook);
    if (written != DM_RESULT_SUCCESS)
        return written;
    // The device drives its own hook: the feature is written, the pulse is not.
    if (isMOCDeviceHookEnabled())
        return DM_RESULT_NOT_SUPPORTED;
    return pulseOutput(kHookPulse);
}

DMResult BaseHostCommand::ForceHook(bool offHook)
{
    std::lock_guard<std::mutex> lock(m_audioMutex);
    const DMResult written = setFeatureUsage(kMocHook, offHook);
    if (written != DM_RESULT_SUCCESS)
        return written;
    return pulseOutput(kHookPulse);
}

DMResult BaseHostCommand::Flash()
{
    return pulseOutput(kFlashPulse);
}

DMResult BaseHostCommand::Reject()
{
    if (m_pDeviceAttributes == nullptr || !m_pDeviceAttributes->HasBtnUsage(kRejectPulse, REPORT_TYPE_OUTPUT))
        return DM_RESULT_FAIL;
    return pulseOutput(kRejectPulse);
}

DMResult BaseHostCommand::CallRedial()
{
    if (m_pDeviceAttributes == nullptr)
        return DM_RESULT_FAIL;
    if (!m_pDeviceAttributes->HasBtnUsage(kRedialPulse, REPORT_TYPE_OUTPUT))
        return DM_RESULT_NOT_SUPPORTED;
    return pulseOutput(kRedialPulse);
}

namespace {
bool featureFlag(const BaseHostCommand& command, uint16_t usage)
{
    bool on = false;
    return command.getFeatureUsage(usage, on) == DM_RESULT_SUCCESS && on;
}
}  // namespace

bool BaseHostCommand::getMOCHook() { return featureFlag(*this, kMocHook); }
bool BaseHostCommand::getMOCMute() { return featureFlag(*this, kMocMute); }
bool BaseHostCommand::getMOCRing() { return featureFlag(*this, kMocRing); }
bool BaseHostCommand::getMOCSpeaker() { return featureFlag(*this, kMocSpeaker); }
bool BaseHostCommand::getMOCOnLine() { return featureFlag(*this, kMocOnLine); }
DMResult BaseHostCommand::setMOCHook(bool on) { return setFeatureUsage(kMocHook, on); }
DMResult BaseHostCommand::setMOCRing(bool on) { return setFeatureUsage(kMocRing, on); }
DMResult BaseHostCommand::setMOCSpeaker(bool on) { return setFeatureUsage(kMocSpeaker, on); }
DMResult BaseHostCommand::setMOCOnLine(bool on) { return setFeatureUsage(kMocOnLine, on); }

// The call manager may repeat its mute request many times a second; the device takes
// one change a second. The interval is measured on the monotonic clock, so a step of
// the wall clock neither blocks the mute nor lets a burst through.
DMResult BaseHostCommand::setMOCMute(bool on)
{
    bool current = false;
    getFeatureUsage(kMocMute, current);
    {
        std::lock_guard<std::mutex> lock(m_mocMuteMutex);
        const auto now = m_clock();
        if (now - m_lastMocMuteChange < kMocMuteInterval)
            return DM_RESULT_SUCCESS;
        m_lastMocMuteChange = now;
    }
    if (on == current)
        return DM_RESULT_SUCCESS;
    setFeatureUsage(kMocMute, on);
    pulseOutput(kMocMutePulse);
    return DM_RESULT_SUCCESS;
}

DMResult BaseHostCommand::setDialedKey(int32_t key)
{
    if (m_pDeviceAttributes == nullptr)
        return DM_RESULT_FAIL;
    if (!m_pDeviceAttributes->HasValUsage(kDialedKey, REPORT_TYPE_FEATURE))
        return DM_RESULT_NOT_SUPPORTED;
    return setFeatureValue(kDialedKey, key);
}

DMResult BaseHostCommand::sendDialedKey(int32_t key)
{
    return setDialedKey(key);
}

DMResult BaseHostCommand::retrieveDialedKey(uint32_t& key)
{
    key = 0;
    if (m_pDeviceAttributes == nullptr)
        return DM_RESULT_FAIL;
    if (!m_pDeviceAttributes->HasValUsage(kDialedKey, REPORT_TYPE_FEATURE))
        return DM_RESULT_NOT_SUPPORTED;
    return getFeatureValue(kDialedKey, key);
}

bool BaseHostCommand::getMOCWindowsSpeaker() const
{
    return featureFlag(*this, kWindowsSpeaker);
}

uint8_t BaseHostCommand::getMOCStateMask() const
{
    struct Bit {
        uint16_t usage;
        uint8_t bit;
    };
    // The order in which the device is asked.
    static constexpr Bit kStateBits[] = {
        {kMocOnLine, 16}, {kMocRing, 4}, {kMocSpeaker, 8}, {kMocMute, 1}, {kMocHook, 2},
    };
    uint8_t mask = 0;
    for (const Bit& b : kStateBits) {
        if (featureFlag(*this, b.usage))
            mask |= b.bit;
    }
    return mask;
}

// ---- IMOCCommandExt ------------------------------------------------------------------------

bool BaseHostCommand::isLyncSupported() const
{
    return hasInputUsage(kLync);
}

bool BaseHostCommand::isMOCHoldSupported() const
{
    return m_pDeviceAttributes != nullptr && m_pDeviceAttributes->HasBtnUsage(kMocHold, REPORT_TYPE_FEATURE);
}

bool BaseHostCommand::getLyncState()
{
    bool on = false;
    return isLyncSupported() && getInputUsage(kLync, on) == DM_RESULT_SUCCESS && on;
}

bool BaseHostCommand::getMOCHold()
{
    return isMOCHoldSupported() && featureFlag(*this, kMocHold);
}

DMResult BaseHostCommand::setMOCHold(bool on)
{
    if (!isMOCHoldSupported())
        return DM_RESULT_NOT_SUPPORTED;
    return setFeatureUsage(kMocHold, on);
}

namespace {
bool inputFlag(const BaseHostCommand& command, uint16_t usage)
{
    bool on = false;
    return command.hasInputUsage(usage) && command.getInputUsage(usage, on) == DM_RESULT_SUCCESS && on;
}
}  // namespace

bool BaseHostCommand::getMOCInputStateF6() { return inputFlag(*this, 0xF6); }
bool BaseHostCommand::getMOCInputStateF2() { return inputFlag(*this, 0xF2); }
bool BaseHostCommand::getMOCInputStateF5() { return inputFlag(*this, 0xF5); }

// ---- IVOIPCall -------------------------------------------------------------------------------

DMResult BaseHostCommand::setVOIPCallActive(bool active)
{
    std::lock_guard<std::mutex> lock(m_voipMutex);
    m_voipCallActive.store(active);
    return setOutputUsage(kVoipCall, active);
}

}  // namespace KRVDeviceManager

