// The shared request shapes and value conventions of the packet settings. Nothing here
// keeps state; every packet is a local released on return.
#include "packet/QVSettingRequests.h"

#include "Utility/Log.h"

namespace qvsettings {

SettingTarget::SettingTarget(QVDeviceSettings& session, QVConnectedDevicePtr connDevice)
    : m_session(session), m_handle(std::move(connDevice)), m_guard(wrap_cdReset_nothrow(&session, &m_handle))
{
}

QVPacket SettingTarget::newRequest(uint8_t messageType, uint16_t id) const
{
    QVPacket request(m_handle ? m_handle->address : boost::shared_ptr<QVAddress>());
    request.setMessageType(messageType);
    request.addPayloadElement(makeQVValueElement(id));
    return request;
}

DMResult readSetting(const SettingTarget& target, uint16_t id, QVPacket& reply)
{
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    reply = target.newRequest(QV_SETTING_REQUEST_MSG, id);
    return target.get(reply);
}

// ---- conventions ------------------------------------------------------------------------

DMResult Flag::put(Value value, QVPacket& request)
{
    request.addPayloadElement(makeQVValueElement(value));
    return DM_RESULT_SUCCESS;
}

DMResult Flag::take(const QVPacket& reply, Value& out)
{
    return reply.readBool(1, out) ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

DMResult SensorControl::put(Value value, QVPacket& request)
{
    return Flag::put(value == SENSOR_CONTROL_ENABLED, request);
}

DMResult SensorControl::take(const QVPacket& reply, Value& out)
{
    bool on = false;
    if (!reply.readBool(1, on))
        return DM_RESULT_FAIL;
    out = on ? SENSOR_CONTROL_ENABLED : SENSOR_CONTROL_DISABLED;
    return DM_RESULT_SUCCESS;
}

DMResult Orientation::put(Value value, QVPacket& request)
{
    if (value == VOLUME_CONTROL_ORIENTATION_UNKNOWN)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    const uint8_t raw = value == VOLUME_CONTROL_ORIENTATION_RIGHT ? 0 : 1;
    request.addPayloadElement(makeQVValueElement(raw));
    return DM_RESULT_SUCCESS;
}

DMResult Orientation::take(const QVPacket& reply, Value& out)
{
    uint8_t raw = 0;
    if (!reply.readUint8(1, raw))
        return DM_RESULT_FAIL;
    out = raw == 0   ? VOLUME_CONTROL_ORIENTATION_RIGHT
          : raw == 1 ? VOLUME_CONTROL_ORIENTATION_LEFT
                     : VOLUME_CONTROL_ORIENTATION_UNKNOWN;
    return DM_RESULT_SUCCESS;
}

DMResult OneOrZero::put(Value value, QVPacket& request)
{
    request.addPayloadElement(makeQVValueElement(static_cast<uint8_t>(value ? 1 : 0)));
    return DM_RESULT_SUCCESS;
}

DMResult OneOrZero::take(const QVPacket& reply, Value& out)
{
    uint8_t raw = 0;
    if (!reply.readUint8(1, raw))
        return DM_RESULT_FAIL;
    out = raw == 1;
    return DM_RESULT_SUCCESS;
}

DMResult OnOrOff::put(Value value, QVPacket& request)
{
    request.addPayloadElement(makeQVValueElement(static_cast<uint8_t>(value ? 1 : 2)));
    return DM_RESULT_SUCCESS;
}

DMResult OnOrOff::take(const QVPacket& reply, Value& out)
{
    uint8_t raw = 0;
    if (!reply.readUint8(1, raw))
        return DM_RESULT_FAIL;
    out = raw == 1;
    return raw == 1 || raw == 2 ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

DMResult Announcement::put(Value value, QVPacket& request)
{
    request.addPayloadElement(makeQVValueElement(static_cast<uint8_t>(value ? 255 : 0)));
    return DM_RESULT_SUCCESS;
}

DMResult Announcement::take(const QVPacket& reply, Value& out)
{
    uint8_t raw = 0;
    if (!reply.readUint8(1, raw))
        return DM_RESULT_FAIL;
    out = raw != 0;
    return DM_RESULT_SUCCESS;
}

DMResult WornState::take(const QVPacket& reply, Value& out)
{
    bool worn = false;
    if (!reply.readBool(1, worn))
        return DM_RESULT_FAIL;
    out = worn ? HEADSET_STATE_DON : HEADSET_STATE_DOFF;
    return DM_RESULT_SUCCESS;
}

DMResult Hours::put(Value value, QVPacket& request)
{
    if (value < 0 || value > 4)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    request.addPayloadElement(makeQVValueElement(static_cast<uint8_t>(value * 60)));
    return DM_RESULT_SUCCESS;
}

DMResult Hours::take(const QVPacket& reply, Value& out)
{
    uint8_t minutes = 0;
    if (!reply.readUint8(1, minutes))
        return DM_RESULT_FAIL;
    if (minutes == 120)
        out = 2;
    else if (minutes == 240)
        out = 4;
    return DM_RESULT_SUCCESS;
}

// ---- arrays ---------------------------------------------------------------------------

DMResult takeWordsIntoBuffer(const QVPacket& reply, uint16_t* values, uint32_t* count)
{
    std::vector<uint16_t> words;
    if (!reply.readSArray(1, words))
        return DM_RESULT_FAIL;
    if (values == nullptr || count == nullptr || words.size() > *count)
        return DM_RESULT_BUFFER_TOO_SMALL;
    std::copy(words.begin(), words.end(), values);
    *count = static_cast<uint32_t>(words.size());
    return DM_RESULT_SUCCESS;
}

void putWords(QVPacket& request, const uint16_t* values, int32_t count)
{
    std::vector<uint16_t> words;
    if (values != nullptr && count > 0)
        words.assign(values, values + count);
    request.addPayloadElement(makeQVValueElement(words));
}

DMResult getWords(const SettingTarget& target, uint16_t id, uint16_t* values, uint32_t* count)
{
    QVPacket reply;
    const DMResult result = readSetting(target, id, reply);
    return result != DM_RESULT_SUCCESS ? result : takeWordsIntoBuffer(reply, values, count);
}

DMResult getWords(const SettingTarget& target, uint16_t id, std::vector<uint16_t>& values)
{
    QVPacket reply;
    const DMResult result = readSetting(target, id, reply);
    if (result != DM_RESULT_SUCCESS)
        return result;
    return reply.readSArray(1, values) ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

DMResult setWords(const SettingTarget& target, uint16_t id, const uint16_t* values, int32_t count)
{
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    QVPacket request = target.newRequest(QV_COMMAND_MSG, id);
    putWords(request, values, count);
    return target.command(request);
}

DMResult sendBareCommand(const SettingTarget& target, uint16_t id)
{
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    return target.command(target.newRequest(QV_COMMAND_MSG, id));
}

}  // namespace qvsettings
