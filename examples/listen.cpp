// dm_listen: the device manager from an application's side. Takes the manager, hears
// devices arrive and leave, lists the devices with their names and one setting of each,
// subscribes to each device's buttons and states and prints them by name, and releases
// everything when "quit" (or the end of input) is read.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <string>

#include "DeviceManager/IDeviceListener.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"
#include "Utility/DMEnums.h"

namespace {

std::mutex printing;   // callbacks arrive on several library threads at once

void say(const std::string& what, const wchar_t* text = L"")
{
    char narrow[512] = "";   // standard output takes narrow text only
    std::wcstombs(narrow, text, sizeof narrow - 1);
    std::lock_guard<std::mutex> lock(printing);
    std::printf("%s%s\n", what.c_str(), narrow);
    std::fflush(stdout);
}

// A device's settings interface, borrowed from its command object. A HID-1.0 command
// object hands its interfaces out through its query object; a HID-2.0 one has none
// (getQuery() answers null) and is itself every interface it offers, reached by a
// run-time cross-cast.
IDeviceSettings* settingsOf(IDevice* device)
{
    IHostCommand* command = nullptr;   // borrowed: never released
    if (device->getHostCommand(&command) != DM_RESULT_SUCCESS || !command)
        return nullptr;
    IDeviceSettings* settings = nullptr;
    if (IHostCommandQuery* query = command->getQuery())
        query->query(&settings);
    else
        settings = dynamic_cast<IDeviceSettings*>(command);
    return settings;
}

// A HID-2.0 device answers a setting over its packet link and the call waits for it:
// this runs on the program's own thread, never inside a library callback.
void showToneVolume(IDevice* device)
{
    char pid[16];
    std::snprintf(pid, sizeof pid, "%04x", device->getProductID());
    IDeviceSettings* settings = settingsOf(device);
    if (!settings) {
        say(std::string("device ") + pid + ": no IDeviceSettings");
        return;
    }
    eVolumeLevel level{};
    const DMResult result = settings->getToneVolume(level);
    say(std::string("device ") + pid + ": tone volume " +
        (result == DM_RESULT_SUCCESS ? toString(level) : toString(result)));
}

class Events : public IDeviceListenerCallback {
public:
    void onHeadsetButtonPressed(const DeviceListenerEventArgs& e) override
    {
        say("button: " + toString(eHeadsetButton(e.headsetButton)));   // flash: HEADSET_BUTTON_VOLUME_UP_HELD
    }
    void onHeadsetStateChange(const DeviceListenerEventArgs& e) override
    {
        say("headset: " + toString(eHeadsetStateChange(e.headsetStateChange)));
    }
    void onBaseButtonPressed(const DeviceListenerEventArgs& e) override
    {
        say("base button: " + toString(eBaseButton(e.baseButton)));
    }
    void onBaseStateChange(const DeviceListenerEventArgs& e) override
    {
        const int code = e.baseStateChange;   // 18 and 19 have no name
        say("base: " + (code == 18   ? std::string("headset connected")
                        : code == 19 ? std::string("headset disconnected")
                                     : toString(eBaseStateChange(code))));
    }
    void onATDStateChange(const DeviceListenerEventArgs& e) override
    {
        say("phone: " + toString(eATDStateChange(e.atdStateChange)));
    }
};

// The devices this program holds, each by one reference of its own, by path.
class Devices : public IDeviceManagerCallback {
public:
    void take(IDevice* device, const wchar_t* path)   // the reference passes to us
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_held.emplace(path, device).second) {   // listed and announced both
            device->Release();
            return;
        }
        wchar_t name[256] = L"";
        device->getProductName(name, 256);
        char pid[16];
        std::snprintf(pid, sizeof pid, "%04x", device->getProductID());
        say(std::string("device ") + pid + ": ", name);
        IDeviceListener* listener = nullptr;   // borrowed: never released
        if (device->getDeviceListener(&listener) == DM_RESULT_SUCCESS && listener)
            listener->subscribe(&m_events);
    }
    void drop(const wchar_t* path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_held.find(path);
        if (found == m_held.end())
            return;
        IDeviceListener* listener = nullptr;
        if (found->second->getDeviceListener(&listener) == DM_RESULT_SUCCESS && listener)
            listener->cancel_subscription(&m_events);
        found->second->Release();
        m_held.erase(found);
    }
    void dropAll()
    {
        for (;;) {
            std::wstring path;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_held.empty())
                    return;
                path = m_held.begin()->first;
            }
            drop(path.c_str());
        }
    }

    void onDeviceAdded(IDevice* device, const wchar_t* path) override { take(device, path); }
    void onDeviceRemoved(const wchar_t* path) override
    {
        say("removed: ", path);
        drop(path);
    }
    void onSystemSuspending() override {}
    void onSystemResuming() override {}

private:
    Events m_events;
    std::mutex m_mutex;
    std::map<std::wstring, IDevice*> m_held;
};

}  // namespace

int main()
{
    std::setlocale(LC_ALL, "");
    IDeviceManager* manager = nullptr;   // one per process: exactly one Release ends it
    if (getDeviceManagerInstance(&manager) != DM_RESULT_SUCCESS || !manager)
        return 1;
    // Outlives the manager: a call already running may finish after unregisterCallback.
    static Devices devices;
    manager->registerCallback(&devices);

    IDeviceGroup* group = nullptr;
    if (manager->getDevices(&group) == DM_RESULT_SUCCESS && group) {
        while (IDevice* device = group->getNextDevice()) {
            wchar_t path[1024] = L"";
            device->getUniquePath(path, 1024);
            device->AddRef();   // take() may end the group's reference
            devices.take(device, path);
            showToneVolume(device);
            device->Release();
        }
        group->Release();
    }
    say("listening; type quit to leave");
    for (std::string line; std::getline(std::cin, line) && line != "quit";) {
    }
    manager->unregisterCallback(&devices);
    devices.dropAll();
    manager->Release();
    return 0;
}
