// A device for the worker's own logic: a product ID, an optional command object, and
// empty texts. Not reference-counted (the test owns it).
#pragma once

#include <cstdint>

#include "DeviceManager/IDeviceManager.h"

namespace daemon_test {

class FakeDevice : public IDevice {
public:
    FakeDevice(uint16_t productId, IHostCommand* command = nullptr) : m_productId(productId), m_command(command) {}

    void Release() override {}
    void AddRef() override {}
    void dispose() override {}
    IDevice* getParentDevice() override { return nullptr; }
    uint16_t getProductID() override { return m_productId; }
    uint16_t getVendorID() override { return 0x0d7a; }
    int getReleaseNumber() override { return 0; }
    DMResult getDevicePath(wchar_t* buffer, int capacity) override { return text(buffer, capacity); }
    DMResult getUniquePath(wchar_t* buffer, int capacity) override { return text(buffer, capacity); }
    DMResult getDeviceTypeName(wchar_t* buffer, int capacity) override { return text(buffer, capacity); }
    DMResult getProductName(wchar_t* buffer, int capacity) override { return text(buffer, capacity); }
    DMResult getManufacturerName(wchar_t* buffer, int capacity) override { return text(buffer, capacity); }
    DMResult getSerialNumberText(wchar_t* buffer, int capacity) override { return text(buffer, capacity); }
    bool isAttached() override { return true; }
    int attach() override { return 0; }
    int detach() override { return 0; }
    bool supportsUsage(uint16_t) override { return false; }
    DMResult getDeviceAttributes(IDeviceAttributes**) override { return DM_RESULT_FAIL; }
    DMResult getHostCommand(IHostCommand** command) override
    {
        *command = m_command;
        return DM_RESULT_SUCCESS;
    }
    DMResult getDeviceEvents(IDeviceEvents** events) override
    {
        *events = nullptr;
        return DM_RESULT_SUCCESS;
    }
    DMResult getDeviceListener(IDeviceListener** listener) override
    {
        *listener = nullptr;
        return DM_RESULT_SUCCESS;
    }
    DMResult deviceReserved21(int32_t, void*) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult deviceReserved22(int32_t, void*, uint16_t) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult registerDeviceCallback(IDeviceCallback*) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult unregisterDeviceCallback(IDeviceCallback*) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult getFeatureCodes(uint32_t*, int32_t*) override { return DM_RESULT_NOT_SUPPORTED; }
    IDeviceManager* getDeviceManager() override { return nullptr; }

private:
    static DMResult text(wchar_t* buffer, int capacity)
    {
        if (capacity > 0)
            buffer[0] = L'\0';
        return DM_RESULT_SUCCESS;
    }

    uint16_t m_productId;
    IHostCommand* m_command;
};

} // namespace daemon_test
