// The worker's device-manager callback: runs on the library's threads, prints and
// posts messages only.
#pragma once

#include "DeviceManager/IDeviceManager.h"

class DMWorker;

class DMCallback : public IDeviceManagerCallback {
public:
    explicit DMCallback(DMWorker* worker) : owner(worker) {}

    void onDeviceAdded(IDevice* device, const wchar_t* path) override;
    void onDeviceRemoved(const wchar_t* path) override;
    void onSystemSuspending() override;
    void onSystemResuming() override;

private:
    DMWorker* owner;
};
