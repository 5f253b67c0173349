// The daemon against simulated headsets: selection, replies from the headset, key
// reports, hot-plug and the restart after a removal, as the application sees them.
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "DaemonFixture.h"
#include "emu/SimHid1.h"

namespace daemon_test {
namespace {

constexpr uint16_t kSV5 = 0xB666;
constexpr uint16_t kQJ = 0xB663;
constexpr uint16_t kUnsupported = 0x1234;
const Bytes kZeroReply128(128, 0);

emu::SimHid1Options headset(uint16_t productId)
{
    emu::SimHid1Options options;
    options.productId = productId;
    return options;
}

// The reply to a text request: header type 0, length 124, value 0, then the text as
// 4-byte characters, zero-filled.
Bytes textReply(const std::wstring& text)
{
    Bytes reply(128, 0);
    reply[1] = 124;
    for (size_t i = 0; i < text.size(); ++i)
        reply[4 + 4 * i] = static_cast<uint8_t>(text[i]);
    return reply;
}

Bytes keyReport(uint16_t code, int32_t value)
{
    Bytes payload(16, 0);
    payload[10] = static_cast<uint8_t>(code);
    payload[11] = static_cast<uint8_t>(code >> 8);
    std::memcpy(&payload[12], &value, sizeof value);
    return message(MSG_KEY, 0, payload);
}

TEST(DaemonHeadsets, ReadyAnnouncementCarriesTheSelectedProduct)
{
    if (!DaemonSandbox::available())
        GTEST_SKIP() << "no private mount and PID namespace on this machine";
    struct Case {
        uint16_t productId;
        int managed;
        const char* printed;
    };
    const Case cases[] = {
        {kSV5, kSV5, "[MOX-DM]  Handset (PID: 0000b666) is selected\n"},
        {kQJ, kQJ, "[MOX-DM]  Handset (PID: 0000b663) is selected\n"},
        {kUnsupported, 0, "[MOX-DM] The KRV headset(1234) is not supported by the MOX yet!\n"},
    };
    for (const Case& c : cases) {
        emu::SimHid1 sim(headset(c.productId));
        DaemonSandbox sandbox;
        StopWhenQuiet quiet(sandbox, {&sim.device()});
        sandbox.start();
        ASSERT_TRUE(sandbox.waitForWorkerReady()) << c.productId;
        EXPECT_TRUE(sandbox.waitForOutput(c.printed)) << sandbox.output();
        std::optional<Bytes> reply = request(sandbox.controlSocket(), message(MSG_MANAGED, 0));
        ASSERT_TRUE(reply);
        EXPECT_EQ(*reply, message(MSG_MANAGED, static_cast<uint16_t>(c.managed))) << c.productId;
        if (c.managed != 0) {
            // What the selection printed about the headset.
            EXPECT_EQ(sandbox.count("[MOX-DM]Usage Page: ffa0\n"), 1u) << sandbox.output();
            EXPECT_EQ(sandbox.count("USB: 123\n"), 1u) << sandbox.output();
        }
    }
}

TEST_F(DaemonTest, VersionAndNameRequestsAreAnsweredByTheHeadset)
{
    emu::SimHid1Options options = headset(kSV5);
    options.release = 0x0123;
    emu::SimHid1 sim(options);
    StopWhenQuiet quiet(sandbox, {&sim.device()});
    startDaemon();
    // The USB version is the device's release number in hexadecimal.
    std::optional<Bytes> version = toWorker(message(MSG_GET_VERSION, 1));
    ASSERT_TRUE(version);
    EXPECT_EQ(*version, textReply(L"123"));
    // This family has no headset product name: the reply stays all zero.
    std::optional<Bytes> name = toWorker(message(MSG_GET_NAME, 0));
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, kZeroReply128);
    EXPECT_TRUE(sandbox.waitForOutput("[MOX-DM] Getting HS ProductName(0) failed (5)\n")) << sandbox.output();
}

TEST_F(DaemonTest, ButtonsBecomeKeyReports)
{
    emu::SimHid1 sim(headset(kSV5));
    StopWhenQuiet quiet(sandbox, {&sim.device()});
    startDaemon();
    ASSERT_TRUE(app.signIn(sandbox.controlSocket()));
    ASSERT_TRUE(sandbox.waitForOutput("[MOX-DM] Updating reporting channel(/var/tmp/app_skt)\n"));
    struct Row {
        uint16_t usage;
        uint16_t code;
        const char* printed;
    };
    const Row rows[] = {
        {0xB1, 115, "[MOX-DM]Volume Up button pressed\n"},
        {0xB2, 114, "[MOX-DM]Volume Down pressed\n"},
        {0xB7, 169, "[MOX-DM]Talk button pressed\n"},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(sim.pushButtons({row.usage}));
        ASSERT_TRUE(sim.pushButtons({}));
        std::optional<Bytes> report = app.nextOfType(MSG_KEY);
        ASSERT_TRUE(report) << row.code << sandbox.output();
        EXPECT_EQ(*report, keyReport(row.code, 0)) << row.code;
        EXPECT_TRUE(sandbox.waitForOutput(row.printed)) << row.code;
    }
}

TEST_F(DaemonTest, UnplugIsReportedAndANewWorkerSearchesAgain)
{
    emu::SimHid1 sim(headset(kSV5));
    StopWhenQuiet quiet(sandbox, {&sim.device()});
    startDaemon();
    ASSERT_TRUE(app.signIn(sandbox.controlSocket()));
    ASSERT_TRUE(sandbox.waitForOutput("[MOX-DM] Updating reporting channel(/var/tmp/app_skt)\n"));
    pid_t worker = sandbox.workerPid();

    sim.device().unplug();
    std::optional<Bytes> removed = app.nextOfType(MSG_REMOVED);
    ASSERT_TRUE(removed) << sandbox.output();
    EXPECT_EQ(*removed, message(MSG_REMOVED, 0));
    ASSERT_TRUE(sandbox.waitForWorkerReady(2)) << sandbox.output();
    EXPECT_NE(sandbox.workerPid(), worker);
    EXPECT_EQ(managedDevice(), 0);
    EXPECT_EQ(sandbox.count("[MOX-MAIN]Handset is removed and retarting MOX...\n"), 1u);

    // Plugged again: the new worker selects it and tells the application.
    sim.device().replug();
    std::optional<Bytes> added = app.nextOfType(MSG_ADDED);
    ASSERT_TRUE(added) << sandbox.output();
    EXPECT_EQ(*added, message(MSG_ADDED, kSV5));
    EXPECT_EQ(managedDevice(), kSV5);
}

TEST_F(DaemonTest, UnsupportedHeadsetPluggedInRunsThePlugCommand)
{
    startDaemon();
    emu::SimHid1 sim(headset(kUnsupported));
    StopWhenQuiet quiet(sandbox, {&sim.device()});
    ASSERT_TRUE(sandbox.waitForOutput("[MOX-DM] Not a MOX supported KRV headsets, \n")) << sandbox.output();
    EXPECT_EQ(managedDevice(), 0);
#if defined(__SANITIZE_THREAD__)
    // The shell the command runs in inherits the thread sanitizer's preload, which
    // it cannot start with: what it was run with is not seen here.
    GTEST_SKIP() << "the stand-in tool cannot run under the thread sanitizer's preload";
#endif
    for (int i = 0; i < 1000 && sandbox.toolLog().empty(); ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(sandbox.toolLog(), "headset plug\n") << sandbox.output();
}

TEST_F(DaemonTest, SecondHeadsetIsRefusedWhileOneIsSelected)
{
    emu::SimHid1 first(headset(kSV5));
    startDaemon();
    emu::SimHid1 second(headset(kQJ));
    StopWhenQuiet quiet(sandbox, {&first.device(), &second.device()});
    EXPECT_TRUE(sandbox.waitForOutput("[MOX-DM] We are working with one handset now, can not handle multiple\n"))
        << sandbox.output();
    EXPECT_EQ(managedDevice(), kSV5);
    EXPECT_TRUE(sandbox.toolLog().empty());
}

TEST_F(DaemonTest, ApplicationPathTooLongForASocketIsRefused)
{
    emu::SimHid1 sim(headset(kSV5));
    StopWhenQuiet quiet(sandbox, {&sim.device()});
    startDaemon();
    std::string path = "/var/tmp/" + std::string(111, 'p');
    ASSERT_TRUE(toControl(message(MSG_SIGN_IN, 0, textPayload(path))));
    ASSERT_TRUE(sandbox.waitForOutput("[MOX-DM] Updating reporting channel(" + path + ")\n"));
    ASSERT_TRUE(sim.pushButtons({0xB1}));
    ASSERT_TRUE(sim.pushButtons({}));
    EXPECT_TRUE(sandbox.waitForOutput("[MOX-SKT]Socket path is too long, nothing is sent\n")) << sandbox.output();
    EXPECT_TRUE(sandbox.waitForOutput("[MOX-DM] Couldn't send key event\n"));
    // The worker goes on serving.
    std::optional<Bytes> version = toWorker(message(MSG_GET_VERSION, 1));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->size(), 128u);
}

} // namespace
} // namespace daemon_test

