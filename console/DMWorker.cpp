// The console shell: choosing, giving up and describing the selected device, and the
// two callback objects, which only print what the library tells them. Callbacks run
// on library threads; each message ends with the prompt so the user knows where the
// typing goes on.
#include "console/DMWorker.h"

#include <cwchar>

#include "Utility/Log.h"
#include "console/ConsoleStream.h"
#include "hid/IDeviceAttributes.h"

using console::Base;
using console::out;

std::wstring prompt = L">> ";

namespace {

constexpr int kTextCapacity = 1024;
constexpr unsigned kDevicePollMs = 250;

std::wstring productName(IDevice* device)
{
    wchar_t buffer[kTextCapacity] = {};
    device->getProductName(buffer, kTextCapacity);
    buffer[kTextCapacity - 1] = L'\0';
    return buffer;
}

std::wstring devicePath(IDevice* device)
{
    wchar_t buffer[kTextCapacity] = {};
    device->getDevicePath(buffer, kTextCapacity);
    buffer[kTextCapacity - 1] = L'\0';
    return buffer;
}

} // namespace

void releaseDevices(std::vector<IDevice*>& devices)
{
    for (IDevice* device : devices) {
        if (device)
            device->Release();
    }
}

DMWorker::DMWorker()
    : running(0), deviceManager(nullptr), selectedDevice(nullptr), dmCallback(this)
{
    getDeviceManagerInstance(&deviceManager);
    if (deviceManager)
        deviceManager->registerCallback(static_cast<IDeviceManagerCallback*>(&dmCallback));
    selectDevice();
    threadStarted = pthread_create(&thread, nullptr, &DMWorker::thread_func, this) == 0;
    if (!threadStarted)
        out() << "Failed to start the command thread\n";
}

DMWorker::~DMWorker()
{
    if (threadStarted)
        pthread_join(thread, nullptr);
    if (deviceManager)
        deviceManager->unregisterCallback(static_cast<IDeviceManagerCallback*>(&dmCallback));
}

void* DMWorker::thread_func(void* worker)
{
    static_cast<DMWorker*>(worker)->run();
    return nullptr;
}

void DMWorker::start() { running.fetch_or(1); }

void DMWorker::stop() { running.fetch_and(0); }

void DMWorker::listDevices(std::vector<IDevice*>& devices)
{
    releaseDevices(devices);
    devices.clear();
    if (!deviceManager)
        return;
    IDeviceGroup* group = nullptr;
    if (deviceManager->getDevices(&group) != DM_RESULT_SUCCESS || !group)
        return;
    int32_t n = 1;
    while (group->getRemainingCount() != 0) {
        IDevice* device = group->getNextDevice();
        if (!device)
            break;
        devices.push_back(device);
        const std::wstring name = productName(device);
        const uint32_t pid = device->getProductID();
        out() << "[" << n << "] PID=" << Base::Hexadecimal << pid << ", " << name << "\n";
        ++n;
    }
    group->Release();
}

void DMWorker::selectDevice()
{
    std::vector<IDevice*> devices;
    int sel = -1;
    while (sel == -1) {
        out() << "Devices: " << "\n";
        while (devices.empty()) {
            listDevices(devices);
            sleepMs(kDevicePollMs);
        }
        if (devices.size() == 1) {
            sel = 0;
            break;
        }
        out() << "Enter device id: ";
        uint32_t id = 0;
        if (!console::readUnsigned(id)) {
            // Nobody can answer any more: leave the choice to a later "select".
            if (console::inputEnded()) {
                releaseDevices(devices);
                return;
            }
            out() << "Entered invalid id!\n";
            console::clearInput();
            console::skipInputChar();
        } else if (id >= 1 && id <= devices.size()) {
            sel = static_cast<int>(id) - 1;
            console::clearInput();
        } else {
            out() << "Entered invalid id!\n";
        }
    }

    std::lock_guard<std::mutex> guard(mutex);
    selectedDevice = devices[static_cast<size_t>(sel)];
    selectedDevice->AddRef();
    printDeviceInfo();
    selectedPath = devicePath(selectedDevice);
    IHostCommand* command = nullptr;
    selectedDevice->getHostCommand(&command);
    if (command)
        command->setRegistration(REGISTRATION_EXSIGN);
    IDeviceListener* listener = nullptr;
    selectedDevice->getDeviceListener(&listener);
    if (listener)
        listener->subscribe(&dlCallback);
    releaseDevices(devices);
}

