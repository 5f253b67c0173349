#include "FakeApplication.h"

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace daemon_test {

namespace {

bool fillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool readable(int fd, std::chrono::milliseconds timeout)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, static_cast<int>(timeout.count())) > 0;
}

// Reads until the peer closes the connection or the time is up.
Bytes readAll(int fd, std::chrono::milliseconds timeout)
{
    Bytes all;
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readable(fd, left))
            break;
        uint8_t buffer[512];
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        all.insert(all.end(), buffer, buffer + n);
    }
    return all;
}

} // namespace

Bytes message(uint8_t type, uint16_t value, const Bytes& payload)
{
    Bytes bytes(4 + payload.size());
    bytes[0] = type;
    bytes[1] = static_cast<uint8_t>(payload.size());
    bytes[2] = static_cast<uint8_t>(value & 0xFF);
    bytes[3] = static_cast<uint8_t>(value >> 8);
    for (size_t i = 0; i < payload.size(); ++i)
        bytes[4 + i] = payload[i];
    return bytes;
}

Bytes textPayload(const std::string& text)
{
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

Bytes int32Payload(int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

std::optional<Bytes> request(const std::string& path, const Bytes& bytes, std::chrono::milliseconds timeout)
{
    sockaddr_un address;
    if (!fillAddress(path, address))
        return std::nullopt;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return std::nullopt;
    }
    if (!bytes.empty() && send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
        close(fd);
        return std::nullopt;
    }
    Bytes reply = readAll(fd, timeout);
    close(fd);
    return reply;
}

FakeApplication::FakeApplication(std::string hostPath, std::string daemonPath)
    : m_hostPath(std::move(hostPath)), m_daemonPath(std::move(daemonPath))
{
    sockaddr_un address;
    if (!fillAddress(m_hostPath, address))
        return;
    m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    unlink(m_hostPath.c_str());
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_socket, 16) != 0) {
        close(m_socket);
        m_socket = -1;
    }
}

FakeApplication::~FakeApplication()
{
    if (m_socket >= 0)
        close(m_socket);
    unlink(m_hostPath.c_str());
}

bool FakeApplication::signIn(const std::string& controlPath) const
{
    return request(controlPath, message(1, 0, textPayload(m_daemonPath)), 1s).has_value();
}

std::optional<Bytes> FakeApplication::next(std::chrono::milliseconds timeout)
{
    if (m_socket < 0 || !readable(m_socket, timeout))
        return std::nullopt;
    int fd = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // Accepted as soon as the daemon connects, which may be a while before it sends.
    Bytes bytes = readAll(fd, kDaemonBound);
    close(fd);
    return bytes;
}

std::optional<Bytes> FakeApplication::nextOfType(uint8_t type, std::chrono::milliseconds timeout)
{
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        std::optional<Bytes> bytes = next(left);
        if (!bytes)
            return std::nullopt;
        if (!bytes->empty() && (*bytes)[0] == type)
            return bytes;
    }
}

} // namespace daemon_test
