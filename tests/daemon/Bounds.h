// How long a daemon test waits for something the daemon is to do. A wait ends as soon
// as it happens; the bound only decides when a test gives up. One such step may be a
// chain across four processes through the emulation (a replugged node's uevent, the
// worker opening and selecting it, the supervisor, the application): under the thread
// sanitizer beside other suites that chain has taken over 4 s. The bound leaves room
// for several times that.
#pragma once

#include <chrono>

namespace daemon_test {

constexpr std::chrono::milliseconds kDaemonBound = std::chrono::seconds(30);

} // namespace daemon_test
