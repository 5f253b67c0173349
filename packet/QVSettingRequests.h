// The request shapes every packet setting shares (getter and command, for the attached
// device or a device behind it) and the ways values travel, so that each setting is a
// row naming its ids and its convention. Runs on the caller's thread and keeps no state
// between calls; a refused value returns before anything is built or sent.
#pragma once

#include "packet/QVDeviceSettings.h"
#include "packet/QVElement.h"
#include "Utility/DMEnums.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qvsettings {

// Where one operation sends its request: the handle's device, or with an empty handle
// the device the session belongs to (the attached device, or the connected device for
// a connected device's own session, whose guard puts in a handle for it whatever the
// caller gave).
class SettingTarget {
public:
    explicit SettingTarget(QVDeviceSettings& session, QVConnectedDevicePtr connDevice = QVConnectedDevicePtr());

    // Nonzero when the handle guard failed: the operation returns it at once.
    DMResult guard() const { return m_guard; }
    const QVConnectedDevicePtr& handle() const { return m_handle; }
    QVDeviceSettings& session() const { return m_session; }

    QVPacket newRequest(uint8_t messageType, uint16_t id) const;
    // A getter; on success `request` holds the device's reply.
    DMResult get(QVPacket& request) const { return m_session.ResponseX(request, m_handle); }
    DMResult command(const QVPacket& request) const { return m_session.RequestX(request, m_handle); }

    bool hasSetting(uint16_t id) const { return m_session.isSettingSupportedX(m_handle, id); }
    bool hasCommand(uint16_t id) const { return m_session.isCommandSupportedX(m_handle, id); }

private:
    QVDeviceSettings& m_session;
    QVConnectedDevicePtr m_handle;
    DMResult m_guard;
};

// The getter shape: the guard, a setting request for `id` with no argument, and its
// transaction. On success `reply` holds the device's reply.
DMResult readSetting(const SettingTarget& target, uint16_t id, QVPacket& reply);

// ---- Value conventions ------------------------------------------------------------------
// Each convention says how a value goes out (put: append its elements, or refuse it)
// and how the confirmed reply's elements 1..n come back (take). `wireType` is the type
// code the reply row of the setting must list for element 1.

struct Flag {
    using Value = bool;
    static constexpr int wireType = QV_TYPE_BOOL;
    static DMResult put(Value value, QVPacket& request);
    static DMResult take(const QVPacket& reply, Value& out);
};

// The enumerator as one byte; a reply outside the type's range fails and stores nothing.
template <typename E>
struct Enumeration {
    using Value = E;
    static constexpr int wireType = QV_TYPE_UINT8;
    static DMResult put(Value value, QVPacket& request)
    {
        request.addPayloadElement(makeQVValueElement(static_cast<uint8_t>(value)));
        return DM_RESULT_SUCCESS;
    }
    static DMResult take(const QVPacket& reply, Value& out)
    {
        uint8_t raw = 0;
        if (!reply.readUint8(1, raw) || !toEnum(raw, &out))
            return DM_RESULT_FAIL;
        return DM_RESULT_SUCCESS;
    }
};

// eSensorControl as a bool: only ENABLED switches the feature on.
struct SensorControl {
    using Value = eSensorControl;
    static constexpr int wireType = QV_TYPE_BOOL;
    static DMResult put(Value value, QVPacket& request);
    static DMResult take(const QVPacket& reply, Value& out);
};

// The orientation byte: 0 right, 1 left; an unknown orientation cannot be asked for.
struct Orientation {
    using Value = eVolumeControlOrientation;
    static constexpr int wireType = QV_TYPE_UINT8;
    static DMResult put(Value value, QVPacket& request);
    static DMResult take(const QVPacket& reply, Value& out);
};

// A flag carried as byte 1 (on) or 0 (off).
struct OneOrZero {
    using Value = bool;
    static constexpr int wireType = QV_TYPE_UINT8;
    static DMResult put(Value value, QVPacket& request);
    static DMResult take(const QVPacket& reply, Value& out);
};

// A flag carried as byte 1 (on) or 2 (off); any other reply byte is a failure.
struct OnOrOff {
    using Value = bool;
    static constexpr int wireType = QV_TYPE_UINT8;
    static DMResult put(Value value, QVPacket& request);
    static DMResult take(const QVPacket& reply, Value& out);
};

// A flag carried as byte 255 (on) or 0 (off); any nonzero reply reads as on.
struct Announcement {
    using Value = bool;
    static constexpr int wireType = QV_TYPE_UINT8;
    static DMResult put(Value value, QVPacket& request);
    static DMResult take(const QVPacket& reply, Value& out);
};

