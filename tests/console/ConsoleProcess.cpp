// Runs dmconsole as a child process on pipes (see ConsoleProcess.h).
#include "ConsoleProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace console_test {

using Clock = std::chrono::steady_clock;

ConsoleProcess::ConsoleProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        return;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    m_pid = fork();
    if (m_pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        execve(program.c_str(), argv.data(), environ);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    m_input = in[1];
    m_output_fd = out[0];
    if (m_pid < 0) {
        close(m_input);
        close(m_output_fd);
        m_input = m_output_fd = -1;
    }
    // A child that ended early must not kill the test with SIGPIPE on the next send.
    signal(SIGPIPE, SIG_IGN);
}

ConsoleProcess::~ConsoleProcess()
{
    closeInput();
    if (m_pid > 0 && (wait(std::chrono::seconds(5)), !m_exited)) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_output_fd >= 0)
        close(m_output_fd);
}

void ConsoleProcess::send(const std::string& line)
{
    if (m_input < 0)
        return;
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(m_input, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

void ConsoleProcess::closeInput()
{
    if (m_input >= 0) {
        close(m_input);
        m_input = -1;
    }
}

bool ConsoleProcess::readSome(std::chrono::milliseconds timeout)
{
    if (m_output_fd < 0)
        return false;
    pollfd p{m_output_fd, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(timeout.count()));
    if (ready <= 0)
        return false;
    char buffer[4096];
    ssize_t n = read(m_output_fd, buffer, sizeof buffer);
    if (n <= 0) {
        // The child closed its output: nothing more will come.
        if (n == 0) {
            close(m_output_fd);
            m_output_fd = -1;
        }
        return false;
    }
    m_output.append(buffer, static_cast<size_t>(n));
    return true;
}

bool ConsoleProcess::expect(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        size_t found = m_output.find(text, m_matched);
        if (found != std::string::npos) {
            m_matched = found + text.size();
            return true;
        }
        const auto now = Clock::now();
        if (now >= deadline || m_output_fd < 0)
            return false;
        readSome(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
    }
}

std::string ConsoleProcess::drain(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline && readSome(quiet)) {
    }
    std::string rest = m_output.substr(m_matched);
    m_matched = m_output.size();
    return rest;
}

int ConsoleProcess::wait(std::chrono::milliseconds timeout)
{
    if (m_pid <= 0)
        return -1;
    const auto deadline = Clock::now() + timeout;
    while (!m_exited) {
        // Keep reading so that a child writing its last lines never blocks on a full pipe.
        readSome(std::chrono::milliseconds(10));
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exited = true;
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        } else if (Clock::now() >= deadline) {
            return -1;
        }
    }
    return m_exitCode;
}

} // namespace console_test
