// The supervisor, the worker's socket and the message format, as the application
// sees them, with no headset present.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "DaemonFixture.h"

namespace daemon_test {
namespace {

const Bytes kZeroReply8(8, 0);
const Bytes kZeroReply128(128, 0);

TEST_F(DaemonTest, ManagedDeviceQueryIsAnsweredWithTheSameBytes)
{
    startDaemon();
    std::optional<Bytes> reply = toControl(message(MSG_MANAGED, 0x1234, {1, 2, 3}));
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, message(MSG_MANAGED, 0, {1, 2, 3}));
}

TEST_F(DaemonTest, RequestsWithoutAHeadsetGetFailureReplies)
{
    startDaemon();
    struct Case {
        const char* name;
        Bytes request;
        Bytes reply;
    };
    const Case cases[] = {
        {"get setting", message(MSG_GET_SETTING, 1), kZeroReply8},
        {"get family setting", message(MSG_GET_SETTING, 256), kZeroReply8},
        {"get invalid setting", message(MSG_GET_SETTING, 300), kZeroReply8},
        {"get setting 0", message(MSG_GET_SETTING, 0), {}},
        {"version", message(MSG_GET_VERSION, 5), kZeroReply128},
        {"version kind 0", message(MSG_GET_VERSION, 0), {}},
        {"product name", message(MSG_GET_NAME, 0), kZeroReply128},
        {"set setting", message(MSG_SET_SETTING, 1, int32Payload(1)), {}},
        {"ignored 11", message(11, 0), {}},
        {"ignored 13", message(13, 0), {}},
    };
    for (const Case& c : cases) {
        std::optional<Bytes> reply = toWorker(c.request);
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(*reply, c.reply) << c.name;
    }
    // Nothing is printed as invalid without a headset.
    EXPECT_EQ(sandbox.count("Invalid setting"), 0u);
}

TEST_F(DaemonTest, MalformedAndOversizedMessagesGetNoReplyAndBreakNothing)
{
    startDaemon();
    pid_t worker = sandbox.workerPid();
    Bytes headerOnlyButLengthOne = {MSG_MANAGED, 1, 0, 0};
    Bytes shortOfItsLength = message(MSG_MANAGED, 0, Bytes(100, 'x'));
    shortOfItsLength[1] = 124;
    Bytes oversized = message(MSG_MANAGED, 0, Bytes(196, 'y'));
    Bytes tooShortForAHeader = {MSG_MANAGED, 0};
    Bytes longerThanItsLength = message(MSG_GET_NAME, 0, {1, 2});
    longerThanItsLength[1] = 1;
    const Bytes cases[] = {{}, tooShortForAHeader, headerOnlyButLengthOne, shortOfItsLength, oversized,
                           longerThanItsLength};
    for (const std::string& socket : {sandbox.controlSocket(), sandbox.workerSocket()}) {
        for (const Bytes& bad : cases) {
            std::optional<Bytes> reply = request(socket, bad);
            ASSERT_TRUE(reply) << socket << " " << bad.size();
            EXPECT_TRUE(reply->empty()) << socket << " " << bad.size();
        }
    }
    // Both processes still serve, and the worker is the same one.
    EXPECT_EQ(managedDevice(), 0);
    std::optional<Bytes> name = toWorker(message(MSG_GET_NAME, 0));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->size(), 128u);
    EXPECT_EQ(sandbox.workerPid(), worker);
    EXPECT_EQ(sandbox.count("is terminated"), 0u);
}

// A connection that never sends holds each loop for one receive time-out at most.
TEST_F(DaemonTest, SilentPeersDoNotHoldEitherProcess)
{
    startDaemon();
    auto connectSilently = [](const std::string& path) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
        return fd;
    };
    int control = connectSilently(sandbox.controlSocket());
    int worker = connectSilently(sandbox.workerSocket());
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(managedDevice(), 0);
    std::optional<Bytes> name = toWorker(message(MSG_GET_NAME, 0));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->size(), 128u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
    close(control);
    close(worker);
}

