// The device-level public interfaces: the manager, device groups, devices, the
// callbacks an application registers, and the manager's internal face for devices.
// Programs call these operations by position: never reorder, insert or retype one.
//
// The rules an application follows (IDeviceListener.h and IDeviceEvents.h add those of
// the event side):
//  - The manager is one object for the whole process. Every getDeviceManagerInstance
//    hands out that same object and takes no reference, and one Release ends it for
//    every holder. So exactly one part of an application releases it, once, after every
//    other part has stopped using it: two parts (two modules, two plug-ins) that each
//    take the manager and each release it free it twice. A getDeviceManagerInstance
//    after the Release builds a new manager.
//  - Counted objects: an IDevice or IDeviceGroup handed out by getDevice, getDevices,
//    IDeviceGroup::getNextDevice or onDeviceAdded carries one reference that the
//    receiver owns and ends with Release. Every other pointer the library hands out is
//    borrowed (see IDevice) and is never released.
//  - Callbacks are plain pointers to the library: it never counts or deletes them. They
//    run on the library's threads, never on the thread that registered them (each
//    callback interface says which). Unregistering or cancelling does not wait for a
//    call in progress (onDeviceAdded is the one exception), so that an application may
//    unregister while it holds a lock its own callback takes: a call already running
//    may finish after the unregistration returns. Keep a callback object alive until its last call has returned; the safe
//    point is after the application has released its devices and then the manager,
//    from a thread of its own: from then on no library thread calls it.
//  - Releasing a device, a group or the manager from inside a callback is allowed: what
//    would wait for the calling thread is carried out later on a library thread.
//  - Keep callbacks short (the next events wait meanwhile) and do not wait inside one for
//    a device's answer: commands that wait belong on the application's own threads.
#pragma once

#include <cstdint>

#include "DeviceManager/DMExport.h"
#include "DeviceManager/DMVersion.h"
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
// onDeviceAdded and onDeviceRemoved run on the manager's one work-queue thread, one at a
// time, in the order the devices came and went. An announcement still waiting in that
// queue when unregisterCallback returns is not delivered to this callback. An
// unregisterCallback on another thread waits while onDeviceAdded runs (the manager holds
// its callback lock for that call), but not for a call of onDeviceRemoved or the others
// already under way: such a call may finish after unregisterCallback has returned (see
// the rules above). onSystemSuspending and onSystemResuming run on the hot-plug
// monitor's thread.
class DM_EXPORT IDeviceManagerCallback {
public:
    // The callee owns one reference of device and ends it with Release. Runs while the
    // manager holds its callback lock: the callback may call the manager on this thread,
    // but must not wait for another thread that registers or unregisters a callback.
    virtual void onDeviceAdded(IDevice* device, const wchar_t* path) = 0;
    // The device of this path, or a device reached through it, is gone. A base's removal
    // is announced for the base first, then for each headset connected to it. A headset
    // that leaves its base without the base going is also told to the base's listener
    // (base state 19) on another thread, before or after this call: no order is defined.
    virtual void onDeviceRemoved(const wchar_t* path) = 0;
    virtual void onSystemSuspending() = 0;
    virtual void onSystemResuming() = 0;

protected:
    ~IDeviceManagerCallback() = default;
};

// Raw USB devices of any kind, from the USB hot-plug monitor, on that monitor's thread.
// A notification that has begun when unregisterCallback returns may still reach it.
class DM_EXPORT IGenericDeviceCallback {
public:
    virtual void onGenericDeviceAdded(IDevice* device, const wchar_t* path) = 0;   // device is always null
    virtual void onGenericDeviceRemoved(const wchar_t* path) = 0;
    virtual void onGenericSystemSuspending() = 0;
    virtual void onGenericSystemResuming() = 0;

protected:
    ~IGenericDeviceCallback() = default;
};

// Every input report of one device, on that device's report-reader thread (one thread per
// hidraw node). unregisterDeviceCallback does not wait for a report being delivered.
class DM_EXPORT IDeviceCallback {
public:
    virtual void onDeviceReport(const ReportDataEventArgs& report) = 0;

protected:
    ~IDeviceCallback() = default;
};

