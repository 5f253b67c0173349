// The demo's host: owns simulated headsets on a umockdev testbed, runs dmconsole on the
// user's terminal against them, and takes control commands (press a button, dock or
// wear the headset, unplug or plug it) from a second terminal over a unix socket.
//
//   dm_demo_host serve [--adapter] SOCKET PROGRAM [ARGS...]   (under the umockdev preload)
//   dm_demo_host send SOCKET WORDS...       (from any terminal; exits 1 when refused)
//   dm_demo_host check SOCKET               (fails, saying so, while a demo serves SOCKET)
//
// PROGRAM is dmconsole, or any program of the library (the example, the daemon). With
// --adapter the one device is a HID-1.0 headset of a product the phone-adapter daemon
// serves, instead of the console's headset and base: the daemon takes the first device
// it finds and only one of its own products.
//
// Test-side tooling only: a machine with real headsets runs dmconsole by itself.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "emu/SimHid1.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"

extern char** environ;

namespace {

constexpr int kPollMs = 200;

// What a control command answers: done ("ok", a listing) or refused with the reason.
// The sender exits non-zero on a refusal and prints the reason on its standard error.
// A command that would change nothing (the device is already so, or is not there to be
// acted on) is refused too, so that "ok" always means the devices changed.
struct Reply {
    bool done;
    std::string text;
};

Reply done(const std::string& text) { return {true, text}; }
Reply refused(const std::string& text) { return {false, text}; }
Reply unchanged(const std::string& why) { return refused("nothing changed: " + why + "\n"); }
Reply answer(bool ok) { return ok ? done("ok\n") : refused("the device did not take it (unplugged?)\n"); }

// One demo device and what a user can do to it.
class DemoDevice {
public:
    virtual ~DemoDevice() = default;
    virtual std::string describe() const = 0;
    virtual Reply act(const std::string& verb, const std::string& argument) = 0;
};

// "plug" or "unplug" on a device on USB.
Reply setPlugged(emu::EmulatedDevice& device, const std::string& name, bool plugged)
{
    if (device.plugged() == plugged)
        return unchanged(name + (plugged ? " is plugged in already" : " is unplugged already"));
    if (plugged)
        device.replug();
    else
        device.unplug();
    return answer(true);
}

// The wearing state a demo headset last sent: unknown until the first don or doff, and
// again once the headset has been away.
class Wearing {
public:
    bool already(bool worn) const { return m_known && m_worn == worn; }
    void set(bool worn)
    {
        m_known = true;
        m_worn = worn;
    }
    void forget() { m_known = false; }

private:
    bool m_known = false;
    bool m_worn = false;
};

Reply alreadyWorn(const std::string& name, bool worn)
{
    return unchanged(name + (worn ? " is worn already" : " is off already"));
}

// The simulated HID-1.0 headset: buttons are input usages on page 0xFFA0; a button
// is pressed and released in two reports, the dock state stays as last set.
class Hid1Headset : public DemoDevice {
public:
    explicit Hid1Headset(uint16_t productId = 0x0111, const char* product = "Demo HID-1.0 Headset")
    {
        emu::SimHid1Options options;
        options.productId = productId;
        options.product = product;
        options.muteOutputSetsFeature = true;
        m_sim = std::make_unique<emu::SimHid1>(options);
    }

    std::string describe() const override
    {
        return "hid1: " + m_sim->options().product + "; press " + buttons() +
               "; dock, undock, don, doff, unplug, plug\n";
    }

    Reply act(const std::string& verb, const std::string& argument) override
    {
        const bool known = verb == "press" || verb == "dock" || verb == "undock" || verb == "don" ||
                           verb == "doff" || verb == "unplug" || verb == "plug";
        if (!known)
            return refused("hid1 does not know " + verb + "\n");
        if (verb == "unplug" || verb == "plug") {
            m_wearing.forget();
            return setPlugged(m_sim->device(), "hid1", verb == "plug");
        }
        // A refused word is refused as such, whatever the headset's state.
        auto button = kButtons.find(argument);
        if (verb == "press" && button == kButtons.end())
            return refused("press which button? " + buttons() + "\n");
        if (!m_sim->device().plugged())
            return unchanged("hid1 is unplugged");
        if (verb == "press") {
            std::set<uint16_t> pressed = m_held;
            pressed.insert(button->second);
            return answer(m_sim->pushButtons(pressed) && m_sim->pushButtons(m_held));
        }
        if (verb == "dock" || verb == "undock") {
            // The headset reports "undocked" while the usage is set.
            const bool undock = verb == "undock";
            if (m_held.count(kUndocked) == (undock ? 1u : 0u))
                return unchanged(undock ? "hid1 is undocked already" : "hid1 is docked already");
            if (undock)
                m_held.insert(kUndocked);
            else
                m_held.erase(kUndocked);
            return answer(m_sim->pushButtons(m_held));
        }
        const bool worn = verb == "don";
        if (m_wearing.already(worn))
            return alreadyWorn("hid1", worn);
        if (!m_sim->pushWearing(worn ? 1 : 2))
            return answer(false);
        m_wearing.set(worn);
        return answer(true);
    }

private:
    std::string buttons() const
    {
        std::string names;
        for (const auto& entry : kButtons)
            names += (names.empty() ? "" : " ") + entry.first;
        return names;
    }

