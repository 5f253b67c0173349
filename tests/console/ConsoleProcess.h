// A dmconsole process driven as a user would drive it: lines written to its standard
// input, its standard output read back and matched in order. The child inherits the
// test's umockdev preload and testbed, so it sees the test's emulated devices.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace console_test {

class ConsoleProcess {
public:
    // Starts the program with the given arguments; stdout and stderr go to one pipe.
    explicit ConsoleProcess(const std::string& program, const std::vector<std::string>& arguments = {});
    ~ConsoleProcess();   // closes the input and ends the child if it is still running
    ConsoleProcess(const ConsoleProcess&) = delete;
    ConsoleProcess& operator=(const ConsoleProcess&) = delete;

    bool started() const { return m_pid > 0; }

    // Writes one line (a line end is added).
    void send(const std::string& line);
    void closeInput();

    // Waits until text appears in the output after the last match, and moves the
    // match point past it. False on time-out (the output so far is in output()).
    bool expect(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The output after the last match, once nothing new arrived for `quiet` (bounded
    // by timeout); moves the match point to its end.
    std::string drain(std::chrono::milliseconds quiet = std::chrono::milliseconds(300),
                      std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Waits for the child to end; its exit status, or -1 on time-out or a signal.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    const std::string& output() const { return m_output; }
    std::string unmatched() const { return m_output.substr(m_matched); }

private:
    // Reads what is available within `timeout`; false when nothing came.
    bool readSome(std::chrono::milliseconds timeout);

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output_fd = -1;
    std::string m_output;
    size_t m_matched = 0;
    bool m_exited = false;
    int m_exitCode = -1;
};

} // namespace console_test
