// One-value getters and commands for the identity, status and command operations, on the
// shared request target (attached device, or a guarded handle's device).
#pragma once

#include "packet/QVDeviceSettings.h"
#include "packet/QVElement.h"
#include "packet/QVSettingRequests.h"

namespace qvrequest {

// The shared request target with one-value getters and commands on top.
class Target : public qvsettings::SettingTarget {
public:
    using SettingTarget::SettingTarget;

    // One value read from reply element 1; `out` is written only on success.
    template <typename T>
    DMResult getValue(uint16_t id, T& out) const
    {
        QVPacket request;
        const DMResult result = qvsettings::readSetting(*this, id, request);
        if (result != DM_RESULT_SUCCESS)
            return result;
        T value{};
        if (!read(request, 1, value))
            return DM_RESULT_FAIL;
        out = value;
        return result;
    }
    // A command carrying its id and then each value as its own element.
    template <typename... T>
    DMResult setValue(uint16_t id, const T&... values) const
    {
        if (guard() != DM_RESULT_SUCCESS)
            return guard();
        QVPacket request = newRequest(QV_COMMAND_MSG, id);
        (request.addPayloadElement(makeQVValueElement(values)), ...);
        return command(request);
    }

    static bool read(const QVPacket& p, unsigned i, bool& v) { return p.readBool(i, v); }
    static bool read(const QVPacket& p, unsigned i, uint8_t& v) { return p.readUint8(i, v); }
    static bool read(const QVPacket& p, unsigned i, uint16_t& v) { return p.readUint16(i, v); }
    static bool read(const QVPacket& p, unsigned i, uint32_t& v) { return p.readUint32(i, v); }
};

}  // namespace qvrequest
