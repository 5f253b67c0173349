// Hot-plug churn under application load. Simulated HID-1.0 headsets, a HID-2.0
// headset, two HID-2.0 bases with headsets behind them, a silent base (it never
// answers the version offer) and a silent headset behind a base are plugged,
// unplugged, connected and disconnected, every 100-500 ms or as soon as the step is
// announced, while six application threads list devices, open them by path and read
// them. Among the steps, the application takes a device it was told of out of the
// manager (removeDevice), and the hidraw monitor catches the table up with udev's list
// as after lost uevents, often while a step's own uevent is still on its way. One pass
// runs with short session time-outs, one with the real ones. Checked:
//  - every removal is announced within kBound of its uevent (a headset's: of its
//    disconnection or of its base's uevent);
//  - no call on a device lasts more than kBound past its node's removal;
//  - no listing waits on another thread's set-up: a listing lasts at most
//    kListingBound (below the shortest time-out: a listing that waits on a set-up
//    waits at least one), unless it may have opened a silent base itself (it asks for any product or the
//    silent base's, and began within kBound of the base's arrival, before the
//    library could have taken up that arrival), and then at most that base's own
//    set-up. Besides, once a silent device has had its version offer, the churn
//    itself lists the devices: that set-up runs on another thread for sure;
//  - no call waits longer than the longest single wait of a session (plus slack);
//  - every announcement names a node that was plugged, none twice without a removal
//    between (a device taken out is not announced again by a catch-up), none after its
//    device went; no removal is told twice, nor while its device is still there; a
//    device present long enough is announced (else it is lost), and the
//    announcements settle on what is present;
//  - once every device went, the library's threads are back to an idle manager's, and
//    once the manager is released, no thread but the reaper and no descriptor of the
//    library is left.
// The bounds are about the library's threads never waiting on a device, not about
// speed: they sit below every time-out a wait could sit out, and above what a loaded
// machine (and the sanitizer builds) needs to hand an event on or to list the devices
// (a listing walks udev's nodes, each file access through the emulation's one lock).
//
// Each pass churns DM_STRESS_SECONDS seconds (4 by default). Figures (the longest call,
// the longest time from a uevent to its announcement, devices lost or announced twice)
// are printed after each pass. A 5-minute run with the real time-outs (from the
// build directory; CTest's own time-out is too short for it):
//   DM_STRESS_SECONDS=300 LD_PRELOAD=libumockdev-preload.so.0
//     tests/DeviceManager/devicemanager_tests --gtest_filter='*ManagerStress*RealTimeouts'
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/DeviceReaper.h"
#include "DeviceManager/IHostCommand.h"
#include "emu/SimHid1.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "manager_test_support.h"
#include "packet/QVDeviceSettings.h"

namespace {

using namespace dmtest;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

constexpr uint16_t kVendor = 0x0D7A;
constexpr uint16_t kSilentBaseProduct = 0x0202;
constexpr uint16_t kGuidSetting = 0x0A1E;
constexpr unsigned kPorts = 3;
constexpr unsigned kSilentPort = 3;   // on the first base
constexpr unsigned kApplications = 6;
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr Millis kBound{2000};
constexpr Millis kSlack{6000};
#else
constexpr Millis kBound{1000};
constexpr Millis kSlack{2000};
#endif
constexpr Millis kListingBound{2000};
// Every bound check must catch a wait of a whole time-out.
constexpr Millis kShortTimeout{2500};
static_assert(kShortTimeout > kBound && kShortTimeout > kListingBound, "a time-out must stay above the bounds");

std::chrono::seconds churnTime()
{
    const char* text = std::getenv("DM_STRESS_SECONDS");
    const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
    return std::chrono::seconds(seconds > 0 ? std::min(seconds, 24 * 3600L) : 4);
}

std::string narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

long long ms(Clock::duration duration)
{
    return std::chrono::duration_cast<Millis>(duration).count();
}

std::wstring uniquePath(IDevice* device)
{
    wchar_t path[1024] = {};
    device->getUniquePath(path, 1024);
    return path;
}

// Descriptors other than the emulation's: its unix sockets (one per node served, and
// per descriptor the library opened on a node) and the nodes themselves (counted
// apart). What is left is the library's and the process's.
int descriptorsBesideTheEmulation()
{
    std::set<std::string> unixSockets;
    std::ifstream table("/proc/net/unix");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i < 6 && fields >> field; ++i) {
        }
        if (fields >> field)
            unixSockets.insert("socket:[" + field + "]");
    }
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir)) {
            char target[512] = {};
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            if (entry->d_name[0] == '.' || readlink(link.c_str(), target, sizeof(target) - 1) <= 0)
                continue;
            const std::string text(target);
            if (!unixSockets.count(text) && text.find("/dev/hidraw") == std::string::npos)
                ++count;
        }
        closedir(dir);
    }
    return count;
}

// What the churn did to each path: one life per plug (or connection), with the time
// just before its uevent (or event) went out and, once it went, the time just before
// its removal did.
class Timeline {
public:
    enum class Kind : uint8_t { Node, Headset, SilentBase, SilentHeadset };
    struct Life {
        Clock::time_point since;
        std::optional<Clock::time_point> gone;
        Kind kind;
    };

