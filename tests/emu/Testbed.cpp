// The process's umockdev testbed. Made by a static initialiser so that it exists
// before main and before any library thread: umockdev_testbed_new sets UMOCKDEV_DIR
// with setenv, which must not race with getenv on other threads.
//
// Limits of umockdev shape what follows. Its uevent sender aborts the process when a
// udev monitor's queue is full, so a uevent waits until every monitor can take it. Now
// and then it drops a uevent ("uevent_sender_send: No such device", its own lookup of
// the device having failed beside other threads' reads of the emulated sysfs), and it
// sends to every monitor or to none: a socket of the testbed's own among the monitors'
// ones sees whether each uevent went out, and one that did not is sent again. That
// socket's name is no monitor's: the preload names a monitor's socket after its
// descriptor number, and a program started on the testbed (the demo's console) binds
// its monitors in the same folder, so a monitor-made observer could lose its name to
// one of them, see nothing, and have every uevent sent to them again and again.
// Every node kept would hold a FIFO, a handler and a socket for good, so an unplugged
// node's handler is detached after a short grace time, and the node is let go once no
// descriptor is open on it (FailedOpens.cpp keeps the preload's table of descriptors
// from filling up meanwhile). The reclaimer thread does the letting go; nothing here
// calls the library.
#include "emu/Testbed.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include <dirent.h>
#include <glob.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <umockdev.h>

namespace emu {

bool failedOpensCleanedUp();

namespace {

Testbed* g_testbed = nullptr;

using Clock = std::chrono::steady_clock;

// An unplugged node keeps its handler this long: an open() that found the node just
// before it went reaches the handler's socket only right after, and would get another
// handler (the testbed's default one) if the socket were gone by then.
constexpr auto kGraceTime = std::chrono::seconds(2);
// How often the reclaimer looks while nodes wait to be let go (each look reads which
// descriptors are open, a walk over /proc).
constexpr auto kReclaimPace = std::chrono::milliseconds(200);
constexpr auto kUeventRoomBound = std::chrono::seconds(60);
constexpr int kUeventAttempts = 20;
// The header of a udev monitor message, as the uevent sender writes it; the properties
// ("ACTION=remove", "DEVPATH=/devices/...", each ending in a zero) follow at
// `propertiesOffset`.
struct MonitorMessageHeader {
    char prefix[8];   // "libudev"
    uint32_t magic;
    uint32_t headerSize;
    uint32_t propertiesOffset;
    uint32_t propertiesLength;
};

// A socket the uevent sender takes for one more monitor's (it sends to every socket
// named "event" and a digit in the testbed folder), under a name no monitor's socket
// has ("event<descriptor>"): "event<pid>-testbed".
int bindObserver(const std::string& folder)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder + "/event" + std::to_string(getpid()) + "-testbed";
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int observer = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (observer < 0)
        return -1;
    unlink(path.c_str());
    if (bind(observer, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(observer);
        return -1;
    }
    return observer;
}

// Whether one message of the sender is the uevent `action` of `syspath` ("/sys/...").
// The message comes from umockdev, but is read as any datagram: every length is checked.
bool isUevent(const char* message, size_t length, const std::string& syspath, const std::string& action)
{
    MonitorMessageHeader header{};
    if (length < sizeof header)
        return false;
    std::memcpy(&header, message, sizeof header);
    if (std::memcmp(header.prefix, "libudev", 8) != 0 || header.propertiesOffset > length ||
        header.propertiesLength > length - header.propertiesOffset)
        return false;
    const std::string properties(message + header.propertiesOffset, header.propertiesLength);
    bool actionMatches = false;
    bool pathMatches = false;
    for (size_t at = 0; at < properties.size();) {
        size_t end = properties.find('\0', at);
        if (end == std::string::npos)
            end = properties.size();
        const std::string property = properties.substr(at, end - at);
        if (property == "ACTION=" + action)
            actionMatches = true;
        else if (property.rfind("DEVPATH=", 0) == 0 && "/sys" + property.substr(8) == syspath)
            pathMatches = true;
        at = end + 1;
    }
    return actionMatches && pathMatches;
}

// The processes whose descriptors can hold a node: this one and its descendants
// (programs under test inherit the preload).
std::vector<std::string> ownProcesses()
{
    std::vector<std::string> result{"self"};
    std::map<long, std::vector<long>> children;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
                continue;
            std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
            std::string line;
            if (!std::getline(stat, line))
                continue;
            // "pid (comm) state ppid ...": the name may hold spaces and parentheses
            const size_t close = line.rfind(')');
            if (close == std::string::npos)
                continue;
            char state = 0;
            long parent = 0;
            if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) == 2)
                children[parent].push_back(std::strtol(entry->d_name, nullptr, 10));
        }
        closedir(proc);
    }
    std::vector<long> pending{static_cast<long>(getpid())};
    while (!pending.empty()) {
        const long pid = pending.back();
        pending.pop_back();
        for (long child : children[pid]) {
            result.push_back(std::to_string(child));
            pending.push_back(child);
        }
    }
    return result;
}

