// The selected headset's listener events as the application receives them: the key
// table, the product rule of the volume-up hold, and the part-connection reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <string>
#include <unistd.h>

#include "DLCallback.h"
#include "DMWorker.h"
#include "FakeApplication.h"
#include "FakeDevice.h"

namespace daemon_test {
namespace {

// A directory of the test's own, removed after everything in it.
struct TempDir {
    TempDir()
    {
        char pattern[] = "/tmp/mox4g-keys.XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            path = pattern;
    }
    ~TempDir() { rmdir(path.c_str()); }
    std::string path;
};

// A worker without sockets or library whose reporting path is the test's socket.
struct Reporting {
    explicit Reporting(uint16_t productId) : app(dir.path + "/app", dir.path + "/app"), device(productId)
    {
        worker.selectDevice(&device);
        callback.setOwner(&worker);
        Bytes signIn = message(1, 0, textPayload(app.daemonPath()));
        IpcMessage in;
        std::memset(&in, 0, sizeof in);
        std::memcpy(&in, signIn.data(), signIn.size());
        worker.handleMessage(-1, in, static_cast<ssize_t>(signIn.size()), PeerIdentity{});
    }

    TempDir dir;
    FakeApplication app;
    FakeDevice device;
    DMWorker worker{-1};
    DLCallback callback;
};

Bytes keyReport(uint16_t code, int32_t value)
{
    Bytes payload(16, 0);
    payload[10] = static_cast<uint8_t>(code);
    payload[11] = static_cast<uint8_t>(code >> 8);
    std::memcpy(&payload[12], &value, sizeof value);
    return message(19, 0, payload);
}

DeviceListenerEventArgs button(int32_t code)
{
    DeviceListenerEventArgs args;
    args.kind = 1;
    args.headsetButton = code;
    return args;
}

TEST(ListenerKeys, EveryButtonOfTheTableBecomesItsKey)
{
    struct Row {
        int32_t button;
        uint16_t code;
        int32_t value;
    };
    const Row rows[] = {
        {HEADSET_BUTTON_VOLUME_UP, 115, 0}, {HEADSET_BUTTON_VOLUME_DOWN, 114, 0}, {HEADSET_BUTTON_MUTE, 248, 0},
        {HEADSET_BUTTON_TALK, 169, 0},      {HEADSET_BUTTON_FLASH, 250, 0},       {HEADSET_BUTTON_OFF_HOOK, 249, 1},
        {HEADSET_BUTTON_ON_HOOK, 249, 0},   {34, 251, 0},
    };
    Reporting r(0xB666);
    for (const Row& row : rows) {
        r.callback.onHeadsetButtonPressed(button(row.button));
        std::optional<Bytes> report = r.app.next(2s);
        ASSERT_TRUE(report) << row.button;
        EXPECT_EQ(*report, keyReport(row.code, row.value)) << row.button;
    }
}

TEST(ListenerKeys, ButtonsWithoutAKeySendNothing)
{
    Reporting r(0xB666);
    const int32_t silent[] = {0, -3, HEADSET_BUTTON_VOLUME_UP_HELD, HEADSET_BUTTON_PLAY, 35};
    for (int32_t code : silent)
        r.callback.onHeadsetButtonPressed(button(code));
    // A key that is sent shows that none came before it.
    r.callback.onHeadsetButtonPressed(button(HEADSET_BUTTON_TALK));
    std::optional<Bytes> report = r.app.next(2s);
    ASSERT_TRUE(report);
    EXPECT_EQ(*report, keyReport(169, 0));
}

TEST(ListenerKeys, VolumeUpHeldIsAFlashKeyOnlyForTwoProducts)
{
    for (uint16_t product : {uint16_t(0xB663), uint16_t(0xB664)}) {
        Reporting r(product);
        r.callback.onHeadsetButtonPressed(button(HEADSET_BUTTON_VOLUME_UP_HELD));
        std::optional<Bytes> report = r.app.next(2s);
        ASSERT_TRUE(report) << product;
        EXPECT_EQ(*report, keyReport(250, 0)) << product;
    }
}

TEST(ListenerKeys, HeadsetPartConnectionIsReported)
{
    Reporting r(0xB666);
    struct Row {
        int32_t baseState;
        uint8_t type;
    };
    for (const Row& row : {Row{18, 23}, Row{19, 22}}) {
        DeviceListenerEventArgs args;
        args.kind = 4;
        args.baseStateChange = row.baseState;
        r.callback.onBaseStateChange(args);
        std::optional<Bytes> report = r.app.next(2s);
        ASSERT_TRUE(report) << row.baseState;
        EXPECT_EQ(*report, message(row.type, 0)) << row.baseState;
    }
}

TEST(ListenerKeys, NothingIsSentAfterSignOut)
{
    Reporting r(0xB666);
    IpcMessage out;
    std::memset(&out, 0, sizeof out);
    out.type = 2;
    r.worker.handleMessage(-1, out, 4, PeerIdentity{});
    r.callback.onHeadsetButtonPressed(button(HEADSET_BUTTON_TALK));
    EXPECT_FALSE(r.app.next(100ms));
}

// Fills the queue of connections of the listener at path, as an application that no
// longer accepts would leave it. Returns how many connections wait there.
int stallListener(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    int queued = 0;
    for (; queued < 1000; ++queued) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        bool taken = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // A closed client's connection stays queued until it is accepted.
        close(fd);
        if (!taken)
            break;
    }
    return queued;
}

TEST(ListenerKeys, StalledApplicationCostsOneFailedReportAndGetsReportsOnceItTakesThemAgain)
{
    Reporting r(0xB666);
    const int queued = stallListener(r.dir.path + "/app");
    ASSERT_GT(queued, 0);
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < 6; ++i)
        r.callback.onHeadsetButtonPressed(button(HEADSET_BUTTON_TALK));
    std::string printed = ::testing::internal::GetCapturedStdout();
    auto count = [&printed](const std::string& text) {
        size_t n = 0;
        for (size_t at = printed.find(text); at != std::string::npos; at = printed.find(text, at + 1))
            ++n;
        return n;
    };
    // Only the first report waited for the application; the others were dropped at once.
    EXPECT_EQ(count("[MOX-DM] Couldn't send key event\n"), 1u) << printed;
    EXPECT_EQ(count("does not take reports: they are dropped until it takes one again\n"), 1u) << printed;

    // The application takes its waiting connections again, then the next report.
    for (int i = 0; i < queued; ++i)
        ASSERT_TRUE(r.app.next(2s)) << i;
    ::testing::internal::CaptureStdout();
    r.callback.onHeadsetButtonPressed(button(HEADSET_BUTTON_MUTE));
    printed = ::testing::internal::GetCapturedStdout();
    std::optional<Bytes> report = r.app.next(2s);
    ASSERT_TRUE(report);
    EXPECT_EQ(*report, keyReport(248, 0));
    EXPECT_EQ(count("takes reports again\n"), 1u) << printed;
}

} // namespace
} // namespace daemon_test
