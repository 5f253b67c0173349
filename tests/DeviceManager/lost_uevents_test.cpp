// Uevents the hot-plug monitor's socket lost, on emulated devices: the manager catches
// its table up with udev's list of hidraw nodes. A node udev no longer lists leaves as
// its removal would have had it (the devices behind a base with it), a node the table
// never heard of arrives, and neither is told twice: not by a second catch-up, nor by
// udev's own removal coming after the catch-up. A node the application took out is no
// lost arrival, and one that goes while it is being opened is found too.
#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/DeviceReaper.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "manager_test_support.h"
#include "packet/QVDeviceSettings.h"

namespace {

using namespace dmtest;
using KRVDeviceManager::DeviceManager;

constexpr uint16_t kMaker = 0x0D7A;

// A catch-up as after lost uevents, on the hidraw monitor's thread, with `listNodes`
// standing for udev's list (none: udev's own); answers once it ran.
bool catchUpWith(std::function<std::vector<std::wstring>()> listNodes = {})
{
    DeviceManager* implementation = DeviceManager::getInstance();
    return implementation != nullptr && implementation->catchUpOnMonitor(std::move(listNodes));
}

// Every announcement queued so far has been made once a marker queued behind it is.
void settleAnnouncements(RecordingCallback& heard, int& markers)
{
    const std::wstring marker = L"/sys/devices/virtual/marker" + std::to_wstring(++markers);
    IDeviceManagerInternal* internal = nullptr;
    ASSERT_EQ(getDeviceManagerInternalInstance(&internal), DM_RESULT_SUCCESS);
    ASSERT_EQ(internal->notifyDeviceRemoved(marker.c_str()), DM_RESULT_SUCCESS);
    ASSERT_TRUE(heard.waitFor(false, marker));
}

// Whether the manager finds a device under `path`.
bool holdsPath(ScopedManager& manager, const std::wstring& path)
{
    IDevice* device = nullptr;
    if (manager->getDevice(path.c_str(), &device) != DM_RESULT_SUCCESS)
        return false;
    device->Release();
    return true;
}

// What udev lists after the loss, against what the table holds: a node gone from the
// list, and whether a node the table never opened is listed.
struct Loss {
    const char* name;
    bool headsetNodeGone;
    bool baseGone;
    bool unknownListed;
    // Through the monitor's own handler (udev's real list) rather than a list given.
    bool throughHandler;
};

void PrintTo(const Loss& row, std::ostream* out)
{
    *out << row.name;
}

// Udev's list as it is, less one path.
std::vector<std::wstring> listedWithout(const std::wstring& gone)
{
    std::vector<std::wstring> listed = KRVHID::hidal_get_hidraw_paths();
    listed.erase(std::remove(listed.begin(), listed.end(), gone), listed.end());
    return listed;
}

class LostUeventsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!emu::Testbed::preloaded())
            GTEST_SKIP() << "needs the umockdev preload";
        useSessionTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300),
                           std::chrono::milliseconds(2000));
        // Every node is there before the manager: none arrives on its own, and the one
        // nobody opens is one the table never heard of, as if its "add" was lost.
        m_node.emplace(headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()));
        m_unknown.emplace(headset(kMaker, 0x0112, emu::hid1HeadsetDescriptor()));
        m_base.emplace(emu::SimHid2Spec::base());
        m_manager.emplace();
        ASSERT_EQ((*m_manager)->registerCallback(&m_heard), DM_RESULT_SUCCESS);
        ASSERT_EQ((*m_manager)->getDevice(nodePath().c_str(), &m_nodeDevice), DM_RESULT_SUCCESS);
        ASSERT_EQ((*m_manager)->getDevice(basePath().c_str(), &m_baseDevice), DM_RESULT_SUCCESS);
        m_base->connectHeadset(1);
        ASSERT_TRUE(m_heard.waitFor(true, headsetPath()));
    }

    void TearDown() override
    {
        if (m_manager)
            (*m_manager)->unregisterCallback(&m_heard);
        for (IDevice* device : {m_nodeDevice, m_baseDevice}) {
            if (device)
                device->Release();
        }
        m_manager.reset();
        m_base.reset();
        m_unknown.reset();
        m_node.reset();
        QVDeviceSettings::setDefaultTimeouts(QVSessionTimeouts());
    }

    std::wstring nodePath() const { return pathOf(*m_node); }
    std::wstring unknownPath() const { return pathOf(*m_unknown); }
    std::wstring basePath() { return pathOf(m_base->device()); }
    std::wstring headsetPath() { return basePath() + L"16000"; }

    // udev's list as the row has it.
    std::vector<std::wstring> listAfter(const Loss& loss)
    {
        std::vector<std::wstring> listed;
        for (const std::wstring& path : KRVHID::hidal_get_hidraw_paths()) {
            if ((loss.headsetNodeGone && path == nodePath()) || (loss.baseGone && path == basePath()) ||
                (!loss.unknownListed && path == unknownPath()))
                continue;
            listed.push_back(path);
        }
        return listed;
    }

    void catchUp(const Loss& loss)
    {
        if (loss.throughHandler) {
            ASSERT_TRUE(catchUpWith());
            return;
        }
        ASSERT_TRUE(catchUpWith([this, &loss] { return listAfter(loss); }));
    }

    void settle() { settleAnnouncements(m_heard, m_markers); }

    bool inTable(const std::wstring& path) { return holdsPath(*m_manager, path); }

    std::optional<emu::EmulatedDevice> m_node;
    std::optional<emu::EmulatedDevice> m_unknown;
    std::optional<emu::SimHid2> m_base;
    std::optional<ScopedManager> m_manager;
    RecordingCallback m_heard;
    IDevice* m_nodeDevice = nullptr;
    IDevice* m_baseDevice = nullptr;
    int m_markers = 0;
};

