// scripts/demo.sh as the README shows it: started on a terminal of its own (a
// pseudo-terminal here), answered as a user answers it, and acted on by control
// commands from a second process. The script reuses this build.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWait = std::chrono::seconds(60);   // the script's build check is included

// The environment every run of the script gets: this build, a socket of the test's own,
// and the preload the build's emulated tests run under.
std::vector<std::string> scriptEnvironment(const std::string& socket)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("LD_PRELOAD=", 0) != 0 && entry.rfind("DEMO_", 0) != 0)
            env.push_back(entry);
    }
    env.push_back(std::string("DEMO_BUILD_DIR=") + DM_BUILD_DIR);
    env.push_back("DEMO_SOCKET=" + socket);
    env.push_back(std::string("DEMO_PRELOAD=") + DM_DEMO_PRELOAD);
    return env;
}

[[noreturn]] void execScript(const std::vector<std::string>& words, const std::vector<std::string>& env)
{
    std::vector<std::string> argv{"bash", std::string(DM_SOURCE_DIR) + "/scripts/demo.sh"};
    argv.insert(argv.end(), words.begin(), words.end());
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execvpe("bash", args.data(), envp.data());
    _exit(127);
}

// A program on a pseudo-terminal: what it prints is read back with the terminal's
// line ends ("\r\n") as "\n", and matched in order.
class Terminal {
public:
    Terminal(const std::vector<std::string>& words, const std::vector<std::string>& env)
    {
        m_pid = forkpty(&m_fd, nullptr, nullptr, nullptr);
        if (m_pid == 0)
            execScript(words, env);
    }
    ~Terminal()
    {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_fd >= 0)
            close(m_fd);
    }
    bool started() const { return m_pid > 0; }

    void send(const std::string& line)
    {
        const std::string text = line + "\r";
        EXPECT_EQ(write(m_fd, text.data(), text.size()), ssize_t(text.size()));
    }

    // Waits until `text` appears after the last match and moves the match point past it.
    bool expect(const std::string& text)
    {
        const auto deadline = Clock::now() + kWait;
        for (;;) {
            const size_t at = m_output.find(text, m_matched);
            if (at != std::string::npos) {
                m_matched = at + text.size();
                return true;
            }
            if (!readUntil(deadline))
                return false;
        }
    }
    // Waits until `text` appears anywhere in the output; the match point stays.
    bool seen(const std::string& text)
    {
        const auto deadline = Clock::now() + kWait;
        while (m_output.find(text) == std::string::npos) {
            if (!readUntil(deadline))
                return false;
        }
        return true;
    }
    // Reads to the end of the output and gives the program's exit status (-1: none).
    int wait()
    {
        while (readUntil(Clock::now() + kWait)) {
        }
        int status = 0;
        if (waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string unmatched() const { return m_output.substr(m_matched); }

private:
    // One read of what arrived before the deadline; false at the deadline or the end.
    bool readUntil(Clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{m_fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;   // EIO: the program and its children closed the terminal
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] != '\r')
                m_output += buffer[i];
        }
        return true;
    }

    pid_t m_pid = -1;
    int m_fd = -1;
    bool m_exited = false;
    std::string m_output;
    size_t m_matched = 0;
};

