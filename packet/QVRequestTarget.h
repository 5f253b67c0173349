// Where one identity, status or command operation sends its request: the attached device
// through Response/Request, or, after the handle guard, the handle's device through
// ResponseX/RequestX (the attached one when the handle is empty).
#pragma once

#include "packet/QVDeviceSettings.h"
#include "packet/QVElement.h"

namespace qvrequest {

class Target {
public:
    static Target root(QVDeviceSettings& session) { return Target(session, false, QVConnectedDevicePtr()); }
    static Target connected(QVDeviceSettings& session, QVConnectedDevicePtr connDevice)
    {
        Target target(session, true, std::move(connDevice));
        target.m_guard = wrap_cdReset_nothrow(&session, &target.m_handle);
        return target;
    }

    // Nonzero when the handle guard failed: the operation returns it at once.
    DMResult guard() const { return m_guard; }

    QVPacket newRequest(uint8_t messageType, uint16_t id) const
    {
        boost::shared_ptr<QVAddress> address;
        if (m_connected && m_handle)
            address = m_handle->address;
        QVPacket request(address);
        request.setMessageType(messageType);
        request.addPayloadElement(makeQVValueElement(id));
        return request;
    }
    // On success `request` holds the device's reply.
    DMResult get(QVPacket& request) const
    {
        return m_connected ? m_session.ResponseX(request, m_handle) : m_session.Response(request);
    }
    DMResult command(const QVPacket& request) const
    {
        return m_connected ? m_session.RequestX(request, m_handle) : m_session.Request(request);
    }

    // One value read from reply element 1; `out` is written only on success.
    template <typename T>
    DMResult getValue(uint16_t id, T& out) const
    {
        if (m_guard != DM_RESULT_SUCCESS)
            return m_guard;
        QVPacket request = newRequest(QV_SETTING_REQUEST_MSG, id);
        const DMResult result = get(request);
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
        if (m_guard != DM_RESULT_SUCCESS)
            return m_guard;
        QVPacket request = newRequest(QV_COMMAND_MSG, id);
        (request.addPayloadElement(makeQVValueElement(values)), ...);
        return command(request);
    }

    static bool read(const QVPacket& p, unsigned i, bool& v) { return p.readBool(i, v); }
    static bool read(const QVPacket& p, unsigned i, uint8_t& v) { return p.readUint8(i, v); }
    static bool read(const QVPacket& p, unsigned i, uint16_t& v) { return p.readUint16(i, v); }
    static bool read(const QVPacket& p, unsigned i, int16_t& v) { return p.readInt16(i, v); }
    static bool read(const QVPacket& p, unsigned i, uint32_t& v) { return p.readUint32(i, v); }

private:
    Target(QVDeviceSettings& session, bool connected, QVConnectedDevicePtr handle)
        : m_session(session), m_connected(connected), m_handle(std::move(handle))
    {
    }

    QVDeviceSettings& m_session;
    bool m_connected;
    QVConnectedDevicePtr m_handle;
    DMResult m_guard = DM_RESULT_SUCCESS;
};

}  // namespace qvrequest