// How many descriptors of these processes are open on each file.
std::map<std::string, int> openFiles(const std::vector<std::string>& processes)
{
    std::map<std::string, int> files;
    for (const std::string& process : processes) {
        const std::string directory = "/proc/" + process + "/fd";
        DIR* fds = opendir(directory.c_str());
        if (!fds)
            continue;
        while (dirent* entry = readdir(fds)) {
            if (entry->d_name[0] == '.')
                continue;
            char target[512] = {};
            const std::string link = directory + "/" + entry->d_name;
            if (readlink(link.c_str(), target, sizeof(target) - 1) > 0)
                ++files[target];
        }
        closedir(fds);
    }
    return files;
}

} // namespace

Testbed::Testbed() : m_testbed(umockdev_testbed_new())
{
    if (!m_testbed || !failedOpensCleanedUp()) {
        std::fprintf(stderr, "emu: cannot create the umockdev testbed\n");
        std::abort();
    }
    if (!umockdev_in_mock_environment())
        return;
    // Kept for the process's life, made before any test counts descriptors.
    m_observer = bindObserver(rootDir());
    if (m_observer < 0) {
        std::fprintf(stderr, "emu: cannot bind the testbed's uevent observer in %s\n", rootDir().c_str());
        std::abort();
    }
}

Testbed::~Testbed()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_reclaimer.joinable())
        m_reclaimer.join();
    std::vector<std::shared_ptr<RetiredNode>> nodes;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        nodes.swap(m_plugged);
        for (Retired& retired : m_retired)
            nodes.push_back(std::move(retired.node));
        m_retired.clear();
    }
    // Every node handler is detached before the testbed goes.
    for (const auto& node : nodes)
        node->release();
    nodes.clear();
    g_object_unref(static_cast<UMockdevTestbed*>(m_testbed));
    if (m_observer >= 0)
        close(m_observer);
}

Testbed& Testbed::instance()
{
    if (!g_testbed)
        g_testbed = new Testbed();
    return *g_testbed;
}

bool Testbed::preloaded()
{
    return umockdev_in_mock_environment();
}

std::string Testbed::rootDir() const
{
    gchar* root = umockdev_testbed_get_root_dir(static_cast<UMockdevTestbed*>(m_testbed));
    std::string result = root ? root : "";
    g_free(root);
    return result;
}

void Testbed::uevent(const std::string& syspath, const std::string& action)
{
    auto calls = lockCalls();
    sendUeventLocked(syspath, action);
}

void Testbed::sendUeventLocked(const std::string& syspath, const std::string& action, bool alreadySent)
{
    if (syspath.empty() || (alreadySent && observed(syspath, action)))
        return;
    for (int attempt = 0; attempt < kUeventAttempts; ++attempt) {
        waitForUeventRoom();
        umockdev_testbed_uevent(static_cast<UMockdevTestbed*>(m_testbed), syspath.c_str(), action.c_str());
        if (observed(syspath, action))
            return;
    }
    std::fprintf(stderr, "emu: the \"%s\" uevent of %s did not go out in %d tries\n", action.c_str(),
                 syspath.c_str(), kUeventAttempts);
}

bool Testbed::observed(const std::string& syspath, const std::string& action)
{
    if (m_observer < 0)
        return true;
    // The sender writes to every monitor's socket before it returns: whatever went out
    // is queued here already.
    for (;;) {
        char message[16384];   // a uevent of the emulated devices takes well under 1 KiB
        const ssize_t length = recv(m_observer, message, sizeof message, 0);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0)
            return false;
        if (isUevent(message, static_cast<size_t>(length), syspath, action))
            return true;
    }
}

