// The HID layer's factories: report readers on open devices and hot-plug monitors.
// The table lock is held while a device's node reader is made (it opens the node and
// starts its thread); never while a running thread is joined.
#include "hid/hidal.h"

#include <new>

#include "hid/DeviceNotification.h"
#include "hid/IDeviceAttributes.h"
#include "hid/LinuxReportReader.h"
#include "hid/ReportReader.h"

namespace KRVHID {

IDeviceNotification* defaultHIDDeviceNotification = nullptr;

namespace {
std::mutex defaultNotificationMutex;
}

IReportReader* hidal_create_report_reader(const std::wstring& syspath, uint16_t inputReportLength)
{
    std::lock_guard<std::mutex> guard(LinuxHidal::openDevicesMutex);
    auto it = LinuxHidal::openDevices.find(syspath);
    if (it == LinuxHidal::openDevices.end() || !it->second)
        return nullptr;
    HIDAL_Device* device = it->second;
    if (!device->reader)
        device->reader = new (std::nothrow)
            LinuxReportReader(device->devnode, device->syspath, inputReportLength, hidal_reports_numbered(device));
    if (!device->reader)
        return nullptr;
    return new (std::nothrow) ReportReader(device->reader);
}

IReportReader* createReportReader(const std::wstring& syspath, int inputReportLength)
{
    return hidal_create_report_reader(syspath, static_cast<uint16_t>(inputReportLength));
}

IDeviceNotification* hidal_create_hidraw_notification()
{
    return new (std::nothrow) DeviceNotification(DeviceNotification::MODE_HIDRAW);
}

IDeviceNotification* hidal_create_usb_notification()
{
    return new (std::nothrow) DeviceNotification(DeviceNotification::MODE_USB);
}

IDeviceNotification* hidal_get_device_notification()
{
    std::lock_guard<std::mutex> guard(defaultNotificationMutex);
    if (!defaultHIDDeviceNotification) {
        IDeviceNotification* monitor = hidal_create_hidraw_notification();
        if (monitor && monitor->Start() == 0)
            defaultHIDDeviceNotification = monitor;
        else
            delete monitor;
    }
    return defaultHIDDeviceNotification;
}

void hidal_delete_device_notification()
{
    IDeviceNotification* monitor = nullptr;
    {
        std::lock_guard<std::mutex> guard(defaultNotificationMutex);
        monitor = defaultHIDDeviceNotification;
        defaultHIDDeviceNotification = nullptr;
    }
    delete monitor;   // joins its thread: outside the lock
}

} // namespace KRVHID

IDeviceUsage* newDeviceUsage(IDeviceAttributes* attributes, ReportType type)
{
    return attributes ? attributes->CreateUsage(type) : nullptr;
}
