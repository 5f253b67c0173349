// Small helpers of the HID-layer tests: wide paths of emulated devices, devices opened
// through the real layer, and a bounded wait for a condition that other threads change.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "emu/EmulatedDevice.h"
#include "emu/HeadsetDescriptors.h"
#include "hid/hidal.h"
#include "Utility/Waiting.h"

namespace hidtest {

using namespace std::chrono_literals;

inline std::wstring wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

inline emu::DeviceSpec headsetSpec(std::vector<uint8_t> descriptor = emu::hid1HeadsetDescriptor())
{
    emu::DeviceSpec spec;
    spec.descriptor = std::move(descriptor);
    return spec;
}

// An emulated device and its open HID-layer device; closes what it opened.
struct OpenDevice {
    explicit OpenDevice(const emu::DeviceSpec& spec = headsetSpec()) : emulated(spec)
    {
        path = wide(emulated.hidrawSyspath());
        device = KRVHID::hidal_open(path.c_str());
    }
    ~OpenDevice()
    {
        if (device)
            KRVHID::hidal_close(device);
    }
    OpenDevice(const OpenDevice&) = delete;
    OpenDevice& operator=(const OpenDevice&) = delete;

    emu::EmulatedDevice emulated;
    std::wstring path;
    KRVHID::HIDAL_Device* device = nullptr;
};

// A condition shared with other threads: change it under the lock with update(), wait
// for it with waitFor() (bounded; false on time-out).
class Signal {
public:
    void update(const std::function<void()>& change)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            change();
        }
        m_changed.notify_all();
    }
    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, timeout, condition);
    }
    std::mutex& lock() { return m_lock; }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
};

using testwait::eventually;

} // namespace hidtest
