// The one umockdev testbed of a test process: a private /sys and /dev that the
// library's unmodified libudev and hidraw code sees through the umockdev preload.
// Made during static initialisation, so it exists before any library thread (it
// changes the environment); torn down at exit. Never calls into the library.
//
// It also lets unplugged nodes go, so that a process can plug and unplug for minutes:
// every node kept would hold a FIFO, a handler and a socket for good.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace emu {

// What the testbed needs of a node to let it go; implemented by the emulated device.
class RetiredNode {
public:
    virtual ~RetiredNode() = default;
    // The node's own path below the testbed root ("<root>/dev/hidrawN").
    virtual std::string fifoPath() const = 0;
    // Detaches the node's handler: no new descriptor can reach it.
    virtual void detach() = 0;
    // Closes the node's FIFO and drops its handler; no descriptor holds it any more.
    virtual void release() = 0;
};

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

    // Unplugged nodes not let go yet: in their grace time, or still open somewhere.
    size_t retiredNodes();

    Testbed(const Testbed&) = delete;
    Testbed& operator=(const Testbed&) = delete;

private:
    Testbed();
    ~Testbed();
    friend class EmulatedDevice;
    friend struct TestbedHolder;
    void* handle() const { return m_testbed; }   // UMockdevTestbed*

    // Every call that changes the testbed goes through one lock: umockdev's calls are
    // not made for several threads at once.
    std::unique_lock<std::mutex> lockCalls() { return std::unique_lock<std::mutex>(m_calls); }
    // Waits (caller holding lockCalls) until every udev monitor of the process and its
    // children can take one more uevent: umockdev aborts the process when a monitor's
    // queue (ten messages) is full. Ends the process with a message after a minute.
    void waitForUeventRoom();
    // Sends a uevent (caller holding lockCalls) and sees it reach the testbed's own
    // observer socket, sending it again if it did not; `alreadySent`: umockdev sent it already
    // (adding a device sends its "add"), only check that it went out.
    void sendUeventLocked(const std::string& syspath, const std::string& action, bool alreadySent = false);

    // Keeps a plugged node until it is retired.
    void adopt(std::shared_ptr<RetiredNode> node);
    // Takes an unplugged node: after a grace time its handler is detached, and once no
    // descriptor is open on its FIFO it is released.
    void retire(const std::shared_ptr<RetiredNode>& node);
    void reclaim();

    struct Retired {
        std::shared_ptr<RetiredNode> node;
        std::chrono::steady_clock::time_point since;
        bool detached = false;
    };

    // Whether the uevent reached the testbed's own observer socket (the ones before it
    // are read and dropped).
    bool observed(const std::string& syspath, const std::string& action);

    void* m_testbed;
    int m_observer = -1;   // the observer socket, under the preload only
    std::mutex m_calls;
    std::mutex m_lock;   // guards what follows
    int m_nextIndex = 0;
    std::vector<std::shared_ptr<RetiredNode>> m_plugged;
    std::vector<Retired> m_retired;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_reclaimer;
};

} // namespace emu
