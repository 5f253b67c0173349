// SIGTERM and SIGINT as a request to stop that a daemon process's own loop notices. The
// handler only sets a flag and writes one byte to a pipe (both async-signal-safe); the
// loops watch the pipe's read end and do the stopping on their own thread. Each process
// has its own pipe, so a signal to the worker never stops the supervisor.
#pragma once

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace stop_signals {

inline int pipeFds[2] = {-1, -1};
inline volatile sig_atomic_t requested = 0;

inline void onSignal(int)
{
    const int saved = errno;
    requested = 1;
    // Non-blocking: a pipe already holding a byte says enough.
    const char byte = 1;
    ssize_t ignored = write(pipeFds[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

inline void changeMask(int how)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigprocmask(how, &set, nullptr);
}

} // namespace stop_signals

// Makes this process's pipe and routes SIGTERM and SIGINT to it. A forked worker calls it
// again: its pipe replaces the one it shares with the supervisor. False when no pipe can
// be made.
inline bool installStopSignals()
{
    using namespace stop_signals;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    for (int& fd : pipeFds) {
        if (fd >= 0)
            close(fd);
    }
    pipeFds[0] = fds[0];
    pipeFds[1] = fds[1];
    requested = 0;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Library calls in progress go on; the loops that wait for a stop watch the pipe.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    return true;
}

inline bool stopRequested()
{
    return stop_signals::requested != 0;
}

// Readable once a stop was asked for; -1 before installStopSignals.
inline int stopSignalFd()
{
    return stop_signals::pipeFds[0];
}

// Around a fork: a signal that arrives before the new worker has its own pipe waits
// until it has, instead of writing into the supervisor's.
inline void holdStopSignals()
{
    stop_signals::changeMask(SIG_BLOCK);
}

inline void releaseStopSignals()
{
    stop_signals::changeMask(SIG_UNBLOCK);
}
