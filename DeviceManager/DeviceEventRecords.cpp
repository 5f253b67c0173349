// Constructors and makers of the event records. Lengths and texts come from devices
// (reports, pipe messages, product names, paths): they are cut to the record's fields,
// never trusted to fit.
#include "DeviceManager/DeviceEventRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "DeviceManager/RecordText.h"

using KRVDeviceManager::copyTextCut;

DeviceEventArgs::DeviceEventArgs(int32_t type, const UsageValue& usage) : type(type)
{
    if (type == HEADSET_BUTTON_AUDIO)
        audioState = usage.value != 0 ? 1 : 2;
    if (type == HEADSET_BUTTON_MUTE)
        muted = usage.value != 0;
}

BaseEventArgs::BaseEventArgs(eBaseEventType type) : type(type) {}

BaseEventArgs::BaseEventArgs(uint32_t mask) : reportSize(STATUS_BITS), type(eBaseEventType(1))
{
    for (size_t i = 0; i < STATUS_BITS; ++i)
        bits[i] = mask & (uint32_t(1) << i);
}

HeadsetStateEventArgs::HeadsetStateEventArgs(eHeadsetState state, int32_t detail, const std::wstring& path)
    : detail(detail), state(state)
{
    setDevicePathForHeadsetStateEventArgs(*this, path);
}

MobilePresenceEventArgs::MobilePresenceEventArgs(int32_t type, const std::string& text) : type(type)
{
    if (!text.empty() && text.size() < TEXT_SIZE)
        copyTextCut(this->text, text);
}

DFUEventArgs::DFUEventArgs(int32_t type, const uint8_t* report, int32_t length) : type(type)
{
    if (report != nullptr && length > 0)
        data.assign(report, report + length);
}

void setDevicePathForHeadsetStateEventArgs(HeadsetStateEventArgs& args, const std::wstring& devicePath)
{
    copyTextCut(args.devicePath, devicePath);
}

HeadsetStateEventArgs makeHeadsetStateEventArgs(eHeadsetState state, const std::wstring& path,
                                                const std::string& headSetName)
{
    HeadsetStateEventArgs args(state, 0, std::wstring());
    copyTextCut(args.headsetName, headSetName);
    setDevicePathForHeadsetStateEventArgs(args, path);
    return args;
}

HeadsetStateEventArgs makeHeadsetStateEventArgsWithId(eHeadsetState state, const uint8_t* report,
                                                      int32_t length)
{
    HeadsetStateEventArgs args(state, 0, std::wstring());
    if (state == HEADSET_STATE_SERIAL_NUMBER && report != nullptr && length > 17)
        std::memcpy(args.serialNumber, report + 2, HeadsetStateEventArgs::SERIAL_NUMBER_SIZE);
    return args;
}

HIDPipeEventArgs makeHIDPipeEventArgs(HIDPipeEventType type, int32_t len, const uint8_t* report)
{
    HIDPipeEventArgs args;
    args.type = type;
    if (report == nullptr || len <= 0)
        return args;
    // The length comes from the device: a longer pipe report is cut to the record.
    args.len = std::min(len, HIDPipeEventArgs::MAX_REPORT_SIZE);
    std::memcpy(args.report, report, size_t(args.len));
    return args;
}

namespace KRVDeviceManager {

BaseEventArgs makeBaseEventArgs(eBaseEventType type, size_t reportSize, const uint8_t* report)
{
    BaseEventArgs args(type);
    if (report == nullptr)
        return args;
    args.reportSize = uint32_t(std::min<size_t>(reportSize, UINT32_MAX));
    if (reportSize >= 1 && reportSize <= BaseEventArgs::REPORT_SIZE)
        std::memcpy(args.report, report, reportSize);
    if (type == 2 && reportSize > 32)
        std::memcpy(args.config, report + 3, BaseEventArgs::CONFIG_SIZE);
    if (type == 30 && reportSize > 17)
        std::memcpy(args.serialNumber, report + 2, BaseEventArgs::SERIAL_NUMBER_SIZE);
    return args;
}

}  // namespace KRVDeviceManager
