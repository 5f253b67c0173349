// Identity, battery and status reads of the packet session, and the identity writers.
// Each operation is one request; buffers the caller hands in are only written when the
// reply fits them, so a failed or oversized reply leaves them as they were.
#include "packet/QVDeviceSettings.h"
#include "packet/QVRequestTarget.h"

#include <algorithm>
#include <cstring>

#include "Utility/Log.h"

using qvrequest::Target;

namespace {

// A byte array into a caller buffer whose capacity `length` gives; the reply must fit.
DMResult takeBytes(const QVPacket& reply, unsigned index, uint8_t* buffer, uint32_t& length)
{
    std::vector<uint8_t> bytes;
    if (!reply.readBArray(index, bytes))
        return DM_RESULT_FAIL;
    if (buffer == nullptr || bytes.size() > length)
        return DM_RESULT_BUFFER_TOO_SMALL;
    if (!bytes.empty())
        std::memcpy(buffer, bytes.data(), bytes.size());
    length = static_cast<uint32_t>(bytes.size());
    return DM_RESULT_SUCCESS;
}

// A text of 8-bit characters into a wide buffer that must hold it and its null.
DMResult takeText(const QVPacket& reply, wchar_t* buffer, uint32_t capacity)
{
    std::string text;
    if (!reply.readString(1, text))
        return DM_RESULT_FAIL;
    if (buffer == nullptr || text.size() >= capacity)
        return DM_RESULT_BUFFER_TOO_SMALL;
    for (size_t i = 0; i < text.size(); ++i)
        buffer[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    buffer[text.size()] = L'\0';
    return DM_RESULT_SUCCESS;
}

DMResult getBytes(const Target& target, uint16_t id, uint8_t* buffer, uint32_t& length)
{
    QVPacket request = target.newRequest(QV_SETTING_REQUEST_MSG, id);
    const DMResult result = target.get(request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    return takeBytes(request, 1, buffer, length);
}

DMResult getText(const Target& target, uint16_t id, wchar_t* buffer, uint32_t capacity)
{
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    QVPacket request = target.newRequest(QV_SETTING_REQUEST_MSG, id);
    const DMResult result = target.get(request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    return takeText(request, buffer, capacity);
}

// `allowEmpty`: a length of 0 sends an empty array instead of being refused.
DMResult setBytes(const Target& target, uint16_t id, const uint8_t* data, uint32_t length, bool allowEmpty)
{
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    if ((data == nullptr && length != 0) || (length == 0 && !allowEmpty))
        return DM_RESULT_ILLEGAL_ARGUMENT;
    QVPacket request = target.newRequest(QV_COMMAND_MSG, id);
    std::vector<uint8_t> bytes;
    if (length != 0)
        bytes.assign(data, data + length);
    request.addPayloadElement(makeQVValueElement(bytes));
    return target.command(request);
}

DMResult getDate(QVDeviceSettings& session, uint16_t id, uint16_t& first, uint16_t& second, uint32_t& third)
{
    const Target target(session);
    QVPacket request = target.newRequest(QV_SETTING_REQUEST_MSG, id);
    const DMResult result = target.get(request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    uint16_t a = 0, b = 0;
    uint32_t c = 0;
    if (!request.readUint16(1, a) || !request.readUint16(2, b) || !request.readUint32(3, c))
        return DM_RESULT_FAIL;
    first = a;
    second = b;
    third = c;
    return DM_RESULT_SUCCESS;
}

DMResult setDate(QVDeviceSettings& session, uint16_t id, uint16_t first, uint16_t second, uint32_t third)
{
    const Target target(session);
    QVPacket request = target.newRequest(QV_COMMAND_MSG, id);
    request.addPayloadElement(makeQVValueElement(first));
    request.addPayloadElement(makeQVValueElement(second));
    request.addPayloadElement(makeQVValueElement(third));
    return target.command(request);
}

struct BatteryReply {
    uint8_t level = 0;
    uint8_t count = 0;
    bool charging = false;
    uint16_t minutes = 0;
};

DMResult readBattery(const Target& target, BatteryReply& battery)
{
    QVPacket request = target.newRequest(QV_SETTING_REQUEST_MSG, 0x0A1A);
    const DMResult result = target.get(request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    if (!request.readUint8(1, battery.level) || !request.readUint8(2, battery.count) ||
        !request.readBool(3, battery.charging) || !request.readUint16(4, battery.minutes))
        return DM_RESULT_FAIL;
    return DM_RESULT_SUCCESS;
}

}  // namespace

// ---- Identity numbers and texts ---------------------------------------------------------

DMResult QVDeviceSettings::getUSBPIDX(uint16_t& productId, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const Target target(*this, connDevice);
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    QVPacket request = target.newRequest(QV_SETTING_REQUEST_MSG, 0x0A02);
    const DMResult result = target.get(request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    LOG_DEBUG("getting USBPID");
    if (!request.readUint16(1, productId))
        return DM_RESULT_FAIL;
    LOG_DEBUG("USBPID = %u", static_cast<unsigned>(productId));
    return result;
}

DMResult QVDeviceSettings::getModelIDX(uint16_t& modelId, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const Target target(*this, connDevice);
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    modelId = 0;
    return target.getValue(0x0A11, modelId);
}

DMResult QVDeviceSettings::getHeadsetProductIdX(uint32_t& productId, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const Target target(*this, connDevice);
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    uint16_t value = 0;
    const DMResult result = target.getValue(0x0A13, value);
    if (result == DM_RESULT_SUCCESS)
        productId = value;
    return result;
}

DMResult QVDeviceSettings::setHeadsetProductIdX(const uint16_t& productId, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return Target(*this, connDevice).setValue(0x0A13, productId);
}

DMResult QVDeviceSettings::getStackVersionX(uint8_t& first, uint16_t& second, uint16_t& third,
                                            QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const Target target(*this, connDevice);
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    QVPacket request = target.newRequest(QV_SETTING_REQUEST_MSG, 0x0A1F);
    const DMResult result = target.get(request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    uint8_t a = 0;
    uint16_t b = 0, c = 0;
    if (!request.readUint8(1, a) || !request.readUint16(2, b) || !request.readUint16(3, c))
        return DM_RESULT_FAIL;
    first = a;
    second = b;
    third = c;
    return result;
}

std::wstring QVDeviceSettings::getFirmwareVersionX(eVersionType, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const Target target(*this, connDevice);
    if (target.guard() != DM_RESULT_SUCCESS)
        return std::wstring();
    QVPacket request = target.newRequest(QV_SETTING_REQUEST_MSG, 0x0A04);
    uint16_t version = 0;
    if (target.get(request) != DM_RESULT_SUCCESS || !request.readUint16(2, version))
        return std::wstring();
    return std::to_wstring(version);
}

DMResult QVDeviceSettings::getHeadsetProductNameX(wchar_t* name, uint32_t capacity, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return getText(Target(*this, connDevice), 0x0A00, name, capacity);
}

DMResult QVDeviceSettings::getBinominalProductName(wchar_t* name, uint32_t capacity, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return getText(Target(*this, connDevice), 0x0A18, name, capacity);
}

DMResult QVDeviceSettings::getManufacturerX(wchar_t* name, uint32_t capacity, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return getText(Target(*this, connDevice), 0x0A36, name, capacity);
}

// ---- Serial numbers, build codes, identity GUID, storage, tombstone ---------------------

#define QV_BYTES_GETTER_X(name, id)                                                              \
    DMResult QVDeviceSettings::name(uint8_t* buffer, uint32_t& length, QVConnectedDevicePtr connDevice) \
    {                                                                                            \
        TRACE_METHOD();                                                                          \
        const Target target(*this, connDevice);                              \
        if (target.guard() != DM_RESULT_SUCCESS)                                                 \
            return target.guard();                                                               \
        return getBytes(target, id, buffer, length);                                             \
    }

QV_BYTES_GETTER_X(getTattooSerialNumberX, 0x0A01)
QV_BYTES_GETTER_X(getTattooBuildCodeX, 0x0A03)
QV_BYTES_GETTER_X(getHeadsetQuelmSerialNumberX, 0x0A15)
QV_BYTES_GETTER_X(getHeadsetTattooSerialNumberX, 0x0A17)
QV_BYTES_GETTER_X(getHeadsetTattooBuildCodeX, 0x0A19)
QV_BYTES_GETTER_X(getQuelmGUIDX, 0x0A1E)
#undef QV_BYTES_GETTER_X

DMResult QVDeviceSettings::setHeadsetQuelmSerialNumberX(const uint8_t* data, uint32_t& length,
                                                        QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return setBytes(Target(*this, connDevice), 0x0A15, data, length, true);
}

DMResult QVDeviceSettings::setHeadsetTattooSerialNumberX(const uint8_t* data, uint32_t& length,
                                                         QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return setBytes(Target(*this, connDevice), 0x0A17, data, length, false);
}

DMResult QVDeviceSettings::setHeadsetTattooBuildCodeX(const uint8_t* data, uint32_t& length,
                                                      QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return setBytes(Target(*this, connDevice), 0x0A19, data, length, false);
}

DMResult QVDeviceSettings::setTattooSerialNumber(const uint8_t* data, uint32_t length)
{
    TRACE_METHOD();
    return setBytes(Target(*this), 0x0A01, data, length, false);
}

DMResult QVDeviceSettings::setTattooBuildCode(const uint8_t* data, uint32_t length)
{
    TRACE_METHOD();
    return setBytes(Target(*this), 0x0A03, data, length, false);
}

DMResult QVDeviceSettings::setQuelmGUID(const uint8_t* data, uint32_t length)
{
    TRACE_METHOD();
    return setBytes(Target(*this), 0x0A1E, data, length, true);
}

DMResult QVDeviceSettings::getUserDefinedStorage(uint8_t* buffer, uint32_t& length)
{
    TRACE_METHOD();
    return getBytes(Target(*this), 0x0A0F, buffer, length);
}

DMResult QVDeviceSettings::setUserDefinedStorage(const uint8_t* data, uint32_t length)
{
    TRACE_METHOD();
    return setBytes(Target(*this), 0x0A0F, data, length, false);
}

DMResult QVDeviceSettings::getTombstone(std::vector<uint8_t>& record)
{
    TRACE_METHOD();
    const Target target(*this);
    QVPacket request = target.newRequest(QV_SETTING_REQUEST_MSG, 0x0A38);
    const DMResult result = target.get(request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    std::vector<uint8_t> bytes;
    if (!request.readBArray(1, bytes))
        return DM_RESULT_FAIL;
    record.swap(bytes);
    return result;
}

// ---- Usage dates ------------------------------------------------------------------------

DMResult QVDeviceSettings::getFirstDateUsed(uint16_t& a, uint16_t& b, uint32_t& c) { return getDate(*this, 0x0A07, a, b, c); }
DMResult QVDeviceSettings::setFirstDateUsed(uint16_t a, uint16_t b, uint32_t c) { return setDate(*this, 0x0A07, a, b, c); }
DMResult QVDeviceSettings::getLastDateUsed(uint16_t& a, uint16_t& b, uint32_t& c) { return getDate(*this, 0x0A09, a, b, c); }
DMResult QVDeviceSettings::setLastDateUsed(uint16_t a, uint16_t b, uint32_t c) { return setDate(*this, 0x0A09, a, b, c); }
DMResult QVDeviceSettings::getLastDateConnected(uint16_t& a, uint16_t& b, uint32_t& c) { return getDate(*this, 0x0A0B, a, b, c); }
DMResult QVDeviceSettings::setLastDateConnected(uint16_t a, uint16_t b, uint32_t c) { return setDate(*this, 0x0A0B, a, b, c); }

// ---- Battery ----------------------------------------------------------------------------

DMResult QVDeviceSettings::getBatteryInfoX(eBTBatteryStatus* status, int32_t* minutesOfTalkTime,
                                           eBTChargingStatus* chargingStatus, eBatteryLevel* level,
                                           QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const Target target(*this, connDevice);
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    if (status == nullptr || minutesOfTalkTime == nullptr || chargingStatus == nullptr || level == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    BatteryReply battery;
    const DMResult result = readBattery(target, battery);
    if (result != DM_RESULT_SUCCESS)
        return result;
    *minutesOfTalkTime = battery.minutes;
    *chargingStatus = battery.charging ? BT_CHARGING_STATUS_CONNECTED_AND_FAST_CHARGING
                                       : BT_CHARGING_STATUS_CONNECTED_NOT_CHARGING;
    // A scale of fewer than two steps has no per cent to give; a step beyond the scale
    // reads as its top.
    if (battery.count < 2) {
        *status = BT_BATTERY_STATUS_UNKNOWN;
    } else {
        const int top = battery.count - 1;
        const int step = std::min<int>(battery.level, top);
        *status = static_cast<eBTBatteryStatus>((100 * step / top) / 25 + 1);
    }
    uint8_t levelByte = battery.level;
    if (battery.count >= 1 && levelByte > battery.count - 1)
        levelByte = static_cast<uint8_t>(battery.count - 1);
    *level = static_cast<eBatteryLevel>(levelByte);
    return DM_RESULT_SUCCESS;
}

DMResult QVDeviceSettings::getBatteryInfoX(eBTBatteryStatus* status, int32_t* minutesOfTalkTime,
                                           eBTChargingStatus* chargingStatus, QVConnectedDevicePtr connDevice)
{
    eBatteryLevel level = BATTERY_LEVEL_EMPTY;
    return getBatteryInfoX(status, minutesOfTalkTime, chargingStatus, &level, connDevice);
}

DMResult QVDeviceSettings::getBatteryLevelX(eBatteryLevel& level, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const Target target(*this, connDevice);
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    level = BATTERY_LEVEL_EMPTY;
    BatteryReply battery;
    const DMResult result = readBattery(target, battery);
    if (result != DM_RESULT_SUCCESS)
        return result;
    if (battery.count == 0) {
        level = static_cast<eBatteryLevel>(BATTERY_LEVEL_FULL + 1);
    } else {
        // A step beyond the scale reads as full rather than as a level that does not exist.
        const int value = std::min<int>(battery.level * 4 / battery.count, BATTERY_LEVEL_FULL);
        level = static_cast<eBatteryLevel>(value);
    }
    if (battery.minutes < 120)
        level = BATTERY_LEVEL_LOW;
    return result;
}

// ---- Wearing, call, audio and connection state ------------------------------------------

DMResult QVDeviceSettings::getHeadsetStateX(eHeadsetState& state, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const Target target(*this, connDevice);
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    state = HEADSET_STATE_UNKNOWN;
    bool worn = false;
    const DMResult result = target.getValue(0x0202, worn);
    if (result == DM_RESULT_SUCCESS)
        state = worn ? HEADSET_STATE_DON : HEADSET_STATE_DOFF;
    return result;
}

DMResult QVDeviceSettings::getHeadsetCallStatusX(QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const Target target(*this, connDevice);
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    QVPacket request = target.newRequest(QV_SETTING_REQUEST_MSG, 0x0E22);
    return target.get(request);
}

DMResult QVDeviceSettings::getCallStatus(uint8_t& status)
{
    TRACE_METHOD();
    return Target(*this).getValue(0x0E02, status);
}

DMResult QVDeviceSettings::getAudioStatus(uint8_t& first, uint8_t& second, uint8_t& third, uint8_t& fourth)
{
    TRACE_METHOD();
    const Target target(*this);
    QVPacket request = target.newRequest(QV_SETTING_REQUEST_MSG, 0x0E1E);
    const DMResult result = target.get(request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    uint8_t v[4] = {};
    for (unsigned i = 0; i < 4; ++i)
        if (!request.readUint8(i + 1, v[i]))
            return DM_RESULT_FAIL;
    first = v[0];
    second = v[1];
    third = v[2];
    fourth = v[3];
    return result;
}

DMResult QVDeviceSettings::getHeadsetConnectedState(bool& connected)
{
    TRACE_METHOD();
    return Target(*this).getValue(0x0E09, connected);
}

DMResult QVDeviceSettings::getConnectionStatus(uint8_t* first, uint32_t& firstLength, uint8_t* second,
                                               uint32_t& secondLength, uint8_t& status)
{
    TRACE_METHOD();
    QVPacket request;
    const DMResult result = qvsettings::readSetting(Target(*this), 0x0C00, request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    std::vector<uint8_t> a, b;
    uint8_t state = 0;
    if (!request.readBArray(1, a) || !request.readBArray(2, b) || !request.readUint8(3, state))
        return DM_RESULT_FAIL;
    status = state;
    const bool firstFits = a.size() <= firstLength && (first != nullptr || a.empty());
    const bool secondFits = b.size() <= secondLength && (second != nullptr || b.empty());
    firstLength = static_cast<uint32_t>(a.size());
    secondLength = static_cast<uint32_t>(b.size());
    if (!firstFits || !secondFits)
        return DM_RESULT_FAIL;
    if (!a.empty())
        std::memcpy(first, a.data(), a.size());
    if (!b.empty())
        std::memcpy(second, b.data(), b.size());
    return DM_RESULT_SUCCESS;
}

DMResult QVDeviceSettings::getConnectionTechnologies(std::vector<uint8_t>& technologies, std::vector<uint8_t>& values,
                                                     QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    if (!isSettingSupportedX(connDevice, 0x0C04))
        return DM_RESULT_NOT_SUPPORTED;
    QVPacket request;
    const DMResult result = qvsettings::readSetting(Target(*this, connDevice), 0x0C04, request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    std::vector<uint8_t> codes, settings;
    if (!request.readBArray(1, codes) || !request.readBArray(2, settings) || codes.size() != settings.size())
        return DM_RESULT_FAIL;
    technologies.swap(codes);
    values.swap(settings);
    return result;
}