class LostUevents : public LostUeventsFixture, public ::testing::WithParamInterface<Loss> {};

TEST_P(LostUevents, TheTableCatchesUpWithUdevOnce)
{
    const Loss& loss = GetParam();
    catchUp(loss);
    settle();
    if (loss.unknownListed) {
        ASSERT_TRUE(m_heard.waitFor(true, unknownPath()));
    }
    // A second catch-up finds nothing left to do.
    catchUp(loss);
    settle();

    EXPECT_EQ(m_heard.count(false, nodePath()), loss.headsetNodeGone ? 1 : 0);
    EXPECT_EQ(m_heard.count(false, basePath()), loss.baseGone ? 1 : 0);
    EXPECT_EQ(m_heard.count(false, headsetPath()), loss.baseGone ? 1 : 0) << "the headset behind the base";
    EXPECT_EQ(m_heard.count(true, unknownPath()), loss.unknownListed ? 1 : 0);
    EXPECT_EQ(m_heard.count(true, nodePath()) + m_heard.count(true, basePath()), 0);
    // A node taken for gone is not opened again until it arrives again.
    EXPECT_EQ(inTable(nodePath()), !loss.headsetNodeGone);
    EXPECT_EQ(inTable(basePath()), !loss.baseGone);
    EXPECT_EQ(inTable(headsetPath()), !loss.baseGone);
}

