// BaseDeviceEvents: construction, subscriptions and the dispatch of one input report.
// Runs on the node's report-reader thread and never trusts the report: each reader
// checks the length it needs before it reads a byte. The vendor-usage tables and their
// handlers are in BaseDeviceEventsUsages.cpp.
#include "HID1.0/BaseDeviceEvents.h"

#include <algorithm>
#include <cassert>
#include <cwchar>
#include <string>

#include "HID1.0/BaseHostCommand.h"
#include "Utility/DMUtility.h"
#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

namespace {

// Vendor usages that name the reports known by their id.
constexpr uint16_t kBaseVersionUsage = 0x84;
constexpr uint16_t kRemoteVersionUsage = 0x85;
constexpr uint16_t kPicVersionUsage = 0x86;
constexpr uint16_t kFirmwareUpdateUsage = 0x88;
constexpr uint16_t kBtFirmwareVersionUsage = 0x91;
constexpr uint16_t kHeadsetIdUsage = 0xAA;
constexpr uint16_t kHidPipeUsage = 0x30;
constexpr uint16_t kMocUsage = 0x8C;
constexpr uint16_t kProductInfoUsage = 0xE7;
constexpr uint16_t kWearingStateUsage = 0x71;

// Call-control reports arrive with this id even on devices that do not declare it.
constexpr uint8_t kMocReportId = 7;

// Pipe message types (byte 1 of a pipe report).
constexpr uint8_t kPipeConfiguration = 17;
constexpr uint8_t kPipeBaseStatus = 22;
constexpr uint8_t kPipeFirmwareStatus = 26;
constexpr uint8_t kPipeFirmwareData[] = {32, 92, 128};
constexpr uint8_t kPipeBaseSerial = 80;
constexpr uint8_t kPipeHeadsetSerial = 82;
constexpr uint8_t kPipeCallerId = 95;

// Display sub-types (byte 3 of a pipe report of another type).
constexpr uint8_t kPipeRawTypes[] = {15, 17};
constexpr uint8_t kPipeDisplayTypes[] = {9, 10, 11, 16};
constexpr uint8_t kLastPipeSubType = 17;

constexpr uint8_t kFirmwareUpdateIgnored = 255;
constexpr int32_t kDfuReportSeen = 1;
constexpr int32_t kDfuPipeData = 2;
constexpr int32_t kDfuPipeStatus = 3;

constexpr size_t kSerialNumberEnd = 18;   // bytes 2..17 hold a serial number
constexpr int32_t kBaseStatusEnd = 7;     // bytes 3..6 hold the status mask
constexpr int32_t kProductInfoEnd = 6;    // bytes 2..5 hold product id and version
constexpr int32_t kCallerIdLeast = 5;
constexpr int32_t kMocLeast = 3;

// Call-control state reported by byte 1 of a call-control report, and its state bit.
struct MocStateBit {
    uint8_t state;
    int32_t bit;
};
constexpr MocStateBit kMocStateBits[] = {{9, 1}, {23, 2}, {24, 4}, {30, 8}, {32, 32}, {42, 16}};

template <size_t N>
bool oneOf(uint8_t value, const uint8_t (&list)[N])
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// The command object's settings facet for the display decoder; null without one.
IDeviceSettings* settingsOf(IDevice* device)
{
    IHostCommand* command = nullptr;
    if (device == nullptr || device->getHostCommand(&command) != DM_RESULT_SUCCESS || command == nullptr)
        return nullptr;
    return dynamic_cast<IDeviceSettings*>(command);
}

IDeviceAttributes* attributesOf(IDevice* device)
{
    IDeviceAttributes* attributes = nullptr;
    if (device == nullptr || device->getDeviceAttributes(&attributes) != DM_RESULT_SUCCESS)
        return nullptr;
    return attributes;
}

int inputReportLengthOf(IDevice* device)
{
    IDeviceAttributes* attributes = attributesOf(device);
    const HidCaps* caps = attributes ? attributes->GetCaps() : nullptr;
    return caps ? int(caps->inputReportByteLength) : -1;
}

int pipeReportIdOf(IDevice* device)
{
    IDeviceAttributes* attributes = attributesOf(device);
    if (attributes == nullptr)
        return 255;
    ScopedDeviceUsage usage(attributes->CreateUsage(REPORT_TYPE_INPUT));
    uint8_t id = 0;
    if (!usage || usage->GetReportId(BaseDeviceEvents::VENDOR_PAGE, kHidPipeUsage, id) != DM_RESULT_SUCCESS)
        return 0;
    return id;
}

// Two lower-case hexadecimal digits.
std::wstring hex2(uint32_t byte)
{
    wchar_t text[3] = {};
    std::swprintf(text, 3, L"%02x", unsigned(byte & 0xFF));
    return text;
}

// "hh.ll" of the two bytes of a 16-bit version.
std::wstring versionText(uint32_t value)
{
    return hex2(value >> 8) + L"." + hex2(value);
}

}  // namespace

