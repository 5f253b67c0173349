// An application of the installed library: takes the device manager and lets it go.
#include <cstdio>

#include "DeviceManager/IDeviceManager.h"

int main()
{
    IDeviceManager* manager = nullptr;
    const DMResult result = getDeviceManagerInstance(&manager);
    std::printf("device manager: %s\n", result == DM_RESULT_SUCCESS && manager ? "ready" : "missing");
    return result == DM_RESULT_SUCCESS ? 0 : 1;
}