    void begin(const std::wstring& path, Kind kind, Clock::time_point at)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_lives[path].push_back({at, std::nullopt, kind});
        m_recent.push_back(path);
        if (m_recent.size() > 32)
            m_recent.pop_front();
        if (kind == Kind::SilentBase)
            m_silentArrivals.push_back(at);
    }
    void end(const std::wstring& path, Clock::time_point at)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_lives.find(path);
        if (it != m_lives.end() && !it->second.empty() && !it->second.back().gone)
            it->second.back().gone = at;
    }
    bool known(const std::wstring& path)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_lives.count(path) > 0;
    }
    // When the life that was current at `at` ended, if it did.
    std::optional<Clock::time_point> goneAfter(const std::wstring& path, Clock::time_point at)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_lives.find(path);
        if (it == m_lives.end())
            return std::nullopt;
        const Life* current = nullptr;
        for (const Life& life : it->second) {
            if (life.since <= at)
                current = &life;
        }
        return current ? current->gone : std::nullopt;
    }
    // Whether a silent base arrived while a call from `start` to `end` could still open
    // it itself, before the library had taken up its arrival.
    bool silentBaseArrived(Clock::time_point start, Clock::time_point end)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::any_of(m_silentArrivals.begin(), m_silentArrivals.end(),
                           [&](Clock::time_point at) { return at < end && start < at + kBound; });
    }
    std::wstring recentPath(std::mt19937& random)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_recent[std::uniform_int_distribution<size_t>(0, m_recent.size() - 1)(random)];
    }
    std::map<std::wstring, std::vector<Life>> lives()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_lives;
    }

private:
    std::mutex m_lock;
    std::map<std::wstring, std::vector<Life>> m_lives;
    std::deque<std::wstring> m_recent;
    std::vector<Clock::time_point> m_silentArrivals;
};

// What the application heard, in order, with the time it heard it.
class Announcements final : public IDeviceManagerCallback {
public:
    struct Event {
        bool added;
        std::wstring path;
        Clock::time_point at;
        bool takenOut = false;   // not heard: the application took the device out
    };

    void onDeviceAdded(IDevice* device, const wchar_t* path) override
    {
        record(true, path);
        if (device)
            device->Release();
    }
    void onDeviceRemoved(const wchar_t* path) override { record(false, path); }
    void onSystemSuspending() override {}
    void onSystemResuming() override {}

    std::vector<Event> events()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events;
    }
    size_t count(bool added, const std::wstring& path)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return countLocked(added, path);
    }
    // The application takes the device of `path` out: noted before it asks, so that
    // nothing heard after it comes before it, and forgotten when the manager refuses.
    void takingOut(const std::wstring& path)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_events.push_back({false, path, Clock::now(), true});
    }
    void refused(const std::wstring& path)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_events.rbegin(); it != m_events.rend(); ++it) {
            if (it->path == path && it->takenOut) {
                m_events.erase(std::next(it).base());
                return;
            }
        }
    }
    // Whether the last announcement of `path` was its arrival.
    bool announcedLast(const std::wstring& path)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_events.rbegin(); it != m_events.rend(); ++it) {
            if (it->path == path)
                return it->added;
        }
        return false;
    }
    // Waits until more than `seen` such announcements were made; false after `bound`.
    bool waitForMore(bool added, const std::wstring& path, size_t seen, Millis bound)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, bound, [&] { return countLocked(added, path) > seen; });
    }

private:
    void record(bool added, const wchar_t* path)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_events.push_back({added, path, Clock::now()});
        }
        m_changed.notify_all();
    }
    size_t countLocked(bool added, const std::wstring& path) const
    {
        return static_cast<size_t>(std::count_if(m_events.begin(), m_events.end(), [&](const Event& e) {
            return !e.takenOut && e.added == added && e.path == path;
        }));
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};

// Every call of the application threads: the longest of each kind, and the calls that
// broke a bound, described.
class Calls {
public:
    Calls(Timeline& timeline, Millis ownSetUp) : m_timeline(timeline), m_ownSetUp(ownSetUp) {}

    enum class Listing : uint8_t { No, OfOthers, MayOpenSilentBase };

    // A call on the device at `path` (empty for a listing), run and checked.
    template <typename Call>
    DMResult time(const char* kind, const std::wstring& path, Listing listing, Call&& call)
    {
        const Clock::time_point start = Clock::now();
        const DMResult result = call();
        const Clock::time_point end = Clock::now();
        const Clock::duration took = end - start;
        std::string broken;
        if (listing != Listing::No && took > kListingBound) {
            // Only a silent base it opened itself keeps a listing waiting, for at most
            // that base's own set-up.
            const bool ownSetUp = listing == Listing::MayOpenSilentBase && m_timeline.silentBaseArrived(start, end);
            if (!ownSetUp || took > m_ownSetUp + kListingBound)
                broken = std::string(kind) + " took " + std::to_string(ms(took)) + " ms" +
                         (ownSetUp ? " (longer than any set-up it could have run itself)"
                                   : " (it could not have opened a silent base itself: it waited on another thread)");
        }
        if (!path.empty()) {
            const std::optional<Clock::time_point> gone = m_timeline.goneAfter(path, start);
            if (gone && end - std::max(start, *gone) > kBound)
                broken = std::string(kind) + " on " + narrow(path) + " returned " +
                         std::to_string(ms(end - *gone)) + " ms after its node went (the call took " +
                         std::to_string(ms(took)) + " ms, result " + std::to_string(int(result)) + ")";
        }
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_count;
        Longest& longest = m_longest[kind];
        if (took > longest.took)
            longest = {took, path.empty() ? std::string("a listing") : narrow(path), result};
        if (!broken.empty()) {
            ++m_broken;
            if (m_details.size() < 12)
                m_details.push_back(broken);
        }
        return result;
    }

