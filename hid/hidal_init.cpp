// The HID layer's process-wide data (open-device table, first-byte flag) and the
// kernel-version test that sets the flag. No device access here.
#include "hid/hidal.h"

#include <cstdio>

#include <sys/utsname.h>

namespace KRVHID {

namespace LinuxHidal {
std::map<std::wstring, HIDAL_Device*> openDevices;
std::mutex openDevicesMutex;
} // namespace LinuxHidal

bool trimFirstByte = false;

uint32_t hidal_parse_kernel_release(const char* release)
{
    if (!release)
        return 0;
    int major = 0, minor = 0, patch = 0;
    if (std::sscanf(release, "%d.%d.%d", &major, &minor, &patch) == 3)
        return (static_cast<uint32_t>(major) << 16) + (static_cast<uint32_t>(minor) << 8) +
               static_cast<uint32_t>(patch);
    if (std::sscanf(release, "%d.%d", &major, &minor) == 2)
        return (static_cast<uint32_t>(major) << 16) + (static_cast<uint32_t>(minor) << 8);
    return 0;
}

uint32_t hidal_get_kernel_version()
{
    utsname name{};
    if (uname(&name) != 0)
        return 0;
    return hidal_parse_kernel_release(name.release);
}

int hidal_init()
{
    const uint32_t version = hidal_get_kernel_version();
    // hidraw of kernels up to 2.6.33 hands the report ID byte to readers twice
    trimFirstByte = version != 0 && version <= 0x20621;
    return 0;
}

} // namespace KRVHID
