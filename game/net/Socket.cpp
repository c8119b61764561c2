/*
 * Opens a TCP connection by trying the resolved addresses one after another, then sends, receives
 * and polls on it. An attempt lives in pendingFd and the address list until it succeeds; only then
 * does its descriptor move to fd, which the input and output calls read. BeginConnect starts an
 * attempt and WaitConnect is called until the state is no longer ConnectInProgress; Connect does
 * both under one time limit. Close drops the attempt and the connection alike.
 */
#include "net/Socket.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

Socket::Socket() : fd(-1) {}

Socket::~Socket()
{
    Close();
}

bool Socket::Connect(const char* host, unsigned short port, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers the lookup and all addresses: each pass waits only for what is left.
    // Less than a millisecond left rounds to 0 and counts as out of time.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    ConnectState state = BeginConnect(host, port);
    while (state == ConnectInProgress) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            abandonConnect();
            return false;
        }
        state = WaitConnect(static_cast<int>(left), -1);
    }
    return state == ConnectDone;
}

Socket::ConnectState Socket::BeginConnect(const char* host, unsigned short port)
{
    // Lets go of an earlier connection or attempt first, so its descriptor and address list are
    // not lost when new ones are stored.
    Close();
    if (!host)
        return ConnectFailed;
    char service[16];
    std::snprintf(service, sizeof service, "%d", static_cast<int>(port));
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    if (getaddrinfo(host, service, &hints, &results) != 0 || !results) {
        if (results)
            freeaddrinfo(results);
        return ConnectFailed;
    }
    addresses = results;
    nextAddress = results;
    return startNextAddress();
}

Socket::ConnectState Socket::startNextAddress()
{
    while (nextAddress) {
        addrinfo* ai = nextAddress;
        // Moved on before the attempt, so that a later failure in WaitConnect resumes with the
        // following address.
        nextAddress = ai->ai_next;
        // Non-blocking, so connect() returns at once and the waiting is done in WaitConnect, where
        // it has a time limit and can be woken.
        int s = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
        if (s < 0)
            continue;
        if (::connect(s, ai->ai_addr, ai->ai_addrlen) == 0) {
            pendingFd = s;
            return WaitConnect(0, -1);
        }
        // An interrupted connect goes on in the background like one in progress.
        if (errno == EINPROGRESS || errno == EINTR) {
            pendingFd = s;
            return ConnectInProgress;
        }
        ::close(s);
    }
    abandonConnect();
    return ConnectFailed;
}