    Clock::duration longest()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        Clock::duration most{0};
        for (const auto& entry : m_longest)
            most = std::max(most, entry.second.took);
        return most;
    }
    std::string longestCall()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto most = m_longest.end();
        for (auto it = m_longest.begin(); it != m_longest.end(); ++it) {
            if (most == m_longest.end() || it->second.took > most->second.took)
                most = it;
        }
        if (most == m_longest.end())
            return "none";
        return most->first + " " + std::to_string(ms(most->second.took)) + " ms on " + most->second.what +
               " (result " + std::to_string(int(most->second.result)) + ")";
    }
    std::string report()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::ostringstream text;
        text << m_count << " calls; longest:";
        for (const auto& entry : m_longest)
            text << " " << entry.first << " " << ms(entry.second.took) << " ms on " << entry.second.what << ";";
        return text.str();
    }
    size_t broken()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_broken;
    }
    std::string brokenDetails()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::string text;
        for (const std::string& line : m_details)
            text += "\n  " + line;
        if (m_broken > m_details.size())
            text += "\n  ... and " + std::to_string(m_broken - m_details.size()) + " more";
        return text;
    }

private:
    struct Longest {
        Clock::duration took{0};
        std::string what;
        DMResult result = DM_RESULT_SUCCESS;
    };
    Timeline& m_timeline;
    const Millis m_ownSetUp;
    std::mutex m_lock;
    std::map<std::string, Longest> m_longest;
    long m_count = 0;
    size_t m_broken = 0;
    std::vector<std::string> m_details;
};

// The simulated devices of the churn.
struct Rig {
    std::vector<std::unique_ptr<emu::SimHid1>> hid1;
    std::unique_ptr<emu::SimHid2> headset2;
    std::vector<std::unique_ptr<emu::SimHid2>> bases;   // answering; the first has a silent headset
    std::unique_ptr<emu::SimHid2> silentBase;
};

std::wstring headsetPath(emu::SimHid2& base, unsigned port)
{
    return pathOf(base.device()) + std::to_wstring(port << 4) + L"000";
}

// One application thread: lists, opens and reads devices until `stop`.
void application(IDeviceManager* manager, Timeline& timeline, Calls& calls, std::atomic<bool>& stop, unsigned seed)
{
    using Listing = Calls::Listing;
    std::mt19937 random(seed);
    static constexpr uint16_t kProducts[] = {0x0111, 0x0112, 0x0200, 0x0201, kSilentBaseProduct};
    // The serial text (over the link for a headset behind a base) and a setting of the
    // host command.
    auto read = [&calls](IDevice* device) {
        const std::wstring path = uniquePath(device);
        wchar_t serial[64] = {};
        calls.time("getSerialNumberText", path, Listing::No, [&] { return device->getSerialNumberText(serial, 64); });
        IHostCommand* command = nullptr;
        if (device->getHostCommand(&command) != DM_RESULT_SUCCESS || command == nullptr)
            return;
        bool enabled = false;
        if (auto* settings = dynamic_cast<IDeviceSettings*>(command))
            calls.time("getAntiStartleEnabled", path, Listing::No,
                       [&] { return settings->getAntiStartleEnabled(enabled); });
    };
    while (!stop) {
        IDevice* device = nullptr;
        switch (std::uniform_int_distribution<int>(0, 4)(random)) {
        case 0: {
            IDeviceGroup* group = nullptr;
            const DMResult listed = calls.time("getDevices", L"", Listing::MayOpenSilentBase,
                                               [&] { return manager->getDevices(&group); });
            if (listed != DM_RESULT_SUCCESS)
                break;
            while (group->getRemainingCount() > 0) {
                if (IDevice* listed = group->getNextDevice()) {
                    if (random() % 2 == 0)
                        read(listed);
                    listed->Release();
                }
            }
            group->Release();
            break;
        }
        case 1:
            calls.time("getDevice(vendor)", L"", Listing::MayOpenSilentBase,
                       [&] { return manager->getDevice(kVendor, &device); });
            break;
        case 2: {
            const uint16_t product = kProducts[std::uniform_int_distribution<size_t>(0, 4)(random)];
            const bool silentBase = product == kSilentBaseProduct;
            calls.time(silentBase ? "getDevice(vendor, silent base)" : "getDevice(vendor, product)", L"",
                       silentBase ? Listing::MayOpenSilentBase : Listing::OfOthers,
                       [&] { return manager->getDevice(kVendor, product, &device); });
            break;
        }
        default: {
            const std::wstring path = timeline.recentPath(random);
            if (calls.time("getDevice(path)", path, Listing::No,
                           [&] { return manager->getDevice(path.c_str(), &device); }) == DM_RESULT_SUCCESS)
                read(device);
            break;
        }
        }
        if (device)
            device->Release();
    }
}

// What a step of the churn is to be followed by.
struct Expected {
    bool added = false;
    std::wstring path;
    size_t seen = 0;   // such announcements before the step
    // A silent device whose set-up is to be waited for (its version offer), then
    // listed beside.
    emu::SimHid2* silent = nullptr;
    unsigned port = 0;
};

class Churn {
public:
    Churn(Rig& rig, Timeline& timeline, Announcements& heard) : m_rig(rig), m_timeline(timeline), m_heard(heard) {}

