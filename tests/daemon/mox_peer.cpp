// Sends one message to a socket as another user whose file-system identity stays
// root, so that the socket file's mode lets the connection through and only the
// listener's peer check can refuse it.
//
//   mox_peer <uid> <socket path> <message bytes in hex>
//
// Exit status: 0 no reply, 1 a reply came, 2 no connection, 3 the identity could
// not be taken.
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 3;
    uid_t uid = static_cast<uid_t>(std::strtoul(argv[1], nullptr, 10));
    if (setresuid(uid, uid, 0) != 0)
        return 3;
    setfsuid(0);

    std::vector<unsigned char> bytes;
    std::string hex = argv[3];
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, argv[2], sizeof address.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        _exit(2);
    timeval timeout{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // A refusing listener may close the connection before the message is sent.
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    unsigned char reply[256];
    ssize_t n = recv(fd, reply, sizeof reply, 0);
    close(fd);
    // _exit: a preloaded sanitizer's leak check cannot run in a process that changed
    // its user, and would replace the status.
    _exit(n > 0 ? 1 : 0);
}
