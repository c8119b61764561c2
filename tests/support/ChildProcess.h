#pragma once
// A program started as a child process for an end-to-end test: its standard output comes
// back through a pipe, line by line; its standard error goes to a file (or /dev/null).
// The destructor kills (SIGKILL) and reaps a child that is still running.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace vxtest {

class ChildProcess {
public:
    // Starts argv[0] with the arguments; throws std::runtime_error when it cannot.
    explicit ChildProcess(const std::vector<std::string>& argv, const std::string& stderrPath = "/dev/null");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    // The next line of standard output (without its end), or nothing when the child closed
    // its output or the time ran out.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Whether the child still runs (not exited and not reaped).
    bool running();
    // Sends a signal.
    void signal(int sig);
    // Waits for the child to end; its exit code, 128 + the signal for a killed child, or
    // -1 when the time ran out.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
    bool m_reaped = false;
    int m_status = 0;
};

} // namespace vxtest
