// The shapes of the HID-1.0 settings: a feature button, a feature value, a value read
// through an enumeration's range check, a bit field of a shared register, and the
// guarded forms that first ask the descriptor whether the usage exists. Each setting is
// a row naming its usage; the operations of the command object are one line each.
//
// Never trusts a device value for an enumeration without the range check, and never
// writes a register field with a value wider than the field.
#pragma once

#include <climits>
#include <cstdint>
#include <type_traits>

#include "HID1.0/BaseHostCommand.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {
namespace settings {

// Whether the descriptor is asked for the usage first; an absent usage is then not
// supported, and a command object without attributes fails.
enum class Guard : uint8_t { None, Present };

// How a getter treats the value of a field or usage.
enum class Convert : uint8_t {
    Raw,      // passed as read
    Checked,  // refused (DM_RESULT_FAIL) above the out type's largest value
};

// What the out-parameter holds after a failed read.
enum class OnReadFail : uint8_t {
    Zero,     // the read value counts as 0
    Keep,     // untouched
};

constexpr int64_t kNoPreset = INT64_MIN;

struct ButtonRow {
    uint16_t usage;
    Guard guard;
};

struct ValueRow {
    uint16_t usage;
    Guard guard;
    Convert convert;
    int64_t preset;   // written into the out-parameter before anything else
};

// A field of a shared feature register. A setter writes (read & keep) | (value << shift);
// `keep` is the register's own mask, which may clear more than the field.
struct FieldRow {
    uint16_t reg;
    uint8_t shift;
    uint8_t width;
    uint32_t keep;
    Convert convert;
    OnReadFail onReadFail;
    int64_t preset;
};

// A one-bit band flag: set means wide band; narrow band writes the register with `narrowKeep`.
struct BandwidthRow {
    uint16_t reg;
    uint8_t bit;
    uint32_t narrowKeep;
};

inline DMResult checkGuard(const BaseHostCommand& command, Guard guard, uint16_t usage, bool button)
{
    if (guard == Guard::None)
        return DM_RESULT_SUCCESS;
    const IDeviceAttributes* attributes = command.getAttributes();
    if (attributes == nullptr)
        return DM_RESULT_FAIL;
    const bool present = button ? attributes->HasBtnUsage(usage, REPORT_TYPE_FEATURE)
                                : attributes->HasValUsage(usage, REPORT_TYPE_FEATURE);
    return present ? DM_RESULT_SUCCESS : DM_RESULT_NOT_SUPPORTED;
}

template <class T, class = void>
struct HasRangeCheck : std::false_type {};
template <class T>
struct HasRangeCheck<T, std::void_t<decltype(toEnum(uint32_t{}, static_cast<T*>(nullptr)))>> : std::true_type {};

// Stores a read value into an out type: raw, or only within the type's range.
template <class T>
bool convertInto(uint32_t value, Convert convert, T& out)
{
    if constexpr (HasRangeCheck<T>::value) {
        if (convert == Convert::Checked)
            return toEnum(value, &out);
    }
    out = static_cast<T>(value);
    return true;
}

template <class T>
void preset(int64_t value, T& out)
{
    if (value != kNoPreset)
        out = static_cast<T>(value);
}

inline DMResult getButton(const BaseHostCommand& command, const ButtonRow& row, bool& on)
{
    const DMResult guard = checkGuard(command, row.guard, row.usage, true);
    return guard != DM_RESULT_SUCCESS ? guard : command.getFeatureUsage(row.usage, on);
}

inline DMResult setButton(BaseHostCommand& command, const ButtonRow& row, bool on)
{
    const DMResult guard = checkGuard(command, row.guard, row.usage, true);
    return guard != DM_RESULT_SUCCESS ? guard : command.setFeatureUsage(row.usage, on);
}

// Raw: the value on success only. Checked: a failed read counts as 0 (so the out value
// becomes 0 and the read's result is the answer); a value out of range fails.
template <class T>
DMResult getValue(const BaseHostCommand& command, const ValueRow& row, T& out)
{
    preset(row.preset, out);
    const DMResult guard = checkGuard(command, row.guard, row.usage, false);
    if (guard != DM_RESULT_SUCCESS)
        return guard;
    uint32_t value = 0;
    const DMResult read = command.getFeatureValue(row.usage, value);
    if (read != DM_RESULT_SUCCESS && row.convert == Convert::Raw)
        return read;
    if (!convertInto(value, row.convert, out))
        return read == DM_RESULT_SUCCESS ? DM_RESULT_FAIL : read;
    return read;
}

inline DMResult setValue(BaseHostCommand& command, const ValueRow& row, int32_t value)
{
    const DMResult guard = checkGuard(command, row.guard, row.usage, false);
    return guard != DM_RESULT_SUCCESS ? guard : command.setFeatureValue(row.usage, value);
}

inline uint32_t fieldMask(const FieldRow& row)
{
    return (1u << row.width) - 1u;
}

template <class T>
DMResult getField(const BaseHostCommand& command, const FieldRow& row, T& out)
{
    preset(row.preset, out);
    uint32_t value = 0;
    const DMResult read = command.getFeatureValue(row.reg, value);
    if (read != DM_RESULT_SUCCESS && row.onReadFail == OnReadFail::Keep)
        return read;
    if (read != DM_RESULT_SUCCESS)
        value = 0;
    if (!convertInto((value >> row.shift) & fieldMask(row), row.convert, out))
        return read == DM_RESULT_SUCCESS ? DM_RESULT_FAIL : read;
    return read;
}

// A value wider than its field would spill into the neighbouring fields: refused before
// the device is touched.
inline DMResult setField(BaseHostCommand& command, const FieldRow& row, int32_t value)
{
    if (value < 0 || static_cast<uint32_t>(value) > fieldMask(row))
        return DM_RESULT_ILLEGAL_ARGUMENT;
    return command.replaceFeatureBits(row.reg, row.keep, static_cast<uint32_t>(value) << row.shift);
}

inline DMResult getBandwidth(const BaseHostCommand& command, const BandwidthRow& row, eAudioBandwidth& out)
{
    uint32_t value = 0;
    const DMResult read = command.getFeatureValue(row.reg, value);
    if (read != DM_RESULT_SUCCESS)
        return read;
    out = (value >> row.bit) & 1u ? AUDIO_BANDWIDTH_WIDE_BAND : AUDIO_BANDWIDTH_NARROW_BAND;
    return read;
}

inline DMResult setBandwidth(BaseHostCommand& command, const BandwidthRow& row, eAudioBandwidth bandwidth)
{
    if (bandwidth == AUDIO_BANDWIDTH_WIDE_BAND)
        return command.replaceFeatureBits(row.reg, ~0u, 1u << row.bit);
    return command.replaceFeatureBits(row.reg, row.narrowKeep, 0);
}

}  // namespace settings
}  // namespace KRVDeviceManager
