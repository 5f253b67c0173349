// Test helper: initialises the process-wide log with standard output pointing into a
// pipe, so the log's duplicate of fd 1 is the pipe, then restores fd 1. Lines are read
// back from the pipe. The write end is non-blocking: a full pipe drops whole lines
// (each line is one write below PIPE_BUF) instead of hanging a test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Utility/Log.h"

class LogCapture {
public:
    static LogCapture& instance()
    {
        static LogCapture capture;
        return capture;
    }

    // Everything written so far and not yet read.
    std::string drain()
    {
        std::string text;
        char buffer[4096];
        for (;;) {
            ssize_t n = read(m_read, buffer, sizeof buffer);
            if (n <= 0)
                break;
            text.append(buffer, static_cast<size_t>(n));
        }
        return text;
    }

    // Waits up to timeoutMs for data to arrive, then drains.
    std::string drainWithin(int timeoutMs)
    {
        struct pollfd p = {m_read, POLLIN, 0};
        poll(&p, 1, timeoutMs);
        return drain();
    }

    static std::vector<std::string> splitLines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    LogCapture()
    {
        int fds[2] = {-1, -1};
        if (pipe(fds) != 0)
            std::abort();
        // Room for bursts from several threads; the system caps what it grants.
        fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        fcntl(fds[1], F_SETFL, O_NONBLOCK);
        std::fflush(stdout);
        int saved = dup(1);
        dup2(fds[1], 1);
        Log::init(0);
        dup2(saved, 1);
        close(saved);
        close(fds[1]);
        m_read = fds[0];
    }

    int m_read = -1;
};
