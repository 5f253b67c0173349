// A running daemon in its sandbox and the application beside it.
#pragma once

#include <gtest/gtest.h>

#include <thread>

#include "DaemonSandbox.h"
#include "FakeApplication.h"
#include "emu/EmulatedDevice.h"

namespace daemon_test {

constexpr uint8_t MSG_SIGN_IN = 1;
constexpr uint8_t MSG_RING = 5;
constexpr uint8_t MSG_MANAGED = 8;
constexpr uint8_t MSG_GET_SETTING = 9;
constexpr uint8_t MSG_SET_SETTING = 10;
constexpr uint8_t MSG_GET_VERSION = 12;
constexpr uint8_t MSG_GET_NAME = 14;
constexpr uint8_t MSG_READY = 16;
constexpr uint8_t MSG_ADDED = 17;
constexpr uint8_t MSG_REMOVED = 18;
constexpr uint8_t MSG_KEY = 19;
constexpr uint8_t MSG_TEXT = 0xF0;

// Waits until the daemon has stopped talking to the device (no ioctl or output report
// for a while, bounded), so that no daemon process is ended in the middle of an
// ioctl: the emulation's handler cannot survive a client that vanishes mid-request.
inline void waitUntilQuiet(const emu::EmulatedDevice& device)
{
    auto activity = [&] { return device.ioctlCount() + device.outputReports().size(); };
    auto end = std::chrono::steady_clock::now() + 5s;
    size_t last = activity();
    auto stableSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(10ms);
        size_t now = activity();
        if (now != last) {
            last = now;
            stableSince = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - stableSince > 200ms) {
            return;
        }
    }
}

// Declared after a test's devices: when the test ends, ends the daemon once it is
// quiet and before the devices go.
class StopWhenQuiet {
public:
    StopWhenQuiet(DaemonSandbox& sandbox, std::initializer_list<const emu::EmulatedDevice*> devices)
        : m_sandbox(sandbox), m_devices(devices)
    {
    }
    ~StopWhenQuiet()
    {
        for (const emu::EmulatedDevice* device : m_devices)
            waitUntilQuiet(*device);
        m_sandbox.stop();
    }

private:
    DaemonSandbox& m_sandbox;
    std::vector<const emu::EmulatedDevice*> m_devices;
};

class DaemonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DaemonSandbox::available())
            GTEST_SKIP() << "no private mount and PID namespace on this machine";
    }

    // A sanitizer's report in a daemon process does not end the test by itself.
    void TearDown() override
    {
        std::string output = sandbox.output();
        EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    }

    void startDaemon(const std::vector<std::string>& arguments = {})
    {
        sandbox.start(arguments);
        ASSERT_TRUE(sandbox.waitForWorkerReady()) << sandbox.output();
    }

    std::optional<Bytes> toControl(const Bytes& bytes) { return request(sandbox.controlSocket(), bytes); }
    std::optional<Bytes> toWorker(const Bytes& bytes) { return request(sandbox.workerSocket(), bytes); }

    // The product the supervisor says its worker manages.
    int managedDevice()
    {
        std::optional<Bytes> reply = toControl(message(MSG_MANAGED, 0));
        if (!reply || reply->size() != 4)
            return -1;
        return (*reply)[2] | ((*reply)[3] << 8);
    }

    DaemonSandbox sandbox;
    FakeApplication app{sandbox.hostPath("app_skt"), "/var/tmp/app_skt"};
};

} // namespace daemon_test
