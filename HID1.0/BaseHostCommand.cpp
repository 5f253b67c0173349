// BaseHostCommand: construction and lifetime. The command operations of the family
// are still to come; until then they answer DM_RESULT_NOT_SUPPORTED (one block below).
#include "HID1.0/BaseHostCommand.h"

#include <cassert>

#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"

namespace KRVDeviceManager {

namespace {
constexpr int kDevicePathCapacity = 256;
}

BaseHostCommand::BaseHostCommand(IDevice* device) : m_device(device), m_attributes(nullptr)
{
    TRACE_METHOD();
    assert(device != nullptr);
    if (device->getDeviceAttributes(&m_attributes) != DM_RESULT_SUCCESS || m_attributes == nullptr)
        LOG_ERROR("Host command built for a device without attributes");
    wchar_t path[kDevicePathCapacity] = {};
    if (device->getUniquePath(path, kDevicePathCapacity) == DM_RESULT_SUCCESS)
        m_devicePath = path;
}

BaseHostCommand::~BaseHostCommand() = default;

void BaseHostCommand::Release()
{
    delete this;
}

void BaseHostCommand::InitDevice() {}

// ---- Not built yet: every operation below answers DM_RESULT_NOT_SUPPORTED ----------

IHostCommandQuery* BaseHostCommand::getQuery() { return nullptr; }
DMResult BaseHostCommand::setRing(bool) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getAudioState(eAudioState&) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setAudioState(eAudioState) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getMute(bool&) const { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::setRegistration(int32_t) { return DM_RESULT_NOT_SUPPORTED; }
DMResult BaseHostCommand::getVersion(eVersionType, wchar_t*, uint32_t) { return DM_RESULT_NOT_SUPPORTED; }
bool BaseHostCommand::isSupported(eFeatureType) const { return false; }

}  // namespace KRVDeviceManager