    // One step on a device picked at random.
    Expected step(std::mt19937& random)
    {
        const size_t devices = m_rig.hid1.size() + 2 + m_rig.bases.size();
        const size_t which = std::uniform_int_distribution<size_t>(0, devices - 1)(random);
        if (which < m_rig.hid1.size())
            return toggle(m_rig.hid1[which]->device(), Timeline::Kind::Node);
        if (which == m_rig.hid1.size())
            return toggle(m_rig.headset2->device(), Timeline::Kind::Node);
        if (which == m_rig.hid1.size() + 1)
            return toggle(m_rig.silentBase->device(), Timeline::Kind::SilentBase);
        const size_t baseIndex = which - m_rig.hid1.size() - 2;
        emu::SimHid2& base = *m_rig.bases[baseIndex];
        const unsigned port = std::uniform_int_distribution<unsigned>(0, kPorts)(random);
        if (port == 0 || !base.device().plugged())
            return toggleBase(base, random);
        const std::wstring path = headsetPath(base, port);
        const bool silent = baseIndex == 0 && port == kSilentPort;
        if (base.headsetConnected(port)) {
            Expected expected{false, path, m_heard.count(false, path)};
            m_timeline.end(path, Clock::now());
            base.disconnectHeadset(port);
            return expected;
        }
        m_timeline.begin(path, silent ? Timeline::Kind::SilentHeadset : Timeline::Kind::Headset, Clock::now());
        Expected expected{true, path, m_heard.count(true, path)};
        if (silent) {
            emu::SimEndpointSpec mute;
            mute.answerVersion = false;
            base.clearRequests();
            base.connectHeadset(port, mute);
            expected.silent = &base;
            expected.port = port;
            return expected;
        }
        base.connectHeadset(port);
        // Headsets are listed once per serial text: each gets its own (soon enough, mostly).
        base.setSetting(kGuidSetting, {emu::SimElement::byteArray(std::vector<uint8_t>(16, uint8_t(random())))}, port);
        return expected;
    }

    // Plugged nodes and connected headsets, by path: whether each is a silent headset,
    // the one device that is never announced.
    std::map<std::wstring, bool> present()
    {
        std::map<std::wstring, bool> paths;
        auto add = [&](emu::EmulatedDevice& node) {
            if (node.plugged())
                paths[pathOf(node)] = false;
        };
        for (auto& sim : m_rig.hid1)
            add(sim->device());
        add(m_rig.headset2->device());
        add(m_rig.silentBase->device());
        for (size_t i = 0; i < m_rig.bases.size(); ++i) {
            emu::SimHid2& base = *m_rig.bases[i];
            add(base.device());
            for (unsigned port = 1; port <= kPorts; ++port) {
                if (base.device().plugged() && base.headsetConnected(port))
                    paths[headsetPath(base, port)] = i == 0 && port == kSilentPort;
            }
        }
        return paths;
    }

    // The application takes out a device it was told of and that is still there: a
    // node of its own or a headset behind a base. Not a base: the headsets behind it
    // would come back announced once an application thread opens it again by its path,
    // and those connected meanwhile unannounced until then. Answers whether one was.
    bool takeOut(std::mt19937& random, IDeviceManagerInternal* manager)
    {
        std::vector<std::wstring> candidates;
        for (const auto& entry : present()) {
            const bool base = std::any_of(m_rig.bases.begin(), m_rig.bases.end(), [&](const auto& each) {
                return pathOf(each->device()) == entry.first;
            });
            if (!base && m_heard.announcedLast(entry.first))
                candidates.push_back(entry.first);
        }
        if (candidates.empty())
            return false;
        const std::wstring& path = candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(random)];
        // Fails at once while another thread holds the table.
        m_heard.takingOut(path);
        if (manager->removeDevice(path.c_str()) == DM_RESULT_SUCCESS)
            return true;
        m_heard.refused(path);
        return false;
    }

    // Ends every life still open, when the devices go with the rig.
    void endAll()
    {
        const Clock::time_point now = Clock::now();
        for (const auto& entry : present())
            m_timeline.end(entry.first, now);
    }

private:
    Expected toggle(emu::EmulatedDevice& node, Timeline::Kind kind)
    {
        if (node.plugged()) {
            const std::wstring path = pathOf(node);
            Expected expected{false, path, m_heard.count(false, path)};
            m_timeline.end(path, Clock::now());
            node.unplug();
            return expected;
        }
        // The node's path is known only once it is plugged: its life begins at the
        // first uevent all the same.
        const Clock::time_point at = Clock::now();
        if (kind == Timeline::Kind::SilentBase)
            m_rig.silentBase->clearRequests();
        node.replug();
        m_timeline.begin(pathOf(node), kind, at);
        Expected expected{true, pathOf(node), 0};
        if (kind == Timeline::Kind::SilentBase)
            expected.silent = m_rig.silentBase.get();
        return expected;
    }

    // A base goes either after its headsets said goodbye, or with them still connected
    // (the library drops them with the base); the simulator forgets them both ways.
    Expected toggleBase(emu::SimHid2& base, std::mt19937& random)
    {
        if (!base.device().plugged())
            return toggle(base.device(), Timeline::Kind::Node);
        const bool sayGoodbye = random() % 2 == 0;
        std::vector<unsigned> connected;
        for (unsigned port = 1; port <= kPorts; ++port) {
            if (base.headsetConnected(port))
                connected.push_back(port);
        }
        if (sayGoodbye) {
            for (unsigned port : connected) {
                m_timeline.end(headsetPath(base, port), Clock::now());
                base.disconnectHeadset(port);
            }
        }
        const Clock::time_point at = Clock::now();
        for (unsigned port : connected)
            m_timeline.end(headsetPath(base, port), at);
        Expected expected = toggle(base.device(), Timeline::Kind::Node);
        for (unsigned port : connected) {
            if (base.headsetConnected(port))
                base.disconnectHeadset(port);   // its event finds no node
        }
        // Nothing queued before the unplug may reach the node plugged next.
        base.flush(Millis(2000));
        return expected;
    }

    Rig& m_rig;
    Timeline& m_timeline;
    Announcements& m_heard;
};