TEST_F(DaemonTest, FullSizeTextIsPrintedAsTheBytesItHolds)
{
    startDaemon();
    // 124 bytes without a terminating zero: a message of exactly 128 bytes.
    std::string text(124, 'A');
    std::optional<Bytes> reply = toControl(message(MSG_TEXT, 0, Bytes(text.begin(), text.end())));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->empty());
    EXPECT_TRUE(sandbox.waitForOutput("[MOX-MAIN]Received a message: \"" + text + "\"\n")) << sandbox.output();
}

TEST_F(DaemonTest, KilledWorkerIsReforkedWithinASecondAndLearnsTheAppPath)
{
    startDaemon();
    ASSERT_TRUE(app.signIn(sandbox.controlSocket()));
    ASSERT_TRUE(sandbox.waitForOutput("[MOX-DM] Updating reporting channel(/var/tmp/app_skt)\n"));
    pid_t worker = sandbox.workerPid();
    ASSERT_GT(worker, 0);

    ASSERT_EQ(kill(worker, SIGKILL), 0);
    EXPECT_TRUE(sandbox.waitForOutput("[MOX-MAIN]Child (pid: ", 1, 1000ms)) << sandbox.output();
    EXPECT_TRUE(sandbox.waitForOutput("[MOX-MAIN]Recreating MOX processs!\n", 1, 1000ms));
    ASSERT_TRUE(sandbox.waitForWorkerReady(2)) << sandbox.output();
    EXPECT_NE(sandbox.workerPid(), worker);
    // The new worker is told where the application listens.
    EXPECT_TRUE(sandbox.waitForOutput("[MOX-MAIN]Reporting path (/var/tmp/app_skt) still available ...\n"));
    EXPECT_TRUE(sandbox.waitForOutput("[MOX-DM] Updating reporting channel(/var/tmp/app_skt)\n", 2));
}


TEST(DaemonCommBits, CallControlAndPathsFollowTheCommBits)
{
    if (!DaemonSandbox::available())
        GTEST_SKIP() << "no private mount and PID namespace on this machine";
    struct Case {
        std::vector<std::string> arguments;
        bool callControlForwarded;
        bool pathToNewWorker;
    };
    const Case cases[] = {
        {{}, true, true},
        {{"-c", "2"}, false, true},
        {{"-c", "1"}, true, false},
    };
    for (const Case& c : cases) {
        std::string name = c.arguments.empty() ? "no -c" : "-c " + c.arguments[1];
        DaemonSandbox sandbox;
        FakeApplication app(sandbox.hostPath("app_skt"), "/var/tmp/app_skt");
        sandbox.start(c.arguments);
        ASSERT_TRUE(sandbox.waitForWorkerReady()) << name;
        ASSERT_TRUE(app.signIn(sandbox.controlSocket()));
        for (uint8_t type : {uint8_t(5), uint8_t(6), uint8_t(7)})
            ASSERT_TRUE(request(sandbox.controlSocket(), message(type, 1)));
        ASSERT_TRUE(request(sandbox.controlSocket(), message(MSG_TEXT, 0, textPayload("drain"))));
        ASSERT_TRUE(request(sandbox.workerSocket(), message(MSG_GET_NAME, 0)));
        EXPECT_EQ(sandbox.count("[MOX-DM]Ring 1\n"), c.callControlForwarded ? 1u : 0u) << name;
        EXPECT_EQ(sandbox.count("[MOX-DM]Mute 1\n"), c.callControlForwarded ? 1u : 0u) << name;

        kill(sandbox.workerPid(), SIGKILL);
        ASSERT_TRUE(sandbox.waitForWorkerReady(2)) << name;
        ASSERT_TRUE(request(sandbox.controlSocket(), message(MSG_TEXT, 0, textPayload("drain"))));
        ASSERT_TRUE(request(sandbox.workerSocket(), message(MSG_GET_NAME, 0)));
        EXPECT_EQ(sandbox.count("[MOX-DM] Updating reporting channel("), c.pathToNewWorker ? 2u : 1u) << name;
    }
}

