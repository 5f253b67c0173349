// BaseHostCommand: the device facts the event side stores as reports arrive (versions,
// headset id, feature mask, product id, caller id, mute) and hands back to commands.
// Written on the report-reader thread, read on application threads: every field here
// is atomic or read and written under its mutex.
#include "HID1.0/BaseHostCommand.h"

#include <cwchar>
#include <memory>
#include <new>

#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

namespace {
// The feature mask arrives with the version report the device sends on request.
constexpr int kFeaturePolls = 10;
constexpr unsigned kFeaturePollMs = 50;
constexpr uint16_t kSecondaryDevice = 0x13;
}  // namespace

bool BaseHostCommand::isExclusive()
{
    return (m_registration.load() & REGISTRATION_CALLMANAGER) != 0;
}

bool BaseHostCommand::checkCallActive()
{
    return m_voipCallActive.load();
}

bool BaseHostCommand::getMuteState()
{
    return m_muteState.load();
}

void BaseHostCommand::setMuteState(bool muted)
{
    m_muteState.store(muted);
}

DMResult BaseHostCommand::copyVersion(const std::wstring& text, wchar_t* buffer, uint32_t* length)
{
    if (buffer == nullptr || length == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    if (text.empty())
        return DM_RESULT_DATA_NOT_AVAILABLE;
    if (text.size() >= *length)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    *length = static_cast<uint32_t>(text.size() + 1);
    return DM_RESULT_SUCCESS;
}

void BaseHostCommand::storeVersion(std::wstring& field, const wchar_t* text)
{
    if (text == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_versionMutex);
    try {
        field = text;
    } catch (const std::bad_alloc&) {
        field.clear();   // no memory: no version rather than a cut one
    }
}

DMResult BaseHostCommand::getBaseVersion(wchar_t* buffer, uint32_t* length)
{
    std::lock_guard<std::mutex> lock(m_versionMutex);
    return copyVersion(m_baseVersion, buffer, length);
}

DMResult BaseHostCommand::getRemoteVersion(wchar_t* buffer, uint32_t* length)
{
    std::lock_guard<std::mutex> lock(m_versionMutex);
    return copyVersion(m_remoteVersion, buffer, length);
}

DMResult BaseHostCommand::getPICVersion(wchar_t* buffer, uint32_t* length)
{
    std::lock_guard<std::mutex> lock(m_versionMutex);
    return copyVersion(m_picVersion, buffer, length);
}

DMResult BaseHostCommand::getBTFWVersion(wchar_t* buffer, uint32_t* length)
{
    std::lock_guard<std::mutex> lock(m_versionMutex);
    return copyVersion(m_btFwVersion, buffer, length);
}

void BaseHostCommand::setBaseVersion(const wchar_t* text) { storeVersion(m_baseVersion, text); }
void BaseHostCommand::setRemoteVersion(const wchar_t* text) { storeVersion(m_remoteVersion, text); }
void BaseHostCommand::setPICVersion(const wchar_t* text) { storeVersion(m_picVersion, text); }
void BaseHostCommand::setBTFWVersion(const wchar_t* text) { storeVersion(m_btFwVersion, text); }
void BaseHostCommand::setTuningFileVersion(const wchar_t*) {}

void BaseHostCommand::setHeadsetID(int32_t headsetType)
{
    std::lock_guard<std::mutex> lock(m_versionMutex);
    m_headsetId = headsetType;
}

uint32_t BaseHostCommand::getFeatureSupported()
{
    for (int i = 0; i < kFeaturePolls; ++i) {
        {
            std::lock_guard<std::mutex> lock(m_versionMutex);
            if (m_featureSupported != 0)
                return m_featureSupported;
        }
        pause(kFeaturePollMs);
    }
    std::lock_guard<std::mutex> lock(m_versionMutex);
    return m_featureSupported;
}

void BaseHostCommand::setFeatureSupported(uint32_t mask)
{
    std::lock_guard<std::mutex> lock(m_versionMutex);
    m_featureSupported = mask;
}

void BaseHostCommand::setCallerId(const wchar_t* text) { m_callerIds.store(text); }

std::wstring BaseHostCommand::callerIdText() const { return m_callerIds.current(); }

// The stored text itself, never a copy: a second read or a read on another object
// cannot free what a caller holds.
const wchar_t* BaseHostCommand::heldCallerId() const { return m_callerIds.held(); }

size_t BaseHostCommand::keptCallerIds() const { return m_callerIds.kept(); }

void BaseHostCommand::setProductId(uint32_t productId)
{
    m_productId.store(productId);
}

void BaseHostCommand::setVersionNumber(uint32_t versionNumber)
{
    m_versionNumber.store(versionNumber);
}

// ---- IPeripheralDevice -------------------------------------------------------------------

bool BaseHostCommand::isSecondaryDevice() const
{
    if (m_pDeviceAttributes == nullptr || !m_pDeviceAttributes->HasBtnUsage(kSecondaryDevice, REPORT_TYPE_FEATURE))
        return false;
    bool on = false;
    return getFeatureUsage(kSecondaryDevice, on) == DM_RESULT_SUCCESS && on;
}

bool BaseHostCommand::isPeripheralDevice()
{
    return isSecondaryDevice();
}

}  // namespace KRVDeviceManager
