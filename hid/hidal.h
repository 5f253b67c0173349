// The HID layer: the library's only door to the kernel's HID devices. Finds hidraw
// nodes and USB devices through libudev, keeps the process-wide table of open devices,
// moves reports through hidraw, and makes the report readers and hot-plug monitors.
// Everything a device reports (descriptors, lengths, attributes) is checked before use.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceManager/DMExport.h"
#include "Utility/DMEnums.h"
#include "hid/IDeviceNotification.h"
#include "hid/IReportReader.h"
#include "hid/hidal_parser.h"
#include "hid/VendorPages.h"

// libudev's device: includers need not see libudev.h.
struct udev_device;
class LinuxReportReader;
class IDeviceAttributes;
class IDeviceUsage;

namespace KRVHID {

// One open device, shared by reference count through LinuxHidal::openDevices.
struct HIDAL_Device {
    std::wstring syspath;               // udev system path; the key in the table
    udev_device* udevDevice = nullptr;  // owned, with its udev context
    std::string devnode;                // e.g. /dev/hidraw0
    bool opened = false;
    HIDAL_ParserPtr parser;             // the parsed report descriptor (shared; see ~HIDAL_Device)
    LinuxReportReader* reader = nullptr;   // owned; guarded by LinuxHidal::openDevicesMutex
    int refCount = 0;                   // guarded by LinuxHidal::openDevicesMutex

    HIDAL_Device() = default;
    ~HIDAL_Device();   // releases the udev device and its context (not the reader)
    HIDAL_Device(const HIDAL_Device&) = delete;
    HIDAL_Device& operator=(const HIDAL_Device&) = delete;
};

struct HID_Info {
    uint16_t vendorId;
    uint16_t productId;
    uint16_t version;
};

struct Product_Info {
    std::wstring product;
    std::wstring manufacturer;
    std::wstring serial;
};

enum detector_type : int32_t {
    DETECTOR_USB = 0,      // raw USB devices
    DETECTOR_HIDRAW = 1    // hidraw nodes
};

struct VendorProductId {
    uint16_t vendorId;
    uint16_t productId;
};

constexpr uint16_t kVendorPage = vendor_pages::kHid1;   // the page the open parses for
constexpr int kMaxDescriptorSize = int(hid_limits::kMaxDescriptorLength);   // bytes of a report descriptor
constexpr int kMaxReportSize = int(hid_limits::kMaxReportLength) + 1;      // report ID byte and the data bytes
// How long hidal_get_input_report waits for a report before it fails (by default).
constexpr int kInputReportTimeoutMs = 1000;

namespace LinuxHidal {
// Every open device by system path. The mutex guards the map, every reference count
// and every device's reader field; it is never held across udev, file or parser calls
// except while hidal_create_report_reader makes a device's node reader.
DM_EXPORT extern std::map<std::wstring, HIDAL_Device*> openDevices;
DM_EXPORT extern std::mutex openDevicesMutex;
} // namespace LinuxHidal

// Set by hidal_init on kernels up to 2.6.33, whose hidraw reads carry a spurious first byte.
DM_EXPORT extern bool trimFirstByte;
// The monitor made by hidal_get_device_notification; null until then.
DM_EXPORT extern IDeviceNotification* defaultHIDDeviceNotification;

// ---- initialisation ----
int hidal_init();
// (major << 16) + (minor << 8) + patch of the running kernel; 0 when unparsable.
uint32_t hidal_get_kernel_version();
// The version of a release text as above (the parsing half of hidal_get_kernel_version).
uint32_t hidal_parse_kernel_release(const char* release);

// ---- enumeration and identity ----
std::vector<std::wstring> get_all_paths(detector_type type);
std::vector<std::wstring> hidal_get_hidraw_paths();
std::vector<std::wstring> hidal_get_usb_paths();
// The USB paths of the maker's devices whose product ID is 1 or 0xFFFF.
std::vector<std::wstring> hidal_filter_vendor_usb_paths(const std::vector<std::wstring>& paths);
// Not owned by the caller: the device itself or a parent that `device` holds.
udev_device* hidal_find_usb_parent(udev_device* device);
VendorProductId hidal_get_vid_pid(const std::wstring& syspath);
bool hidal_is_vendor_device(const wchar_t* syspath);
HIDAL_res hidal_get_attributes(HIDAL_Device* device, HID_Info* info);
std::wstring hidal_get_product_name(HIDAL_Device* device);
std::wstring hidal_get_manufacturer_name(HIDAL_Device* device);
std::wstring hidal_get_serial_number(HIDAL_Device* device);
int hidal_get_product_info(HIDAL_Device* device, Product_Info* info);
std::wstring hidal_get_device_path(HIDAL_Device* device);
std::string hidal_get_devnode(udev_device* device);
std::string hidal_get_devnode_of_path(const std::wstring& syspath);
std::wstring hidal_get_device_string(HIDAL_Device* device, int index);
std::wstring hidal_get_physical_descriptor(HIDAL_Device* device);

// ---- open and close ----
// The shared device of a hidraw system path (count + 1), or null when the node cannot
// be opened or its report descriptor is missing, too large or does not parse.
HIDAL_Device* hidal_open(const wchar_t* syspath);
// Count - 1; the last close removes the device from the table and destroys it with
// its node reader. A parser handle kept beyond the device then holds no device.
// May be called from one of the device's own report callbacks.
void hidal_close(HIDAL_Device* device);
HIDAL_ParserPtr hidal_get_parser(HIDAL_Device* device);

// The device of a parser handle kept open (one more count) for the holder's lifetime,
// so that a usage object can send or read while another thread closes the device.
// Empty when the device was closed for the last time (or the handle is empty).
class HIDAL_DeviceHold {
public:
    explicit HIDAL_DeviceHold(const HIDAL_ParserPtr& parser);
    ~HIDAL_DeviceHold();
    HIDAL_DeviceHold(const HIDAL_DeviceHold&) = delete;
    HIDAL_DeviceHold& operator=(const HIDAL_DeviceHold&) = delete;

