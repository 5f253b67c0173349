// BaseDeviceEvents2: construction, subscriptions and the dispatch of one input report.
// Runs on the base's report-reader thread and never trusts the report: each reader
// checks the length it needs before it reads a byte. The vendor-usage tables and
// their handlers are in BaseDeviceEvents2Usages.cpp, the packet path in
// BaseDeviceEvents2Packets.cpp.
#include "hid2/BaseDeviceEvents2.h"

#include <cassert>
#include <cwchar>
#include <string>

#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"
#include "hid2/BaseHostCommand2.h"

namespace KRVDeviceManager {

namespace {

constexpr uint16_t kBaseVersionUsage = 0x84;
constexpr uint16_t kRemoteVersionUsage = 0x85;
constexpr uint16_t kPicVersionUsage = 0x86;
constexpr uint16_t kTuningVersionUsage = 0x8D;
constexpr uint16_t kBtFirmwareVersionUsage = 0x91;
constexpr uint16_t kMocUsage = 0x8C;
constexpr uint16_t kPacketUsage = 0xBE;
constexpr int32_t kMocLeast = 3;   // id, state, value

// Call-control state (byte 1 of a call-control report) and the event type it gives.
struct MocStateType {
    uint8_t state;
    int32_t type;
};
constexpr MocStateType kMocStateTypes[] = {{9, 1}, {23, 2}, {24, 4}, {30, 8}, {32, 32}, {42, 16}};

// At least four lower-case hexadecimal digits, never cut.
std::wstring versionText(uint32_t value)
{
    wchar_t text[16] = {};
    std::swprintf(text, 16, L"%04x", unsigned(value));
    return text;
}

bool lookUpReportId(IDeviceAttributes* attributes, uint16_t usage, uint8_t& id)
{
    ScopedDeviceUsage view(attributes->CreateUsage(REPORT_TYPE_INPUT));
    return view && view->GetReportId(BaseDeviceEvents2::VENDOR_PAGE, usage, id) == DM_RESULT_SUCCESS;
}

}  // namespace

BaseDeviceEvents2::BaseDeviceEvents2(IDevice* device) : m_device(device), m_executor(1)
{
    TRACE_METHOD();
    assert(device != nullptr);
    if (device->getDeviceAttributes(&m_devAttrs) != DM_RESULT_SUCCESS)
        m_devAttrs = nullptr;
    device->getHostCommand(&m_hostCommand);
    m_hostCommand2 = dynamic_cast<BaseHostCommand2*>(m_hostCommand);

    InitReportIDs();

    m_workerStarted = m_executor.start() == DM_RESULT_SUCCESS;
    // The one line beyond the tracers: a constructor has no result, and without its worker
    // the source drops every packet event unseen.
    if (!m_workerStarted)
        LOG_ERROR("Unable to start the event worker");

    // A connected device has no descriptor of its own: its base forwards each of its
    // packets in the base's own packet report, so that is the id to recognise.
    if (IDevice* parent = device->getParentDevice()) {
        m_hasPacketReport = true;
        m_packetReportId = CONNECTED_DEVICE_PACKET_REPORT_ID;
        IHostCommand* parentCommand = nullptr;
        if (parent->getHostCommand(&parentCommand) == DM_RESULT_SUCCESS) {
            if (auto* family = dynamic_cast<BaseHostCommand2*>(parentCommand))
                family->getPacketReportId(m_packetReportId);
        }
    }
}

BaseDeviceEvents2::~BaseDeviceEvents2()
{
    // Tasks still queued refer to this object: drop (delete) them and join the worker
    // before any list goes.
    m_executor.stop();
}

void BaseDeviceEvents2::InitReportIDs()
{
    if (m_devAttrs == nullptr)
        return;
    m_hasVersionReport = lookUpReportId(m_devAttrs, kBaseVersionUsage, m_versionReportId) ||
                         lookUpReportId(m_devAttrs, kRemoteVersionUsage, m_versionReportId);
    m_hasMOCReport = lookUpReportId(m_devAttrs, kMocUsage, m_mocReportId);
    m_hasPacketReport = lookUpReportId(m_devAttrs, kPacketUsage, m_packetReportId);
}

void BaseDeviceEvents2::Release()
{
    delete this;
}

IDeviceEventsQuery* BaseDeviceEvents2::getQuery()
{
    return nullptr;
}

// ---- subscriptions ------------------------------------------------------------------

DMResult BaseDeviceEvents2::regCbDeviceEvents(IDeviceEventsCallback* c) { return m_deviceEventsObservers.add(c); }
DMResult BaseDeviceEvents2::unregCbDeviceEvents(IDeviceEventsCallback* c) { return m_deviceEventsObservers.remove(c); }
DMResult BaseDeviceEvents2::regCbDeviceEventsExt(IDeviceEventsExtCallback* c) { return m_deviceEventsExtObservers.add(c); }
DMResult BaseDeviceEvents2::unregCbDeviceEventsExt(IDeviceEventsExtCallback* c) { return m_deviceEventsExtObservers.remove(c); }
DMResult BaseDeviceEvents2::regCbBaseEvents(IBaseEventsCallback* c) { return m_baseEventsObservers.add(c); }
DMResult BaseDeviceEvents2::unregCbBaseEvents(IBaseEventsCallback* c) { return m_baseEventsObservers.remove(c); }
DMResult BaseDeviceEvents2::regCbMobilePresenceEvents(IMobilePresenceEventsCallback* c) { return m_mobilePresenceObservers.add(c); }
DMResult BaseDeviceEvents2::unregCbMobilePresenceEvents(IMobilePresenceEventsCallback* c) { return m_mobilePresenceObservers.remove(c); }
DMResult BaseDeviceEvents2::regCbMOCEvents(IMOCEventsCallback* c) { return m_mocEventsObservers.add(c); }
DMResult BaseDeviceEvents2::unregCbMOCEvents(IMOCEventsCallback* c) { return m_mocEventsObservers.remove(c); }
DMResult BaseDeviceEvents2::regCbHIDPipeEvents(IHIDPipeEventsCallback* c) { return m_hidPipeObservers.add(c); }
DMResult BaseDeviceEvents2::unregCbHIDPipeEvents(IHIDPipeEventsCallback* c) { return m_hidPipeObservers.remove(c); }
DMResult BaseDeviceEvents2::regCbAudioSenseEvents(IAudioSenseEventsCallback* c) { return m_audioSenseObservers.add(c); }
DMResult BaseDeviceEvents2::unregCbAudioSenseEvents(IAudioSenseEventsCallback* c) { return m_audioSenseObservers.remove(c); }
DMResult BaseDeviceEvents2::regCbMOCEventsExt(IMOCEventsExtCallback*) { return DM_RESULT_FAIL; }
DMResult BaseDeviceEvents2::unregCbMOCEventsExt(IMOCEventsExtCallback*) { return DM_RESULT_FAIL; }
DMResult BaseDeviceEvents2::regCbAudioIntelligenceEvents(IAudioIntelligenceEventsCallback* c)
{
    return m_audioIntelligenceObservers.add(c);
}
DMResult BaseDeviceEvents2::unregCbAudioIntelligenceEvents(IAudioIntelligenceEventsCallback* c)
{
    return m_audioIntelligenceObservers.remove(c);
}
DMResult BaseDeviceEvents2::regCbLinkQualityEvents(ILinkQualityEventsCallback* c) { return m_linkQualityObservers.add(c); }
DMResult BaseDeviceEvents2::unregCbLinkQualityEvents(ILinkQualityEventsCallback* c) { return m_linkQualityObservers.remove(c); }

// ---- dispatch -----------------------------------------------------------------------

DMResult BaseDeviceEvents2::setInputReport(const uint8_t* report, int32_t length)
{
    if (report == nullptr || length < 1)
        return DMResult(1);
    const uint8_t id = report[0];
    if (m_hasVersionReport && id == m_versionReportId) {
        LOG_DEBUG("Device FW Version report received");
        GetVersion(report, length);
        return DM_RESULT_SUCCESS;
    }
    if (m_hasMOCReport && id == m_mocReportId) {
        HandleMOCReport(report, length);
        return DM_RESULT_SUCCESS;
    }
    if (m_hasPacketReport && id == m_packetReportId) {
        HandlePacketReport(report, length);
        return DM_RESULT_SUCCESS;
    }
    return HandleUsageChanges(report, length);
}

bool BaseDeviceEvents2::readReportValue(uint16_t usage, const uint8_t* report, int32_t length, uint32_t& value) const
{
    if (m_devAttrs == nullptr)
        return false;
    ScopedDeviceUsage view(m_devAttrs->CreateUsage(REPORT_TYPE_INPUT));
    return view && view->GetReportValue(VENDOR_PAGE, usage, report, length, value) == DM_RESULT_SUCCESS;
}

void BaseDeviceEvents2::GetVersion(const uint8_t* report, int32_t length)
{
    TRACE_METHOD();
    using Setter = void (IHostCommandInternal::*)(const wchar_t*);
    struct VersionSlot {
        uint16_t usage;
        Setter setter;
    };
    static const VersionSlot kSlots[] = {
        {kBaseVersionUsage, &IHostCommandInternal::setBaseVersion},
        {kRemoteVersionUsage, &IHostCommandInternal::setRemoteVersion},
        {kPicVersionUsage, &IHostCommandInternal::setPICVersion},
        {kBtFirmwareVersionUsage, &IHostCommandInternal::setBTFWVersion},
        {kTuningVersionUsage, &IHostCommandInternal::setTuningFileVersion},
    };
    std::wstring texts[5];
    for (size_t i = 0; i < 5; ++i) {
        uint32_t value = 0;
        if (readReportValue(kSlots[i].usage, report, length, value))
            texts[i] = versionText(value);
    }
    IHostCommandInternal* internal = command<IHostCommandInternal>();
    if (internal == nullptr)
        return;
    for (size_t i = 0; i < 5; ++i)
        (internal->*kSlots[i].setter)(texts[i].c_str());
}

void BaseDeviceEvents2::HandleMOCReport(const uint8_t* report, int32_t length)
{
    TRACE_METHOD();
    if (length < kMocLeast) {
        LOG_DEBUG("Call-control report of %d bytes ignored", int(length));
        return;
    }
    int32_t type = 0;
    for (const MocStateType& row : kMocStateTypes) {
        if (row.state == report[1])
            type = row.type;
    }
    m_mocEventsObservers.fire(&IMOCEventsCallback::onMOCEvent, MOCEventArgs(type, report[2] != 0));
}

DMResult BaseDeviceEvents2::HandleUsageChanges(const uint8_t* report, int32_t length)
{
    return m_usageChanges.forEachChange(
        m_devAttrs, VENDOR_PAGE, report, length,
        [&](uint16_t usage) { Perform(*findAction(s_asserted, usage), usage, report, length); },
        [&](uint16_t usage) { Perform(*findAction(s_released, usage), usage, report, length); });
}

}  // namespace KRVDeviceManager
