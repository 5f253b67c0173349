// The device-level public interfaces: the manager, device groups, devices, the
// callbacks an application registers, and the manager's internal face for devices.
// Programs call these operations by position: never reorder, insert or retype one.
#pragma once

#include <cstdint>

#include "DeviceManager/ReportDataEventArgs.h"
#include "Utility/DMResult.h"
#include "Utility/IDisposable.h"

class IDeviceAttributes;
class IHostCommand;
class IDeviceEvents;
class IDeviceListener;

class IDevice;
class IDeviceGroup;
class IDeviceManager;

// Told by the manager about devices arriving and leaving. Not reference-counted by
// the manager: unregister before the object goes away.
class IDeviceManagerCallback {
public:
    // The callee owns one reference of device and ends it with Release.
    virtual void onDeviceAdded(IDevice* device, const wchar_t* path) = 0;
    virtual void onDeviceRemoved(const wchar_t* path) = 0;
    virtual void onSystemSuspending() = 0;
    virtual void onSystemResuming() = 0;

protected:
    ~IDeviceManagerCallback() = default;
};

// Raw USB devices of any kind, from the USB hot-plug monitor.
class IGenericDeviceCallback {
public:
    virtual void onGenericDeviceAdded(IDevice* device, const wchar_t* path) = 0;   // device is always null
    virtual void onGenericDeviceRemoved(const wchar_t* path) = 0;
    virtual void onGenericSystemSuspending() = 0;
    virtual void onGenericSystemResuming() = 0;

protected:
    ~IGenericDeviceCallback() = default;
};

// Every input report of one device, on that device's report-reader thread.
class IDeviceCallback {
public:
    virtual void onDeviceReport(const ReportDataEventArgs& report) = 0;

protected:
    ~IDeviceCallback() = default;
};

// The entry object of the library (getDeviceManagerInstance). Slot 0 is Release.
class IDeviceManager : public IDisposable {
public:
    virtual DMResult getDevice(uint16_t vendorId, uint16_t productId, IDevice** device) = 0;
    virtual DMResult getDevice(uint16_t vendorId, IDevice** device) = 0;
    virtual DMResult getDevice(const wchar_t* path, IDevice** device) = 0;
    virtual DMResult getDevices(IDeviceGroup** group) = 0;
    virtual DMResult getDevices(uint16_t vendorId, IDeviceGroup** group) = 0;
    virtual DMResult getDevices(uint16_t vendorId, uint16_t productId, IDeviceGroup** group) = 0;
    // Reserved: no option has a meaning.
    virtual DMResult setOption(int32_t option, int32_t value) = 0;
    virtual DMResult getOption(int32_t option, void* value, int32_t* length) = 0;
    virtual DMResult registerCallback(IDeviceManagerCallback* callback) = 0;
    virtual DMResult unregisterCallback(IDeviceManagerCallback* callback) = 0;
    virtual DMResult registerCallback(IGenericDeviceCallback* callback) = 0;
    virtual DMResult unregisterCallback(IGenericDeviceCallback* callback) = 0;
    virtual DMResult setSupportedOnly(bool supportedOnly) = 0;
    virtual bool isSupportedOnly() = 0;

protected:
    IDeviceManager() = default;
    ~IDeviceManager() = default;
};

// A list of devices handed out by getDevices; owned by the caller. Slot 0 is Release,
// which also releases the devices not yet taken.
class IDeviceGroup : public IDisposable {
public:
    // The device's reference passes to the caller; null after the last one.
    virtual IDevice* getNextDevice() = 0;
    virtual int getRemainingCount() = 0;

protected:
    IDeviceGroup() = default;
    ~IDeviceGroup() = default;
};

// One device, on its own hidraw node or reached through another device's packet link.
// Slot 0 is Release. Text getters take a capacity in characters (terminator included).
class IDevice : public IDisposable {
public:
    virtual void AddRef() = 0;
    virtual void dispose() = 0;
    virtual IDevice* getParentDevice() = 0;
    virtual uint16_t getProductID() = 0;
    virtual uint16_t getVendorID() = 0;
    // An integer, not a USB identity value: a connected device answers its remote version
    // read as a number, and -1 when that version cannot be read.
    virtual int getReleaseNumber() = 0;
    virtual DMResult getDevicePath(wchar_t* buffer, int capacity) = 0;
    virtual DMResult getUniquePath(wchar_t* buffer, int capacity) = 0;
    virtual DMResult getDeviceTypeName(wchar_t* buffer, int capacity) = 0;
    virtual DMResult getProductName(wchar_t* buffer, int capacity) = 0;
    virtual DMResult getManufacturerName(wchar_t* buffer, int capacity) = 0;
    virtual DMResult getSerialNumberText(wchar_t* buffer, int capacity) = 0;
    virtual bool isAttached() = 0;
    virtual int attach() = 0;
    virtual int detach() = 0;
    virtual bool supportsUsage(uint16_t usage) = 0;
    virtual DMResult getDeviceAttributes(IDeviceAttributes** attributes) = 0;
    virtual DMResult getHostCommand(IHostCommand** hostCommand) = 0;
    virtual DMResult getDeviceEvents(IDeviceEvents** events) = 0;
    virtual DMResult getDeviceListener(IDeviceListener** listener) = 0;
    // Reserved slots: their arguments carry no meaning.
    virtual DMResult deviceReserved21(int32_t first, void* second) = 0;
    virtual DMResult deviceReserved22(int32_t first, void* second, uint16_t third) = 0;
    virtual DMResult registerDeviceCallback(IDeviceCallback* callback) = 0;
    virtual DMResult unregisterDeviceCallback(IDeviceCallback* callback) = 0;
    // capacity: number of entries of codes (read, not written back).
    virtual DMResult getFeatureCodes(uint32_t* capacity, int32_t* codes) = 0;
    virtual IDeviceManager* getDeviceManager() = 0;

protected:
    IDevice() = default;
    ~IDevice() = default;
};

// The manager as devices and the HID-2.0 family see it: devices appearing and
// disappearing behind a packet link.
class IDeviceManagerInternal {
public:
    virtual DMResult removeDevice(const wchar_t* path) = 0;
    virtual DMResult notifyDeviceAdded(IDevice* device, const wchar_t* path) = 0;
    virtual DMResult notifyDeviceRemoved(const wchar_t* path) = 0;
    // event 0: a connected device was added; event 1: removed.
    virtual DMResult HandleQVDeviceNotification(int event, IDevice* device, const wchar_t* path) = 0;

protected:
    ~IDeviceManagerInternal() = default;
};

// The public entry of the library: builds the manager on the first call.
DMResult getDeviceManagerInstance(IDeviceManager** manager);
