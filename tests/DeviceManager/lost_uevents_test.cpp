// Uevents the hot-plug monitor's socket lost, on emulated devices: the manager catches
// its table up with udev's list of hidraw nodes. A node udev no longer lists leaves as
// its removal would have had it (the devices behind a base with it), a node the table
// never heard of arrives, and neither is told twice: not by a second catch-up, nor by
// udev's own removal coming after the catch-up.
#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceManager/DeviceManager.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "manager_test_support.h"
#include "packet/QVDeviceSettings.h"

namespace {

using namespace dmtest;
using KRVDeviceManager::DeviceManager;

constexpr uint16_t kMaker = 0x0D7A;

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

class LostUevents : public ::testing::TestWithParam<Loss> {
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
            DeviceManager::HandleHidEventsLost();
            return;
        }
        DeviceManager* implementation = DeviceManager::getInstance();
        ASSERT_NE(implementation, nullptr);
        implementation->reconcileNodes([this, &loss] { return listAfter(loss); });
    }

    // Every removal queued so far has been told once a marker queued behind it is.
    void settle()
    {
        const std::wstring marker = L"/sys/devices/virtual/marker" + std::to_wstring(++m_markers);
        IDeviceManagerInternal* internal = nullptr;
        ASSERT_EQ(getDeviceManagerInternalInstance(&internal), DM_RESULT_SUCCESS);
        ASSERT_EQ(internal->notifyDeviceRemoved(marker.c_str()), DM_RESULT_SUCCESS);
        ASSERT_TRUE(m_heard.waitFor(false, marker));
    }

    bool inTable(const std::wstring& path)
    {
        IDevice* device = nullptr;
        if ((*m_manager)->getDevice(path.c_str(), &device) != DM_RESULT_SUCCESS)
            return false;
        device->Release();
        return true;
    }

    std::optional<emu::EmulatedDevice> m_node;
    std::optional<emu::EmulatedDevice> m_unknown;
    std::optional<emu::SimHid2> m_base;
    std::optional<ScopedManager> m_manager;
    RecordingCallback m_heard;
    IDevice* m_nodeDevice = nullptr;
    IDevice* m_baseDevice = nullptr;
    int m_markers = 0;
};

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

}  // namespace