const Loss kLosses[] = {
    {"NothingLost", false, false, false, false},
    {"ARemovalLost", true, false, false, false},
    {"ABaseRemovalLost", false, true, false, false},
    {"AnArrivalLost", false, false, true, false},
    {"AnArrivalLostThroughTheMonitorHandler", false, false, true, true},
    {"BothAtOnce", true, true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Catchup, LostUevents, ::testing::ValuesIn(kLosses),
                         [](const ::testing::TestParamInfo<Loss>& info) { return std::string(info.param.name); });

// Takes every descriptor the process may still open, until it goes out of scope.
class DescriptorsRunOut {
public:
    DescriptorsRunOut()
    {
        // A bound the filling reaches soon, whatever the machine allows.
        if (getrlimit(RLIMIT_NOFILE, &m_limit) == 0) {
            rlimit lower = m_limit;
            lower.rlim_cur = std::min<rlim_t>(m_limit.rlim_cur, 4096);
            m_lowered = setrlimit(RLIMIT_NOFILE, &lower) == 0;
        }
        for (int fd = dup(STDERR_FILENO); fd >= 0; fd = dup(STDERR_FILENO))
            m_taken.push_back(fd);
        m_full = errno == EMFILE;
    }
    ~DescriptorsRunOut()
    {
        for (int fd : m_taken)
            close(fd);
        if (m_lowered)
            setrlimit(RLIMIT_NOFILE, &m_limit);
    }
    DescriptorsRunOut(const DescriptorsRunOut&) = delete;
    DescriptorsRunOut& operator=(const DescriptorsRunOut&) = delete;
    bool full() const { return m_full; }

private:
    rlimit m_limit{};
    bool m_lowered = false;
    bool m_full = false;
    std::vector<int> m_taken;
};

// Udev's list and its lookups fail while descriptors run out: a catch-up then takes no
// node that is there for gone. Had it, the node's removal would be told while it is
// plugged, and its own removal, when it comes, would find it told already.
TEST_F(LostUevents, ACatchUpWithoutDescriptorsTakesNoNodeForGone)
{
    {
        DescriptorsRunOut runOut;
        ASSERT_TRUE(runOut.full());
        ASSERT_TRUE(catchUpWith());
    }
    settle();
    EXPECT_EQ(m_heard.count(false, nodePath()), 0);
    EXPECT_EQ(m_heard.count(false, basePath()), 0);
    EXPECT_EQ(m_heard.count(false, headsetPath()), 0);
    EXPECT_TRUE(inTable(nodePath()));
    EXPECT_TRUE(inTable(headsetPath()));

    m_base->device().unplug();
    ASSERT_TRUE(m_heard.waitFor(false, basePath()));
    EXPECT_TRUE(m_heard.waitFor(false, headsetPath())) << "the headset's removal goes untold";
}

// The node's own removal was only late, not lost: it comes after the catch-up told it.
TEST_F(LostUevents, UdevsOwnLateRemovalIsNotToldAgain)
{
    catchUp({"late", true, false, false, false});
    settle();
    ASSERT_EQ(m_heard.count(false, nodePath()), 1);
    // The monitor handles uevents in order: once the base's removal is told, the node's
    // was handled before it.
    m_node->unplug();
    m_base->device().unplug();
    ASSERT_TRUE(m_heard.waitFor(false, basePath()));
    EXPECT_EQ(m_heard.count(false, nodePath()), 1);
}

// What the application took out with removeDevice while udev still lists it.
struct TakenOutRow {
    const char* name;
    bool base;       // the base with its headset, else the HID-1.0 node
    bool reopened;   // opened again by its path before the catch-up
};

void PrintTo(const TakenOutRow& row, std::ostream* out)
{
    *out << row.name;
}

class TakenOut : public LostUeventsFixture, public ::testing::WithParamInterface<TakenOutRow> {};

// Overflows after removeDevice find the node listed and leave it be; once it leaves and
// comes back, it arrives as any node does.
TEST_P(TakenOut, IsNoLostArrivalUntilItLeavesAndComesBack)
{
    const TakenOutRow& row = GetParam();
    emu::EmulatedDevice& node = row.base ? m_base->device() : *m_node;
    const std::wstring path = pathOf(node);
    IDeviceManagerInternal* internal = nullptr;
    ASSERT_EQ(getDeviceManagerInternalInstance(&internal), DM_RESULT_SUCCESS);
    ASSERT_EQ(internal->removeDevice(path.c_str()), DM_RESULT_SUCCESS);
    if (row.reopened) {
        ASSERT_TRUE(inTable(path));
    }
    // The node nobody opened stays out of udev's list: its arrival would start threads.
    auto listed = [this] { return listedWithout(unknownPath()); };
    const int threadsBefore = threadCount();
    for (int overflow = 0; overflow < 2; ++overflow) {
        ASSERT_TRUE(catchUpWith(listed));
        settle();
    }
    // An arrival made up for would open the node on a thread of its own and leave its
    // reader running: nothing more runs than before.
    EXPECT_TRUE(eventually([&] { return threadCount() <= threadsBefore; }))
        << threadCount() << " threads, against " << threadsBefore << " before the catch-ups";
    settle();
    EXPECT_EQ(m_heard.count(true, path), 0) << "announced again after removeDevice";
    EXPECT_EQ(m_heard.count(true, headsetPath()), 1) << "the headset announced again with its base";
    EXPECT_EQ(m_heard.count(false, path), 0);

    node.unplug();
    ASSERT_TRUE(m_heard.waitFor(false, path));
    if (row.base && m_base->headsetConnected(1))
        m_base->disconnectHeadset(1);   // its event finds no node
    m_base->flush();
    node.replug();
    const std::wstring back = pathOf(node);
    ASSERT_TRUE(m_heard.waitFor(true, back));
    if (row.base) {
        m_base->connectHeadset(1);
        ASSERT_TRUE(m_heard.waitFor(true, back + L"16000"));
    }
    ASSERT_TRUE(catchUpWith(listed));
    settle();
    EXPECT_EQ(m_heard.count(true, back), 1);
    EXPECT_EQ(m_heard.count(false, path), 1);
    EXPECT_TRUE(inTable(back));
}

const TakenOutRow kTakenOut[] = {
    {"ANode", false, false},
    {"ABaseWithItsHeadset", true, false},
    {"ANodeOpenedAgainByItsPath", false, true},
};

INSTANTIATE_TEST_SUITE_P(RemoveDevice, TakenOut, ::testing::ValuesIn(kTakenOut),
                         [](const ::testing::TestParamInfo<TakenOutRow>& info) { return std::string(info.param.name); });

// A manager with a recording callback and an emulated HID-1.0 node, for the catch-ups
// that meet a node's own uevents.
class CatchUpBeside : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!emu::Testbed::preloaded())
            GTEST_SKIP() << "needs the umockdev preload";
        m_manager.emplace();
        ASSERT_EQ((*m_manager)->registerCallback(&m_heard), DM_RESULT_SUCCESS);
    }
    void TearDown() override
    {
        if (m_manager)
            (*m_manager)->unregisterCallback(&m_heard);
        m_manager.reset();
    }
    static emu::DeviceSpec hid1() { return headset(kMaker, 0x0111, emu::hid1HeadsetDescriptor()); }
    void settle() { settleAnnouncements(m_heard, m_markers); }
    bool inTable(const std::wstring& path) { return holdsPath(*m_manager, path); }

    std::optional<ScopedManager> m_manager;
    RecordingCallback m_heard;
    int m_markers = 0;
};

