// Unix-domain stream transport: one message per connection, a reply (when there is
// one) on the same connection. Sockets are served only to the daemon's own user and
// root, and no peer can hold a process for long: connects, sends and receives are
// bounded by time-outs.
#pragma once

#include <cstddef>
#include <sys/types.h>

// What a socket address can hold besides its terminating zero.
constexpr size_t MAX_SOCKET_PATH_CHARS = 107;

// Bound on connect, send and receive of one message.
constexpr int SOCKET_TIMEOUT_MS = 500;

// Who sent a received message.
struct PeerIdentity {
    pid_t pid = 0;
    uid_t uid = 0;
};

// Sends count bytes in one send. An empty or null path sends nothing and gives 0; a
// path too long for a socket address gives -3 before anything is copied. -1: no
// socket; -2: no connection. With connection non-null the connection stays open and
// is handed over (the caller closes it); otherwise it is closed.
int sendToSocket(const char* path, const void* bytes, size_t count, int* connection);
int sendToPath(const char* path, const void* bytes, size_t count);

// Whether a send may wait for a peer whose queue of connections is full.
enum class PeerWait { Bounded, None };
// sendToPath that tells, in busy, whether the peer did not take the connection in time
// (its queue stayed full: it does not accept). With PeerWait::None such a peer costs no
// wait and is not logged; the result is then -2 as for any connection that failed.
int sendToPathTellingBusy(const char* path, const void* bytes, size_t count, PeerWait wait, bool& busy);

// Accepts one connection on listenFd and receives once, up to capacity bytes. A peer
// that is neither this process's user nor root is refused (-1, nothing received).
// With connection non-null the connection is handed over, else closed.
ssize_t receiveMessage(int listenFd, void* buffer, size_t capacity, int flags, int* connection,
                       PeerIdentity* peer = nullptr);

// A listening socket at path, readable and writable by the owner only; any file at
// the path is replaced. -1: no socket, -2: bind failed, -3: listen failed, -4: the path
// does not fit a socket address. printErrors false: a failure is not printed.
int createServerSocket(const char* path, bool printErrors = true);

// One send on a connection, without SIGPIPE.
ssize_t replyOnSocket(int connection, const void* bytes, size_t count);

// Waits up to timeoutMs for fd to become readable. A readable stopFd ends the wait at
// once, with false.
bool waitReadable(int fd, int timeoutMs, int stopFd = -1);

// Which file a socket path named when it was made.
struct SocketFileId {
    dev_t device;
    ino_t inode;
};

// The identity of the file at path; zeros when there is none.
SocketFileId socketFileId(const char* path);

// Removes the socket file at path only while it is still the one id names: a daemon
// started since may have made its own there.
void removeSocketFile(const char* path, SocketFileId id);
