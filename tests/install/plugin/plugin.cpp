// A plug-in of an application's: a shared object that carries the library's static
// archive and takes the device manager when its host calls it.
#include "DeviceManager/IDeviceManager.h"

extern "C" int plugin_take_device_manager()
{
    IDeviceManager* manager = nullptr;
    const DMResult result = getDeviceManagerInstance(&manager);
    if (manager)
        manager->Release();
    return result == DM_RESULT_SUCCESS ? 0 : 1;
}
