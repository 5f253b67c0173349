// BaseHostCommand2: the four settings that share the byte-wide vendor usage 0xAA (bit 0
// anti-startle, bit 1 G616, bits 2-3 audio limit, bits 4-6 TWA period, bit 7 set on every
// write), or travel by packet on a device without it. A write is a read-modify-write of
// the device's current byte, so a value that does not fit its field is refused before
// anything is read: it would spill into its neighbours.
#include "hid2/BaseHostCommand2.h"

#include <cassert>
#include <mutex>

#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

namespace {

constexpr uint16_t kPage = BaseHostCommand2::VENDOR_PAGE;
constexpr uint16_t kPacked = 0xAA;
constexpr uint32_t kWritten = 0x80;

// One field of the packed byte.
struct PackedField {
    unsigned shift;
    uint32_t mask;   // in place
};

constexpr PackedField kAntiStartle{0, 0x01};
constexpr PackedField kG616{1, 0x02};
constexpr PackedField kAudioLimit{2, 0x0C};
// The period's field is bits 4-6, but a write replaces bits 4-7 (bit 7 is set again).
constexpr PackedField kTwaPeriod{4, 0xF0};

bool readsPacked(const BaseHostCommand2& cmd)
{
    return cmd.hasSettingValue(kPacked, REPORT_TYPE_FEATURE);
}

bool writesPacked(const BaseHostCommand2& cmd)
{
    return cmd.hasSettingValue(kPacked, REPORT_TYPE_FEATURE)
        && cmd.hasSettingValue(kPacked, REPORT_TYPE_OUTPUT);
}

DMResult readPacked(const BaseHostCommand2& cmd, const PackedField& field, uint32_t& value)
{
    uint32_t packed = 0;
    const DMResult read = cmd.getFeatureValue(kPage, kPacked, packed);
    if (read == DM_RESULT_SUCCESS)
        value = (packed & field.mask) >> field.shift;
    return read;
}

bool hasAttributes(const BaseHostCommand2& cmd)
{
    assert(cmd.getAttributes() && "m_pDeviceAttributes");
    return cmd.getAttributes() != nullptr;
}

// A flag of the packed byte: the feature test first, then usage or packet.
DMResult readFlag(const BaseHostCommand2& cmd, eFeatureType feature, const PackedField& field,
                  DMResult (QVDeviceSettings::*packetGet)(bool&) const, bool& enabled)
{
    if (!hasAttributes(cmd) || !cmd.isSupported(feature))
        return DM_RESULT_NOT_SUPPORTED;
    if (!readsPacked(cmd))
        return (const_cast<BaseHostCommand2&>(cmd).getQVSettings().*packetGet)(enabled);
    uint32_t bit = 0;
    const DMResult read = readPacked(cmd, field, bit);
    if (read == DM_RESULT_SUCCESS)
        enabled = bit != 0;
    return read;
}

// The feature test of a packed flag's setter: NOT_SUPPORTED, or SUCCESS to go on.
DMResult flagSupported(const BaseHostCommand2& cmd, eFeatureType feature)
{
    return hasAttributes(cmd) && cmd.isSupported(feature) ? DM_RESULT_SUCCESS : DM_RESULT_NOT_SUPPORTED;
}

} // namespace

DMResult BaseHostCommand2::writePackedField(uint32_t mask, unsigned shift, uint32_t value)
{
    std::lock_guard<std::mutex> lock(m_packedMutex);
    uint32_t packed = 0;
    const DMResult read = getFeatureValue(kPage, kPacked, packed);
    if (read != DM_RESULT_SUCCESS)
        return read;   // the other fields are unknown: nothing is written
    packed = (packed & ~mask) | (value << shift) | kWritten;
    return setOutputValue(kPage, kPacked, packed);
}

DMResult BaseHostCommand2::getAntiStartleEnabled(bool& enabled) const
{
    TRACE_METHOD();
    return readFlag(*this, FEATURE_TYPE_ANTI_STARTLE, kAntiStartle, &QVDeviceSettings::getAntiStartleEnabled, enabled);
}