// Whether the headset is worn, read from a bool (getter only).
struct WornState {
    using Value = eHeadsetState;
    static constexpr int wireType = QV_TYPE_BOOL;
    static DMResult take(const QVPacket& reply, Value& out);
};

// A level 0 to 2, sent as a signed byte. A reply above 2 is no error and stores nothing;
// a value that a signed byte cannot carry is refused rather than wrapped.
template <typename T>
struct LevelOfThree {
    using Value = T;
    static constexpr int wireType = QV_TYPE_UINT8;
    static DMResult put(Value value, QVPacket& request)
    {
        const int64_t level = static_cast<int64_t>(value);
        if (level < INT8_MIN || level > INT8_MAX)
            return DM_RESULT_ILLEGAL_ARGUMENT;
        request.addPayloadElement(makeQVValueElement(static_cast<int8_t>(level)));
        return DM_RESULT_SUCCESS;
    }
    static DMResult take(const QVPacket& reply, Value& out)
    {
        uint8_t raw = 0;
        if (!reply.readUint8(1, raw))
            return DM_RESULT_FAIL;
        if (raw <= 2)
            out = static_cast<Value>(raw);
        return DM_RESULT_SUCCESS;
    }
};

// Hours travel as minutes in one byte: only 0 to 4 hours fit, and only 0, 2 and 4 read
// back. A value whose minutes do not fit is refused, not wrapped into another one.
struct Hours {
    using Value = int32_t;
    static constexpr int wireType = QV_TYPE_UINT8;
    static DMResult put(Value value, QVPacket& request);
    static DMResult take(const QVPacket& reply, Value& out);
};

// A number sent and read as it stands, in its own wire type.
template <typename T>
struct AsIs {
    using Value = T;
    static constexpr int wireType = sizeof(T) == 2 ? QV_TYPE_UINT16 : QV_TYPE_UINT32;
    static DMResult put(Value value, QVPacket& request)
    {
        request.addPayloadElement(makeQVValueElement(value));
        return DM_RESULT_SUCCESS;
    }
    static DMResult take(const QVPacket& reply, Value& out);
};

template <>
inline DMResult AsIs<uint16_t>::take(const QVPacket& reply, uint16_t& out)
{
    return reply.readUint16(1, out) ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

template <>
inline DMResult AsIs<uint32_t>::take(const QVPacket& reply, uint32_t& out)
{
    return reply.readUint32(1, out) ? DM_RESULT_SUCCESS : DM_RESULT_FAIL;
}

// ---- Rows -----------------------------------------------------------------------------

// One setting: its getter and command ids and, where the getter stores a value before
// asking (kept when the request fails), that value.
template <typename Convention>
struct SettingRow {
    uint16_t getId;
    uint16_t setId;
    std::optional<typename Convention::Value> preset;
};

template <typename Convention>
DMResult getSetting(const SettingTarget& target, const SettingRow<Convention>& row,
                    typename Convention::Value& out)
{
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    if (row.preset)
        out = *row.preset;
    QVPacket reply;
    const DMResult result = readSetting(target, row.getId, reply);
    if (result != DM_RESULT_SUCCESS)
        return result;
    return Convention::take(reply, out);
}

template <typename Convention>
DMResult setSetting(const SettingTarget& target, const SettingRow<Convention>& row, typename Convention::Value value)
{
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    QVPacket request = target.newRequest(QV_COMMAND_MSG, row.setId);
    const DMResult refused = Convention::put(value, request);
    if (refused != DM_RESULT_SUCCESS)
        return refused;
    return target.command(request);
}

// ---- Arrays of 16-bit values ----------------------------------------------------------

// Copies element 1 of a confirmed reply into a caller buffer whose capacity `*count`
// gives; DM_RESULT_BUFFER_TOO_SMALL (count unchanged) without a buffer or when the
// reply does not fit.
DMResult takeWordsIntoBuffer(const QVPacket& reply, uint16_t* values, uint32_t* count);
// The first `count` values (none for no buffer or a count below 1) as one array.
void putWords(QVPacket& request, const uint16_t* values, int32_t count);

DMResult getWords(const SettingTarget& target, uint16_t id, uint16_t* values, uint32_t* count);
DMResult getWords(const SettingTarget& target, uint16_t id, std::vector<uint16_t>& values);
DMResult setWords(const SettingTarget& target, uint16_t id, const uint16_t* values, int32_t count);

// A command that carries its id alone.
DMResult sendBareCommand(const SettingTarget& target, uint16_t id);

}  // namespace qvsettings
