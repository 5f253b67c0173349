// Unix-domain stream transport of the daemon. Never blocks without bound: every
// connection gets send and receive time-outs, and a peer of another user is refused.
#include "SocketTransport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "DaemonOutput.h"

namespace {

void setTimeout(int fd, int option)
{
    timeval tv{};
    tv.tv_sec = SOCKET_TIMEOUT_MS / 1000;
    tv.tv_usec = (SOCKET_TIMEOUT_MS % 1000) * 1000;
    setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

// Fills address for path; false (nothing copied) when the path does not fit.
bool makeAddress(const char* path, sockaddr_un& address, socklen_t& length)
{
    size_t n = strnlen(path, MAX_SOCKET_PATH_CHARS + 1);
    if (n > MAX_SOCKET_PATH_CHARS) {
        moxError("[MOX-SKT]Socket path is too long, nothing is sent\n");
        return false;
    }
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path, n);
    length = static_cast<socklen_t>(n + 2);
    return true;
}

bool peerAllowed(int connection, PeerIdentity& peer)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    peer.pid = credentials.pid;
    peer.uid = credentials.uid;
    return credentials.uid == 0 || credentials.uid == geteuid();
}

} // namespace

namespace {

int sendOnce(const char* path, const void* bytes, size_t count, int* connection, PeerWait wait, bool& busy)
{
    busy = false;
    if (path == nullptr || path[0] == '\0')
        return 0;
    sockaddr_un address;
    socklen_t length = 0;
    if (!makeAddress(path, address, length))
        return -3;
    int type = SOCK_STREAM | SOCK_CLOEXEC | (wait == PeerWait::None ? SOCK_NONBLOCK : 0);
    int fd = socket(AF_UNIX, type, 0);
    if (fd < 0) {
        moxPrint("[MOX-SKT] Can not open socket for sending control message ...\n");
        return -1;
    }
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Bounds the connect too: a peer whose backlog is full cannot hold the sender.
    setTimeout(fd, SO_SNDTIMEO);
    setTimeout(fd, SO_RCVTIMEO);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        // A unix socket answers EAGAIN when the peer's queue of connections is full.
        busy = errno == EAGAIN || errno == EWOULDBLOCK;
        if (!busy || wait == PeerWait::Bounded)
            moxPrint("[MOX-SKT]Can not connect to socket (%s)\n", path);
        close(fd);
        return -2;
    }
    // A message fits an empty connection's buffer, so a non-blocking send takes it whole.
    ssize_t sent = send(fd, bytes, count, MSG_NOSIGNAL);
    if (connection != nullptr)
        *connection = fd;
    else
        close(fd);
    return static_cast<int>(sent);
}

} // namespace

int sendToSocket(const char* path, const void* bytes, size_t count, int* connection)
{
    bool busy = false;
    return sendOnce(path, bytes, count, connection, PeerWait::Bounded, busy);
}

int sendToPath(const char* path, const void* bytes, size_t count)
{
    return sendToSocket(path, bytes, count, nullptr);
}

int sendToPathTellingBusy(const char* path, const void* bytes, size_t count, PeerWait wait, bool& busy)
{
    return sendOnce(path, bytes, count, nullptr, wait, busy);
}

ssize_t receiveMessage(int listenFd, void* buffer, size_t capacity, int flags, int* connection,
                       PeerIdentity* peer)
{
    sockaddr_un address{};
    socklen_t length = 110;
    int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
    if (fd < 0) {
        moxPrint("[MOX-SKT]Can not accept incoming connection on %d\n", listenFd);
        return -1;
    }
    PeerIdentity identity;
    if (!peerAllowed(fd, identity)) {
        moxPrint("[MOX-SKT]Refused a connection of user %u\n", static_cast<unsigned>(identity.uid));
        close(fd);
        return -1;
    }
    if (peer != nullptr)
        *peer = identity;
    // A silent peer must not stop the loop that serves everybody else.
    setTimeout(fd, SO_RCVTIMEO);
    setTimeout(fd, SO_SNDTIMEO);
    ssize_t received = recv(fd, buffer, capacity, flags);
    if (connection != nullptr)
        *connection = fd;
    else
        close(fd);
    return received;
}

int createServerSocket(const char* path, bool printErrors)
{
    sockaddr_un address;
    socklen_t length = 0;
    if (!makeAddress(path, address, length))
        return -4;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (printErrors)
            std::perror("[MOX-SKT]cannot open unix socket");
        return -1;
    }
    unlink(path);
    // The socket file is made owner-only from the start: no other user may connect
    // between bind and a later chmod.
    mode_t previous = umask(0077);
    int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    umask(previous);
    if (bound != 0) {
        if (printErrors)
            std::perror("[MOX-SKT]bind unix socket");
        close(fd);
        return -2;
    }
    if (listen(fd, 5) != 0) {
        if (printErrors)
            std::perror("[MOX-SKT]Can not listen on the control socket?!");
        close(fd);
        return -3;
    }
    return fd;
}

ssize_t replyOnSocket(int connection, const void* bytes, size_t count)
{
    return send(connection, bytes, count, MSG_NOSIGNAL);
}

bool waitReadable(int fd, int timeoutMs, int stopFd)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    if (poll(fds, stopFd >= 0 ? 2 : 1, timeoutMs) <= 0)
        return false;
    if (stopFd >= 0 && fds[1].revents != 0)
        return false;
    return fds[0].revents != 0;
}

SocketFileId socketFileId(const char* path)
{
    struct stat info;
    if (lstat(path, &info) != 0 || !S_ISSOCK(info.st_mode))
        return SocketFileId{0, 0};
    return SocketFileId{info.st_dev, info.st_ino};
}

void removeSocketFile(const char* path, SocketFileId id)
{
    if (id.inode == 0)
        return;
    const SocketFileId now = socketFileId(path);
    if (now.device == id.device && now.inode == id.inode)
        unlink(path);
}
