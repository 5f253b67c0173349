// BaseHostCommand2: the extended device information (serial number, build code and
// model of the base or of its headset), the class's own packet-only operations and its
// placeholders.
#include "hid2/BaseHostCommand2.h"

#include <cassert>

#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

namespace {

constexpr uint16_t kModelIdUsage = 0x7D;

using QV = QVDeviceSettings;

// One identity value of the base and of its headset: the base answers for itself, its
// headset's value is a separate setting of the base.
struct IdentityBytes {
    DMResult (QV::*getBase)(uint8_t*, uint32_t*);
    DMResult (QV::*getHeadset)(uint8_t*, uint32_t*);
    DMResult (QV::*setBase)(const uint8_t*, uint32_t);
    DMResult (QV::*setHeadset)(const uint8_t*, uint32_t*);
};

constexpr IdentityBytes kSerialNumber{&QV::getTattooSerialNumber, &QV::getHeadsetTattooSerialNumber,
                                      &QV::setTattooSerialNumber, &QV::setHeadsetTattooSerialNumber};
constexpr IdentityBytes kBuildCode{&QV::getTattooBuildCode, &QV::getHeadsetTattooBuildCode, &QV::setTattooBuildCode,
                                   &QV::setHeadsetTattooBuildCode};

DMResult readIdentity(QV& session, const IdentityBytes& value, eDevice_Type type, uint8_t* buffer, uint32_t* length)
{
    switch (type) {
    case DEVICE_TYPE_BASE:
        return (session.*value.getBase)(buffer, length);
    case DEVICE_TYPE_HEADSET:
        return (session.*value.getHeadset)(buffer, length);
    default:
        return DM_RESULT_FAIL;
    }
}

DMResult writeIdentity(QV& session, const IdentityBytes& value, eDevice_Type type, const uint8_t* data, uint32_t length)
{
    switch (type) {
    case DEVICE_TYPE_BASE:
        return (session.*value.setBase)(data, length);
    case DEVICE_TYPE_HEADSET:
        return (session.*value.setHeadset)(data, &length);
    default:
        return DM_RESULT_FAIL;
    }
}

}  // namespace

// ---- Extended device information ------------------------------------------------------------

DMResult BaseHostCommand2::getProductSerialNumber(eDevice_Type type, uint8_t* buffer, uint32_t* length)
{
    TRACE_METHOD();
    return readIdentity(m_qvSettings, kSerialNumber, type, buffer, length);
}

DMResult BaseHostCommand2::setProductSerialNumber(eDevice_Type type, const uint8_t* data, uint32_t length)
{
    TRACE_METHOD();
    return writeIdentity(m_qvSettings, kSerialNumber, type, data, length);
}

DMResult BaseHostCommand2::getProductBuildCode(eDevice_Type type, uint8_t* buffer, uint32_t* length)
{
    TRACE_METHOD();
    return readIdentity(m_qvSettings, kBuildCode, type, buffer, length);
}

DMResult BaseHostCommand2::setProductBuildCode(eDevice_Type type, const uint8_t* data, uint32_t length)
{
    TRACE_METHOD();
    return writeIdentity(m_qvSettings, kBuildCode, type, data, length);
}

// A device that carries its model as a feature value answers with it; otherwise, and
// always for the headset, the packet session's headset product ID is the model.
DMResult BaseHostCommand2::getModelID(eDevice_Type type, int32_t& id) const
{
    TRACE_METHOD();
    id = 0;
    assert(m_pDeviceAttributes && "m_pDeviceAttributes");
    if (m_pDeviceAttributes == nullptr)
        return DM_RESULT_NOT_SUPPORTED;
    DMResult result = DM_RESULT_NOT_SUPPORTED;
    uint32_t value = 0;
    if (type != DEVICE_TYPE_HEADSET && hasFeatureValue(kModelIdUsage))
        result = getFeatureValue(VENDOR_PAGE, kModelIdUsage, value);
    else
        result = m_qvSettings.getHeadsetProductId(value);
    if (result == DM_RESULT_SUCCESS)
        id = static_cast<int32_t>(value);
    return result;
}

// ---- Packet-only operations ---------------------------------------------------------------

DMResult BaseHostCommand2::getCallStatus(uint8_t& status) { return m_qvSettings.getCallStatus(status); }
DMResult BaseHostCommand2::answerCallByPacket() { return m_qvSettings.callAnswer(); }
DMResult BaseHostCommand2::endCallByPacket() { return m_qvSettings.callEnd(); }
DMResult BaseHostCommand2::setTestInterface(bool enable) { return m_qvSettings.setTestInterface(enable); }

DMResult BaseHostCommand2::setIndirectEventSimulation(uint16_t eventId, const IndirectEventSimulationData& data)
{
    return m_qvSettings.setIndirectEventSimulation(eventId, data);
}

DMResult BaseHostCommand2::getUSBPID(uint16_t& productId) { return m_qvSettings.getUSBPID(productId); }

DMResult BaseHostCommand2::getQuelmGUID(uint8_t* buffer, uint32_t* length)
{
    return m_qvSettings.getQuelmGUID(buffer, length);
}

DMResult BaseHostCommand2::setQuelmGUID(const uint8_t* data, uint32_t length)
{
    return m_qvSettings.setQuelmGUID(data, length);
}

DMResult BaseHostCommand2::getHeadsetQuelmSerialNumber(uint8_t* buffer, uint32_t* length)
{
    return m_qvSettings.getQuelmSerialNumber(buffer, length);
}

DMResult BaseHostCommand2::setHeadsetQuelmSerialNumber(const uint8_t* data, uint32_t* length)
{
    return m_qvSettings.setQuelmSerialNumber(data, length);
}

DMResult BaseHostCommand2::getManufacturer(wchar_t* buffer, uint32_t size)
{
    return m_qvSettings.getManufacturer(buffer, size);
}

DMResult BaseHostCommand2::getLedStatus(std::vector<uint16_t>& status) { return m_qvSettings.getLedStatus(status); }
DMResult BaseHostCommand2::isVOIPSupported(bool& supported) { return m_qvSettings.isVOIPSupported(supported); }
DMResult BaseHostCommand2::isPSTNSupported(bool& supported) { return m_qvSettings.isPSTNSupported(supported); }
DMResult BaseHostCommand2::isMobileSupported(bool& supported) { return m_qvSettings.isMobileSupported(supported); }

// ---- Placeholders -------------------------------------------------------------------------

DMResult BaseHostCommand2::ownReserved1(uint16_t, uint16_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::ownReserved2(uint32_t, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::ownReserved3(uint8_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::ownReserved4(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::ownReserved5(uint16_t, uint16_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::ownReserved6(uint32_t, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::ownReserved7(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::ownReserved8(uint8_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::ownReserved9(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand2::ownReserved10(uint8_t) { return DM_RESULT_NOT_SUPPORTED; }

}  // namespace KRVDeviceManager