    static constexpr uint16_t kUndocked = 0xD0;
    static inline const std::map<std::string, uint16_t> kButtons = {
        {"volup", 0xB1}, {"voldown", 0xB2}, {"flash", 0xB3}, {"talk", 0xB7},
        {"play", 0xB9},  {"pause", 0xBA},   {"reject", 0xDD},
    };
    std::unique_ptr<emu::SimHid1> m_sim;
    std::set<uint16_t> m_held;
    Wearing m_wearing;
};

// The simulated HID-2.0 base, speaking the packet protocol, with one headset connected
// on port 1. The headset's own events travel as packets through the base. Both keep
// the settings they are told, and the headset answers its name and product ID over
// its own address, as a real one does. As a real base, it carries its mute in vendor
// usage 0xB5 (the host writes it, the state reads it back) and both answer their
// firmware versions.
class Hid2Base {
public:
    Hid2Base()
    {
        emu::SimHid2Usage mute;
        mute.usage = kMuteUsage;
        mute.feature = emu::SimUsageKind::Value;
        mute.output = emu::SimUsageKind::Value;
        mute.outputSetsFeature = true;
        emu::SimHid2Spec spec = emu::SimHid2Spec::withUsages({mute});
        spec.device.productId = 0x0AB0;
        spec.device.release = kBaseRelease;
        spec.device.product = "Demo HID-2.0 Base";
        spec.root.keepsCommands = true;
        spec.announcesHeadsetsOnSession = true;
        m_sim = std::make_unique<emu::SimHid2>(spec);
        // Unmuted (1) until the host says otherwise; muted reads 2.
        m_sim->setFeatureValue(kMuteUsage, 1);
        m_sim->setSetting(kFirmwareVersion, {emu::SimElement::u16(1), emu::SimElement::u16(kBaseFirmware)});
        serveHeadset();
    }
    emu::SimHid2& sim() { return *m_sim; }

    // Announced at once: the console has a session with the base by then.
    void connectHeadset()
    {
        serveHeadset();
        m_sim->raiseEvent(kConnected, {emu::SimElement::u8(kPort)});
    }

    // The headset on its port with its identity; the base announces it to every host
    // that opens a session with it.
    void serveHeadset()
    {
        // The type name, the product name a device list shows, the maker and the product ID.
        constexpr uint16_t kTypeName = 0x0A00, kProductName = 0x0A18, kMaker = 0x0A36, kProductId = 0x0A02;
        emu::SimEndpointSpec headset;
        headset.keepsCommands = true;
        m_sim->serveHeadset(kPort, headset);
        for (uint16_t id : {kTypeName, kProductName})
            m_sim->setSetting(id, {emu::SimElement::string(kHeadsetName)}, kPort);
        m_sim->setSetting(kMaker, {emu::SimElement::string(m_sim->spec().device.manufacturer)}, kPort);
        m_sim->setSetting(kProductId, {emu::SimElement::u16(kHeadsetProductId)}, kPort);
        m_sim->setSetting(kFirmwareVersion, {emu::SimElement::u16(1), emu::SimElement::u16(kHeadsetFirmware)}, kPort);
    }

