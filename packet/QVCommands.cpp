// Commands of the packet session: call control, prompt language and announcements,
// partitions and power state, signal-strength reporting, defaults and gain, and the
// engineering commands (test interface, event simulation, DSP tuning).
#include "packet/QVDeviceSettings.h"
#include "packet/QVRequestTarget.h"

#include <cstring>

#include "Utility/DMUtility.h"
#include "Utility/Log.h"

using qvrequest::Target;

namespace {

DMResult bareCommand(QVDeviceSettings& session, QVConnectedDevicePtr connDevice, uint16_t id)
{
    return Target(session, std::move(connDevice)).setValue(id);
}

const size_t kMaxSimulationEntries = 100;

}  // namespace

// ---- Call control -----------------------------------------------------------------------

DMResult QVDeviceSettings::callAnswerX(QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return bareCommand(*this, connDevice, 0x0E04);
}

DMResult QVDeviceSettings::callEndX(QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return bareCommand(*this, connDevice, 0x0E06);
}

DMResult QVDeviceSettings::RedialX(QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return bareCommand(*this, connDevice, 0x0E0E);
}

DMResult QVDeviceSettings::MakeCallX(const wchar_t* number, uint32_t numberLength, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const Target target(*this, connDevice);
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    if (number == nullptr)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    // The caller's length bounds the read: a number without a null inside it must not
    // take us past its end.
    size_t length = 0;
    while ((numberLength == 0 || length < numberLength) && number[length] != L'\0')
        ++length;
    const std::string digits = toAsciiString(std::wstring(number, length));
    return target.setValue(0x0E0C, digits);
}

// ---- Language, prompts and announcements ------------------------------------------------

DMResult QVDeviceSettings::getLanguageX(uint16_t& language, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return Target(*this, connDevice).getValue(0x0E1A, language);
}

DMResult QVDeviceSettings::setLanguageX(uint16_t language, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return Target(*this, connDevice).setValue(0x0E1A, language);
}