DMResult BaseHostCommand2::setAntiStartleEnabled(bool enabled)
{
    TRACE_METHOD();
    const DMResult supported = flagSupported(*this, FEATURE_TYPE_ANTI_STARTLE);
    if (supported != DM_RESULT_SUCCESS)
        return supported;
    if (!writesPacked(*this))
        return m_qvSettings.setAntiStartleEnabled(enabled);
    return writePackedField(kAntiStartle.mask, kAntiStartle.shift, enabled ? 1u : 0u);
}

DMResult BaseHostCommand2::getG616Enabled(bool& enabled) const
{
    TRACE_METHOD();
    return readFlag(*this, FEATURE_TYPE_G616, kG616, &QVDeviceSettings::getG616Enabled, enabled);
}

DMResult BaseHostCommand2::setG616Enabled(bool enabled)
{
    TRACE_METHOD();
    const DMResult supported = flagSupported(*this, FEATURE_TYPE_G616);
    if (supported != DM_RESULT_SUCCESS)
        return supported;
    if (!writesPacked(*this))
        return m_qvSettings.setG616Enabled(enabled);
    return writePackedField(kG616.mask, kG616.shift, enabled ? 1u : 0u);
}

// A field value of 3 is passed on as the device reports it.
DMResult BaseHostCommand2::getAudioLimit(eAudioLimit& limit) const
{
    TRACE_METHOD();
    limit = AUDIO_LIMIT_OFF;
    if (!hasAttributes(*this) || !isSupported(FEATURE_TYPE_AUDIO_LIMITING))
        return DM_RESULT_NOT_SUPPORTED;
    if (!readsPacked(*this))
        return m_qvSettings.getAudioLimit(limit);
    uint32_t field = 0;
    const DMResult read = readPacked(*this, kAudioLimit, field);
    if (read == DM_RESULT_SUCCESS)
        limit = static_cast<eAudioLimit>(field);
    return read;
}

DMResult BaseHostCommand2::setAudioLimit(eAudioLimit limit)
{
    TRACE_METHOD();
    if (limit < AUDIO_LIMIT_OFF || limit > AUDIO_LIMIT_EIGHTY)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    if (!hasAttributes(*this) || !isSupported(FEATURE_TYPE_AUDIO_LIMITING))
        return DM_RESULT_NOT_SUPPORTED;
    if (!writesPacked(*this))
        return m_qvSettings.setAudioLimit(limit);
    return writePackedField(kAudioLimit.mask, kAudioLimit.shift, static_cast<uint32_t>(limit));
}

// Periods 5 to 7 have no meaning: the read fails and the preset stays.
DMResult BaseHostCommand2::getTWAPeriod(eTWAPeriod& period) const
{
    TRACE_METHOD();
    period = TWA_PERIOD_EIGHT_HOURS;
    if (!hasAttributes(*this) || !isSupported(FEATURE_TYPE_TWA_PERIOD))
        return DM_RESULT_NOT_SUPPORTED;
    if (!readsPacked(*this))
        return m_qvSettings.getTWAPeriod(period);
    uint32_t field = 0;
    const DMResult read = readPacked(*this, kTwaPeriod, field);
    if (read != DM_RESULT_SUCCESS)
        return read;
    field &= 0x07;   // bit 7 is the write mark, not part of the period
    if (field > TWA_PERIOD_EIGHT_HOURS)
        return DM_RESULT_FAIL;
    period = static_cast<eTWAPeriod>(field);
    return DM_RESULT_SUCCESS;
}

DMResult BaseHostCommand2::setTWAPeriod(eTWAPeriod period)
{
    TRACE_METHOD();
    if (period == TWA_PERIOD_UNKNOWN)
        return DM_RESULT_NOT_SUPPORTED;
    if (period < TWA_PERIOD_UNKNOWN || period > TWA_PERIOD_EIGHT_HOURS)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    if (!hasAttributes(*this))
        return DM_RESULT_NOT_SUPPORTED;
    if (!writesPacked(*this))
        return m_qvSettings.setTWAPeriod(period);
    return writePackedField(kTwaPeriod.mask, kTwaPeriod.shift, static_cast<uint32_t>(period));
}

} // namespace KRVDeviceManager
