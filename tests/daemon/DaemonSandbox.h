// Runs MOX4G with its real socket paths inside a private mount and PID namespace
// (see mox_sandbox.cpp): the sandbox's host directory is the daemon's /var/tmp, so the
// test reaches the daemon's sockets, and the daemon the test's, through that
// directory. Ending the sandbox ends every daemon process.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

#include "Bounds.h"

namespace daemon_test {

using namespace std::chrono_literals;

// Runs a program to its end; its standard output and error go to output when given.
// Returns its exit status, -1 when it did not exit normally.
int runProgram(const std::vector<std::string>& arguments, std::string* output = nullptr);

class DaemonSandbox {
public:
    DaemonSandbox();
    ~DaemonSandbox();

    DaemonSandbox(const DaemonSandbox&) = delete;
    DaemonSandbox& operator=(const DaemonSandbox&) = delete;

    // False when the namespaces cannot be made on this machine.
    static bool available();

    // Starts "MOX4G -d <arguments>", or "MOX4G <arguments>" without debug.
    void start(const std::vector<std::string>& arguments = {}, bool debug = true);
    void stop();
    // Bounded poll until every process of the sandbox has ended by itself (its first
    // process waits for orphans too). The launcher's exit status: the supervisor's exit
    // status, or 128 + the signal that ended it; -1 when they did not all end in time.
    int waitForEnd(std::chrono::milliseconds timeout);

    // A path as the test sees it, for a name in the daemon's /var/tmp.
    std::string hostPath(const std::string& name) const;
    std::string controlSocket() const { return hostPath("mox4g_ctl_skt"); }
    std::string workerSocket() const { return hostPath("mox4g_act_skt"); }

    // Everything the daemon printed so far (standard output and error).
    std::string output() const;
    size_t count(const std::string& text) const;
    // Bounded poll until text was printed at least n times.
    bool waitForOutput(const std::string& text, size_t n = 1, std::chrono::milliseconds timeout = kDaemonBound) const;
    // Until the n-th worker has announced itself to the supervisor.
    bool waitForWorkerReady(size_t n = 1) const;

    // The supervisor's current worker process (host pid), 0 when there is none.
    pid_t workerPid() const;
    pid_t supervisorPid() const;
    // What the stand-in command tool was run with, one line per run.
    std::string toolLog() const;

private:
    std::string m_dir;
    std::string m_outputFile;
    pid_t m_launcher = 0;
};

} // namespace daemon_test