// What the announcements say about the churn's lives.
struct Verdict {
    Clock::duration longestRemoval{0};
    std::string longestRemovalPath;
    Clock::duration longestArrival{0};
    std::string longestArrivalPath;
    size_t removals = 0;
    size_t lateRemovals = 0;
    size_t lost = 0;
    size_t twice = 0;
    size_t removedTwice = 0;
    size_t afterGone = 0;
    size_t whileThere = 0;
    std::vector<std::string> removalNotes;
    std::vector<std::string> announcementNotes;

    static void note(std::vector<std::string>& notes, const std::string& line)
    {
        if (notes.size() < 16)
            notes.push_back(line);
    }
    static std::string text(const std::vector<std::string>& notes)
    {
        std::string all;
        for (const std::string& line : notes)
            all += "\n  " + line;
        return all;
    }
};

// `present`: how long before the end a device must have been present to be announced.
Verdict judge(const std::map<std::wstring, std::vector<Timeline::Life>>& lives,
              const std::vector<Announcements::Event>& events, Clock::time_point end, Millis announcedWithin)
{
    Verdict verdict;
    std::map<std::wstring, std::vector<const Announcements::Event*>> byPath;
    for (const auto& event : events) {
        if (!lives.count(event.path)) {
            Verdict::note(verdict.announcementNotes, "announced a path never plugged: " + narrow(event.path));
            ++verdict.lost;
            continue;
        }
        byPath[event.path].push_back(&event);
    }
    for (const auto& entry : lives) {
        const std::string path = narrow(entry.first);
        const std::vector<const Announcements::Event*>& heard = byPath[entry.first];
        // A device the application took out is announced again when it enters the table
        // again unasked (an application thread opened it by its path while a listing
        // left it out, which has it announced to the listing's caller).
        bool added = false;
        for (const auto* event : heard) {
            if (event->added && added) {
                ++verdict.twice;
                Verdict::note(verdict.announcementNotes, "announced twice without a removal between: " + path);
            }
            added = event->added;
        }
        const std::vector<Timeline::Life>& each = entry.second;
        for (size_t i = 0; i < each.size(); ++i) {
            const Timeline::Life& life = each[i];
            const bool silent = life.kind == Timeline::Kind::SilentBase || life.kind == Timeline::Kind::SilentHeadset;
            const Clock::time_point next = i + 1 < each.size() ? each[i + 1].since : Clock::time_point::max();
            // This life's arrival: the first addition from its start to the next life's.
            const Announcements::Event* arrival = nullptr;
            for (const auto* event : heard) {
                if (event->added && event->at >= life.since && event->at < next) {
                    arrival = event;
                    break;
                }
            }
            if (arrival && !silent && arrival->at - life.since > verdict.longestArrival) {
                verdict.longestArrival = arrival->at - life.since;
                verdict.longestArrivalPath = path;
            }
            const Clock::time_point until = life.gone.value_or(end);
            if (!arrival && !silent && until - life.since >= announcedWithin) {
                ++verdict.lost;
                Verdict::note(verdict.announcementNotes, "never announced, though present " +
                                                             std::to_string(ms(until - life.since)) + " ms: " + path);
            }
            // A removal told while the device is still there leaves its own removal, when
            // it comes, to find it told already.
            const bool toldWhileThere =
                arrival && std::any_of(heard.begin(), heard.end(), [&](const Announcements::Event* event) {
                    return !event->added && !event->takenOut && event->at > arrival->at && event->at < until;
                });
            if (toldWhileThere) {
                ++verdict.whileThere;
                Verdict::note(verdict.announcementNotes, "removal told while it was still there: " + path);
            }
            if (!life.gone)
                continue;
            if (arrival && arrival->at > *life.gone + kBound) {
                ++verdict.afterGone;
                Verdict::note(verdict.announcementNotes, "announced " + std::to_string(ms(arrival->at - *life.gone)) +
                                                             " ms after it went: " + path);
            }
            // Told once: no second removal before its next life.
            const auto told = std::count_if(heard.begin(), heard.end(), [&](const Announcements::Event* event) {
                return !event->added && !event->takenOut && event->at >= *life.gone && event->at < next;
            });
            if (told > 1) {
                ++verdict.removedTwice;
                Verdict::note(verdict.announcementNotes, "removal told " + std::to_string(told) + " times: " + path);
            }
            // Its removal: the first from its end on. A device never announced may go
            // unannounced; one that was must not, unless the application took it out
            // since (a headset taken out is not told of when its base goes).
            const Announcements::Event* removal = nullptr;
            bool takenOut = false;
            for (const auto* event : heard) {
                if (arrival && event->takenOut && event->at >= arrival->at && event->at < *life.gone)
                    takenOut = true;
                if (!event->added && !event->takenOut && event->at >= *life.gone) {
                    removal = event;
                    break;
                }
            }
            if (!removal) {
                if (arrival && !takenOut) {
                    ++verdict.lateRemovals;
                    Verdict::note(verdict.removalNotes, "removal never announced: " + path);
                }
                continue;
            }
            ++verdict.removals;
            const Clock::duration took = removal->at - *life.gone;
            if (took > verdict.longestRemoval) {
                verdict.longestRemoval = took;
                verdict.longestRemovalPath = path;
            }
            if (took > kBound) {
                ++verdict.lateRemovals;
                Verdict::note(verdict.removalNotes, "removal announced " + std::to_string(ms(took)) + " ms after its " +
                             (life.kind == Timeline::Kind::Headset || life.kind == Timeline::Kind::SilentHeadset
                                  ? "disconnection or base's uevent: "
                                  : "uevent: ") +
                             path);
            }
        }
    }
    return verdict;
}