BaseDeviceEvents::BaseDeviceEvents(IDevice* device)
    : m_device(device), m_pipeDecoder(settingsOf(device), inputReportLengthOf(device), pipeReportIdOf(device))
{
    TRACE_METHOD();
    assert(device != nullptr);
    m_query.SetQueriedPtrX(static_cast<IDeviceEvents*>(this));
    m_devAttrs = attributesOf(device);
    if (device->getHostCommand(&m_hostCommand) != DM_RESULT_SUCCESS || m_hostCommand == nullptr)
        LOG_ERROR("Event source built for a device without a host command");
    else
        // Asked once, as every event source of this family asks its command object at
        // construction; no event depends on the answer, so it is not kept.
        (void)m_hostCommand->isSupported(FEATURE_TYPE_MULTIPLE_INTERFACE_SUPPORT);
    InitReportIDs();
}

BaseDeviceEvents::~BaseDeviceEvents() = default;

void BaseDeviceEvents::Release()
{
    delete this;
}

IDeviceEventsQuery* BaseDeviceEvents::getQuery()
{
    return &m_query;
}

void BaseDeviceEvents::InitReportIDs()
{
    if (m_devAttrs == nullptr)
        return;
    ScopedDeviceUsage usage(m_devAttrs->CreateUsage(REPORT_TYPE_INPUT));
    if (!usage)
        return;
    auto lookUp = [&](uint16_t vendorUsage, ReportSlot& slot) {
        slot.present = usage->GetReportId(VENDOR_PAGE, vendorUsage, slot.id) == DM_RESULT_SUCCESS;
    };
    lookUp(kBaseVersionUsage, m_versionReport);
    lookUp(kFirmwareUpdateUsage, m_firmwareUpdateReport);
    lookUp(kHidPipeUsage, m_hidPipeReport);
    lookUp(kMocUsage, m_mocReport);
    lookUp(kProductInfoUsage, m_productInfoReport);
    lookUp(kWearingStateUsage, m_wearingStateReport);
    if (!m_versionReport.present)
        lookUp(kHeadsetIdUsage, m_versionReport);
}

// ---- subscriptions ------------------------------------------------------------------

DMResult BaseDeviceEvents::regCbDeviceEvents(IDeviceEventsCallback* callback)
{
    return m_deviceEventsObservers.add(callback);
}

DMResult BaseDeviceEvents::unregCbDeviceEvents(IDeviceEventsCallback* callback)
{
    return m_deviceEventsObservers.remove(callback);
}

DMResult BaseDeviceEvents::regCbDeviceEventsExt(IDeviceEventsExtCallback* callback)
{
    return m_deviceEventsExtObservers.add(callback);
}

DMResult BaseDeviceEvents::unregCbDeviceEventsExt(IDeviceEventsExtCallback* callback)
{
    return m_deviceEventsExtObservers.remove(callback);
}

DMResult BaseDeviceEvents::regCbBaseEvents(IBaseEventsCallback* callback)
{
    return m_baseEventsObservers.add(callback);
}

DMResult BaseDeviceEvents::unregCbBaseEvents(IBaseEventsCallback* callback)
{
    return m_baseEventsObservers.remove(callback);
}

DMResult BaseDeviceEvents::regCbMobilePresenceEvents(IMobilePresenceEventsCallback* callback)
{
    return m_mobilePresenceObservers.add(callback);
}

