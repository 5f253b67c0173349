// Opening and closing devices: the reference-counted table of open devices, the
// report descriptor read and parsed at open time. The table lock is never held across
// udev, file or parser calls, and nothing is joined while it is held.
#include "hid/hidal.h"

#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <new>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>

#include "Utility/DMUtility.h"
#include "Utility/Log.h"
#include "hid/LinuxReportReader.h"
#include "hid/UdevHolders.h"

namespace KRVHID {

HIDAL_Device::~HIDAL_Device()
{
    // Attributes and usage objects may keep the parser handle longer than the device:
    // they must find no device rather than a freed one. A device that was in the table
    // had it cleared by its last close already, under the table lock.
    if (parser && parser->device == this)
        parser->device = nullptr;
    if (udevDevice) {
        udev* context = udev_device_get_udev(udevDevice);
        udev_device_unref(udevDevice);
        udev_unref(context);
    }
}

int hidal_get_report_descriptor_size(int fd)
{
    int size = 0;
    if (ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0)
        return 0;
    return size;
}

std::vector<uint8_t> hidal_get_report_descriptor(int fd)
{
    const int size = hidal_get_report_descriptor_size(fd);
    // The kernel's record has room for 4096 bytes; a size outside it is not trusted.
    if (size <= 0 || size > kMaxDescriptorSize) {
        if (size != 0)
            LOG_WARN("report descriptor size %d refused", size);
        return {};
    }
    hidraw_report_descriptor descriptor{};
    descriptor.size = static_cast<__u32>(size);
    if (ioctl(fd, HIDIOCGRDESC, &descriptor) < 0)
        return {};
    return std::vector<uint8_t>(descriptor.value, descriptor.value + size);
}

namespace {

// The parser handle of a new device; the process ends when the handle's count cannot
// be allocated (the parser is released first by the handle's constructor).
HIDAL_ParserPtr makeParserHandle(hid_parser* parser, HIDAL_Device* device)
{
    HIDAL_Parser* handle = new (std::nothrow) HIDAL_Parser(parser, device);
    if (!handle) {
        delete parser;
        std::exit(1);
    }
    try {
        return HIDAL_ParserPtr(handle);
    } catch (const std::bad_alloc&) {
        std::exit(1);
    }
}

// Builds a device for the path; null when any step fails. Leaves nothing behind then.
std::unique_ptr<HIDAL_Device> openNew(const wchar_t* syspath)
{
    UdevPtr context(udev_new());
    if (!context)
        return nullptr;
    const std::string narrowPath = toMultiByte(syspath);
    std::unique_ptr<HIDAL_Device> device(new (std::nothrow) HIDAL_Device());
    if (!device)
        return nullptr;
    device->udevDevice = udev_device_new_from_syspath(context.get(), narrowPath.c_str());
    if (!device->udevDevice)
        return nullptr;
    context.release();   // now released with the udev device
    device->devnode = hidal_get_devnode(device->udevDevice);
    if (device->devnode.empty())
        return nullptr;
    Fd node(open(device->devnode.c_str(), O_RDWR | O_CLOEXEC));
    if (!node.valid())
        return nullptr;

    const std::vector<uint8_t> descriptor = hidal_get_report_descriptor(node.get());
    if (descriptor.empty())
        return nullptr;
    hid_parser* parser = new (std::nothrow) hid_parser();
    if (!parser)
        return nullptr;
    if (!parser->parse(descriptor.data(), static_cast<uint32_t>(descriptor.size()), kVendorPage)) {
        delete parser;
        return nullptr;
    }
    device->parser = makeParserHandle(parser, device.get());
    // The table key is the caller's path itself, so a later open of the same text finds it.
    device->syspath = syspath;
    device->opened = true;
    device->refCount = 1;
    return device;   // the node closes here: no descriptor stays open between calls
}

} // namespace

HIDAL_Device* hidal_open(const wchar_t* syspath)
{
    if (!syspath)
        return nullptr;
    const std::wstring key(syspath);
    {
        std::lock_guard<std::mutex> guard(LinuxHidal::openDevicesMutex);
        auto it = LinuxHidal::openDevices.find(key);
        if (it != LinuxHidal::openDevices.end()) {
            if (it->second) {
                ++it->second->refCount;
                return it->second;
            }
            LinuxHidal::openDevices.erase(it);
        }
    }

    std::unique_ptr<HIDAL_Device> device = openNew(syspath);
    if (!device)
        return nullptr;

    std::lock_guard<std::mutex> guard(LinuxHidal::openDevicesMutex);
    HIDAL_Device*& slot = LinuxHidal::openDevices[key];
    if (slot) {
        // Another open of the same path won meanwhile: share its device.
        ++slot->refCount;
        return slot;   // ours goes with its unique_ptr
    }
    slot = device.release();
    return slot;
}

void hidal_close(HIDAL_Device* device)
{
    LinuxReportReader* reader = nullptr;
    {
        std::lock_guard<std::mutex> guard(LinuxHidal::openDevicesMutex);
        if (--device->refCount > 0)
            return;
        if (device->parser)
            device->parser->device = nullptr;
        auto it = LinuxHidal::openDevices.find(device->syspath);
        if (it != LinuxHidal::openDevices.end() && it->second == device)
            LinuxHidal::openDevices.erase(it);
        reader = device->reader;
        device->reader = nullptr;
    }
    // Outside the table lock: ending the reader joins its thread (or, when the device
    // is closed from one of its own report callbacks, leaves the deletion to that thread).
    if (reader)
        reader->dispose();
    delete device;
}

HIDAL_ParserPtr hidal_get_parser(HIDAL_Device* device)
{
    return device ? device->parser : HIDAL_ParserPtr();
}

HIDAL_Device* hidal_get_device(const HIDAL_ParserPtr& parser)
{
    assert(parser != __null);   // spelt so that the failure reads "parser != __null"
    std::lock_guard<std::mutex> guard(LinuxHidal::openDevicesMutex);
    return parser->device;
}

HIDAL_DeviceHold::HIDAL_DeviceHold(const HIDAL_ParserPtr& parser)
{
    if (!parser)
        return;
    std::lock_guard<std::mutex> guard(LinuxHidal::openDevicesMutex);
    if ((m_device = parser->device) != nullptr)
        ++m_device->refCount;
}

HIDAL_DeviceHold::~HIDAL_DeviceHold()
{
    // The last holder of a device the application closed meanwhile closes it here.
    if (m_device)
        hidal_close(m_device);
}

int hidal_set_nonblocking(HIDAL_Device* device, int nonblocking)
{
    device->opened = !nonblocking;
    return 0;
}

HIDAL_res hidal_unsupported(HIDAL_Device*)
{
    return HIDAL_NOT_SUPPORTED;
}

} // namespace KRVHID