Socket::ConnectState Socket::WaitConnect(int timeoutMs, int wakeFd)
{
    // With no attempt under way the answer comes from fd, so calling again after the end gives the
    // same result.
    if (pendingFd == -1)
        return HasConnect() ? ConnectDone : ConnectFailed;
    pollfd p[2];
    nfds_t n = 0;
    p[n++] = pollfd{pendingFd, POLLOUT, 0};
    if (wakeFd != -1)
        p[n++] = pollfd{wakeFd, POLLIN, 0};
    if (::poll(p, n, timeoutMs) <= 0 || p[0].revents == 0)
        return ConnectInProgress; // out of time, woken or interrupted
    // Being ready only says that the attempt has ended; SO_ERROR says whether it succeeded.
    int error = 0;
    socklen_t len = sizeof error;
    if (::getsockopt(pendingFd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
        error = errno;
    if (error == EINPROGRESS || error == EALREADY || error == EINTR)
        return ConnectInProgress;
    if (error != 0) {
        ::close(pendingFd);
        pendingFd = -1;
        // The next address may itself be in progress, so one refused address does not end the
        // whole connect.
        return startNextAddress();
    }
    // Connected: the rest of the socket's life is blocking (reads follow readiness). Frames
    // are small and answered at once, so they go out without waiting to be coalesced.
    const int one = 1;
    ::setsockopt(pendingFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const int flags = ::fcntl(pendingFd, F_GETFL);
    if (flags != -1)
        ::fcntl(pendingFd, F_SETFL, flags & ~O_NONBLOCK);
    {
        // fd is set last, once the socket is blocking again, so HasConnect() turns true only for a
        // finished connection.
        std::lock_guard<std::mutex> lock(fdMutex);
        fd.store(pendingFd);
    }
    pendingFd = -1;
    if (addresses)
        freeaddrinfo(addresses);
    addresses = nextAddress = nullptr;
    return ConnectDone;
}

void Socket::abandonConnect()
{
    if (pendingFd != -1)
        ::close(pendingFd);
    pendingFd = -1;
    if (addresses)
        freeaddrinfo(addresses);
    addresses = nextAddress = nullptr;
}

void Socket::Close()
{
    abandonConnect();
    std::lock_guard<std::mutex> lock(fdMutex);
    int s = fd.exchange(-1);
    if (s != -1)
        ::close(s);
}

bool Socket::HasConnect() const
{
    return fd.load() != -1;
}

void Socket::Shutdown()
{
    // Holding the lock keeps Close() from closing the descriptor between the load and the
    // shutdown, when its number could already belong to another file.
    std::lock_guard<std::mutex> lock(fdMutex);
    int s = fd.load();
    if (s != -1)
        ::shutdown(s, SHUT_RDWR);
}

// True only for the requested events: a hang-up or error alone gives false, unlike in CanSend and
// CanRecv.
bool Socket::pollFor(short events, int timeoutMs)
{
    int s = fd.load();
    if (s == -1)
        return false;
    pollfd p;
    p.fd = s;
    p.events = events;
    p.revents = 0;
    int rc = ::poll(&p, 1, timeoutMs);
    return rc > 0 && (p.revents & events) != 0;
}

bool Socket::CanSend()
{
    // An error or hang-up also makes the socket "writable": the send that follows
    // reports it, as select() would have.
    int s = fd.load();
    if (s == -1)
        return false;
    pollfd p{s, POLLOUT, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLOUT | POLLERR | POLLHUP)) != 0;
}

bool Socket::CanRecv()
{
    int s = fd.load();
    if (s == -1)
        return false;
    pollfd p{s, POLLIN, 0};
    // As with select(), an error or a hang-up makes the socket readable; the read that
    // follows reports it.
    return ::poll(&p, 1, 10) > 0 && (p.revents & (POLLIN | POLLERR | POLLHUP)) != 0;
}

bool Socket::HasException()
{
    return pollFor(POLLPRI, 10);
}

int Socket::Wait(int timeoutMs, int wakeFd)
{
    pollfd p[2];
    nfds_t n = 0;
    int s = fd.load();
    if (s != -1)
        p[n++] = pollfd{s, static_cast<short>(POLLIN | POLLPRI), 0};
    if (wakeFd != -1)
        p[n++] = pollfd{wakeFd, POLLIN, 0};
    if (n == 0)
        return Nothing;
    // Without a socket, p[0] is the wake descriptor, whose events must not be read as the
    // socket's. A wake-up alone returns Nothing, and wakeFd is not drained here.
    if (::poll(p, n, timeoutMs) <= 0 || s == -1)
        return Nothing;
    int result = Nothing;
    if (p[0].revents & (POLLIN | POLLERR | POLLHUP))
        result |= Readable;
    if (p[0].revents & POLLPRI)
        result |= Exception;
    return result;
}

int Socket::Send(const char* data, int len)
{
    int s = fd.load();
    if (s == -1)
        return -1;
    ssize_t n;
    do {
        // The socket is blocking, so MSG_DONTWAIT makes this one call return -1 with EAGAIN when
        // the send buffer is full; MSG_NOSIGNAL turns a broken connection into an error instead of
        // SIGPIPE. Fewer than `len` bytes may be taken.
        n = ::send(s, data, static_cast<size_t>(len), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}

int Socket::Recv(char* buf, int size)
{
    int s = fd.load();
    if (s == -1)
        return -1;
    ssize_t n;
    do {
        // Blocks when nothing has arrived, hence the readiness check beforehand. 0 means that the
        // peer has ended its side, -1 an error or no connection.
        n = ::recv(s, buf, static_cast<size_t>(size), 0);
    } while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}