    HIDAL_Device* get() const { return m_device; }

private:
    HIDAL_Device* m_device = nullptr;
};
int hidal_get_report_descriptor_size(int fd);
// Empty when the size is 0, above kMaxDescriptorSize or the read fails.
std::vector<uint8_t> hidal_get_report_descriptor(int fd);
// Stores !nonblocking in the device's opened flag; returns 0.
int hidal_set_nonblocking(HIDAL_Device* device, int nonblocking);
// Does nothing: the layer's not-supported status.
HIDAL_res hidal_unsupported(HIDAL_Device* device);

// ---- reports: byte 0 of every buffer is the report ID (0 without numbered reports);
//      results are 0 for success and 1 for failure ----
// A known output/feature report ID goes out with the descriptor's length (+ the ID
// byte), zero-filled past the caller's data; any other report with the caller's length.
int hidal_set_output_report(HIDAL_Device* device, const uint8_t* data, int length);
int hidal_write_output_report(HIDAL_Device* device, const uint8_t* data, int length);
int hidal_write_output_report_direct(HIDAL_Device* device, const uint8_t* data, int length);
int hidal_write_raw_output_report(HIDAL_Device* device, const uint8_t* data, int length);
int hidal_set_feature_report(HIDAL_Device* device, const uint8_t* data, int length);
int hidal_write_feature_report(HIDAL_Device* device, const uint8_t* data, int length);
// buffer[0] holds the report ID on entry; the report (ID included) on return.
int hidal_get_feature_report(HIDAL_Device* device, uint8_t* buffer, int length);
// timeoutMs < 0 waits without bound. Returns the bytes read, 0 on time-out or when
// nothing was ready, -1 on failure or an error flag on the descriptor.
int hidal_read_timeout(int fd, uint8_t* buffer, int length, int timeoutMs);
// One input report from a fresh descriptor, waiting at most the input-report time-out.
// False for a device without Report ID items (its parsed descriptor has report 0 only).
bool hidal_reports_numbered(const HIDAL_Device* device);
int hidal_get_input_report(HIDAL_Device* device, uint8_t* buffer, int length);
int hidal_get_input_report(HIDAL_Device* device, uint8_t* buffer, int length, int& bytesRead);
int hidal_read_input(HIDAL_Device* device, uint8_t* buffer, int length, int timeoutMs);
// The input-report time-out in milliseconds, kInputReportTimeoutMs unless changed; tests
// lower it so that a report that never comes fails at once. A negative value is
// ignored. Returns the time-out it replaces.
int hidal_set_input_report_timeout(int timeoutMs);
// "0x.., " per byte, a line per 16 bytes, on standard output whatever the log level.
void hidal_dump_buffer(const uint8_t* data, int length);

// ---- readers and monitors ----
// A new report reader (owned by the caller) on the open device at `syspath`; null when
// the path is not open. The device's node reader is made on first use.
IReportReader* hidal_create_report_reader(const std::wstring& syspath, uint16_t inputReportLength);
IReportReader* createReportReader(const std::wstring& syspath, int inputReportLength);
// New monitors, not started; owned by the caller (delete).
IDeviceNotification* hidal_create_hidraw_notification();
IDeviceNotification* hidal_create_usb_notification();
// The process's started hidraw monitor (made on first use); null when it cannot start.
IDeviceNotification* hidal_get_device_notification();
void hidal_delete_device_notification();

} // namespace KRVHID

// The usage object factory of a device's attributes; null for null attributes.
IDeviceUsage* newDeviceUsage(IDeviceAttributes* attributes, ReportType type);