DMResult BaseDeviceEvents::unregCbMobilePresenceEvents(IMobilePresenceEventsCallback* callback)
{
    return m_mobilePresenceObservers.remove(callback);
}

DMResult BaseDeviceEvents::regCbMOCEvents(IMOCEventsCallback* callback)
{
    return m_mocEventsObservers.add(callback);
}

DMResult BaseDeviceEvents::unregCbMOCEvents(IMOCEventsCallback* callback)
{
    return m_mocEventsObservers.remove(callback);
}

DMResult BaseDeviceEvents::regCbAudioSenseEvents(IAudioSenseEventsCallback* callback)
{
    return m_audioSenseObservers.add(callback);
}

DMResult BaseDeviceEvents::unregCbAudioSenseEvents(IAudioSenseEventsCallback* callback)
{
    return m_audioSenseObservers.remove(callback);
}

DMResult BaseDeviceEvents::regCbHIDPipeEvents(IHIDPipeEventsCallback* callback)
{
    return m_hidPipeObservers.add(callback);
}

DMResult BaseDeviceEvents::unregCbHIDPipeEvents(IHIDPipeEventsCallback* callback)
{
    return m_hidPipeObservers.remove(callback);
}

DMResult BaseDeviceEvents::regCbMOCEventsExt(IMOCEventsExtCallback* callback)
{
    return m_pipeDecoder.regCbMOCEventsExt(callback);
}

DMResult BaseDeviceEvents::unregCbMOCEventsExt(IMOCEventsExtCallback* callback)
{
    return m_pipeDecoder.unregCbMOCEventsExt(callback);
}

DMResult BaseDeviceEvents::regCbDFUEvents(IDFUEventsCallback* callback)
{
    return m_dfuObservers.add(callback);
}

DMResult BaseDeviceEvents::unregCbDFUEvents(IDFUEventsCallback* callback)
{
    return m_dfuObservers.remove(callback);
}

// ---- dispatch -----------------------------------------------------------------------

DMResult BaseDeviceEvents::setInputReport(const uint8_t* report, int32_t length)
{
    if (report == nullptr || length < 1)
        return DM_RESULT_ILLEGAL_ARGUMENT;
    const uint8_t id = report[0];
    if (m_versionReport.matches(id))
        GetVersion(report, length);
    else if (m_productInfoReport.matches(id))
        ProductInfoReceived(report, length);
    else if (m_wearingStateReport.matches(id))
        WearingStateReceived(report, length);
    else if (m_firmwareUpdateReport.matches(id))
        FirmwareUpdateReceived(report, length);
    else if (m_hidPipeReport.matches(id))
        HandleHidPipeReport(report, length);
    else if (id == kMocReportId || m_mocReport.matches(id))
        HandleMOCReport(report, length);
    else
        return HandleUsageChanges(report, length);
    return DM_RESULT_SUCCESS;
}

std::wstring BaseDeviceEvents::uniquePath() const
{
    wchar_t path[200] = {};
    if (m_device->getUniquePath(path, 200) != DM_RESULT_SUCCESS)
        return std::wstring();
    path[199] = L'\0';
    return path;
}

bool BaseDeviceEvents::readReportValue(uint16_t usage, const uint8_t* report, int32_t length, uint32_t& value) const
{
    if (m_devAttrs == nullptr)
        return false;
    ScopedDeviceUsage reader(m_devAttrs->CreateUsage(REPORT_TYPE_INPUT));
    uint32_t read = 0;
    if (!reader || reader->GetReportValue(VENDOR_PAGE, usage, report, length, read) != DM_RESULT_SUCCESS)
        return false;
    value = read;
    return true;
}

void BaseDeviceEvents::fireBaseEvent(const BaseEventArgs& args)
{
    m_baseEventsObservers.fire(&IBaseEventsCallback::onBaseEventReceived, args);
}

void BaseDeviceEvents::fireHeadsetState(const HeadsetStateEventArgs& args)
{
    m_deviceEventsExtObservers.fire(&IDeviceEventsExtCallback::onHeadsetStateChanged, args);
}

