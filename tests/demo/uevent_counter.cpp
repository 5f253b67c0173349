// A program of the kind the demo host runs on its testbed, reduced to what it hears of
// hot-plug: many udev monitors of its own, spread over low descriptor numbers (where
// another process's monitor on the same testbed is likely to sit), each counting the
// hidraw removals it receives. At the first hidraw arrival after removals it prints
// "removals:" and each monitor's count, then starts counting again. Ends when its
// standard input ends.
//
//   uevent_counter [MONITORS]     (under the umockdev preload, as the demo host's child)
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <libudev.h>

namespace {

struct UdevUnref {
    void operator()(udev* context) const { udev_unref(context); }
};
struct MonitorUnref {
    void operator()(udev_monitor* monitor) const { udev_monitor_unref(monitor); }
};
struct DeviceUnref {
    void operator()(udev_device* device) const { udev_device_unref(device); }
};
using MonitorPtr = std::unique_ptr<udev_monitor, MonitorUnref>;

constexpr int kDefaultMonitors = 24;

} // namespace

int main(int argc, char** argv)
{
    const int wanted = argc > 1 ? std::atoi(argv[1]) : kDefaultMonitors;
    std::unique_ptr<udev, UdevUnref> context(udev_new());
    if (!context || wanted <= 0) {
        std::fprintf(stderr, "uevent_counter: no udev context\n");
        return 1;
    }
    std::vector<MonitorPtr> monitors;
    for (int i = 0; i < wanted; ++i) {
        MonitorPtr monitor(udev_monitor_new_from_netlink(context.get(), "udev"));
        if (!monitor || udev_monitor_enable_receiving(monitor.get()) < 0) {
            std::fprintf(stderr, "uevent_counter: cannot bind monitor %d\n", i);
            return 1;
        }
        monitors.push_back(std::move(monitor));
    }
    std::printf("ready: %zu monitors\n", monitors.size());
    std::fflush(stdout);

    std::vector<pollfd> watched{{STDIN_FILENO, POLLIN, 0}};
    for (const MonitorPtr& monitor : monitors)
        watched.push_back({udev_monitor_get_fd(monitor.get()), POLLIN, 0});
    // Per monitor: the removals since its last arrival, and the count of each unplug it
    // has seen end. An unplug is told once every monitor has seen it end.
    std::vector<int> current(monitors.size(), 0);
    std::vector<std::vector<int>> tallies(monitors.size());
    size_t told = 0;
    for (;;) {
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            std::perror("uevent_counter: poll");
            return 1;
        }
        if (watched[0].revents != 0) {
            char buffer[256];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                return 0;
        }
        for (size_t i = 0; i < monitors.size(); ++i) {
            if (watched[i + 1].revents == 0)
                continue;
            std::unique_ptr<udev_device, DeviceUnref> device(udev_monitor_receive_device(monitors[i].get()));
            const char* subsystem = device ? udev_device_get_subsystem(device.get()) : nullptr;
            const char* action = device ? udev_device_get_action(device.get()) : nullptr;
            if (!subsystem || !action || std::strcmp(subsystem, "hidraw") != 0)
                continue;
            if (std::strcmp(action, "remove") == 0) {
                ++current[i];
            } else if (std::strcmp(action, "add") == 0 && current[i] > 0) {
                tallies[i].push_back(current[i]);
                current[i] = 0;
            }
        }
        const auto everyMonitorSaw = [&tallies](size_t unplug) {
            return std::all_of(tallies.begin(), tallies.end(),
                               [unplug](const std::vector<int>& tally) { return tally.size() > unplug; });
        };
        for (; everyMonitorSaw(told); ++told) {
            std::string line = "removals:";
            for (const std::vector<int>& tally : tallies)
                line += " " + std::to_string(tally[told]);
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        }
    }
}