    static constexpr uint16_t kMuteUsage = 0xB5;
    static constexpr uint16_t kFirmwareVersion = 0x0A04;
    static constexpr uint16_t kBaseRelease = 0x0215;
    static constexpr uint16_t kBaseFirmware = 215;
    static constexpr uint16_t kHeadsetFirmware = 342;
    static constexpr unsigned kPort = 1;
    static constexpr uint16_t kConnected = 0x0C00;
    static constexpr const char* kHeadsetName = "Demo HID-2.0 Headset";
    static constexpr uint16_t kHeadsetProductId = 0x0AB2;

private:
    std::unique_ptr<emu::SimHid2> m_sim;
};

class BaseDevice : public DemoDevice {
public:
    explicit BaseDevice(Hid2Base& base) : m_base(base) {}
    std::string describe() const override { return "base: Demo HID-2.0 Base; unplug, plug\n"; }
    Reply act(const std::string& verb, const std::string&) override
    {
        if (verb == "unplug" || verb == "plug")
            return setPlugged(m_base.sim().device(), "base", verb == "plug");
        return refused("base does not know " + verb + "\n");
    }

private:
    Hid2Base& m_base;
};

class ConnectedHeadset : public DemoDevice {
public:
    explicit ConnectedHeadset(Hid2Base& base) : m_base(base) {}
    std::string describe() const override
    {
        return std::string("headset: ") + Hid2Base::kHeadsetName +
               " behind the base; don, doff, unplug (disconnect), plug (connect)\n";
    }
    Reply act(const std::string& verb, const std::string&) override
    {
        constexpr uint16_t kWearingStateChanged = 0x0200;
        if (verb != "don" && verb != "doff" && verb != "unplug" && verb != "plug")
            return refused("headset does not know " + verb + "\n");
        // Everything the headset says travels through the base.
        if (!m_base.sim().device().plugged())
            return unchanged("the headset's base is unplugged");
        const bool connected = m_base.sim().headsetConnected(Hid2Base::kPort);
        if (verb == "unplug" || verb == "plug") {
            if (connected == (verb == "plug"))
                return unchanged(connected ? "headset is connected already" : "headset is disconnected already");
            m_wearing.forget();
            if (connected)
                m_base.sim().disconnectHeadset(Hid2Base::kPort);
            else
                m_base.connectHeadset();
            return answer(true);
        }
        if (!connected)
            return unchanged("headset is disconnected");
        const bool worn = verb == "don";
        if (m_wearing.already(worn))
            return alreadyWorn("headset", worn);
        m_base.sim().raiseEvent(kWearingStateChanged, {emu::SimElement::boolean(worn)}, Hid2Base::kPort);
        m_wearing.set(worn);
        return answer(true);
    }

private:
    Hid2Base& m_base;
    Wearing m_wearing;
};

std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

const char* const kUsage =
    "commands: list | press [hid1] BUTTON | dock|undock [hid1] | don|doff [hid1|headset] | "
    "unplug|plug [hid1|base|headset]\n";

using Devices = std::map<std::string, std::unique_ptr<DemoDevice>>;

// The first byte of an answer on the control socket.
constexpr char kDone = '+';
constexpr char kRefused = '-';

std::string deviceNames(const Devices& devices)
{
    std::string names;
    for (const auto& entry : devices)
        names += (names.empty() ? "" : " ") + entry.first;
    return names;
}

// Carries out one control line; the answer goes back to the sender. Only a command that
// names no device at all means the HID-1.0 headset: a word after the verb that names no
// device of this demo is refused, not taken as the headset, except as press's button.
Reply control(Devices& devices, const std::string& line)
{
    std::vector<std::string> w = words(line);
    if (w.empty() || w[0] == "help")
        return done(kUsage);
    if (w[0] == "list") {
        std::string text;
        for (const auto& entry : devices)
            text += entry.second->describe();
        return done(text);
    }
    const std::string& verb = w[0];
    size_t next = 1;
    std::string name = "hid1";
    if (next < w.size() && devices.count(w[next])) {
        name = w[next++];
    } else if (next < w.size() && (w[next] == "base" || w[next] == "headset" || w[next] == "hid1")) {
        return refused("this demo has no " + w[next] + "\n");
    }
    std::string argument;
    if (verb == "press" && next < w.size())
        argument = w[next++];
    if (next < w.size()) {
        if (next == 1)
            return refused("this demo has no device " + w[next] + " (its devices: " + deviceNames(devices) + ")\n");
        return refused("unexpected \"" + w[next] + "\"; " + kUsage);
    }
    return devices[name]->act(verb, argument);
}

int listenOn(const std::string& path)
{
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) {
        std::fprintf(stderr, "socket path too long: %s\n", path.c_str());
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
        std::perror("control socket");
        close(fd);
        return -1;
    }
    return fd;
}

// One demo per control socket: a second one would take the socket over, and after it
// quit the first one's control commands would find nobody. The claim is an abstract
// socket named after the control socket's full path; the kernel drops it when the
// process ends, however it ends, so no stale lock is ever left behind.
int claimSocketPath(const std::string& socketPath)
{
    std::string full = socketPath;
    const size_t slash = socketPath.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : socketPath.substr(0, slash == 0 ? 1 : slash);
    if (char* real = realpath(dir.c_str(), nullptr)) {
        full = std::string(real) + "/" + socketPath.substr(slash == std::string::npos ? 0 : slash + 1);
        std::free(real);
    }
    char name[40];
    std::snprintf(name, sizeof name, "dm_demo_host:%016zx", std::hash<std::string>()(full));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name, std::strlen(name));
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + std::strlen(name));
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        if (errno == EADDRINUSE)
            std::fprintf(stderr,
                         "A demo is already running with the control socket %s.\n"
                         "Act on it from this terminal (bash scripts/demo.sh list, press talk, doff headset, ...)\n"
                         "or quit it before you start another.\n",
                         socketPath.c_str());
        else
            std::perror("demo lock");
        close(fd);
        return -1;
    }
    return fd;
}

