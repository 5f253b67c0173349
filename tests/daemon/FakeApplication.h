// The phone adapter's application as the daemon sees it: a socket of its own that
// the daemon reports to, and requests sent to the daemon's sockets, one message per
// connection with the reply (if any) on the same connection.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Bounds.h"

namespace daemon_test {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// type, length, value (little-endian), payload: a message whose length byte matches.
Bytes message(uint8_t type, uint16_t value, const Bytes& payload = {});
// A text payload with its terminating zero.
Bytes textPayload(const std::string& text);
Bytes int32Payload(int32_t value);

// Sends bytes on a new connection to the socket at path and reads what comes back
// until the daemon closes the connection. nullopt when the connection failed.
std::optional<Bytes> request(const std::string& path, const Bytes& bytes,
                             std::chrono::milliseconds timeout = kDaemonBound);

class FakeApplication {
public:
    // Listens at hostPath; the daemon knows the socket as daemonPath.
    FakeApplication(std::string hostPath, std::string daemonPath);
    ~FakeApplication();

    FakeApplication(const FakeApplication&) = delete;
    FakeApplication& operator=(const FakeApplication&) = delete;

    const std::string& daemonPath() const { return m_daemonPath; }
    // Message 1 with this application's path, to the control socket at controlPath.
    bool signIn(const std::string& controlPath) const;

    // The next message the daemon sent here; nullopt when none came in time.
    std::optional<Bytes> next(std::chrono::milliseconds timeout = kDaemonBound);
    // The next message of that type, skipping others.
    std::optional<Bytes> nextOfType(uint8_t type, std::chrono::milliseconds timeout = kDaemonBound);

private:
    std::string m_hostPath;
    std::string m_daemonPath;
    int m_socket = -1;
};

} // namespace daemon_test