int Testbed::nextNodeIndex()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nextIndex++;
}

size_t Testbed::retiredNodes()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_retired.size();
}

void Testbed::waitForUeventRoom()
{
    // umockdev sends each uevent to every socket matching this pattern, each the
    // stand-in of one udev monitor; a monitor whose queue is full makes it abort.
    const std::string pattern = rootDir() + "/event[0-9]*";
    glob_t found{};
    if (glob(pattern.c_str(), 0, nullptr, &found) != 0) {
        globfree(&found);
        return;
    }
    const Clock::time_point deadline = Clock::now() + kUeventRoomBound;
    for (size_t i = 0; i < found.gl_pathc; ++i) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, found.gl_pathv[i], sizeof(address.sun_path) - 1);
        const int probe = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (probe < 0)
            continue;
        // A monitor that has gone leaves its socket behind: nothing to wait for.
        if (connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            // A datagram socket polls writable while its peer's queue has room.
            for (;;) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                pollfd writable{probe, POLLOUT, 0};
                const int ready = poll(&writable, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
                if (ready > 0 || (ready < 0 && errno != EINTR))
                    break;
                if (ready == 0) {
                    std::fprintf(stderr, "emu: the udev monitor at %s took no uevent for %lld s\n",
                                 found.gl_pathv[i], static_cast<long long>(kUeventRoomBound.count()));
                    std::abort();
                }
            }
        }
        close(probe);
    }
    globfree(&found);
}

void Testbed::adopt(std::shared_ptr<RetiredNode> node)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_plugged.push_back(std::move(node));
}

void Testbed::retire(const std::shared_ptr<RetiredNode>& node)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = std::find(m_plugged.begin(), m_plugged.end(), node);
        if (it == m_plugged.end())
            return;
        m_plugged.erase(it);
        m_retired.push_back({node, Clock::now(), false});
        if (!m_reclaimer.joinable())
            m_reclaimer = std::thread([this] { reclaim(); });
    }
    m_wake.notify_all();
}

void Testbed::reclaim()
{
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        if (m_retired.empty())
            m_wake.wait(guard, [this] { return m_stopping || !m_retired.empty(); });
        else
            m_wake.wait_for(guard, kReclaimPace, [this] { return m_stopping; });
        if (m_stopping)
            return;

        const Clock::time_point now = Clock::now();
        std::vector<std::shared_ptr<RetiredNode>> detach;
        std::vector<std::string> detached;
        for (Retired& retired : m_retired) {
            if (!retired.detached && now - retired.since >= kGraceTime) {
                retired.detached = true;
                detach.push_back(retired.node);
            } else if (retired.detached) {
                detached.push_back(retired.node->fifoPath());
            }
        }
        guard.unlock();
        {
            auto calls = lockCalls();
            for (const auto& node : detach)
                node->detach();
        }

        // Nodes detached earlier and open nowhere are let go. The node's own descriptor
        // is one of those open on its FIFO; the FIFO's name is gone from the directory.
        std::set<std::string> free;
        if (!detached.empty()) {
            const std::map<std::string, int> files = openFiles(ownProcesses());
            for (const std::string& path : detached) {
                auto it = files.find(path + " (deleted)");
                if (it == files.end() || it->second <= 1)
                    free.insert(path);
            }
        }
        guard.lock();
        std::vector<std::shared_ptr<RetiredNode>> release;
        for (auto it = m_retired.begin(); it != m_retired.end();) {
            if (it->detached && free.count(it->node->fifoPath())) {
                release.push_back(std::move(it->node));
                it = m_retired.erase(it);
            } else {
                ++it;
            }
        }
        guard.unlock();
        for (const auto& node : release)
            node->release();
        release.clear();
        guard.lock();
    }
}

// Makes the testbed before main and removes it (and its temporary directory) at exit.
struct TestbedHolder {
    TestbedHolder() { Testbed::instance(); }
    ~TestbedHolder()
    {
        delete g_testbed;
        g_testbed = nullptr;
    }
};

namespace {
TestbedHolder g_holder;
}

} // namespace emu
