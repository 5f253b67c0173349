// Runs a program in a private mount and PID namespace, so that a daemon with fixed
// paths touches nothing of the machine: the given host directory becomes its
// /var/tmp, and /ulo/ulocmd is a stand-in that appends its arguments to
// /var/tmp/ulocmd.log. Every process of the program ends when this launcher ends.
//
//   mox_sandbox <host dir> <output file> <program> [arguments...]
//
// Exit status 77: the namespaces cannot be made here.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int EXIT_NO_NAMESPACE = 77;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "mox_sandbox: %s: %s\n", what, std::strerror(errno));
    _exit(EXIT_NO_NAMESPACE);
}

// A root of its own: every top-level entry of the real root bound in, the host
// directory over /var/tmp, and the stand-in command tool.
void buildRoot(const std::string& hostDir, const std::string& root)
{
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        fail("private mounts");
    mkdir(root.c_str(), 0700);
    if (mount("none", root.c_str(), "tmpfs", 0, "mode=0755") != 0)
        fail("tmpfs root");
    DIR* dir = opendir("/");
    if (dir == nullptr)
        fail("opendir /");
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string source = "/" + name;
        std::string target = root + "/" + name;
        struct stat info;
        if (lstat(source.c_str(), &info) != 0)
            continue;
        if (S_ISLNK(info.st_mode)) {
            char link[4096];
            ssize_t n = readlink(source.c_str(), link, sizeof link - 1);
            if (n > 0) {
                link[n] = '\0';
                symlink(link, target.c_str());
            }
        } else if (S_ISDIR(info.st_mode)) {
            mkdir(target.c_str(), 0755);
            if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
                fail(("bind " + source).c_str());
        }
    }
    closedir(dir);
    if (mount(hostDir.c_str(), (root + "/var/tmp").c_str(), nullptr, MS_BIND, nullptr) != 0)
        fail("bind /var/tmp");
    std::string tool = root + "/ulo";
    mkdir(tool.c_str(), 0755);
    tool += "/ulocmd";
    FILE* script = std::fopen(tool.c_str(), "w");
    if (script == nullptr)
        fail("stand-in tool");
    std::fputs("#!/bin/sh\necho \"$*\" >> /var/tmp/ulocmd.log\n", script);
    std::fclose(script);
    chmod(tool.c_str(), 0755);
    if (chroot(root.c_str()) != 0 || chdir("/") != 0)
        fail("chroot");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: mox_sandbox <host dir> <output file> <program> [arguments...]\n");
        return 2;
    }
    std::string hostDir = argv[1];
    int output = open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (output < 0)
        fail("output file");
    if (unshare(CLONE_NEWNS | CLONE_NEWPID) != 0)
        fail("unshare");

    pid_t init = fork();
    if (init < 0)
        fail("fork");
    if (init > 0) {
        int status = 0;
        while (waitpid(init, &status, 0) < 0 && errno == EINTR) {
        }
        // _exit: a sanitizer runtime preloaded into this tool must not run its exit
        // checks (its leak check cannot stop a namespace's first process).
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }

    // The namespace's first process: when it ends, the kernel ends every other one.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    buildRoot(hostDir, hostDir + "/.root");
    pid_t program = fork();
    if (program < 0)
        fail("fork program");
    if (program == 0) {
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        execv(argv[3], argv + 3);
        std::perror("mox_sandbox: exec");
        _exit(127);
    }
    // Reaps orphans too (they come to the namespace's first process).
    int status = 0;
    for (;;) {
        int s = 0;
        pid_t ended = wait(&s);
        if (ended == program)
            status = s;
        if (ended < 0 && errno == ECHILD)
            break;
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}