void BaseDeviceEvents::GetVersion(const uint8_t* report, int32_t length)
{
    // The base version is written even when it cannot be read (as 00.00); the others
    // stay empty then.
    uint32_t base = 0;
    readReportValue(kBaseVersionUsage, report, length, base);
    const std::wstring baseVersion = versionText(base);
    std::wstring remoteVersion;
    uint32_t remote = 0;
    if (readReportValue(kRemoteVersionUsage, report, length, remote))
        remoteVersion = versionText(remote);
    std::wstring picVersion;
    uint32_t pic = 0;
    if (readReportValue(kPicVersionUsage, report, length, pic)) {
        wchar_t text[12] = {};
        std::swprintf(text, 12, L"%x", unsigned(pic));
        picVersion = text;
    }
    std::wstring btVersion;
    uint32_t bt = 0;
    if (readReportValue(kBtFirmwareVersionUsage, report, length, bt))
        btVersion = hex2(bt >> 24) + L"." + hex2(bt >> 16) + L"." + hex2(bt >> 8) + L", " + hex2(bt);
    uint32_t idAndFeatures = 0;
    readReportValue(kHeadsetIdUsage, report, length, idAndFeatures);

    IHostCommandInternal* internal = command<IHostCommandInternal>();
    if (internal == nullptr)
        return;
    internal->setBaseVersion(baseVersion.c_str());
    internal->setRemoteVersion(remoteVersion.c_str());
    internal->setPICVersion(picVersion.c_str());
    internal->setBTFWVersion(btVersion.c_str());
    internal->setHeadsetID(int32_t(idAndFeatures & 0xFF));
    internal->setFeatureSupported((idAndFeatures >> 8) & 0xFF);
}

void BaseDeviceEvents::ProductInfoReceived(const uint8_t* report, int32_t length)
{
    if (length < kProductInfoEnd) {
        LOG_WARN("Product report of %d bytes ignored", int(length));
        return;
    }
    IHostCommandInternal* internal = command<IHostCommandInternal>();
    if (internal == nullptr)
        return;
    // Signed 16-bit fields handed on as the command object's 32-bit words.
    internal->setProductId(uint32_t(readInt16LE(report, 2)));
    internal->setVersionNumber(uint32_t(readInt16LE(report, 4)));
}

void BaseDeviceEvents::WearingStateReceived(const uint8_t* report, int32_t length)
{
    uint32_t value = 0;
    readReportValue(kWearingStateUsage, report, length, value);
    eHeadsetState state;
    if (value == 1 || value == 4)
        state = HEADSET_STATE_DON;
    else if (value == 2 || value == 5)
        state = HEADSET_STATE_DOFF;
    else
        return;
    fireHeadsetState(HeadsetStateEventArgs(state, 0, std::wstring()));
}

void BaseDeviceEvents::FirmwareUpdateReceived(const uint8_t* report, int32_t length)
{
    if (length >= 2 && report[1] == kFirmwareUpdateIgnored)
        return;
    m_dfuObservers.fire(&IDFUEventsCallback::onDFUEvent, DFUEventArgs(kDfuReportSeen));
}

void BaseDeviceEvents::HandleHidPipeReport(const uint8_t* report, int32_t length)
{
    if (length < 2) {
        LOG_WARN("Pipe report of %d bytes ignored", int(length));
        return;
    }
    const uint8_t type = report[1];
    switch (type) {
    case kPipeBaseSerial: BaseSerialNumberReceived(report, length); return;
    case kPipeHeadsetSerial: HeadsetSerialNumberReceived(report, length); return;
    case kPipeBaseStatus: BaseStatusReceived(report, length); return;
    case kPipeConfiguration: ConfigurationReceived(report, length); return;
    case kPipeCallerId: MobileCallerIDReceived(report, length); return;
    case kPipeFirmwareStatus:
        m_dfuObservers.fire(&IDFUEventsCallback::onDFUEvent, DFUEventArgs(kDfuPipeStatus, report, length));
        return;
    default: break;
    }
    if (oneOf(type, kPipeFirmwareData)) {
        m_dfuObservers.fire(&IDFUEventsCallback::onDFUEvent, DFUEventArgs(kDfuPipeData, report, length));
        return;
    }
    if (length < 4)
        return;
    const uint8_t subType = report[3];
    if (subType > kLastPipeSubType)
        return;
    if (oneOf(subType, kPipeRawTypes)) {
        // A report longer than the record is cut to it.
        m_hidPipeObservers.fire(&IHIDPipeEventsCallback::onHIDPipeEvent,
                                makeHIDPipeEventArgs(HIDPipeEventType(1), length, report));
    } else if (oneOf(subType, kPipeDisplayTypes)) {
        m_pipeDecoder.setHidPipeInputReport(report, length);
    }
}

