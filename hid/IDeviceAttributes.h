// The usage model of one opened HID device: its top-level capability record, the
// capability records per report type, usage tests, the write delay and the factory of
// usage objects. Built once per device; afterwards only the write delay changes.
#pragma once

#include <cstdint>
#include <memory>

#include "DeviceManager/DMExport.h"
#include "Utility/DMEnums.h"
#include "hid/HidCaps.h"
#include "hid/ICapabilities.h"
#include "hid/IDeviceUsage.h"

class IDevice;

// Operations keep this order: callers built against the interface reach them by slot.
// The attributes are owned by their device and never deleted through this interface.
class DM_EXPORT IDeviceAttributes {
public:
    virtual const HidCaps* GetCaps() const = 0;
    // Owned by the attributes; null when that object could not be allocated.
    virtual ICapabilities* GetInputCapabilities() const = 0;
    virtual ICapabilities* GetOutputCapabilities() const = 0;
    virtual ICapabilities* GetFeatureCapabilities() const = 0;
    virtual int GetWriteDelay() const = 0;
    virtual void SetWriteDelay(int milliseconds) = 0;
    // A usage on the device's own vendor page (0xFFA0 or 0xFFA2), in any report type.
    virtual bool HasVendorUsage(uint16_t usage) const = 0;
    virtual bool HasUsage(uint16_t usagePage, uint16_t usage) const = 0;
    // Button and value tests on page 0xFFA0.
    virtual bool HasBtnUsage(uint16_t usage, ReportType type) const = 0;
    virtual bool HasValUsage(uint16_t usage, ReportType type) const = 0;
    virtual bool HasPageBtnUsage(uint16_t usagePage, uint16_t usage, ReportType type) const = 0;
    virtual bool HasPageValUsage(uint16_t usagePage, uint16_t usage, ReportType type) const = 0;
    // A new usage object owned by the caller (end it with Release); null when out of memory.
    virtual IDeviceUsage* CreateUsage(ReportType type) = 0;
    // Whether feature usage (0xFFA0, usage) is declared Constant.
    virtual bool IsConstant(uint16_t usage) const = 0;

protected:
    ~IDeviceAttributes() = default;
};

// Device families: HID-1.0 devices carry their vendor usages on page 0xFFA0, HID-2.0
// devices theirs on page 0xFFA2. Both answer false for null.
DM_EXPORT bool isHid1Device(const IDeviceAttributes* attributes);
DM_EXPORT bool isHid2Device(const IDeviceAttributes* attributes);

// Releases a usage object; null is allowed. The deleter of scoped usage holders.
DM_EXPORT void disposeDeviceUsage(IDeviceUsage* usage);

struct DeviceUsageDeleter {
    void operator()(IDeviceUsage* usage) const { disposeDeviceUsage(usage); }
};
using ScopedDeviceUsage = std::unique_ptr<IDeviceUsage, DeviceUsageDeleter>;

// A usage object of the device's attributes; null when the device has none (a
// connected device) or out of memory.
DM_EXPORT IDeviceUsage* createDeviceUsage(IDevice* device, ReportType type);
