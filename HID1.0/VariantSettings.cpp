// The parts the Thuvaros and Gulm families share: DSP byte presence, the audio state
// output, the registration with its version pauses and the version texts.
#include "HID1.0/VariantSettings.h"

#include <cwchar>
#include <cwctype>

#include "Utility/DMUtility.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {
namespace variant {

bool hasDspValueUsage(const BaseHostCommand& command)
{
    const IDeviceAttributes* attributes = command.getAttributes();
    return attributes != nullptr && attributes->HasValUsage(kDspSettings, REPORT_TYPE_FEATURE);
}

DMResult setAudioState(BaseHostCommand& command, eAudioState state)
{
    switch (state) {
    case AUDIO_STATE_MONOON:
        return command.setOutputUsage(kAudioOutput, true);
    case AUDIO_STATE_MONOOFF:
        return command.setOutputUsage(kAudioOutput, false);
    default:
        return DM_RESULT_NOT_SUPPORTED;
    }
}

uint16_t firmwareVersionUsage(eVersionType type, const VersionStyle& style)
{
    switch (static_cast<int32_t>(type)) {
    case VERSION_TYPE_BASE:
        return 0x84;
    case VERSION_TYPE_REMOTE:
        return 0x85;
    case VERSION_TYPE_BLUETOOTH:
        return style.withBluetooth ? 0x91 : 0;
    case VERSION_TYPE_TUNING:
        return 0x8D;
    case 6:
        return style.withBluetooth ? 0x86 : 0;
    default:
        return 0;
    }
}

DMResult readVersionValue(const BaseHostCommand& command, uint16_t usage, uint32_t& value, bool& found)
{
    found = false;
    IDeviceAttributes* attributes = command.getAttributes();
    ScopedDeviceUsage object(attributes ? attributes->CreateUsage(REPORT_TYPE_INPUT) : nullptr);
    if (!object)
        return DM_RESULT_FAIL;
    const DMResult added = object->AddUsage(BaseHostCommand::VENDOR_PAGE, usage);
    if (added != DM_RESULT_SUCCESS)
        return added;
    uint8_t* report = nullptr;
    int length = 0;
    DMResult step = object->GetReportBuffer(report, length);
    if (step == DM_RESULT_SUCCESS && report == nullptr)
        step = DM_RESULT_FAIL;
    if (step == DM_RESULT_SUCCESS)
        step = object->ReadInputReport(report, length);
    if (step != DM_RESULT_SUCCESS)
        return step;
    found = object->GetReportValue(BaseHostCommand::VENDOR_PAGE, usage, report, length, value) == DM_RESULT_SUCCESS;
    return DM_RESULT_SUCCESS;
}

namespace {

std::wstring hex(uint32_t value, int digits)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"%0*x", digits, value);
    return text;
}

// Tuning versions are two character codes, low byte first.
std::wstring tuningText(uint32_t value)
{
    if ((value & 0xFFFF) == 0xFFFF)
        return L"0";
    return std::wstring{static_cast<wchar_t>(value & 0xFF), static_cast<wchar_t>((value >> 8) & 0xFF)};
}

}  // namespace

std::wstring versionText(eVersionType type, uint32_t value, const VersionStyle& style)
{
    if (firmwareVersionUsage(type, style) == 0)
        return std::wstring();
    const uint32_t high = (value >> 8) & 0xFF;
    const uint32_t low = value & 0xFF;
    switch (static_cast<int32_t>(type)) {
    case VERSION_TYPE_REMOTE:
        if ((value & 0xFFFF) == 0xFFFF)
            return L"0";
        return hex(high, style.highDigits) + L"." + hex(low, 1);
    case VERSION_TYPE_BASE:
    case 6:
        return hex(high, style.highDigits) + L"." + hex(low, 1);
    case VERSION_TYPE_BLUETOOTH:
        return hex(value >> 24, 2) + L"." + hex((value >> 16) & 0xFF, 2) + L"." + hex(high, 2) + L", " + hex(low, 2);
    case VERSION_TYPE_TUNING:
        return tuningText(value);
    default:
        return std::wstring();
    }
}

bool releaseNumberText(const BaseHostCommand& command, std::wstring& text)
{
    IDevice* device = command.getDevice();
    if (device == nullptr)
        return false;
    wchar_t digits[32];
    if (DMUtility::longtoa(device->getReleaseNumber(), digits, 32, 16) != 0)
        return false;
    text = digits;
    for (wchar_t& digit : text)
        digit = static_cast<wchar_t>(std::towlower(digit));
    return true;
}

}  // namespace variant

DMResult BaseHostCommand::registerWithVersionPauses(int32_t flags)
{
    constexpr unsigned kVersionPauseMs = 400;
    m_registration = flags;
    switch (flags) {
    case REGISTRATION_SIGNON:
    case REGISTRATION_EXSIGN:
    case REGISTRATION_EXSIGNCM:
        initOutputReportBuffers();
        [[fallthrough]];
    case REGISTRATION_ATTACH: {
        const DMResult signedOn = initSignOnExclusive(true);
        pause(kVersionPauseMs);
        (void)BaseHostCommand::sendVersionRequest();
        pause(kVersionPauseMs);
        return signedOn;
    }
    case REGISTRATION_SIGNOFF:
    case REGISTRATION_DETACH_SIGNOFF: {
        const DMResult signedOff = initSignOnExclusive(false);
        releaseOutputWriters();
        return signedOff;
    }
    case REGISTRATION_DETACH:
        releaseOutputWriters();
        return DM_RESULT_SUCCESS;
    default:
        return DM_RESULT_FAIL;
    }
}

}  // namespace KRVDeviceManager