// The entry object of the library (getDeviceManagerInstance). Slot 0 is Release, which
// ends the one manager of the process for every part of it that holds the pointer
// (see the rules above). Every operation may be called from any thread.
class DM_EXPORT IDeviceManager : public IDisposable {
public:
    // The three getDevice: *device carries one reference that the caller owns and ends
    // with IDevice::Release. Two calls for one device hand out the same object, each
    // time with a reference of its own.
    virtual DMResult getDevice(uint16_t vendorId, uint16_t productId, IDevice** device) = 0;
    virtual DMResult getDevice(uint16_t vendorId, IDevice** device) = 0;
    virtual DMResult getDevice(const wchar_t* path, IDevice** device) = 0;
    // The three getDevices: *group is the caller's, ended with IDeviceGroup::Release.
    virtual DMResult getDevices(IDeviceGroup** group) = 0;
    virtual DMResult getDevices(uint16_t vendorId, IDeviceGroup** group) = 0;
    virtual DMResult getDevices(uint16_t vendorId, uint16_t productId, IDeviceGroup** group) = 0;
    // Reserved: no option has a meaning.
    virtual DMResult setOption(int32_t option, int32_t value) = 0;
    virtual DMResult getOption(int32_t option, void* value, int32_t* length) = 0;
    // The manager keeps the plain pointer. unregisterCallback may return while a call to
    // the callback is still running on a library thread (IDeviceManagerCallback).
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
class DM_EXPORT IDeviceGroup : public IDisposable {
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
class DM_EXPORT IDevice : public IDisposable {
public:
    virtual void AddRef() = 0;
    virtual void dispose() = 0;
    // Borrowed: the base a connected headset is reached through (null for a device on its
    // own node). It lives at least as long as this device.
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
    // The four getters below hand out borrowed pointers: the device keeps the object,
    // takes no reference for the caller, and the caller never releases it. The object
    // lives as long as the device does, so it stays valid while the caller holds its own
    // reference to the device; so do the interfaces its query object hands out. A device
    // without such an object writes null.
    virtual DMResult getDeviceAttributes(IDeviceAttributes** attributes) = 0;
    // The command side: IHostCommand. Its extension interfaces come through its
    // getQuery() where that answers, and by dynamic_cast of the command object where it
    // answers null, as every HID-2.0 command object does (IHostCommand.h).
    virtual DMResult getHostCommand(IHostCommand** hostCommand) = 0;
    // The raw event source of the device's family (IDeviceEvents.h).
    virtual DMResult getDeviceEvents(IDeviceEvents** events) = 0;
    // Buttons and states, the same for every family (IDeviceListener.h).
    virtual DMResult getDeviceListener(IDeviceListener** listener) = 0;
    // Reserved slots: their arguments carry no meaning.
    virtual DMResult deviceReserved21(int32_t first, void* second) = 0;
    virtual DMResult deviceReserved22(int32_t first, void* second, uint16_t third) = 0;
    virtual DMResult registerDeviceCallback(IDeviceCallback* callback) = 0;
    virtual DMResult unregisterDeviceCallback(IDeviceCallback* callback) = 0;
    // capacity: number of entries of codes (read, not written back).
    virtual DMResult getFeatureCodes(uint32_t* capacity, int32_t* codes) = 0;
    // Borrowed: the process's manager (null once it has been released). Never release it
    // through this pointer unless this is the one part of the application that ends it.
    virtual IDeviceManager* getDeviceManager() = 0;

protected:
    IDevice() = default;
    ~IDevice() = default;
};

// The manager as devices and the HID-2.0 family see it: devices appearing and
// disappearing behind a packet link.
class DM_EXPORT IDeviceManagerInternal {
public:
    virtual DMResult removeDevice(const wchar_t* path) = 0;
    virtual DMResult notifyDeviceAdded(IDevice* device, const wchar_t* path) = 0;
    virtual DMResult notifyDeviceRemoved(const wchar_t* path) = 0;
    // event 0: a connected device was added; event 1: removed.
    virtual DMResult HandleQVDeviceNotification(int event, IDevice* device, const wchar_t* path) = 0;

protected:
    ~IDeviceManagerInternal() = default;
};

// The public entry of the library: builds the manager on the first call and hands out
// that same object, without a reference, on every later call until its Release.
DM_EXPORT DMResult getDeviceManagerInstance(IDeviceManager** manager);