// Whether the announcements end on what is present: every announced device that is
// gone with its removal last, every present one (but a silent headset, which is never
// announced, though its removal is) not with a removal last.
::testing::AssertionResult settled(const std::vector<Announcements::Event>& events,
                                   const std::map<std::wstring, bool>& present)
{
    std::map<std::wstring, bool> lastAdded;
    for (const auto& event : events) {
        // Nothing is said of a device taken out until it comes back or goes.
        if (event.takenOut)
            lastAdded.erase(event.path);
        else
            lastAdded[event.path] = event.added;
    }
    for (const auto& entry : lastAdded) {
        const auto found = present.find(entry.first);
        if (entry.second && found == present.end())
            return ::testing::AssertionFailure() << "gone without a removal: " << narrow(entry.first);
        if (!entry.second && found != present.end() && !found->second)
            return ::testing::AssertionFailure() << "removal announced last while present: " << narrow(entry.first);
    }
    return ::testing::AssertionSuccess();
}

struct Pass {
    const char* name;
    bool realTimeouts;
};

void PrintTo(const Pass& pass, std::ostream* out)
{
    *out << pass.name;
}

QVSessionTimeouts timeoutsOf(const Pass& pass)
{
    QVSessionTimeouts timeouts;
    if (!pass.realTimeouts) {
        timeouts.version = kShortTimeout;
        timeouts.metadata = kShortTimeout;
        timeouts.response = kShortTimeout;
    }
    return timeouts;
}

class ManagerStress : public ::testing::TestWithParam<Pass> {};