void serveOne(int listener, Devices& devices)
{
    int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    // One short line per connection; a client that says nothing within a second is dropped.
    std::string line;
    char c = 0;
    pollfd p{client, POLLIN, 0};
    while (line.size() < 256 && poll(&p, 1, 1000) > 0 && read(client, &c, 1) == 1 && c != '\n')
        line += c;
    const Reply reply = control(devices, line);
    // The first byte says whether the command was done; the text follows.
    const std::string bytes = (reply.done ? kDone : kRefused) + reply.text;
    // A sender that went away must not take the host (and the devices) down with SIGPIPE.
    ssize_t ignored = ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    (void)ignored;
    close(client);
}

// A product of the adapter daemon's supported list whose "volume up held" it reports as
// a key (the flash button, key 250).
constexpr uint16_t kAdapterHeadsetProduct = 0xB664;

int serve(const std::string& socketPath, const std::vector<std::string>& program, bool adapter)
{
    if (!emu::Testbed::preloaded()) {
        std::fprintf(stderr, "run me under the umockdev preload (LD_PRELOAD=libumockdev-preload.so.0)\n");
        return 1;
    }
    const int claim = claimSocketPath(socketPath);
    if (claim < 0)
        return 1;
    Devices devices;
    std::unique_ptr<Hid2Base> base;
    if (adapter) {
        devices["hid1"] = std::make_unique<Hid1Headset>(kAdapterHeadsetProduct, "Demo Adapter Headset");
    } else {
        devices["hid1"] = std::make_unique<Hid1Headset>();
        base = std::make_unique<Hid2Base>();
        devices["base"] = std::make_unique<BaseDevice>(*base);
        devices["headset"] = std::make_unique<ConnectedHeadset>(*base);
    }

    int listener = listenOn(socketPath);
    if (listener < 0)
        return 1;
    // Ctrl-C is for the console; the host stays to take the devices down after it.
    signal(SIGINT, SIG_IGN);
    pid_t child = fork();
    if (child == 0) {
        signal(SIGINT, SIG_DFL);
        std::vector<char*> argv;
        for (const std::string& word : program)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execve(program[0].c_str(), argv.data(), environ);
        std::perror(program[0].c_str());
        _exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, kPollMs) > 0)
            serveOne(listener, devices);
    }
    close(listener);
    unlink(socketPath.c_str());
    close(claim);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int sendControl(const std::string& socketPath, const std::vector<std::string>& args)
{
    sockaddr_un address{};
    if (socketPath.size() >= sizeof address.sun_path)
        return 1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "no demo is running (socket %s)\n", socketPath.c_str());
        return 1;
    }
    std::string line;
    for (const std::string& arg : args)
        line += (line.empty() ? "" : " ") + arg;
    line += "\n";
    ssize_t ignored = write(fd, line.data(), line.size());
    (void)ignored;
    std::string reply;
    char buffer[1024];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        reply.append(buffer, static_cast<size_t>(n));
    close(fd);
    if (reply.empty() || (reply[0] != kDone && reply[0] != kRefused)) {
        std::fprintf(stderr, "the demo did not answer (socket %s)\n", socketPath.c_str());
        return 1;
    }
    const bool wasDone = reply[0] == kDone;
    std::fwrite(reply.data() + 1, 1, reply.size() - 1, wasDone ? stdout : stderr);
    return wasDone ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "serve") == 0) {
        const bool adapter = std::strcmp(argv[2], "--adapter") == 0;
        if (argc >= 4 + (adapter ? 1 : 0))
            return serve(argv[2 + adapter], std::vector<std::string>(argv + 3 + adapter, argv + argc), adapter);
    }
    if (argc >= 3 && std::strcmp(argv[1], "send") == 0)
        return sendControl(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    if (argc == 3 && std::strcmp(argv[1], "check") == 0) {
        const int claim = claimSocketPath(argv[2]);
        if (claim < 0)
            return 1;
        close(claim);
        return 0;
    }
    std::fprintf(stderr, "usage: %s serve [--adapter] SOCKET PROGRAM [ARGS...] | send SOCKET WORDS... | check SOCKET\n",
                 argv[0]);
    return 2;
}