void BaseDeviceEvents::BaseSerialNumberReceived(const uint8_t* report, int32_t length)
{
    const BaseEventArgs args = makeBaseEventArgs(eBaseEventType(30), size_t(length), report);
    if (size_t(length) >= kSerialNumberEnd)
        PersistSerialNumber(DEVICE_TYPE_BASE, args.serialNumber);
    fireBaseEvent(args);
}

void BaseDeviceEvents::HeadsetSerialNumberReceived(const uint8_t* report, int32_t length)
{
    const HeadsetStateEventArgs args = makeHeadsetStateEventArgsWithId(HEADSET_STATE_SERIAL_NUMBER, report, length);
    if (size_t(length) >= kSerialNumberEnd)
        PersistSerialNumber(DEVICE_TYPE_HEADSET, args.serialNumber);
    fireHeadsetState(args);
}

void BaseDeviceEvents::BaseStatusReceived(const uint8_t* report, int32_t length)
{
    if (length < kBaseStatusEnd) {
        LOG_WARN("Base status report of %d bytes ignored", int(length));
        return;
    }
    fireBaseEvent(BaseEventArgs(readUInt32LE(report, 3)));
}

void BaseDeviceEvents::ConfigurationReceived(const uint8_t* report, int32_t length)
{
    IHostCommand* current = nullptr;
    if (m_device->getHostCommand(&current) == DM_RESULT_SUCCESS && current != nullptr) {
        if (IApplyConfiguration* apply = dynamic_cast<IApplyConfiguration*>(current))
            apply->applyConfiguration(report, length);
    }
    fireBaseEvent(makeBaseEventArgs(eBaseEventType(2), size_t(length), report));
}

void BaseDeviceEvents::MobileCallerIDReceived(const uint8_t* report, int32_t length)
{
    if (length < kCallerIdLeast || dynamic_cast<BaseHostCommand*>(m_hostCommand) == nullptr)
        return;
    // Bytes 2 up to length-4; the last three bytes are no part of the text.
    std::string text(reinterpret_cast<const char*>(report) + 2, size_t(length - 5));
    const size_t lastNul = text.rfind('\0');
    if (lastNul != std::string::npos)
        text.erase(lastNul, 1);
    if (IHostCommandInternal* internal = command<IHostCommandInternal>())
        internal->setCallerId(toWString(text).c_str());
    m_mobilePresenceObservers.fire(&IMobilePresenceEventsCallback::onPresenceChanged,
                                   MobilePresenceEventArgs(MOBILE_CALL_STATE_CALLER_ID, text));
}

void BaseDeviceEvents::HandleMOCReport(const uint8_t* report, int32_t length)
{
    if (length < kMocLeast)
        return;
    int32_t bit = 0;
    for (const MocStateBit& entry : kMocStateBits) {
        if (entry.state == report[1])
            bit = entry.bit;
    }
    m_mocEventsObservers.fire(&IMOCEventsCallback::onMOCEvent, MOCEventArgs(bit, report[2] != 0 ? 1 : 0));
}

DMResult BaseDeviceEvents::HandleUsageChanges(const uint8_t* report, int32_t length)
{
    return m_usageChanges.forEachChange(
        m_devAttrs, VENDOR_PAGE, report, length,
        [&](uint16_t usage) { HandleUsageAsserted(usage, report, length); },
        [&](uint16_t usage) { HandleUsageReleased(usage, report, length); });
}

}  // namespace KRVDeviceManager
