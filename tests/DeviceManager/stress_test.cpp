// Hot-plug churn under application load: simulated HID-1.0 headsets, a HID-2.0 headset
// and two HID-2.0 bases with headsets behind them are unplugged, plugged again,
// connected and disconnected, while application threads list devices, open them by
// path and by vendor, read their versions and release them. Afterwards:
//  - no call took longer than one session time-out (each of them may sit out at most
//    one: every simulated device answers, and a device that goes ends every wait on it);
//  - every announcement names a node that was plugged, a node that is gone ends with
//    its removal announced, and no node is announced twice without a removal between;
//  - a node that is gone is not in the table; once the manager is released, no
//    descriptor of the library is left.
// The churn runs DM_STRESS_SECONDS seconds (a few by default).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cwchar>
#include <fstream>
#include <cstdlib>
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

#include <gtest/gtest.h>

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

constexpr uint16_t kGuidSetting = 0x0A1E;
constexpr unsigned kPorts = 3;
constexpr auto kSessionTimeout = std::chrono::milliseconds(4000);
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr auto kSlack = std::chrono::milliseconds(6000);
#else
constexpr auto kSlack = std::chrono::milliseconds(2000);
#endif

std::chrono::seconds churnTime()
{
    const char* text = std::getenv("DM_STRESS_SECONDS");
    const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
    return std::chrono::seconds(seconds > 0 ? std::min(seconds, 60L) : 4);
}

// Descriptors other than the emulation's: its unix sockets (one per node served, and
// per descriptor the library opened on a node, kept when the node went first) and the
// nodes themselves (counted apart). What is left is the library's and the process's.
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

// What the application heard, in order, with what the test had plugged at the time.
class Announcements final : public IDeviceManagerCallback {
public:
    struct Event {
        bool added;
        std::wstring path;
        bool known;   // the path had been plugged (or connected) before the announcement
    };

    void plugged(const std::wstring& path)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_known.insert(path);
    }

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
    // Waits until more than `seen` such announcements were made; false after `bound`.
    bool waitForMore(bool added, const std::wstring& path, size_t seen, std::chrono::milliseconds bound)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, bound, [&] { return countLocked(added, path) > seen; });
    }

private:
    void record(bool added, const wchar_t* path)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_events.push_back({added, path, m_known.count(path) > 0});
        }
        m_changed.notify_all();
    }
    size_t countLocked(bool added, const std::wstring& path) const
    {
        return static_cast<size_t>(std::count_if(m_events.begin(), m_events.end(), [&](const Event& e) {
            return e.added == added && e.path == path;
        }));
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::set<std::wstring> m_known;
    std::vector<Event> m_events;
};

// The longest call of each kind, for the verdict and its message.
class CallTimes {
public:
    template <typename Call>
    auto time(const char* kind, Call&& call, IDevice* device = nullptr)
    {
        const Clock::time_point start = Clock::now();
        auto result = call();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        std::lock_guard<std::mutex> lock(m_lock);
        auto& longest = m_longest[kind];
        if (took > longest && device != nullptr) {
            wchar_t path[256] = {};
            device->getUniquePath(path, 256);
            m_slowest[kind] = std::string(path, path + wcslen(path)) + " result " + std::to_string(int(result));
        }
        longest = std::max(longest, took);
        ++m_calls;
        return result;
    }

    std::chrono::milliseconds longest()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::chrono::milliseconds most{0};
        for (const auto& entry : m_longest)
            most = std::max(most, entry.second);
        return most;
    }
    std::string report()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::ostringstream text;
        text << m_calls << " calls; longest:";
        for (const auto& entry : m_longest)
            text << " " << entry.first << " " << entry.second.count() << " ms " << m_slowest[entry.first] << ";";
        return text.str();
    }

private:
    std::mutex m_lock;
    std::map<std::string, std::chrono::milliseconds> m_longest;
    std::map<std::string, std::string> m_slowest;   // what the longest call was made on
    long m_calls = 0;
};

// The plugged devices of the churn and the paths of every node they ever had.
struct Rig {
    std::vector<std::unique_ptr<emu::SimHid1>> hid1;
    std::unique_ptr<emu::SimHid2> headset2;
    std::vector<std::unique_ptr<emu::SimHid2>> bases;
    std::vector<std::wstring> paths;   // every path ever plugged or connected, for the callers
    std::vector<std::wstring> nodes;   // the hidraw nodes among them
    std::mutex pathLock;

    void remember(const std::wstring& path, Announcements& heard, bool node)
    {
        heard.plugged(path);
        std::lock_guard<std::mutex> lock(pathLock);
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
        if (node)
            nodes.push_back(path);
    }
    std::wstring anyPath(std::mt19937& random)
    {
        std::lock_guard<std::mutex> lock(pathLock);
        return paths[std::uniform_int_distribution<size_t>(0, paths.size() - 1)(random)];
    }
};

std::wstring headsetPath(emu::SimHid2& base, unsigned port)
{
    return pathOf(base.device()) + std::to_wstring(port << 4) + L"000";
}

