// A device that answers nothing and counts its references: the base of the tests'
// stand-ins, each of which overrides what its case asks of a device.
#pragma once

#include <atomic>

#include "DeviceManager/IDeviceManager.h"

namespace dmtest {

class StubDevice : public IDevice {
public:
    void Release() override { --m_references; }
    void AddRef() override { ++m_references; }
    void dispose() override { Release(); }
    int references() const { return m_references; }

    IDevice* getParentDevice() override { return nullptr; }
    uint16_t getProductID() override { return 0; }
    uint16_t getVendorID() override { return 0; }
    int getReleaseNumber() override { return 0; }
    DMResult getDevicePath(wchar_t*, int) override { return DM_RESULT_FAIL; }
    DMResult getUniquePath(wchar_t*, int) override { return DM_RESULT_FAIL; }
    DMResult getDeviceTypeName(wchar_t*, int) override { return DM_RESULT_FAIL; }
    DMResult getProductName(wchar_t*, int) override { return DM_RESULT_FAIL; }
    DMResult getManufacturerName(wchar_t*, int) override { return DM_RESULT_FAIL; }
    DMResult getSerialNumberText(wchar_t*, int) override { return DM_RESULT_FAIL; }
    bool isAttached() override { return false; }
    int attach() override { return 0; }
    int detach() override { return 0; }
    bool supportsUsage(uint16_t) override { return false; }
    DMResult getDeviceAttributes(IDeviceAttributes**) override { return DM_RESULT_FAIL; }
    DMResult getHostCommand(IHostCommand**) override { return DM_RESULT_FAIL; }
    DMResult getDeviceEvents(IDeviceEvents**) override { return DM_RESULT_FAIL; }
    DMResult getDeviceListener(IDeviceListener**) override { return DM_RESULT_FAIL; }
    DMResult deviceReserved21(int32_t, void*) override { return DM_RESULT_FAIL; }
    DMResult deviceReserved22(int32_t, void*, uint16_t) override { return DM_RESULT_FAIL; }
    DMResult registerDeviceCallback(IDeviceCallback*) override { return DM_RESULT_FAIL; }
    DMResult unregisterDeviceCallback(IDeviceCallback*) override { return DM_RESULT_FAIL; }
    DMResult getFeatureCodes(uint32_t*, int32_t*) override { return DM_RESULT_FAIL; }
    IDeviceManager* getDeviceManager() override { return nullptr; }

private:
    std::atomic<int> m_references{1};   // the test's own
};

}  // namespace dmtest
