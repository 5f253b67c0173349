// Enumeration of hidraw nodes and USB devices, and a device's identity taken from its
// USB parent. Every call makes its own udev context and releases it before returning;
// nothing here fails loudly.
#include "hid/hidal.h"

#include <cstdlib>
#include <cstring>

#include "Utility/DMUtility.h"
#include "hid/UdevHolders.h"

namespace KRVHID {

namespace {

constexpr const char kVendorIdText[] = "0d7a";

// The attribute of the device's USB parent; null when there is no parent or attribute.
const char* usbAttribute(udev_device* device, const char* name)
{
    udev_device* usb = device ? hidal_find_usb_parent(device) : nullptr;
    return usb ? udev_device_get_sysattr_value(usb, name) : nullptr;
}

std::wstring usbText(HIDAL_Device* device, const char* name)
{
    return fromMultiByte(usbAttribute(device->udevDevice, name));
}

uint16_t hexValue(const char* text)
{
    return static_cast<uint16_t>(std::strtol(text, nullptr, 16));
}

// The udev device at a system path with the context it lives in; device is null when
// either cannot be made. The device goes before its context.
struct DeviceAtPath {
    UdevPtr context;
    UdevDevicePtr device;
};

DeviceAtPath deviceAtPath(const wchar_t* syspath)
{
    DeviceAtPath at;
    at.context.reset(udev_new());
    if (at.context)
        at.device.reset(udev_device_new_from_syspath(at.context.get(), toMultiByte(syspath).c_str()));
    return at;
}

} // namespace

std::vector<std::wstring> get_all_paths(detector_type type)
{
    std::vector<std::wstring> paths;
    const char* subsystem = type == DETECTOR_HIDRAW ? "hidraw" : type == DETECTOR_USB ? "usb" : nullptr;
    if (!subsystem)
        return paths;
    UdevPtr context(udev_new());
    if (!context)
        return paths;
    UdevEnumeratePtr enumerate(udev_enumerate_new(context.get()));
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), subsystem) < 0 ||
        udev_enumerate_scan_devices(enumerate.get()) < 0)
        return paths;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get()))
    {
        const char* name = udev_list_entry_get_name(entry);
        UdevDevicePtr device(udev_device_new_from_syspath(context.get(), name));
        if (!device)
            continue;
        if (type == DETECTOR_USB) {
            const char* devtype = udev_device_get_devtype(device.get());
            if (!devtype || std::strcmp(devtype, "usb_device") != 0)
                continue;
        }
        paths.push_back(fromMultiByte(name));
    }
    return paths;
}

std::vector<std::wstring> hidal_get_hidraw_paths()
{
    return get_all_paths(DETECTOR_HIDRAW);
}

std::vector<std::wstring> hidal_get_usb_paths()
{
    return get_all_paths(DETECTOR_USB);
}

std::vector<std::wstring> hidal_filter_vendor_usb_paths(const std::vector<std::wstring>& paths)
{
    std::vector<std::wstring> kept;
    for (const auto& path : paths) {
        VendorProductId ids = hidal_get_vid_pid(path);
        if (ids.vendorId == 0x0d7a && (ids.productId == 1 || ids.productId == 0xFFFF))
            kept.push_back(path);
    }
    return kept;
}

udev_device* hidal_find_usb_parent(udev_device* device)
{
    if (!device)
        return nullptr;
    const char* subsystem = udev_device_get_subsystem(device);
    const char* devtype = udev_device_get_devtype(device);
    if (subsystem && devtype && std::strcmp(subsystem, "usb") == 0 && std::strcmp(devtype, "usb_device") == 0)
        return device;
    return udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
}

VendorProductId hidal_get_vid_pid(const std::wstring& syspath)
{
    VendorProductId ids{0, 0};
    const DeviceAtPath at = deviceAtPath(syspath.c_str());
    const char* vendor = usbAttribute(at.device.get(), "idVendor");
    const char* product = usbAttribute(at.device.get(), "idProduct");
    if (vendor && product) {
        ids.vendorId = hexValue(vendor);
        ids.productId = hexValue(product);
    }
    return ids;
}

bool hidal_is_vendor_device(const wchar_t* syspath)
{
    if (!syspath)
        return false;
    const DeviceAtPath at = deviceAtPath(syspath);
    const char* vendor = usbAttribute(at.device.get(), "idVendor");
    return vendor && std::strncmp(vendor, kVendorIdText, 4) == 0;
}

HIDAL_res hidal_get_attributes(HIDAL_Device* device, HID_Info* info)
{
    udev_device* usb = hidal_find_usb_parent(device->udevDevice);
    if (!usb)
        return HIDAL_NO_USB_PARENT;
    const char* vendor = udev_device_get_sysattr_value(usb, "idVendor");
    const char* product = udev_device_get_sysattr_value(usb, "idProduct");
    const char* release = udev_device_get_sysattr_value(usb, "bcdDevice");
    if (!vendor || !product || !release)
        return HIDAL_ATTRIBUTE_MISSING;
    if (info) {
        info->vendorId = hexValue(vendor);
        info->productId = hexValue(product);
        info->version = hexValue(release);
    }
    return HIDAL_SUCCESS;
}

std::wstring hidal_get_product_name(HIDAL_Device* device)
{
    return usbText(device, "product");
}

std::wstring hidal_get_manufacturer_name(HIDAL_Device* device)
{
    return usbText(device, "manufacturer");
}

std::wstring hidal_get_serial_number(HIDAL_Device* device)
{
    return usbText(device, "serial");
}

int hidal_get_product_info(HIDAL_Device* device, Product_Info* info)
{
    info->product = hidal_get_product_name(device);
    info->manufacturer = hidal_get_manufacturer_name(device);
    info->serial = hidal_get_serial_number(device);
    return 0;
}

std::wstring hidal_get_device_path(HIDAL_Device* device)
{
    return device->syspath;
}

std::string hidal_get_devnode(udev_device* device)
{
    const char* node = device ? udev_device_get_devnode(device) : nullptr;
    return node ? node : "";
}

std::string hidal_get_devnode_of_path(const std::wstring& syspath)
{
    return hidal_get_devnode(deviceAtPath(syspath.c_str()).device.get());
}

std::wstring hidal_get_device_string(HIDAL_Device*, int)
{
    return std::wstring();
}

std::wstring hidal_get_physical_descriptor(HIDAL_Device*)
{
    return std::wstring();
}

} // namespace KRVHID
