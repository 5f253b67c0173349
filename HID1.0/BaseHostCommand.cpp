// BaseHostCommand: construction and lifetime, the query object, the pauses and the
// placeholder slots. The command operations live in the BaseHostCommand*.cpp files
// named after what they do.
#include "HID1.0/BaseHostCommand.h"

#include <cassert>

#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

namespace {
constexpr int kUniquePathCapacity = 256;
}  // namespace

BaseHostCommand::BaseHostCommand(IDevice* device)
    : m_pDevice(device),
      m_lastMocMuteChange(std::chrono::steady_clock::now()),
      m_sleeper([](unsigned milliseconds) { sleepMs(milliseconds); }),
      m_clock([] { return std::chrono::steady_clock::now(); })
{
    TRACE_METHOD();
    assert(device != nullptr);
    m_query.SetQueriedPtrX(static_cast<IHostCommand*>(this));
    if (device->getDeviceAttributes(&m_pDeviceAttributes) != DM_RESULT_SUCCESS || m_pDeviceAttributes == nullptr) {
        m_pDeviceAttributes = nullptr;
        LOG_ERROR("Host command built for a device without attributes");
        return;
    }
    // Read once at construction, as every command object of this family reads it; no
    // command depends on it, so it is not kept.
    wchar_t uniquePath[kUniquePathCapacity] = {};
    (void)device->getUniquePath(uniquePath, kUniquePathCapacity);
    initOutputReportBuffers();
}

BaseHostCommand::~BaseHostCommand()
{
    releaseOutputWriters();
}

void BaseHostCommand::Release()
{
    delete this;
}

IHostCommandQuery* BaseHostCommand::getQuery()
{
    return &m_query;
}

void BaseHostCommand::InitDevice() {}

void BaseHostCommand::setSleeper(Sleeper sleeper)
{
    m_sleeper = std::move(sleeper);
}

void BaseHostCommand::setMuteThrottleClock(Clock clock)
{
    std::lock_guard<std::mutex> lock(m_mocMuteMutex);
    m_clock = std::move(clock);
    m_lastMocMuteChange = m_clock();
}

void BaseHostCommand::pause(unsigned milliseconds) const
{
    if (m_sleeper)
        m_sleeper(milliseconds);
}

// ---- IExtendedVersion -------------------------------------------------------------------

uint32_t BaseHostCommand::getProductId()
{
    return m_productId.load();
}

uint32_t BaseHostCommand::getVersionNumber()
{
    return m_versionNumber.load();
}

// ---- Placeholder slots: fixed answers, nothing done -------------------------------------

DMResult BaseHostCommand::extReserved18(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::extReserved19(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::extReserved21(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::advReserved9(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::advReserved10(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::advReserved11(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::advExtReserved12(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::advExtReserved13(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
bool BaseHostCommand::mocReserved13() { return false; }
DMResult BaseHostCommand::mocReserved14(bool) { return DM_RESULT_NOT_SUPPORTED; }
bool BaseHostCommand::mocReserved15() { return false; }
DMResult BaseHostCommand::mocReserved16(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getAdvanceReserved(uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setAdvanceReserved(bool) { return DM_RESULT_NOT_SUPPORTED; }

}  // namespace KRVDeviceManager
