// Phone-line settings of the packet session: which lines a device serves, each line's
// ring tone, ring volume and audio bandwidth, tone control and the default line.
// Newer firmware has one id per line and value, older firmware one id for all lines
// (a byte per line in the reply, the line ahead of the value in the command); the
// addressed device's metadata picks the generation on every call, nothing is cached.
#include "packet/QVSettingRequests.h"

#include "Utility/Log.h"

using qvsettings::SettingTarget;

namespace {

constexpr uint16_t kSupportedLines = 0x0F00;
constexpr uint16_t kDefaultLine = 0x0F08;
constexpr uint16_t kToneControl = 0x0F1A;

// One per-line value: the id of each line (indexed by eLineType) and the all-lines id.
struct LineValue {
    uint16_t perLine[3];
    uint16_t allLines;
};

constexpr LineValue kRing = {{0x0F17, 0x0F16, 0x0F15}, 0x0F02};
constexpr LineValue kRingVolume = {{0x0F21, 0x0F1F, 0x0F1D}, 0x0F06};
constexpr LineValue kBandwidth = {{0x0F1B, 0x0F19, 0x0F18}, 0x0F04};

const qvsettings::SettingRow<qvsettings::Enumeration<eLineType>> kDefaultLineRow{kDefaultLine, kDefaultLine, {}};

// Byte `index` of element 1 of a confirmed reply; false when the array is missing or
// too short to hold it.
bool takeLineByte(const QVPacket& reply, unsigned index, uint8_t& value)
{
    std::vector<uint8_t> bytes;
    if (!reply.readBArray(1, bytes) || index >= bytes.size())
        return false;
    value = bytes[index];
    return true;
}

DMResult isLineSupported(const SettingTarget& target, eLineType line, bool& supported)
{
    QVPacket request;
    const DMResult result = qvsettings::readSetting(target, kSupportedLines, request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    std::vector<uint8_t> lines;
    if (!request.readBArray(1, lines))
        return DM_RESULT_FAIL;
    supported = QVDeviceSettings::containsByte(lines, static_cast<uint8_t>(line));
    return DM_RESULT_SUCCESS;
}

// Reads one line's value by whichever id the device lists. `raw` keeps its start value
// when nothing is sent or the request fails. A confirmed reply without the line's byte
// (an all-lines array too short) sets `malformed` and fails.
DMResult readLineValue(const SettingTarget& target, const LineValue& ids, eLineType line, uint8_t& raw,
                       bool& malformed)
{
    const uint16_t newId = ids.perLine[line];
    const bool perLine = target.hasSetting(newId);
    if (!perLine && !target.hasSetting(ids.allLines))
        return DM_RESULT_NOT_SUPPORTED;
    QVPacket request;
    const DMResult result = qvsettings::readSetting(target, perLine ? newId : ids.allLines, request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    malformed = perLine ? !request.readUint8(1, raw) : !takeLineByte(request, static_cast<unsigned>(line), raw);
    return malformed ? DM_RESULT_FAIL : DM_RESULT_SUCCESS;
}

DMResult writeLineValue(const SettingTarget& target, const LineValue& ids, eLineType line, uint32_t value)
{
    const uint16_t newId = ids.perLine[line];
    const auto byte = static_cast<uint8_t>(value);
    if (target.hasCommand(newId)) {
        QVPacket request = target.newRequest(QV_COMMAND_MSG, newId);
        request.addPayloadElement(makeQVValueElement(byte));
        return target.command(request);
    }
    if (target.hasCommand(ids.allLines)) {
        QVPacket request = target.newRequest(QV_COMMAND_MSG, ids.allLines);
        request.addPayloadElement(makeQVValueElement(static_cast<uint8_t>(line)));
        request.addPayloadElement(makeQVValueElement(byte));
        return target.command(request);
    }
    return DM_RESULT_NOT_SUPPORTED;
}

// Ring tone and ring volume: a failed request or a value out of range leave the
// caller's value as it was and fail; no listed id sends nothing.
template <typename E>
DMResult getLineValue(const SettingTarget& target, const LineValue& ids, eLineType line, E& out)
{
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    uint8_t raw = 255;
    bool malformed = false;
    const DMResult result = readLineValue(target, ids, line, raw, malformed);
    if (result == DM_RESULT_NOT_SUPPORTED)
        return result;
    if (result != DM_RESULT_SUCCESS || !toEnum(raw, &out))
        return DM_RESULT_FAIL;
    return DM_RESULT_SUCCESS;
}

DMResult setLineValue(const SettingTarget& target, const LineValue& ids, eLineType line, uint32_t value)
{
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    return writeLineValue(target, ids, line, value);
}

// A line the device says it lacks has no bandwidth; when the device cannot say, the
// bandwidth request decides.
DMResult getLineBandwidth(const SettingTarget& target, eLineType line, eAudioBandwidth& out)
{
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    bool supported = false;
    if (isLineSupported(target, line, supported) == DM_RESULT_SUCCESS && !supported)
        return DM_RESULT_NOT_SUPPORTED;
    uint8_t raw = 0;
    bool malformed = false;
    const DMResult result = readLineValue(target, kBandwidth, line, raw, malformed);
    if (malformed)
        return DM_RESULT_FAIL;
    if (result != DM_RESULT_SUCCESS)
        raw = 0;
    eAudioBandwidth value = AUDIO_BANDWIDTH_UNKNOWN;
    if (!toEnum(raw, &value))
        return DM_RESULT_FAIL;
    out = value;
    return value == AUDIO_BANDWIDTH_UNKNOWN ? DM_RESULT_NOT_SUPPORTED : result;
}

DMResult setLineBandwidth(const SettingTarget& target, eLineType line, eAudioBandwidth bandwidth)
{
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    bool supported = false;
    const DMResult query = isLineSupported(target, line, supported);
    if (query == DM_RESULT_SUCCESS && !supported)
        return DM_RESULT_NOT_SUPPORTED;
    if (query != DM_RESULT_SUCCESS) {
        eAudioBandwidth probed = AUDIO_BANDWIDTH_UNKNOWN;
        if (getLineBandwidth(target, line, probed) == DM_RESULT_NOT_SUPPORTED)
            return DM_RESULT_NOT_SUPPORTED;
    }
    return writeLineValue(target, kBandwidth, line, static_cast<uint32_t>(bandwidth));
}

DMResult getToneControl(const SettingTarget& target, eLineType line, eToneLevel& out)
{
    QVPacket request;
    const DMResult result = qvsettings::readSetting(target, kToneControl, request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    uint8_t raw = 0;
    if (!takeLineByte(request, static_cast<unsigned>(line), raw) || !toEnum(raw, &out))
        return DM_RESULT_FAIL;
    return DM_RESULT_SUCCESS;
}

DMResult setToneControl(const SettingTarget& target, eLineType line, eToneLevel level)
{
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    QVPacket request = target.newRequest(QV_COMMAND_MSG, kToneControl);
    request.addPayloadElement(makeQVValueElement(static_cast<uint8_t>(line)));
    request.addPayloadElement(makeQVValueElement(static_cast<uint8_t>(level)));
    return target.command(request);
}

}  // namespace

// ---- line support -----------------------------------------------------------------------

DMResult QVDeviceSettings::isPSTNSupportedX(bool& supported, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return isLineSupported(SettingTarget(*this, connDevice), LINE_TYPE_PSTN, supported);
}
DMResult QVDeviceSettings::isVOIPSupportedX(bool& supported, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return isLineSupported(SettingTarget(*this, connDevice), LINE_TYPE_VOIP, supported);
}
DMResult QVDeviceSettings::isMobileSupportedX(bool& supported, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return isLineSupported(SettingTarget(*this, connDevice), LINE_TYPE_MOBILE, supported);
}
DMResult QVDeviceSettings::isPSTNSupported(bool& supported)
{
    TRACE_METHOD();
    return isLineSupported(SettingTarget(*this), LINE_TYPE_PSTN, supported);
}
DMResult QVDeviceSettings::isVOIPSupported(bool& supported)
{
    TRACE_METHOD();
    return isLineSupported(SettingTarget(*this), LINE_TYPE_VOIP, supported);
}
DMResult QVDeviceSettings::isMobileSupported(bool& supported)
{
    TRACE_METHOD();
    return isLineSupported(SettingTarget(*this), LINE_TYPE_MOBILE, supported);
}

// ---- ring tone, ring volume, bandwidth ----------------------------------------------------

#define QV_LINE_OPERATIONS(Line, LINE)                                                                        \
    DMResult QVDeviceSettings::get##Line##RingX(eDeviceRingTone& ring, QVConnectedDevicePtr connDevice)       \
    {                                                                                                         \
        TRACE_METHOD();                                                                                       \
        return getLineValue(SettingTarget(*this, connDevice), kRing, LINE, ring);                  \
    }                                                                                                         \
    DMResult QVDeviceSettings::set##Line##RingX(eDeviceRingTone ring, QVConnectedDevicePtr connDevice)        \
    {                                                                                                         \
        TRACE_METHOD();                                                                                       \
        return setLineValue(SettingTarget(*this, connDevice), kRing, LINE, ring);                  \
    }                                                                                                         \
    DMResult QVDeviceSettings::get##Line##RingVolumeX(eVolumeLevel& volume, QVConnectedDevicePtr connDevice)  \
    {                                                                                                         \
        TRACE_METHOD();                                                                                       \
        return getLineValue(SettingTarget(*this, connDevice), kRingVolume, LINE, volume);          \
    }                                                                                                         \
    DMResult QVDeviceSettings::set##Line##RingVolumeX(eVolumeLevel volume, QVConnectedDevicePtr connDevice)   \
    {                                                                                                         \
        TRACE_METHOD();                                                                                       \
        return setLineValue(SettingTarget(*this, connDevice), kRingVolume, LINE, volume);          \
    }                                                                                                         \
    DMResult QVDeviceSettings::get##Line##BandwidthX(eAudioBandwidth& bandwidth, QVConnectedDevicePtr connDevice) \
    {                                                                                                         \
        TRACE_METHOD();                                                                                       \
        return getLineBandwidth(SettingTarget(*this, connDevice), LINE, bandwidth);                \
    }                                                                                                         \
    DMResult QVDeviceSettings::set##Line##BandwidthX(eAudioBandwidth bandwidth, QVConnectedDevicePtr connDevice) \
    {                                                                                                         \
        TRACE_METHOD();                                                                                       \
        return setLineBandwidth(SettingTarget(*this, connDevice), LINE, bandwidth);                \
    }

QV_LINE_OPERATIONS(PSTN, LINE_TYPE_PSTN)
QV_LINE_OPERATIONS(VOIP, LINE_TYPE_VOIP)
QV_LINE_OPERATIONS(Mobile, LINE_TYPE_MOBILE)
#undef QV_LINE_OPERATIONS

// ---- tone control, default line, line-indexed bandwidth -----------------------------------

DMResult QVDeviceSettings::getPSTNToneControl(eToneLevel& level) const
{
    TRACE_METHOD();
    return getToneControl(SettingTarget(self()), LINE_TYPE_PSTN, level);
}
DMResult QVDeviceSettings::setPSTNToneControl(eToneLevel level)
{
    TRACE_METHOD();
    return setToneControl(SettingTarget(*this), LINE_TYPE_PSTN, level);
}
DMResult QVDeviceSettings::getVOIPToneControl(eToneLevel& level) const
{
    TRACE_METHOD();
    return getToneControl(SettingTarget(self()), LINE_TYPE_VOIP, level);
}
DMResult QVDeviceSettings::setVOIPToneControl(eToneLevel level)
{
    TRACE_METHOD();
    return setToneControl(SettingTarget(*this), LINE_TYPE_VOIP, level);
}

DMResult QVDeviceSettings::getPhoneLine(eLineType& line) const
{
    TRACE_METHOD();
    return qvsettings::getSetting(SettingTarget(self()), kDefaultLineRow, line);
}
DMResult QVDeviceSettings::setPhoneLine(eLineType line)
{
    TRACE_METHOD();
    return qvsettings::setSetting(SettingTarget(*this), kDefaultLineRow, line);
}

uint32_t QVDeviceSettings::getAudioBandwidth(eLineType line)
{
    TRACE_METHOD();
    const SettingTarget target(*this);
    QVPacket request;
    if (qvsettings::readSetting(target, kBandwidth.allLines, request) != DM_RESULT_SUCCESS)
        return 0;
    uint8_t raw = 0;
    if (line < LINE_TYPE_PSTN || line > LINE_TYPE_MOBILE || !takeLineByte(request, static_cast<unsigned>(line), raw))
        return 0;
    return raw;
}

DMResult QVDeviceSettings::setAudioBandwidth(eLineType line, eAudioBandwidth bandwidth)
{
    TRACE_METHOD();
    const SettingTarget target(*this);
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    const uint8_t wireLine = line == LINE_TYPE_VOIP || line == LINE_TYPE_MOBILE ? static_cast<uint8_t>(line) : 0;
    QVPacket request = target.newRequest(QV_COMMAND_MSG, kBandwidth.allLines);
    request.addPayloadElement(makeQVValueElement(wireLine));
    request.addPayloadElement(makeQVValueElement(static_cast<uint8_t>(bandwidth)));
    return target.command(request);
}
