// The worker's listener callback for the selected headset: runs on the device's
// report thread and turns buttons and base states into messages to the application.
#pragma once

#include "DeviceManager/IDeviceListener.h"

class DMWorker;

class DLCallback : public IDeviceListenerCallback {
public:
    void setOwner(DMWorker* worker) { owner = worker; }

    void onHeadsetButtonPressed(const DeviceListenerEventArgs& args) override;
    void onHeadsetStateChange(const DeviceListenerEventArgs& args) override;
    void onBaseButtonPressed(const DeviceListenerEventArgs& args) override;
    void onBaseStateChange(const DeviceListenerEventArgs& args) override;
    void onATDStateChange(const DeviceListenerEventArgs& args) override;
    virtual ~DLCallback() = default;

private:
    DMWorker* owner = nullptr;
};
