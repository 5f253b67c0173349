// Device arrivals and removals, on the device manager's work thread: printed, then
// posted to a socket so that the worker loop or the supervisor acts on them.
#include "DMCallback.h"

#include <cstdint>

#include "DMWorker.h"
#include "DaemonOutput.h"
#include "IpcMessage.h"

void DMCallback::onDeviceAdded(IDevice* device, const wchar_t* /*path*/)
{
    uint16_t productId = device != nullptr ? device->getProductID() : 0;
    moxPrint("[MOX-DM] New device added(@ 0x%08x) PID %08X\n",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(device)), productId);
    if (device != nullptr)
        device->Release();
    owner->notifyProcess(false, MSG_DEVICE_ADDED);
}

void DMCallback::onDeviceRemoved(const wchar_t* path)
{
    moxPrint("[MOX-DM] Device @(%s) is removed\n", narrow(path).c_str());
    // The supervisor ends this worker and starts a fresh one, which searches again.
    owner->notifyProcess(true, MSG_DEVICE_REMOVED);
}

void DMCallback::onSystemSuspending()
{
    moxPrint("[MOX-DM] System suspending \n");
}

void DMCallback::onSystemResuming()
{
    moxPrint("[MOX-DM] System Resuming \n");
}