// Exit status of mox_peer: 0 no reply, 1 a reply, 2 no connection.
int requestAsOtherUser(const std::string& socket, const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 0xF];
    }
    return runProgram({MOX_PEER_PATH, "65534", socket, hex});
}

TEST_F(DaemonTest, ConnectionsOfAnotherUserAreRefused)
{
    startDaemon();
    EXPECT_EQ(requestAsOtherUser(sandbox.controlSocket(), message(MSG_MANAGED, 0)), 0);
    EXPECT_EQ(requestAsOtherUser(sandbox.workerSocket(), message(MSG_GET_NAME, 0)), 0);
    EXPECT_EQ(sandbox.count("[MOX-SKT]Refused a connection of user 65534\n"), 2u) << sandbox.output();
    // The same requests of the daemon's own user are answered.
    EXPECT_EQ(managedDevice(), 0);
}

TEST_F(DaemonTest, PriorityOptionRunsBothProcessesRoundRobin)
{
    startDaemon({"-p", "5"});
    if (sandbox.count("[MOX-MAIN]Failed to set the scheduler ...\n") != 0)
        GTEST_SKIP() << "no real-time scheduling for this user";
    EXPECT_EQ(sandbox.count("[MOX-MAIN]PRI selected 5\n"), 1u);
    EXPECT_EQ(sandbox.count("[MOX-MAIN]MOX4G running options: Priority: 5 Comm: 0 Debug: 7\n"), 1u);
    EXPECT_EQ(sandbox.count("[MOX-MAIN]MOX Process Policy: SCHED_RR, PRI: 5\n"), 1u);
    for (pid_t pid : {sandbox.supervisorPid(), sandbox.workerPid()}) {
        sched_param parameters{};
        EXPECT_EQ(sched_getscheduler(pid), SCHED_RR) << pid;
        EXPECT_EQ(sched_getparam(pid, &parameters), 0);
        EXPECT_EQ(parameters.sched_priority, 5);
    }
}

TEST_F(DaemonTest, SocketsAreOwnerOnly)
{
    startDaemon();
    for (const std::string& socket : {sandbox.controlSocket(), sandbox.workerSocket()}) {
        struct stat info {};
        ASSERT_EQ(stat(socket.c_str(), &info), 0) << socket;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << socket;
    }
}

TEST_F(DaemonTest, WorkerMessagesFromAnotherProcessAreIgnored)
{
    startDaemon();
    ASSERT_TRUE(app.signIn(sandbox.controlSocket()));
    pid_t worker = sandbox.workerPid();
    ASSERT_TRUE(toControl(message(MSG_READY, 0xB666, textPayload("/var/tmp/elsewhere"))));
    ASSERT_TRUE(toControl(message(MSG_ADDED, 0xB666)));
    ASSERT_TRUE(toControl(message(MSG_REMOVED, 0)));
    EXPECT_EQ(managedDevice(), 0);
    EXPECT_EQ(sandbox.workerPid(), worker);
    EXPECT_EQ(sandbox.count("Handset is removed"), 0u);
    EXPECT_FALSE(app.next(200ms)) << "nothing was forwarded to the application";

    // The worker takes device events only from its own process: without a headset a
    // forged 17 would search again and run the adapter's command tool.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(toWorker(message(MSG_ADDED, 0)));
    ASSERT_TRUE(toWorker(message(MSG_REMOVED, 0)));
    // The worker serves one connection at a time: once this is answered, the events
    // before it were handled.
    std::optional<Bytes> name = toWorker(message(MSG_GET_NAME, 0));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->size(), 128u);
    EXPECT_EQ(sandbox.count("[MOX-DM] Not a MOX supported KRV headsets"), 0u) << sandbox.output();
    EXPECT_EQ(sandbox.count("not able to handle device removal"), 0u);
    EXPECT_TRUE(sandbox.toolLog().empty());
    EXPECT_EQ(sandbox.workerPid(), worker);
}

} // namespace
} // namespace daemon_test