// Catch-ups run while a node is unplugged: whichever of them and the node's own removal
// comes first tells it, and the other finds it told.
TEST_F(CatchUpBeside, AnUnplugTellsTheRemovalOnce)
{
    constexpr int kRounds = 30;
    int twice = 0;
    for (int round = 0; round < kRounds; ++round) {
        emu::EmulatedDevice node(hid1());
        const std::wstring path = pathOf(node);
        ASSERT_TRUE(m_heard.waitFor(true, path));
        std::atomic<bool> told{false};
        std::atomic<int> refused{0};
        std::thread catchingUp([&] {
            while (!told.load()) {
                if (!catchUpWith())
                    ++refused;
            }
        });
        node.unplug();
        const bool heard = m_heard.waitFor(false, path);
        told = true;
        catchingUp.join();
        ASSERT_TRUE(heard);
        EXPECT_EQ(refused.load(), 0);
        settle();
        twice += m_heard.count(false, path) > 1 ? 1 : 0;
    }
    EXPECT_EQ(twice, 0) << "removals told twice in " << twice << " of " << kRounds << " rounds";
}

// A HID-1.0 node goes while it is still being opened, and its removal is lost: the
// catch-up that follows finds it, so it never enters the table and only its removal is
// told. Its own removal, coming late, is not told again.
TEST_F(CatchUpBeside, AnOpeningOfANodeThatWent)
{
    emu::EmulatedDevice node(hid1());
    testwait::Gate held;
    testwait::Gate go;
    std::atomic<bool> holding{true};
    // The arrival's opening waits at its first question to the node.
    node.onIoctlRequest([&](emu::EmulatedDevice&, unsigned long) {
        if (holding.exchange(false)) {
            held.open();
            go.wait();
        }
    });
    node.unplug();
    // The library's reaper, which joins the arrival's thread, lives on once started; so
    // does the emulation's reclaimer of unplugged nodes.
    KRVDeviceManager::DeviceReaper::defer([] {});
    KRVDeviceManager::DeviceReaper::drain();
    const int threadsIdle = threadCount();
    node.replug();
    const std::wstring path = pathOf(node);
    ASSERT_TRUE(held.wait());
    const bool caughtUp = catchUpWith([&path] { return listedWithout(path); });
    go.open();
    ASSERT_TRUE(caughtUp);
    // Once the arrival's thread is gone, nothing of the node is left running (no reader
    // of a node entered).
    EXPECT_TRUE(eventually([&] { return threadCount() <= threadsIdle; }))
        << threadCount() << " threads, against " << threadsIdle << " before the node came back";
    settle();
    EXPECT_EQ(m_heard.count(true, path), 0) << "the node that went was announced";
    EXPECT_EQ(m_heard.count(false, path), 1);
    EXPECT_FALSE(inTable(path)) << "the node that went is in the table";

    // The monitor handles uevents in order: once the second node's removal is told, the
    // first one's was handled before it.
    node.unplug();
    emu::EmulatedDevice later(hid1());
    ASSERT_TRUE(m_heard.waitFor(true, pathOf(later)));
    later.unplug();
    ASSERT_TRUE(m_heard.waitFor(false, pathOf(later)));
    EXPECT_EQ(m_heard.count(false, path), 1);
}

}  // namespace