DMResult QVDeviceSettings::getSupportedLanguagesX(uint16_t* languages, uint32_t& count, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const Target target(*this, connDevice);
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    QVPacket request = target.newRequest(QV_SETTING_REQUEST_MSG, 0x0E1B);
    const DMResult result = target.get(request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    std::vector<uint16_t> entries;
    if (!request.readSArray(1, entries))
        return DM_RESULT_FAIL;
    if (languages == nullptr || entries.size() > count)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    std::copy(entries.begin(), entries.end(), languages);
    count = static_cast<uint32_t>(entries.size());
    return result;
}

DMResult QVDeviceSettings::getMuteOffVoicePromptX(bool& enabled, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return Target(*this, connDevice).getValue(0x0407, enabled);
}

DMResult QVDeviceSettings::setMuteOffVoicePromptX(bool enabled, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return Target(*this, connDevice).setValue(0x0407, enabled);
}

DMResult QVDeviceSettings::getMutePromptIntervalX(uint16_t& interval, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return Target(*this, connDevice).getValue(0x0A22, interval);
}

DMResult QVDeviceSettings::setMutePromptIntervalX(uint16_t interval, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return Target(*this, connDevice).setValue(0x0A20, interval);
}

DMResult QVDeviceSettings::getCallerNameAnnouncementX(bool& enabled, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    uint8_t raw = 0;
    const DMResult result = Target(*this, connDevice).getValue(0x0804, raw);
    if (result == DM_RESULT_SUCCESS)
        enabled = raw != 0;
    return result;
}

DMResult QVDeviceSettings::setCallerNameAnnouncementX(bool enabled, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const uint8_t raw = enabled ? 255 : 0;
    return Target(*this, connDevice).setValue(0x0804, raw);
}

DMResult QVDeviceSettings::getAnswerIgnoreVoiceCommandX(bool& enabled, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    uint8_t raw = 0;
    const DMResult result = Target(*this, connDevice).getValue(0x040C, raw);
    if (result == DM_RESULT_SUCCESS)
        enabled = raw != 0;
    return result;
}

DMResult QVDeviceSettings::setAnswerIgnoreVoiceCommandX(bool enabled, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const int8_t raw = enabled ? 1 : 0;
    return Target(*this, connDevice).setValue(0x040C, raw);
}

// ---- Partitions, power state and firmware update ----------------------------------------

DMResult QVDeviceSettings::getPartitionInfoX(uint16_t& partition, uint16_t& first, uint16_t& second, uint16_t& third,
                                             QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const Target target(*this, connDevice);
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    QVPacket request = target.newRequest(QV_SETTING_REQUEST_MSG, 0x0E1C);
    request.addPayloadElement(makeQVValueElement(partition));
    const DMResult result = target.get(request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    uint16_t v[4] = {};
    for (unsigned i = 0; i < 4; ++i)
        if (!request.readUint16(i + 1, v[i]))
            return DM_RESULT_FAIL;
    partition = v[0];
    first = v[1];
    second = v[2];
    third = v[3];
    return result;
}

DMResult QVDeviceSettings::removePartitionX(const uint16_t& partition, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return Target(*this, connDevice).setValue(0x0E1C, partition);
}

DMResult QVDeviceSettings::getTargetPartitionX(uint16_t& partition, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return Target(*this, connDevice).getValue(0x0E24, partition);
}

DMResult QVDeviceSettings::setTargetPartitionX(const uint16_t& partition, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return Target(*this, connDevice).setValue(0x0E24, partition);
}

DMResult QVDeviceSettings::mountPartitionX(const uint16_t& first, const uint16_t& second, const uint16_t& third,
                                           QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return Target(*this, connDevice).setValue(0x0E26, first, second, third);
}

DMResult QVDeviceSettings::getDevicePowerStateX(const uint8_t& selector, uint16_t& state,
                                                QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const Target target(*this, connDevice);
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    QVPacket request = target.newRequest(QV_SETTING_REQUEST_MSG, 0x0814);
    request.addPayloadElement(makeQVValueElement(selector));
    const DMResult result = target.get(request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    uint16_t value = 0;
    if (!request.readUint16(2, value))
        return DM_RESULT_FAIL;
    state = value;
    return result;
}

DMResult QVDeviceSettings::setDevicePowerStateX(const uint8_t& state, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return Target(*this, connDevice).setValue(0x0814, state);
}

DMResult QVDeviceSettings::getOTADFUReadyX(bool& ready, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return Target(*this, connDevice).getValue(0x0818, ready);
}

// ---- Signal strength --------------------------------------------------------------------

DMResult QVDeviceSettings::setSignalStrengthEventsX(SignalStrengthConfiguration c, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return Target(*this, connDevice)
        .setValue(0x0800, c.selector, c.flag1, c.flag2, c.flag3, c.flag4, c.flag5, c.flag6, c.value1, c.value2,
                  c.value3);
}

DMResult QVDeviceSettings::getCurrentSignalStrengthEventsX(uint8_t selector, uint8_t& first, uint8_t& second,
                                                           uint32_t& third, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const Target target(*this, connDevice);
    if (target.guard() != DM_RESULT_SUCCESS)
        return target.guard();
    QVPacket request = target.newRequest(QV_SETTING_REQUEST_MSG, 0x0800);
    request.addPayloadElement(makeQVValueElement(selector));
    const DMResult result = target.get(request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    uint8_t a = 0, b = 0, c = 0;
    if (!request.readUint8(1, a) || !request.readUint8(2, b) || !request.readUint8(3, c))
        return DM_RESULT_FAIL;
    first = a;
    second = b;
    third = c <= 1 ? c : 2;
    return result;
}

DMResult QVDeviceSettings::getSignalStrengthConfiguration(uint8_t selector, SignalStrengthConfiguration& configuration)
{
    TRACE_METHOD();
    const Target target(*this);
    QVPacket request = target.newRequest(QV_SETTING_REQUEST_MSG, 0x0806);
    request.addPayloadElement(makeQVValueElement(selector));
    const DMResult result = target.get(request);
    if (result != DM_RESULT_SUCCESS)
        return result;
    SignalStrengthConfiguration c;
    int16_t value3 = 0;
    if (!request.readUint8(1, c.selector) || !request.readBool(2, c.flag1) || !request.readBool(3, c.flag2) ||
        !request.readBool(4, c.flag3) || !request.readBool(5, c.flag4) || !request.readBool(6, c.flag5) ||
        !request.readBool(7, c.flag6) || !request.readUint8(8, c.value1) || !request.readUint8(9, c.value2) ||
        !request.readInt16(10, value3))
        return DM_RESULT_FAIL;
    c.value3 = static_cast<uint16_t>(value3);
    configuration = c;
    return result;
}

// ---- Defaults, gain and engineering commands --------------------------------------------

DMResult QVDeviceSettings::restoreDefaultSettingsX(QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    return bareCommand(*this, connDevice, 0x0F13);
}

DMResult QVDeviceSettings::setAudioTransmitGainX(uint8_t gain, QVConnectedDevicePtr connDevice)
{
    TRACE_METHOD();
    const uint16_t value = gain;
    return Target(*this, connDevice).setValue(0x0E08, value);
}

DMResult QVDeviceSettings::setTestInterface(bool enable)
{
    TRACE_METHOD();
    return Target(*this).setValue(0x1000, enable);
}

std::vector<uint8_t> QVDeviceSettings::eventSimulationArray(const IndirectEventSimulationData& data)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(EVENT_SIMULATION_ARRAY_SIZE);
    auto putWord = [&bytes](uint16_t value) {
        const std::pair<uint8_t, uint8_t> split = splitUint16(value);
        bytes.push_back(split.first);
        bytes.push_back(split.second);
    };
    bytes.push_back(static_cast<uint8_t>(data.lead1 & 0xFF));
    bytes.push_back(static_cast<uint8_t>(data.lead2 & 0xFF));
    bytes.push_back(static_cast<uint8_t>(data.lead3 & 0xFF));
    bytes.push_back(data.lead4);
    bytes.push_back(data.lead5);
    putWord(data.wordCount);
    for (size_t i = 0; i < kMaxSimulationEntries; ++i)
        putWord(data.wordValues[i]);
    putWord(data.byteCount);
    for (size_t i = 0; i < kMaxSimulationEntries; ++i)
        bytes.push_back(static_cast<uint8_t>(data.byteValues[i] & 0xFF));
    bytes.push_back(static_cast<uint8_t>(data.trailer & 0xFF));
    return bytes;
}

DMResult QVDeviceSettings::setIndirectEventSimulation(uint16_t eventId, const IndirectEventSimulationData& data)
{
    TRACE_METHOD();
    if (data.wordCount > kMaxSimulationEntries || data.byteCount > kMaxSimulationEntries)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    return Target(*this).setValue(0x1004, eventId, eventSimulationArray(data));
}

DMResult QVDeviceSettings::setDspTuningCommand(const uint8_t* data, uint32_t length, uint8_t* reply,
                                               uint32_t* replyLength, int32_t timeoutMs)
{
    TRACE_METHOD();
    // The first two bytes are the request code the device's reply echoes: a shorter
    // command could never be matched to its reply.
    if (data == nullptr || length < 2)
        return DM_RESULT_FAIL;
    // The tuning command is the root device's. A connected device's session hears only
    // the packets of its own address, so it hands the command to the root device's
    // command object, whose session sends it and hears the reply.
    if (m_ownAddress && !(m_rootAddress && m_ownAddress->isEqual(m_rootAddress.get()))) {
        IHostCommand* command = nullptr;
        if (m_device == nullptr || m_device->getHostCommand(&command) != DM_RESULT_SUCCESS)
            return DM_RESULT_FAIL;
        auto* root = dynamic_cast<KRVDeviceManager::IDSPTuningCommand*>(command);
        if (root == nullptr)
            return DM_RESULT_FAIL;
        return root->setDspTuningCommand(data, length, reply, replyLength, timeoutMs);
    }
    QVPacket request = Target(*this).newRequest(QV_COMMAND_MSG, 0x0301);
    request.addPayloadElement(makeQVValueElement(std::vector<uint8_t>(data, data + length)));
    const DMResult result = TuningRequest(request, timeoutMs);
    if (result != DM_RESULT_SUCCESS)
        return result;
    std::vector<uint8_t> bytes;
    if (!request.readBArray(1, bytes))
        return DM_RESULT_FAIL;
    if (reply == nullptr || replyLength == nullptr || bytes.size() > *replyLength)
        return DM_RESULT_BUFFER_TOO_SMALL;
    if (!bytes.empty())
        std::memcpy(reply, bytes.data(), bytes.size());
    *replyLength = static_cast<uint32_t>(bytes.size());
    return DM_RESULT_SUCCESS;
}
