// What both kinds of device share: the reference count behind Release, AddRef and
// dispose, and the declarations of the device operations each kind implements. A device
// whose last reference goes on one of the library's own threads is destroyed by the
// reaper: its destructor may stop, join or wait for that very thread.
#pragma once

#include <mutex>

#include "DeviceManager/DeviceReaper.h"
#include "DeviceManager/IDeviceManager.h"
#include "Utility/LibraryThread.h"
#include "Utility/Log.h"

// The operations of IDevice after its lifetime three, in the interface's order, as a
// kind of device declares them.
#define KRV_DEVICE_OPERATIONS                                                          \
    IDevice* getParentDevice() override;                                               \
    uint16_t getProductID() override;                                                  \
    uint16_t getVendorID() override;                                                   \
    int getReleaseNumber() override;                                                   \
    DMResult getDevicePath(wchar_t* buffer, int capacity) override;                    \
    DMResult getUniquePath(wchar_t* buffer, int capacity) override;                    \
    DMResult getDeviceTypeName(wchar_t* buffer, int capacity) override;                \
    DMResult getProductName(wchar_t* buffer, int capacity) override;                   \
    DMResult getManufacturerName(wchar_t* buffer, int capacity) override;              \
    DMResult getSerialNumberText(wchar_t* buffer, int capacity) override;              \
    bool isAttached() override;                                                        \
    int attach() override;                                                             \
    int detach() override;                                                             \
    bool supportsUsage(uint16_t usage) override;                                       \
    DMResult getDeviceAttributes(IDeviceAttributes** attributes) override;             \
    DMResult getHostCommand(IHostCommand** hostCommand) override;                      \
    DMResult getDeviceEvents(IDeviceEvents** events) override;                         \
    DMResult getDeviceListener(IDeviceListener** listener) override;                   \
    DMResult deviceReserved21(int32_t first, void* second) override;                   \
    DMResult deviceReserved22(int32_t first, void* second, uint16_t third) override;   \
    DMResult registerDeviceCallback(IDeviceCallback* callback) override;               \
    DMResult unregisterDeviceCallback(IDeviceCallback* callback) override;             \
    DMResult getFeatureCodes(uint32_t* capacity, int32_t* codes) override;             \
    IDeviceManager* getDeviceManager() override;

namespace KRVDeviceManager {

// The counted base of a kind of device. It adds no virtual operation, so the kind's
// virtual table is IDevice's, then whatever the kind itself declares. Derived names it
// as a friend when its destructor is not public, and says how the log names it
// (`kLogName`).
template <class Derived>
class CountedDevice : public IDevice {
public:
    void Release() override
    {
        int left;
        {
            std::lock_guard<std::mutex> lock(m_refMutex);
            left = --m_refCount;
        }
        if (left != 0)
            return;
        Derived* self = static_cast<Derived*>(this);
        if (DMUtility::LibraryThread::mustDefer()) {
            if (!DeviceReaper::defer([self] { delete self; }))
                LOG_ERROR("%s %p kept alive: no thread to destroy it on", Derived::kLogName, static_cast<void*>(self));
            return;
        }
        delete self;
    }

    void AddRef() override
    {
        std::lock_guard<std::mutex> lock(m_refMutex);
        ++m_refCount;
    }

    void dispose() override { Release(); }

    // A reference for a caller that knows the device only by a pointer it holds no
    // reference through (a worker of the device's own family objects): false once the
    // last reference has gone, when the device is being destroyed and must not be
    // taken up again.
    bool tryAddRef()
    {
        std::lock_guard<std::mutex> lock(m_refMutex);
        if (m_refCount <= 0)
            return false;
        ++m_refCount;
        return true;
    }

protected:
    explicit CountedDevice(int references) : m_refCount(references) {}
    ~CountedDevice() = default;

private:
    int m_refCount;
    std::mutex m_refMutex;
};

}  // namespace KRVDeviceManager
