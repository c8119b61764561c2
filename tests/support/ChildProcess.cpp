/*
 * Spawns a program with its standard output on a pipe, then polls, buffers and reaps it.
 * readLine() serves complete lines from m_buffer and reads the pipe only when none is waiting;
 * running() collects the exit status without blocking, and wait() loops over it. m_reaped guards
 * the pid: once waitpid has returned it, the number may belong to another process, so signal() and
 * the destructor then leave it alone.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace vxtest {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& stderrPath)
{
    int pipeFds[2];
    // Both ends close on exec, while the dup2 copy on descriptor 1 stays open in the child. With
    // the parent's write end closed as well, read() reports end of file once the last writer is
    // gone.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("ChildProcess: pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int rc = ::posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // posix_spawn returns the error number itself, so rc and not errno goes to strerror.
    if (rc != 0) {
        ::close(pipeFds[0]);
        throw std::runtime_error("ChildProcess: cannot start " + argv[0] + ": " + std::strerror(rc));
    }
    m_out = pipeFds[0];
}

ChildProcess::~ChildProcess()
{
    if (!m_reaped && m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    if (m_out >= 0)
        ::close(m_out);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const size_t newline = m_buffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_buffer.substr(0, newline);
            // With "ab\ncd" buffered, "ab" is returned and "cd" stays as the start of the next
            // line.
            m_buffer.erase(0, newline + 1);
            return line;
        }
        // Measured against a fixed end, so interrupted polls and partial lines do not extend the
        // timeout.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || m_out < 0)
            return std::nullopt;
        pollfd p{m_out, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char chunk[4096];
        const ssize_t n = ::read(m_out, chunk, sizeof(chunk));
        if (n <= 0)
            return std::nullopt;
        m_buffer.append(chunk, static_cast<size_t>(n));
    }
}

bool ChildProcess::running()
{
    if (m_reaped)
        return false;
    const pid_t r = ::waitpid(m_pid, &m_status, WNOHANG);
    if (r == m_pid)
        m_reaped = true;
    return !m_reaped;
}

void ChildProcess::signal(int sig)
{
    if (!m_reaped)
        ::kill(m_pid, sig);
}

int ChildProcess::wait(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (running()) {
        if (std::chrono::steady_clock::now() >= end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(m_status))
        return WEXITSTATUS(m_status);
    // A child ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(m_status))
        return 128 + WTERMSIG(m_status);
    return -1;
}

} // namespace vxtest