// A second process running the script to its end: its exit status, what it printed
// (standard output and error together, in order) and its standard error alone.
struct ScriptRun {
    int status = -1;
    std::string output;
    std::string errors;
};
ScriptRun runScript(const std::vector<std::string>& words, const std::vector<std::string>& env)
{
    int out[2], err[2];
    ScriptRun run;
    if (pipe2(out, O_CLOEXEC) != 0)
        return run;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        execScript(words, env);
    }
    close(out[1]);
    close(err[1]);
    pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    for (int open = 2; open > 0 && poll(p, 2, -1) > 0;) {
        for (pollfd& f : p) {
            if (f.fd < 0 || f.revents == 0)
                continue;
            char buffer[1024];
            const ssize_t n = read(f.fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(f.fd);
                f.fd = -1;
                --open;
                continue;
            }
            run.output.append(buffer, static_cast<size_t>(n));
            if (f.fd == err[0])
                run.errors.append(buffer, static_cast<size_t>(n));
        }
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

// A directory of its own for one demo's socket. A demo ended by a failed case leaves
// its socket behind; both go whatever the outcome.
struct DemoDirectory {
    DemoDirectory()
    {
        if (mkdtemp(dir) != nullptr)
            socket = std::string(dir) + "/demo.sock";
    }
    ~DemoDirectory()
    {
        if (!socket.empty()) {
            unlink(socket.c_str());
            rmdir(dir);
        }
    }
    DemoDirectory(const DemoDirectory&) = delete;
    DemoDirectory& operator=(const DemoDirectory&) = delete;
    bool made() const { return !socket.empty(); }

    char dir[20] = "/tmp/dmdemoXXXXXX";
    std::string socket;
};

TEST(DemoScript, ANewcomersSession)
{
    const DemoDirectory place;
    ASSERT_TRUE(place.made());
    const std::vector<std::string> env = scriptEnvironment(place.socket);

    Terminal demo({}, env);
    ASSERT_TRUE(demo.started());
    // Every simulated device by its name: the two on USB in the first list, the headset
    // behind the base as soon as the base announces it.
    ASSERT_TRUE(demo.expect("[1] PID=111, Demo HID-1.0 Headset\n")) << demo.unmatched();
    ASSERT_TRUE(demo.expect("[2] PID=ab0, Demo HID-2.0 Base\n")) << demo.unmatched();
    ASSERT_TRUE(demo.expect("Enter device id: ")) << demo.unmatched();
    demo.send("1");
    ASSERT_TRUE(demo.expect("Device Name: Demo HID-1.0 Headset\n")) << demo.unmatched();
    ASSERT_TRUE(demo.expect("Usage Page: ffa0\n")) << demo.unmatched();

    // A setting changed from the console reads back changed.
    demo.send("mute on");
    EXPECT_TRUE(demo.expect("New mute state: ON\n")) << demo.unmatched();
    demo.send("get mute state");
    EXPECT_TRUE(demo.expect("Current mute state: ON\n")) << demo.unmatched();

    // A control command from a second process shows up in the console.
    ScriptRun press = runScript({"press", "talk"}, env);
    EXPECT_EQ(press.status, 0) << press.output;
    EXPECT_EQ(press.output, "ok\n");
    EXPECT_TRUE(demo.expect("Talk button pressed\n")) << demo.unmatched();

    // A command the demo refuses fails with its reason on standard error, and does
    // nothing: a word that names no device is not taken as the HID-1.0 headset.
    struct Refusal {
        std::vector<std::string> words;
        const char* reason;
    };
    const Refusal refusals[] = {
        {{"press", "nosuch"}, "press which button? "},
        {{"frobnicate"}, "hid1 does not know frobnicate\n"},
        {{"unplug", "nosuch"}, "this demo has no device nosuch (its devices: base headset hid1)\n"},
        {{"dock", "base"}, "base does not know dock\n"},
        {{"press", "talk", "twice"}, "unexpected \"twice\""},
    };
    for (const Refusal& refusal : refusals) {
        ScriptRun run = runScript(refusal.words, env);
        EXPECT_EQ(run.status, 1) << refusal.words[0] << ": " << run.output;
        EXPECT_EQ(run.errors.rfind(refusal.reason, 0), 0u) << refusal.words[0] << ": " << run.errors;
        EXPECT_EQ(run.output, run.errors) << refusal.words[0] << ": nothing on standard output";
    }
    press = runScript({"press", "talk"}, env);
    EXPECT_EQ(press.status, 0) << press.output;
    EXPECT_TRUE(demo.expect("Talk button pressed\n")) << "the headset is still plugged in: " << demo.unmatched();

    // A second start is refused and leaves the first one's control socket to it.
    ScriptRun second = runScript({}, env);
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_NE(second.output.find("A demo is already running with the control socket " + place.socket), std::string::npos)
        << second.output;
    press = runScript({"press", "volup"}, env);
    EXPECT_EQ(press.output, "ok\n");
    EXPECT_TRUE(demo.expect("Volume Up button pressed\n")) << demo.unmatched();

    // The headset behind the base, once announced, is listed, chosen and acted on.
    ASSERT_TRUE(demo.seen("New device added: ab2\n>> Demo HID-2.0 Headset\n")) << demo.unmatched();
    demo.send("select");
    ASSERT_TRUE(demo.expect("[1] PID=111, Demo HID-1.0 Headset\n[2] PID=ab0, Demo HID-2.0 Base\n"
                            "[3] PID=ab2, Demo HID-2.0 Headset\nEnter device id: "))
        << demo.unmatched();
    demo.send("3");
    ASSERT_TRUE(demo.expect("Device Name: Demo HID-2.0 Headset\n")) << demo.unmatched();
    demo.send("ssdtv");
    ASSERT_TRUE(demo.expect("Enter id: ")) << demo.unmatched();
    demo.send("2");
    EXPECT_TRUE(demo.expect("New Side Tone Volume: SIDETONE_VOLUME_LEVEL_MEDIUM")) << demo.unmatched();
    demo.send("sdtv");
    EXPECT_TRUE(demo.expect("Side Tone Volume: SIDETONE_VOLUME_LEVEL_MEDIUM")) << demo.unmatched();
    ScriptRun doff = runScript({"doff", "headset"}, env);
    EXPECT_EQ(doff.output, "ok\n");
    EXPECT_TRUE(demo.expect("Headset state changed\n")) << demo.unmatched();

    demo.send("quit");
    EXPECT_EQ(demo.wait(), 0) << demo.unmatched();
    EXPECT_NE(access(place.socket.c_str(), F_OK), 0) << "the demo removes its socket";
    ScriptRun after = runScript({"list"}, env);
    EXPECT_EQ(after.status, 1);
    EXPECT_NE(after.output.find("no demo is running"), std::string::npos) << after.output;
}

// The adapter daemon's demo says on a line of its own what it runs, and does not offer the
// console's commands. The daemon itself is not started: its sockets are the machine's.
// The demo host is given no emulation (only a sanitizer's runtime, when the build has one),
// so it refuses to start once the script has printed its lines.
TEST(DemoScript, TheDaemonsDemoShowsNoConsoleBanner)
{
    const DemoDirectory place;
    ASSERT_TRUE(place.made());
    std::vector<std::string> env = scriptEnvironment(place.socket);
    const std::string preload = DM_DEMO_PRELOAD;
    const size_t colon = preload.rfind(':');
    for (std::string& entry : env) {
        if (entry.rfind("DEMO_PRELOAD=", 0) == 0)
            entry = "DEMO_PRELOAD=" + (colon == std::string::npos ? "libdm-no-emulation.so" : preload.substr(0, colon));
    }

    ScriptRun run = runScript({"mox"}, env);
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("run me under the umockdev preload"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\n== " DM_BUILD_DIR "/daemon/MOX4G -d on simulated headsets;"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Type \"help\""), std::string::npos) << run.output;
}

