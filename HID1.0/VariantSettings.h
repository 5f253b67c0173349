// What the Thuvaros and Gulm families share: the DSP settings byte (feature value 0xAA,
// bit 0 anti-startle, bit 1 G616, bits 2-3 audio limit, bits 4-6 the time-weighted-average
// period) offered only where the feature mask has the setting, the audio state written
// through output button 0xA1, and the version texts read from input values.
#pragma once

#include <cstdint>
#include <string>

#include "HID1.0/SettingShapes.h"

namespace KRVDeviceManager {
namespace variant {

constexpr uint16_t kDspSettings = 0xAA;
constexpr uint16_t kAudioOutput = 0xA1;
constexpr uint16_t kAudioStateValue = 0xA5;

struct DspRow {
    eFeatureType feature;
    settings::FieldRow field;
};

//                                 feature                        reg          shift width keep
constexpr DspRow kAntiStartle{FEATURE_TYPE_ANTI_STARTLE,
                              {kDspSettings, 0, 1, 0xFE, settings::Convert::Raw, settings::OnReadFail::Keep, 0}};
constexpr DspRow kG616{FEATURE_TYPE_G616,
                       {kDspSettings, 1, 1, 0xFD, settings::Convert::Raw, settings::OnReadFail::Keep, 0}};
constexpr DspRow kAudioLimit{FEATURE_TYPE_AUDIO_LIMITING,
                             {kDspSettings, 2, 2, 0xF3, settings::Convert::Raw, settings::OnReadFail::Keep, 0}};
constexpr DspRow kTwaPeriod{FEATURE_TYPE_TWA_PERIOD,
                            {kDspSettings, 4, 3, 0x0F, settings::Convert::Checked, settings::OnReadFail::Keep,
                             TWA_PERIOD_EIGHT_HOURS}};

// Feature value 0xAA is in the descriptor.
bool hasDspValueUsage(const BaseHostCommand& command);

// The getter: the row's preset, then not supported unless the register exists and the
// mask has the feature (asked second: the mask may wait for the device to report it); the field of the register after a successful read.
template <class T>
DMResult getDsp(const BaseHostCommand& command, const DspRow& row, T& out)
{
    settings::preset(row.field.preset, out);
    if (!hasDspValueUsage(command) || !command.isSupported(row.feature))
        return DM_RESULT_NOT_SUPPORTED;
    return settings::getField(command, row.field, out);
}

// The setter tests no support: it reads, modifies and writes the register.
inline DMResult setDsp(BaseHostCommand& command, const DspRow& row, int32_t value)
{
    return settings::setField(command, row.field, value);
}

// Output button 0xA1 for mono on and off; other states are not supported.
DMResult setAudioState(BaseHostCommand& command, eAudioState state);

// How a family writes its version texts: where the two families differ, and nothing else.
struct VersionStyle {
    int highDigits;       // least digits of bits 8-15 in the base and remote texts
    bool withBluetooth;   // has the Bluetooth (0x91) and type-6 (0x86) versions
};
constexpr VersionStyle kThuvarosVersions{1, true};
constexpr VersionStyle kGulmVersions{2, false};

// The usage of a firmware version input value by version type; 0 for none.
uint16_t firmwareVersionUsage(eVersionType type, const VersionStyle& style);

// Reads one input value for a version text. A failed report read is answered; a value
// that cannot be taken from the report leaves `found` false with DM_RESULT_SUCCESS.
DMResult readVersionValue(const BaseHostCommand& command, uint16_t usage, uint32_t& value, bool& found);

// The version text of a value read for that type; empty for a type the family lacks.
std::wstring versionText(eVersionType type, uint32_t value, const VersionStyle& style);

// The device's USB release number in lower-case hexadecimal without leading zeros
// (empty for 0); false when the device gives none.
bool releaseNumberText(const BaseHostCommand& command, std::wstring& text);

}  // namespace variant
}  // namespace KRVDeviceManager
