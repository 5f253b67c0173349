// An application of the installed library: every interface family's header, and the
// device manager asked for.
#include <cstdio>

#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IDeviceListener.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"
#include "hid/IDeviceAttributes.h"

int main()
{
    IDeviceManager* manager = nullptr;
    const DMResult result = getDeviceManagerInstance(&manager);
    std::printf("device manager: %s\n", result == DM_RESULT_SUCCESS && manager ? "ready" : "missing");
    return result == DM_RESULT_SUCCESS ? 0 : 1;
}
