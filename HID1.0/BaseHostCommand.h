// The host command of a HID-1.0 device (vendor usages on page 0xFFA0). It keeps its
// device without a reference: the device owns it and releases it before it goes.
// Operations not built yet answer DM_RESULT_NOT_SUPPORTED.
#pragma once

#include <string>

#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"

class IDeviceAttributes;

namespace KRVDeviceManager {

class BaseHostCommand : public IHostCommandDisposable, public IHostCommandInit {
public:
    // The device must already have its attributes.
    explicit BaseHostCommand(IDevice* device);
    BaseHostCommand(const BaseHostCommand&) = delete;
    BaseHostCommand& operator=(const BaseHostCommand&) = delete;

    // IDisposable: destroys the command object.
    void Release() override;

    // IHostCommand
    IHostCommandQuery* getQuery() override;
    DMResult setRing(bool ringOn) override;
    DMResult getAudioState(eAudioState& state) override;
    DMResult setAudioState(eAudioState state) override;
    DMResult getMute(bool& muted) const override;
    DMResult setRegistration(int32_t flags) override;
    DMResult getVersion(eVersionType type, wchar_t* buffer, uint32_t length) override;
    bool isSupported(eFeatureType feature) const override;

    // IHostCommandInit: nothing to set up on a HID-1.0 device.
    void InitDevice() override;

    IDevice* getDevice() const { return m_device; }
    IDeviceAttributes* getAttributes() const { return m_attributes; }
    const std::wstring& getDevicePath() const { return m_devicePath; }

protected:
    virtual ~BaseHostCommand();

    IDevice* m_device;
    IDeviceAttributes* m_attributes;
    std::wstring m_devicePath;
};

}  // namespace KRVDeviceManager