// The README's way of running an application of the library on the simulated devices:
// the example program, started through the script, hears the devices and their events.
TEST(DemoScript, ARunProgramHearsTheSimulatedDevices)
{
    if (std::string(DM_LISTEN_PATH).empty())
        GTEST_SKIP() << "the examples are not part of this build";
    const DemoDirectory place;
    ASSERT_TRUE(place.made());
    const std::vector<std::string> env = scriptEnvironment(place.socket);

    Terminal demo({"run", DM_LISTEN_PATH}, env);
    ASSERT_TRUE(demo.started());
    ASSERT_TRUE(demo.expect("listening; type quit to leave\n")) << demo.unmatched();
    EXPECT_TRUE(demo.seen("device 0111: Demo HID-1.0 Headset\n")) << demo.unmatched();
    EXPECT_TRUE(demo.seen("device 0ab0: Demo HID-2.0 Base\n")) << demo.unmatched();
    // A setting of each generation, the HID-2.0 one reached by a cross-cast.
    EXPECT_TRUE(demo.seen("device 0111: tone volume VOLUME_LEVEL_")) << demo.unmatched();
    EXPECT_TRUE(demo.seen("device 0ab0: tone volume VOLUME_LEVEL_")) << demo.unmatched();
    // The headset behind the base arrives through the manager's callback.
    ASSERT_TRUE(demo.seen("device 0ab2: Demo HID-2.0 Headset\n")) << demo.unmatched();

    struct Row {
        std::vector<std::string> words;
        const char* printed;
    };
    const Row rows[] = {
        {{"press", "talk"}, "button: HEADSET_BUTTON_TALK\n"},
        {{"press", "flash"}, "button: HEADSET_BUTTON_VOLUME_UP_HELD\n"},
        {{"doff", "headset"}, "headset: HS_STATE_CHANGE_DOFF\n"},
        {{"unplug", "headset"}, "base: headset disconnected\n"},
    };
    for (const Row& row : rows) {
        ScriptRun run = runScript(row.words, env);
        EXPECT_EQ(run.output, "ok\n") << row.words[0];
        EXPECT_TRUE(demo.expect(row.printed)) << demo.unmatched();
    }

    demo.send("quit");
    EXPECT_EQ(demo.wait(), 0) << demo.unmatched();
}

} // namespace
