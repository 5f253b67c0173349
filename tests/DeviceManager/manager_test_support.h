// Helpers of the device-manager tests: emulated headsets by vendor, product and
// descriptor, the manager as a scoped object, a recording manager callback and bounded
// waits for what the library's threads do.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceManager/IDeviceManager.h"
#include "emu/EmulatedDevice.h"
#include "emu/HeadsetDescriptors.h"
#include "hid/hidal.h"
#include "packet/QVDeviceSettings.h"
#include "Utility/Waiting.h"

namespace dmtest {

using namespace std::chrono_literals;

inline std::wstring wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

inline emu::DeviceSpec headset(uint16_t vendorId, uint16_t productId, std::vector<uint8_t> descriptor,
                               const std::string& product = "Test Headset", uint16_t release = 0x0100)
{
    emu::DeviceSpec spec;
    spec.vendorId = vendorId;
    spec.productId = productId;
    spec.descriptor = std::move(descriptor);
    spec.product = product;
    spec.release = release;
    return spec;
}

inline std::wstring pathOf(const emu::EmulatedDevice& device)
{
    return wide(device.hidrawSyspath());
}

// One plain vendor collection on page 0xFF00: none of the usages either family needs.
inline const std::vector<uint8_t> kPlainVendorDescriptor = {
    0x06, 0x00, 0xff, 0x09, 0x01, 0xa1, 0x01, 0x15, 0x00, 0x26, 0xff, 0x00,
    0x75, 0x08, 0x95, 0x08, 0x09, 0x01, 0x81, 0x02, 0x95, 0x08, 0x09, 0x01,
    0x91, 0x02, 0xc0};

// Whichever of two emulated nodes udev lists first (the order enumeration follows).
inline std::wstring firstListed(const emu::EmulatedDevice& one, const emu::EmulatedDevice& two)
{
    for (const std::wstring& path : KRVHID::hidal_get_hidraw_paths()) {
        if (path == pathOf(one) || path == pathOf(two))
            return path;
    }
    return std::wstring();
}

// The manager for one test; released at the end unless the test released it.
class ScopedManager {
public:
    ScopedManager()
    {
        EXPECT_EQ(getDeviceManagerInstance(&m_manager), DM_RESULT_SUCCESS);
    }
    ~ScopedManager()
    {
        if (m_manager)
            m_manager->Release();
    }
    ScopedManager(const ScopedManager&) = delete;
    ScopedManager& operator=(const ScopedManager&) = delete;

    IDeviceManager* operator->() const { return m_manager; }
    IDeviceManager* get() const { return m_manager; }
    void release()
    {
        m_manager->Release();
        m_manager = nullptr;
    }

private:
    IDeviceManager* m_manager = nullptr;
};

using testwait::eventually;

inline int entriesIn(const char* directory)
{
    int count = 0;
    if (DIR* dir = opendir(directory)) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.')
                ++count;
        }
        closedir(dir);
    }
    return count;
}

// Session time-outs no test sits out, so a wait that ends within a test's bound was
// ended by something else. Every session built from now on takes `each` for each wait.
// Every session made from now on waits this long for the version answer, the metadata
// and each reply.
inline void useSessionTimeouts(std::chrono::milliseconds version, std::chrono::milliseconds metadata,
                               std::chrono::milliseconds response)
{
    QVSessionTimeouts timeouts;
    timeouts.version = version;
    timeouts.metadata = metadata;
    timeouts.response = response;
    QVDeviceSettings::setDefaultTimeouts(timeouts);
}

inline void useSlowSessionTimeouts(std::chrono::seconds each)
{
    useSessionTimeouts(each, each, each);
}

inline int threadCount() { return entriesIn("/proc/self/task"); }
inline int descriptorCount() { return entriesIn("/proc/self/fd"); }

// Descriptors open on hidraw nodes, by node. The emulation holds one of each node it
// has not yet let go of; a second one on a node is somebody else's.
inline std::map<std::string, int> hidrawDescriptorsByNode()
{
    std::map<std::string, int> counts;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir)) {
            char target[512] = {};
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            if (entry->d_name[0] != '.' && readlink(link.c_str(), target, sizeof(target) - 1) > 0 &&
                std::string(target).find("/dev/hidraw") != std::string::npos)
                ++counts[target];
        }
        closedir(dir);
    }
    return counts;
}

// What the process's descriptors point at, for failure messages.
inline std::string describeDescriptors()
{
    std::string result;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            char target[512] = {};
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            if (readlink(link.c_str(), target, sizeof(target) - 1) > 0)
                result += std::string(entry->d_name) + " -> " + target + "\n";
        }
        closedir(dir);
    }
    return result;
}

// Records every announcement with the thread it ran on; releases announced devices.
class RecordingCallback final : public IDeviceManagerCallback {
public:
    struct Event {
        bool added;
        std::wstring path;
        uint16_t productId;
        std::thread::id thread;
    };

    void onDeviceAdded(IDevice* device, const wchar_t* path) override
    {
        record({true, path, device ? device->getProductID() : uint16_t(0), std::this_thread::get_id()});
        if (device)
            device->Release();
        if (whenAdded)
            whenAdded();
    }
    void onDeviceRemoved(const wchar_t* path) override
    {
        record({false, path, 0, std::this_thread::get_id()});
    }
    void onSystemSuspending() override { ++suspending; }
    void onSystemResuming() override { ++resuming; }

    // Runs inside onDeviceAdded, after the device was recorded and released.
    std::function<void()> whenAdded;
    std::atomic<int> suspending{0};
    std::atomic<int> resuming{0};

    std::vector<Event> events()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events;
    }
    int count(bool added, const std::wstring& path)
    {
        int n = 0;
        for (const Event& e : events())
            n += (e.added == added && e.path == path) ? 1 : 0;
        return n;
    }
    bool waitFor(bool added, const std::wstring& path, int times = 1, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, timeout, [&] {
            int n = 0;
            for (const Event& e : m_events)
                n += (e.added == added && e.path == path) ? 1 : 0;
            return n >= times;
        });
    }

private:
    void record(Event event)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_events.push_back(std::move(event));
        }
        m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};

// Records what the raw USB monitor's handler passes on, one line per call
// ("added <path>", "removed <path>", "suspending", "resuming").
class GenericRecorder final : public IGenericDeviceCallback {
public:
    void onGenericDeviceAdded(IDevice* device, const wchar_t* path) override
    {
        record(std::wstring(device == nullptr ? L"added " : L"added (with a device) ") + path);
    }
    void onGenericDeviceRemoved(const wchar_t* path) override { record(std::wstring(L"removed ") + path); }
    void onGenericSystemSuspending() override { record(L"suspending"); }
    void onGenericSystemResuming() override { record(L"resuming"); }

    bool waitForAdded(const std::wstring& path, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, timeout, [&] {
            for (const std::wstring& line : m_lines) {
                if (line == L"added " + path)
                    return true;
            }
            return false;
        });
    }
    // The lines that name no path or one of these paths, in call order.
    std::vector<std::wstring> linesAbout(const std::vector<std::wstring>& paths)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<std::wstring> about;
        for (const std::wstring& line : m_lines) {
            bool wanted = line.find(L' ') == std::wstring::npos;
            for (const std::wstring& path : paths) {
                const std::wstring tail = L" " + path;
                if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
                    wanted = true;
            }
            if (wanted)
                about.push_back(line);
        }
        return about;
    }

private:
    void record(std::wstring line)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_lines.push_back(std::move(line));
        }
        m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::wstring> m_lines;
};

}  // namespace dmtest
