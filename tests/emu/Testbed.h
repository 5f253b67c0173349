// The one umockdev testbed of a test process: a private /sys and /dev that the
// library's unmodified libudev and hidraw code sees through the umockdev preload.
// Made during static initialisation, so it exists before any library thread (it
// changes the environment); torn down at exit. Never calls into the library.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace emu {

class Testbed {
public:
    // The process's testbed, made on first use (normally before main).
    static Testbed& instance();

    // True when the process runs under libumockdev-preload (the CTest runs of
    // emulated tests do). Without it no emulated device can be reached.
    static bool preloaded();

    // Root directory of the fake file system (the real path of "/").
    std::string rootDir() const;

    // Sends one uevent ("add", "remove", "change", "bind", ...) for a /sys path
    // as a device path below the testbed root, e.g. "/sys/devices/...".
    void uevent(const std::string& syspath, const std::string& action);

    // A fresh node number for /dev/hidrawN (never reused within the process).
    int nextNodeIndex();

    Testbed(const Testbed&) = delete;
    Testbed& operator=(const Testbed&) = delete;

private:
    Testbed();
    ~Testbed();
    friend class EmulatedDevice;
    friend struct TestbedHolder;
    void* handle() const { return m_testbed; }   // UMockdevTestbed*
    // Keeps an emulated node (its ioctl handler) alive until the testbed goes, so a
    // descriptor the library left open never reaches a freed handler.
    void keepUntilExit(std::shared_ptr<void> object);

    void* m_testbed;
    int m_nextIndex = 0;
    std::mutex m_lock;
    std::vector<std::shared_ptr<void>> m_kept;
};

} // namespace emu
