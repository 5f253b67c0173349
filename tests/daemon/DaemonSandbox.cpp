#include "DaemonSandbox.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace daemon_test {

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Host pids of the children of pid, from /proc.
std::vector<pid_t> childrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return children;
    while (dirent* entry = readdir(proc)) {
        pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::string stat = readFile("/proc/" + std::string(entry->d_name) + "/stat");
        // pid (comm) state ppid ...: comm may hold spaces, so read after the last ')'.
        size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && state != 'Z')
            children.push_back(pid);
    }
    closedir(proc);
    return children;
}

// False once the process has ended (gone, or a zombie nobody here can reap).
bool processRunning(pid_t pid)
{
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

} // namespace

int runProgram(const std::vector<std::string>& arguments, std::string* output)
{
    char pattern[] = "/tmp/mox4g-run.XXXXXX";
    int file = mkstemp(pattern);
    if (file < 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, file, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, file, STDERR_FILENO);
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    close(file);
    if (output != nullptr)
        *output = readFile(pattern);
    unlink(pattern);
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

DaemonSandbox::DaemonSandbox()
{
    char pattern[] = "/tmp/mox4g-test.XXXXXX";
    if (mkdtemp(pattern) != nullptr)
        m_dir = pattern;
    m_outputFile = m_dir + ".out";
}

DaemonSandbox::~DaemonSandbox()
{
    stop();
    if (m_dir.empty())
        return;
    // Only what the daemon and the tests leave there; the namespace's mounts are gone.
    if (DIR* dir = opendir(m_dir.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                unlink((m_dir + "/" + name).c_str());
        }
        closedir(dir);
    }
    // The namespace's mounts go with its last process, shortly after the launcher.
    for (int i = 0; i < 400 && rmdir((m_dir + "/.root").c_str()) != 0 && errno == EBUSY; ++i)
        std::this_thread::sleep_for(5ms);
    rmdir(m_dir.c_str());
    unlink(m_outputFile.c_str());
}

bool DaemonSandbox::available()
{
    static const bool usable = [] {
        char pattern[] = "/tmp/mox4g-probe.XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return false;
        std::string dir = pattern;
        std::string out = dir + ".out";
        const char* argv[] = {MOX_SANDBOX_PATH, dir.c_str(), out.c_str(), "/bin/true", nullptr};
        pid_t pid = 0;
        bool ok = posix_spawn(&pid, MOX_SANDBOX_PATH, nullptr, nullptr, const_cast<char**>(argv), environ) == 0;
        int status = 0;
        ok = ok && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        rmdir((dir + "/.root").c_str());
        rmdir(dir.c_str());
        unlink(out.c_str());
        return ok;
    }();
    return usable;
}

void DaemonSandbox::start(const std::vector<std::string>& arguments, bool debug)
{
    std::vector<std::string> args = {MOX_SANDBOX_PATH, m_dir, m_outputFile, MOX4G_PATH};
    if (debug)
        args.push_back("-d");
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_launcher, MOX_SANDBOX_PATH, nullptr, nullptr, argv.data(), environ) != 0)
        m_launcher = 0;
}

void DaemonSandbox::stop()
{
    if (m_launcher <= 0)
        return;
    // The namespace's first process ends after the kernel has ended and reaped every other
    // process of the namespace. Until then a daemon process may still be starting and
    // making files, among them in the emulation's directory, which this process removes
    // as it exits.
    const std::vector<pid_t> firsts = childrenOf(m_launcher);
    kill(m_launcher, SIGKILL);
    for (pid_t first : firsts)
        kill(first, SIGKILL);
    waitpid(m_launcher, nullptr, 0);
    m_launcher = 0;
    for (pid_t first : firsts) {
        const auto end = std::chrono::steady_clock::now() + kDaemonBound;
        while (processRunning(first) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(2ms);
    }
}

int DaemonSandbox::waitForEnd(std::chrono::milliseconds timeout)
{
    if (m_launcher <= 0)
        return -1;
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(m_launcher, &status, WNOHANG);
        if (ended == m_launcher) {
            m_launcher = 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (ended < 0 || std::chrono::steady_clock::now() > end)
            return -1;
        std::this_thread::sleep_for(2ms);
    }
}

std::string DaemonSandbox::hostPath(const std::string& name) const
{
    return m_dir + "/" + name;
}

std::string DaemonSandbox::output() const
{
    return readFile(m_outputFile);
}

size_t DaemonSandbox::count(const std::string& text) const
{
    std::string all = output();
    size_t n = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
        ++n;
    return n;
}

bool DaemonSandbox::waitForOutput(const std::string& text, size_t n, std::chrono::milliseconds timeout) const
{
    auto end = std::chrono::steady_clock::now() + timeout;
    while (count(text) < n) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

bool DaemonSandbox::waitForWorkerReady(size_t n) const
{
    return waitForOutput("[MOX-MAIN]MOX4G is ready(", n);
}

pid_t DaemonSandbox::supervisorPid() const
{
    if (m_launcher <= 0)
        return 0;
    // launcher > the namespace's first process > the supervisor.
    for (pid_t init : childrenOf(m_launcher))
        for (pid_t supervisor : childrenOf(init))
            return supervisor;
    return 0;
}

pid_t DaemonSandbox::workerPid() const
{
    pid_t supervisor = supervisorPid();
    if (supervisor == 0)
        return 0;
    std::vector<pid_t> workers = childrenOf(supervisor);
    return workers.empty() ? 0 : workers.front();
}

std::string DaemonSandbox::toolLog() const
{
    return readFile(hostPath("ulocmd.log"));
}

} // namespace daemon_test