// One application thread: lists, opens and reads devices until `stop`.
void application(IDeviceManager* manager, Rig& rig, CallTimes& times, std::atomic<bool>& stop, unsigned seed)
{
    std::mt19937 random(seed);
    // The serial text (over the link for a headset behind a base) and a setting of the
    // host command.
    auto read = [&times](IDevice* device) {
        wchar_t serial[64] = {};
        times.time("getSerialNumberText", [&] { return device->getSerialNumberText(serial, 64); }, device);
        IHostCommand* command = nullptr;
        if (device->getHostCommand(&command) != DM_RESULT_SUCCESS || command == nullptr)
            return;
        bool enabled = false;
        if (auto* settings = dynamic_cast<IDeviceSettings*>(command))
            times.time("getAntiStartleEnabled", [&] { return settings->getAntiStartleEnabled(enabled); }, device);
    };
    while (!stop) {
        switch (std::uniform_int_distribution<int>(0, 2)(random)) {
        case 0: {
            IDeviceGroup* group = nullptr;
            if (times.time("getDevices", [&] { return manager->getDevices(&group); }) != DM_RESULT_SUCCESS)
                break;
            while (group->getRemainingCount() > 0) {
                if (IDevice* device = group->getNextDevice()) {
                    if (random() % 2 == 0)
                        read(device);
                    device->Release();
                }
            }
            group->Release();
            break;
        }
        case 1: {
            const std::wstring path = rig.anyPath(random);
            IDevice* device = nullptr;
            if (times.time("getDevice(path)", [&] { return manager->getDevice(path.c_str(), &device); }) ==
                DM_RESULT_SUCCESS) {
                read(device);
                device->Release();
            }
            break;
        }
        default: {
            IDevice* device = nullptr;
            if (times.time("getDevice(vendor)", [&] { return manager->getDevice(0x0D7A, &device); }) ==
                DM_RESULT_SUCCESS)
                device->Release();
            break;
        }
        }
    }
}

// What a step of the churn is to be followed by.
struct Expected {
    bool added;
    std::wstring path;
    size_t seen;   // such announcements before the step
};

// One step of the churn on the device `which` picks.
Expected churn(Rig& rig, Announcements& heard, std::mt19937& random)
{
    const size_t devices = rig.hid1.size() + 1 + rig.bases.size();
    const size_t which = std::uniform_int_distribution<size_t>(0, devices - 1)(random);
    auto toggle = [&](emu::EmulatedDevice& node) {
        if (node.plugged()) {
            const std::wstring path = pathOf(node);
            Expected expected{false, path, heard.count(false, path)};
            node.unplug();
            return expected;
        }
        node.replug();
        rig.remember(pathOf(node), heard, true);
        return Expected{true, pathOf(node), 0};
    };
    if (which < rig.hid1.size())
        return toggle(rig.hid1[which]->device());
    if (which == rig.hid1.size())
        return toggle(rig.headset2->device());
    emu::SimHid2& base = *rig.bases[which - rig.hid1.size() - 1];
    const unsigned port = std::uniform_int_distribution<unsigned>(0, kPorts)(random);
    if (port == 0 || !base.device().plugged()) {
        // A base that goes takes its headsets with it; the simulator forgets them.
        if (base.device().plugged()) {
            for (unsigned p = 1; p <= kPorts; ++p) {
                if (base.headsetConnected(p))
                    base.disconnectHeadset(p);
            }
        }
        return toggle(base.device());
    }
    const std::wstring path = headsetPath(base, port);
    if (base.headsetConnected(port)) {
        Expected expected{false, path, heard.count(false, path)};
        base.disconnectHeadset(port);
        return expected;
    }
    rig.remember(path, heard, false);
    Expected expected{true, path, heard.count(true, path)};
    base.connectHeadset(port);
    // Headsets are listed once per serial text: each gets its own (soon enough, mostly).
    base.setSetting(kGuidSetting, {emu::SimElement::byteArray(std::vector<uint8_t>(16, uint8_t(random())))}, port);
    return expected;
}

// Whether every announced node that is gone ended with its removal, none that is
// present did, and no node was announced twice without a removal between.
::testing::AssertionResult consistent(const std::vector<Announcements::Event>& events,
                                      const std::set<std::wstring>& present)
{
    std::map<std::wstring, bool> lastAdded;
    for (const auto& event : events) {
        if (!event.known)
            return ::testing::AssertionFailure() << "announced a path never plugged: " << std::string(event.path.begin(), event.path.end());
        if (event.added && lastAdded.count(event.path) && lastAdded[event.path])
            return ::testing::AssertionFailure() << "announced twice: " << std::string(event.path.begin(), event.path.end());
        lastAdded[event.path] = event.added;
    }
    for (const auto& entry : lastAdded) {
        const bool isPresent = present.count(entry.first) > 0;
        if (entry.second && !isPresent)
            return ::testing::AssertionFailure() << "gone without a removal: " << std::string(entry.first.begin(), entry.first.end());
        if (!entry.second && isPresent)
            return ::testing::AssertionFailure() << "removal announced while present: " << std::string(entry.first.begin(), entry.first.end());
    }
    return ::testing::AssertionSuccess();
}