void DMWorker::printDeviceInfo()
{
    const std::wstring name = productName(selectedDevice);
    const std::wstring path = devicePath(selectedDevice);
    uint32_t usagePage = 0;
    IDeviceAttributes* attributes = nullptr;
    if (selectedDevice->getDeviceAttributes(&attributes) == DM_RESULT_SUCCESS && attributes) {
        if (const HidCaps* caps = attributes->GetCaps())
            usagePage = caps->usagePage;
    }
    const uint32_t pid = selectedDevice->getProductID();
    out() << "Device Name: " << name << "\n"
          << "PID: " << Base::Hexadecimal << pid << "\n"
          << "Path: " << path << "\n"
          << "Usage Page: " << Base::Hexadecimal << usagePage << "\n";
}

void DMWorker::unselectDevice()
{
    std::lock_guard<std::mutex> guard(mutex);
    if (!selectedDevice)
        return;
    IHostCommand* command = nullptr;
    selectedDevice->getHostCommand(&command);
    if (command)
        command->setRegistration(REGISTRATION_SIGNOFF);
    dropSelected();
}

void DMWorker::onDeviceRemovedPath(const std::wstring& path)
{
    std::lock_guard<std::mutex> guard(mutex);
    if (!selectedDevice || selectedPath != path)
        return;
    // The device is gone: nothing to sign off from.
    dropSelected();
}

void DMWorker::dropSelected()
{
    IDeviceListener* listener = nullptr;
    selectedDevice->getDeviceListener(&listener);
    if (listener)
        listener->cancel_all_subscriptions();
    selectedDevice->Release();
    selectedDevice = nullptr;
}

// ---- Hot-plug callback ------------------------------------------------------------------

void DMCallback::onDeviceAdded(IDevice* device, const wchar_t* /*path*/)
{
    out() << "onDeviceAdded" << "\n";
    if (!device)
        return;
    const uint32_t pid = device->getProductID();
    out() << "New device added: " << Base::Hexadecimal << pid << "\n" << prompt;
    const std::wstring name = productName(device);
    out() << name << "\n";
    device->Release();
}

void DMCallback::onDeviceRemoved(const wchar_t* path)
{
    const std::wstring removed = path ? path : L"";
    out() << "Device removed (path):" << removed << "\n" << prompt;
    owner->onDeviceRemovedPath(removed);
}

void DMCallback::onSystemSuspending()
{
    out() << "System Suspending" << "\n" << prompt;
}

void DMCallback::onSystemResuming()
{
    out() << "System Resuming" << "\n" << prompt;
    owner->unselectDevice();
}

// ---- Listener callback ------------------------------------------------------------------

void DLCallback::onHeadsetButtonPressed(const DeviceListenerEventArgs& args)
{
    const char* text = "Headset button pressed\n";
    switch (args.headsetButton) {
    case HEADSET_BUTTON_VOLUME_UP: text = "Volume Up button pressed\n"; break;
    case HEADSET_BUTTON_VOLUME_DOWN: text = "Volume Down pressed\n"; break;
    case HEADSET_BUTTON_VOLUME_UP_HELD:
    case HEADSET_BUTTON_FLASH: text = "Flash button pressed\n"; break;
    case HEADSET_BUTTON_MUTE: text = "Mute button pressed\n"; break;
    case HEADSET_BUTTON_TALK: text = "Talk button pressed\n"; break;
    default: break;
    }
    out() << text << prompt;
}

void DLCallback::onHeadsetStateChange(const DeviceListenerEventArgs&) { out() << "Headset state changed\n" << prompt; }
void DLCallback::onBaseButtonPressed(const DeviceListenerEventArgs&) { out() << "Base button pressed\n" << prompt; }
void DLCallback::onBaseStateChange(const DeviceListenerEventArgs&) { out() << "Base state changed\n" << prompt; }
void DLCallback::onATDStateChange(const DeviceListenerEventArgs&) { out() << "ATD state changed\n" << prompt; }