namespace daemon_test {
namespace {

TEST_F(DaemonTest, SettingIdsWithoutAnOperationFailAndChangeNothing)
{
    emu::SimHid1 sim(headset(kSV5));
    StopWhenQuiet quiet(sandbox, {&sim.device()});
    startDaemon();
    const size_t writes = sim.featureWrites();
    for (int id : {12, 200, 0x7F, 0xFF, 300}) {
        ASSERT_TRUE(toWorker(message(MSG_SET_SETTING, static_cast<uint16_t>(id), int32Payload(1))));
        std::optional<Bytes> reply = toWorker(message(MSG_GET_SETTING, static_cast<uint16_t>(id)));
        ASSERT_TRUE(reply) << id;
        EXPECT_EQ(*reply, Bytes(8, 0)) << id;
    }
    EXPECT_EQ(sim.featureWrites(), writes);
    // Only ids beyond every table are called invalid, once per direction.
    EXPECT_EQ(sandbox.count("[MOX-DM] Invalid setting (300)\n"), 2u) << sandbox.output();
    EXPECT_EQ(sandbox.count("[MOX-DM] Getting status (12) failed (1\n"), 1u);
}

// On/off and enumerated settings the HID-1.0 headset keeps in feature reports: a set
// reaches the device, a get reads it back.
TEST_F(DaemonTest, SettingsByIdReachTheHeadset)
{
    constexpr uint16_t kOta = 0xA4;     // feature button
    constexpr uint16_t kRange = 0xA6;   // feature value
    emu::SimHid1 sim(headset(kSV5));
    StopWhenQuiet quiet(sandbox, {&sim.device()});
    startDaemon();
    std::optional<Bytes> probe = toWorker(message(MSG_GET_SETTING, 17));
    ASSERT_TRUE(probe);

    struct Row {
        uint16_t id;
        int32_t value;
        std::function<bool()> deviceHolds;
    };
    const Row rows[] = {
        {17, 1, [&] { return sim.featureButton(kOta); }},
        {17, 0, [&] { return !sim.featureButton(kOta); }},
        {139, 2, [&] { return sim.featureValue(kRange) != 0; }},
        {139, 0, [&] { return sim.featureValue(kRange) == 0 || sim.featureValue(kRange) == 1; }},
    };
    for (const Row& row : rows) {
        std::optional<Bytes> reply = toWorker(message(MSG_SET_SETTING, row.id, int32Payload(row.value)));
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->empty()) << row.id;
        EXPECT_TRUE(row.deviceHolds()) << row.id << " = " << row.value;
        reply = toWorker(message(MSG_GET_SETTING, row.id));
        ASSERT_TRUE(reply);
        Bytes expected = {0, 4, 0, 0};
        Bytes value = int32Payload(row.value);
        expected.insert(expected.end(), value.begin(), value.end());
        EXPECT_EQ(*reply, expected) << row.id << " = " << row.value;
    }
}

} // namespace
} // namespace daemon_test