TEST_P(ManagerStress, PlugAndUnplugWhileApplicationsCall)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    const QVSessionTimeouts timeouts = timeoutsOf(GetParam());
    QVDeviceSettings::setDefaultTimeouts(timeouts);
    const Millis longestWait = std::max({timeouts.version, timeouts.metadata, timeouts.response});
    // A root device's set-up: its version wait and its metadata wait.
    const Millis ownSetUp = timeouts.version + timeouts.metadata;

    // A first round starts what lives as long as the process (the reader and reaper
    // threads): the descriptors are counted after it.
    {
        emu::SimHid1 first;
        ScopedManager warmUp;
        IDevice* device = nullptr;
        ASSERT_EQ(warmUp->getDevice(first.path().c_str(), &device), DM_RESULT_SUCCESS);
        device->Release();
    }
    KRVDeviceManager::DeviceReaper::defer([] {});   // started on first use, it stays
    KRVDeviceManager::DeviceReaper::drain();
    const int descriptorsBefore = descriptorsBesideTheEmulation();
    const size_t retiredBefore = emu::Testbed::instance().retiredNodes();
    // The reaper and the emulation's own threads, which outlive every manager.
    const int threadsBefore = threadCount();

    Timeline timeline;
    Announcements heard;
    Rig rig;
    std::optional<ScopedManager> manager;
    manager.emplace();
    ASSERT_EQ((*manager)->registerCallback(&heard), DM_RESULT_SUCCESS);
    // A manager without devices: its worker and its monitors.
    const int threadsIdle = threadCount();
    int threadsPeak = threadsIdle;
    auto plugged = [&](emu::EmulatedDevice& node, Timeline::Kind kind, Clock::time_point at) {
        timeline.begin(pathOf(node), kind, at);
    };
    for (int i = 0; i < 2; ++i) {
        emu::SimHid1Options options;
        options.productId = static_cast<uint16_t>(0x0111 + i);
        const Clock::time_point at = Clock::now();
        rig.hid1.push_back(std::make_unique<emu::SimHid1>(options));
        plugged(rig.hid1.back()->device(), Timeline::Kind::Node, at);
    }
    Clock::time_point at = Clock::now();
    rig.headset2 = std::make_unique<emu::SimHid2>();
    plugged(rig.headset2->device(), Timeline::Kind::Node, at);
    for (int i = 0; i < 2; ++i) {
        at = Clock::now();
        rig.bases.push_back(std::make_unique<emu::SimHid2>(emu::SimHid2Spec::base()));
        plugged(rig.bases.back()->device(), Timeline::Kind::Node, at);
    }
    emu::SimHid2Spec silent = emu::SimHid2Spec::base();
    silent.device.productId = kSilentBaseProduct;
    silent.device.product = "Test HID2 Silent Base";
    silent.device.serial = "SN2199";
    silent.root.answerVersion = false;
    at = Clock::now();
    rig.silentBase = std::make_unique<emu::SimHid2>(silent);
    plugged(rig.silentBase->device(), Timeline::Kind::SilentBase, at);

    Calls calls(timeline, ownSetUp);
    std::atomic<bool> stop{false};
    std::vector<std::thread> callers;
    for (unsigned i = 0; i < kApplications; ++i)
        callers.emplace_back(application, manager->get(), std::ref(timeline), std::ref(calls), std::ref(stop), 17 + i);

    // Only the silent base and the base with the silent headset keep what they
    // receive (for the version offers), and only from one step to the next.
    rig.bases[1]->setRecording(false);
    rig.headset2->setRecording(false);

    // Once a silent device has had its version offer, its set-up runs on some thread of
    // the library: a listing now must not wait for it.
    auto listBeside = [&](emu::SimHid2& silentDevice, unsigned port, Millis within) {
        if (!silentDevice.waitForRequests(emu::SimKind::Version, std::nullopt, 1, within, port))
            return;
        IDeviceGroup* group = nullptr;
        if (calls.time("getDevices beside a set-up", L"", Calls::Listing::OfOthers,
                       [&] { return (*manager)->getDevices(&group); }) == DM_RESULT_SUCCESS)
            group->Release();
    };
    // Every pass starts with both silent devices in their set-ups.
    const std::wstring firstBase = pathOf(rig.bases[0]->device());
    if (heard.waitForMore(true, firstBase, 0, 3 * longestWait)) {
        emu::SimEndpointSpec mute;
        mute.answerVersion = false;
        timeline.begin(headsetPath(*rig.bases[0], kSilentPort), Timeline::Kind::SilentHeadset, Clock::now());
        rig.bases[0]->connectHeadset(kSilentPort, mute);
        listBeside(*rig.bases[0], kSilentPort, 3 * longestWait);
    }
    listBeside(*rig.silentBase, 0, 3 * longestWait);

    IDeviceManagerInternal* internal = nullptr;
    ASSERT_EQ(getDeviceManagerInternalInstance(&internal), DM_RESULT_SUCCESS);
    KRVDeviceManager::DeviceManager* implementation = KRVDeviceManager::DeviceManager::getInstance();
    ASSERT_NE(implementation, nullptr);
    Churn churn(rig, timeline, heard);
    std::mt19937 random(7);
    size_t steps = 0;
    size_t takenOut = 0;
    size_t catchUps = 0;
    const Clock::time_point end = Clock::now() + churnTime();
    while (Clock::now() < end) {
        // One step in eight takes a device out; two in eight are followed at once by a
        // catch-up, while the step's uevent may still be on its way.
        const int kind = std::uniform_int_distribution<int>(0, 7)(random);
        Expected expected;
        if (kind == 0)
            takenOut += churn.takeOut(random, internal) ? 1 : 0;
        else
            expected = churn.step(random);
        if (kind <= 2)
            catchUps += implementation->catchUpOnMonitor() ? 1 : 0;
        // The next step comes once this one is announced, or after 100-500 ms.
        const Millis pace(std::uniform_int_distribution<int>(100, 500)(random));
        if (expected.silent) {
            listBeside(*expected.silent, expected.port, pace);
        } else if (!expected.path.empty()) {
            heard.waitForMore(expected.added, expected.path, expected.seen, pace);
        }
        // What the simulated devices keep of their traffic is for assertions only.
        rig.bases[0]->clearRequests();
        rig.silentBase->clearRequests();
        for (auto& sim : rig.hid1)
            sim->clearOutputReports();
        rig.headset2->device().clearOutputReports();
        rig.silentBase->device().clearOutputReports();
        for (auto& base : rig.bases)
            base->device().clearOutputReports();
        threadsPeak = std::max(threadsPeak, threadCount());
        ++steps;
    }
    stop = true;
    for (std::thread& caller : callers)
        caller.join();
    const Clock::time_point churnEnd = Clock::now();

    // The announcements settle on what is present.
    const std::map<std::wstring, bool> present = churn.present();
    EXPECT_TRUE(eventually([&] { return static_cast<bool>(settled(heard.events(), present)); }, 20s))
        << settled(heard.events(), present).message();
    const Verdict verdict = judge(timeline.lives(), heard.events(), churnEnd, ownSetUp + 2 * kBound);
    const std::string figures =
        std::string(GetParam().name) + ": " + std::to_string(steps) + " steps (" + std::to_string(takenOut) +
        " devices taken out, " + std::to_string(catchUps) + " catch-ups), " + calls.report() +
        "\n  longest call: " + calls.longestCall() + "\n  longest from a uevent to its removal's announcement: " +
        std::to_string(ms(verdict.longestRemoval)) + " ms (" + verdict.longestRemovalPath + ", " +
        std::to_string(verdict.removals) + " removals)" + "\n  longest from a uevent to its arrival's announcement: " +
        std::to_string(ms(verdict.longestArrival)) + " ms (" + verdict.longestArrivalPath + ")" +
        "\n  lost: " + std::to_string(verdict.lost) + ", announced twice: " + std::to_string(verdict.twice) +
        ", removals told twice: " + std::to_string(verdict.removedTwice) +
        ", announced after they went: " + std::to_string(verdict.afterGone) +
        ", removals told while still there: " + std::to_string(verdict.whileThere) +
        ", removals late or missing: " + std::to_string(verdict.lateRemovals);
    std::printf("[ figures  ] %s\n", figures.c_str());
    std::fflush(stdout);

    EXPECT_EQ(verdict.lateRemovals, 0u) << "removals not announced within " << kBound.count() << " ms of their uevent:"
                                        << Verdict::text(verdict.removalNotes);
    EXPECT_EQ(verdict.lost + verdict.twice + verdict.removedTwice + verdict.afterGone + verdict.whileThere, 0u)
        << "devices lost, announced or removed twice, announced after they went, or told gone while there:"
        << Verdict::text(verdict.announcementNotes);
    EXPECT_EQ(calls.broken(), 0u) << "calls that returned more than " << kBound.count()
                                  << " ms after their device went, or listings that waited on another thread's "
                                     "set-up (longer than "
                                  << kListingBound.count() << " ms):" << calls.brokenDetails();
    EXPECT_LE(ms(calls.longest()), ms(longestWait + kSlack))
        << "a call waited longer than any one time-out: " << calls.longestCall() << "\n  " << calls.report();

    for (const auto& entry : timeline.lives()) {
        const Timeline::Life& last = entry.second.back();
        if (last.kind == Timeline::Kind::Headset || last.kind == Timeline::Kind::SilentHeadset ||
            present.count(entry.first))
            continue;
        IDevice* gone = nullptr;
        EXPECT_EQ((*manager)->getDevice(entry.first.c_str(), &gone), DM_RESULT_FAIL)
            << "a gone node is in the table: " << narrow(entry.first) << " (heard " << heard.count(true, entry.first)
            << " arrivals, " << heard.count(false, entry.first) << " removals)";
        if (gone)
            gone->Release();
    }

    // Every device goes while the manager stays: whatever threads the plug cycles
    // started end with their devices, so the manager is back to its idle count however
    // long the churn ran. (A device kept alive by another that it holds in turn keeps
    // its threads for good.)
    churn.endAll();
    rig = Rig();
    const bool idleAgain = eventually([&] { return threadCount() <= threadsIdle; }, 20s);
    std::printf("[ figures  ] %s: threads: %d with the manager idle, at most %d during the churn, %d once every "
                "device went\n",
                GetParam().name, threadsIdle, threadsPeak, threadCount());
    std::fflush(stdout);
    EXPECT_TRUE(idleAgain) << threadCount() << " threads once every device went, against " << threadsIdle
                           << " before any was plugged";

    const Clock::time_point releasing = Clock::now();
    EXPECT_EQ((*manager)->unregisterCallback(&heard), DM_RESULT_SUCCESS);
    manager.reset();
    const Clock::duration released = Clock::now() - releasing;
    std::printf("[ figures  ] %s: the manager's Release took %lld ms\n", GetParam().name, ms(released));
    std::fflush(stdout);
    EXPECT_LE(ms(released), ms(longestWait + kSlack)) << "the manager's Release";
    KRVDeviceManager::DeviceReaper::drain();
    EXPECT_TRUE(eventually([&] { return threadCount() == threadsBefore; }))
        << threadCount() << " threads after the manager's Release, against " << threadsBefore
        << " (the reaper and the emulation's) before it was built";

    // With every device unplugged, the emulation lets each node go once nothing holds
    // it: a node it keeps is one the library still has open.
    EXPECT_TRUE(eventually([&] { return emu::Testbed::instance().retiredNodes() <= retiredBefore; }, 20s))
        << emu::Testbed::instance().retiredNodes() << " unplugged nodes still open:\n"
        << describeDescriptors();
    EXPECT_LE(descriptorsBesideTheEmulation(), descriptorsBefore) << describeDescriptors();
    QVDeviceSettings::setDefaultTimeouts(QVSessionTimeouts());
}

