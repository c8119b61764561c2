/*
 * Works out in words why a join failed, from the surest cause to the vaguest. A refusal text ends
 * the search at once. A join that never connected is tested by resolving the name and trying its
 * addresses in turn, and what remains is put down to the server ending the join. Nothing is kept
 * between calls, and the calling thread blocks for the lookup and the connects.
 */
#include "JoinDiagnosis.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace joindiagnosis {

namespace {

// 0 when connected, else the connect's error (ETIMEDOUT when the time ran out).
int tryConnect(const addrinfo& a, int timeoutMs)
{
    // Non-blocking, so that connect returns at once and poll bounds the wait; a blocking connect
    // would last as long as the system's own timeout.
    const int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0)
        return errno;
    int error = 0;
    if (::connect(fd, a.ai_addr, a.ai_addrlen) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            const int ready = ::poll(&p, 1, timeoutMs);
            if (ready == 0) {
                error = ETIMEDOUT;
            } else if (ready < 0) {
                error = errno;
            } else {
                // Writable only means that the attempt is over. SO_ERROR tells how it ended and
                // replaces EINPROGRESS, with 0 for success.
                socklen_t len = sizeof error;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
                    error = errno;
            }
        }
    }
    ::close(fd);
    return error;
}

} // namespace

std::string probe(const std::string& host, int port, int timeoutMs)
{
    const std::string address = host + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int lookup = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (lookup != 0 || !found)
        return "the name \"" + host + "\" does not resolve (" + ::gai_strerror(lookup) + ")";
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> results(found, ::freeaddrinfo);
    int error = 0;
    // Each address gets the whole timeoutMs, and the error reported is the last one's: refused on
    // a first address, then silence on a second, reads as no answer.
    for (const addrinfo* a = found; a; a = a->ai_next) {
        error = tryConnect(*a, timeoutMs);
        if (error == 0)
            return "";
    }
    if (error == ECONNREFUSED)
        return address + " refused the connection (no game server listens there)";
    if (error == ETIMEDOUT)
        return address + " did not answer within " + std::to_string(timeoutMs / 1000) + " s";
    return "cannot connect to " + address + ": " + std::strerror(error);
}

std::string reason(const std::string& host, int port, bool connected, const std::string& refusal, int timeoutMs)
{
    if (!refusal.empty())
        return "the server refused the login: " + refusal;
    if (!connected) {
        const std::string why = probe(host, port, timeoutMs);
        if (!why.empty())
            return why;
    }
    return "the server at " + host + ":" + std::to_string(port) + " ended the join before the world was entered";
}

} // namespace joindiagnosis