TEST(ManagerStress, PlugAndUnplugWhileApplicationsCall)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    QVSessionTimeouts timeouts;
    timeouts.version = kSessionTimeout;
    timeouts.metadata = kSessionTimeout;
    timeouts.response = kSessionTimeout;
    QVDeviceSettings::setDefaultTimeouts(timeouts);

    // A first round starts what lives as long as the process (the reader and reaper
    // threads): the descriptors are counted after it.
    {
        emu::SimHid1 first;
        ScopedManager warmUp;
        IDevice* device = nullptr;
        ASSERT_EQ(warmUp->getDevice(first.path().c_str(), &device), DM_RESULT_SUCCESS);
        device->Release();
    }
    KRVDeviceManager::DeviceReaper::drain();
    const int descriptorsBefore = descriptorsBesideTheEmulation();

    Announcements heard;
    Rig rig;
    std::optional<ScopedManager> manager;
    manager.emplace();
    ASSERT_EQ((*manager)->registerCallback(&heard), DM_RESULT_SUCCESS);
    for (int i = 0; i < 2; ++i) {
        emu::SimHid1Options options;
        options.productId = static_cast<uint16_t>(0x0111 + i);
        rig.hid1.push_back(std::make_unique<emu::SimHid1>(options));
        rig.remember(rig.hid1.back()->path(), heard, true);
    }
    rig.headset2 = std::make_unique<emu::SimHid2>();
    rig.remember(pathOf(rig.headset2->device()), heard, true);
    for (int i = 0; i < 2; ++i) {
        rig.bases.push_back(std::make_unique<emu::SimHid2>(emu::SimHid2Spec::base()));
        rig.remember(pathOf(rig.bases.back()->device()), heard, true);
    }

    CallTimes times;
    std::atomic<bool> stop{false};
    std::vector<std::thread> callers;
    for (unsigned i = 0; i < 4; ++i)
        callers.emplace_back(application, manager->get(), std::ref(rig), std::ref(times), std::ref(stop), 17 + i);

    std::mt19937 random(7);
    const Clock::time_point end = Clock::now() + churnTime();
    while (Clock::now() < end) {
        // Each step waits for its announcement (the emulation's uevents overflow when
        // sent faster than the monitor takes them); one it never hears is no verdict.
        const Expected expected = churn(rig, heard, random);
        heard.waitForMore(expected.added, expected.path, expected.seen, kSessionTimeout);
    }
    stop = true;
    for (std::thread& caller : callers)
        caller.join();

    EXPECT_LE(times.longest(), kSessionTimeout + kSlack) << times.report();

    // The announcements settle on what is plugged now.
    auto presentPaths = [&] {
        std::set<std::wstring> present;
        auto add = [&](emu::EmulatedDevice& node) {
            if (node.plugged())
                present.insert(pathOf(node));
        };
        for (auto& sim : rig.hid1)
            add(sim->device());
        add(rig.headset2->device());
        for (auto& base : rig.bases) {
            add(base->device());
            for (unsigned port = 1; port <= kPorts; ++port) {
                if (base->device().plugged() && base->headsetConnected(port))
                    present.insert(headsetPath(*base, port));
            }
        }
        return present;
    };
    const std::set<std::wstring> present = presentPaths();
    EXPECT_TRUE(eventually([&] { return static_cast<bool>(consistent(heard.events(), present)); }, 20s))
        << consistent(heard.events(), present).message();
    for (const std::wstring& path : rig.nodes) {
        if (present.count(path))
            continue;
        IDevice* gone = nullptr;
        EXPECT_EQ((*manager)->getDevice(path.c_str(), &gone), DM_RESULT_FAIL)
            << "a gone node is in the table: " << std::string(path.begin(), path.end()) << " (heard "
            << heard.count(true, path) << " arrivals, " << heard.count(false, path) << " removals)";
        if (gone)
            gone->Release();
    }

    const Clock::time_point releasing = Clock::now();
    EXPECT_EQ((*manager)->unregisterCallback(&heard), DM_RESULT_SUCCESS);
    manager.reset();
    EXPECT_LE(Clock::now() - releasing, kSessionTimeout + kSlack) << "the manager's Release";
    KRVDeviceManager::DeviceReaper::drain();

    // The emulation lets every unplugged node go once nothing holds it: a node it keeps
    // is one the library still has open.
    rig.bases.clear();
    rig.headset2.reset();
    rig.hid1.clear();
    EXPECT_TRUE(eventually([] { return emu::Testbed::instance().retiredNodes() == 0; }, 20s))
        << describeDescriptors();
    EXPECT_LE(descriptorsBesideTheEmulation(), descriptorsBefore) << describeDescriptors();
    QVDeviceSettings::setDefaultTimeouts(QVSessionTimeouts());
}

}  // namespace