INSTANTIATE_TEST_SUITE_P(Passes, ManagerStress,
                         ::testing::Values(Pass{"ShortTimeouts", false}, Pass{"RealTimeouts", true}),
                         [](const ::testing::TestParamInfo<Pass>& info) { return std::string(info.param.name); });

// The emulation itself under churn, without the library: far more nodes than the
// preload can track are plugged and unplugged while a thread keeps opening nodes that
// have just gone (each failed open would take a preload entry for good) and one
// descriptor stays open on an unplugged node. The process survives, the open node is
// still answered as an unplugged one, and every other node is let go.
TEST(EmulatedChurn, UnpluggedNodesAreLetGoOnceNothingHoldsThem)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::DeviceSpec spec;
    spec.descriptor = kPlainVendorDescriptor;
    const size_t retiredBefore = emu::Testbed::instance().retiredNodes();

    auto held = std::make_unique<emu::EmulatedDevice>(spec);
    const int open = ::open(held->devnode().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(open, 0);
    held.reset();

    std::mutex lock;
    std::vector<std::string> gone;
    std::atomic<bool> stop{false};
    std::atomic<int> failedOpens{0};
    std::thread opener([&] {
        while (!stop) {
            std::string node;
            {
                std::lock_guard<std::mutex> guard(lock);
                // the nodes gone last, whose handlers are still in their grace time
                const size_t recent = std::min<size_t>(5, gone.size());
                if (recent > 0)
                    node = gone[gone.size() - 1 - static_cast<size_t>(failedOpens.load()) % recent];
            }
            if (node.empty())
                continue;
            const int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            else
                ++failedOpens;
        }
    });
    for (int i = 0; i < 150; ++i) {
        emu::EmulatedDevice device(spec);
        device.unplug();
        std::lock_guard<std::mutex> guard(lock);
        gone.push_back(device.devnode());
    }
    EXPECT_TRUE(eventually([&] { return failedOpens.load() > 200; }));
    stop = true;
    opener.join();

    EXPECT_TRUE(eventually([&] { return emu::Testbed::instance().retiredNodes() == retiredBefore + 1; }, 20s))
        << emu::Testbed::instance().retiredNodes() - retiredBefore << " nodes kept";
    int size = 0;
    EXPECT_EQ(ioctl(open, HIDIOCGRDESCSIZE, &size), -1);
    EXPECT_EQ(errno, ENODEV);
    ::close(open);
    EXPECT_TRUE(eventually([&] { return emu::Testbed::instance().retiredNodes() == retiredBefore; }, 20s));
}

}  // namespace
