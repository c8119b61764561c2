#pragma once
// A small TCP client socket over POSIX sockets.
//
// ClientNet's socket thread drives it: connect, ask whether the socket can be read or
// written or has an exception condition, send and receive once per call, close.
// Connecting never blocks in connect(2): BeginConnect starts it and WaitConnect waits a
// bounded time for it (and for a wake-up descriptor), so the caller can give up at any
// moment; Connect wraps both for callers that may wait. A signal that interrupts the
// wait is no failure: the connect goes on. Once connected, the descriptor is blocking.
// Readiness is checked with poll(), so descriptors above 1023 work, and writes use
// MSG_NOSIGNAL, so a peer that went away gives an error result instead of SIGPIPE, and
// MSG_DONTWAIT, so a server that stops reading never blocks the socket thread.
//
// Threads: one thread (the socket thread) uses the socket. The only calls allowed from
// another thread are HasConnect() and Shutdown(); the descriptor is atomic and its
// creation, close and shutdown are serialised by a small lock, so Shutdown() never
// touches a descriptor number that has been closed and handed out again.
#include <atomic>
#include <mutex>

class Socket
{
public:
    Socket();
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    static constexpr int kDefaultConnectTimeoutMs = 10000;

    // Resolves `host` (any address family, stream sockets) and tries each address in the
    // resolver's order until one accepts, for at most `timeoutMs` in all. Closes an open
    // socket first, also when the new connect fails. Returns false, with the socket
    // closed, when nothing accepted in time.
    bool Connect(const char* host, unsigned short port, int timeoutMs = kDefaultConnectTimeoutMs);

    enum ConnectState { ConnectDone, ConnectInProgress, ConnectFailed };
    // Starts a connect: resolves `host` (this may block on a name server) and starts the
    // first address without waiting. Closes an open socket, or a connect under way, first.
    ConnectState BeginConnect(const char* host, unsigned short port);
    // Waits up to `timeoutMs` for the connect under way, waking early when `wakeFd` (when
    // not -1) is readable; an address that refuses hands over to the next. InProgress
    // when it is still under way (woken, interrupted or out of time).
    ConnectState WaitConnect(int timeoutMs, int wakeFd);
    // Whether a connect is under way.
    bool IsConnecting() const { return pendingFd != -1; }

    // Closes the descriptor when open and abandons a connect under way; nothing when
    // closed.
    void Close();
    // Whether the socket is open.
    bool HasConnect() const;

    // Readiness checks; each returns false at once on a closed socket.
    // Writable without waiting.
    bool CanSend();
    // Readable within 10 ms.
    bool CanRecv();
    // An exception condition (urgent data) within 10 ms.
    bool HasException();

    // What Wait() found on the socket.
    enum WaitResult { Nothing = 0, Readable = 1, Exception = 2 };
    // Waits up to `timeoutMs` until the socket is readable (data, end of stream or an
    // error) or has an exception condition, or until `wakeFd` (when not -1) is readable.
    // Returns a mask of WaitResult bits for the socket itself. A closed socket waits on
    // `wakeFd` alone (or not at all without one).
    int Wait(int timeoutMs, int wakeFd);

    // One send()/recv(); -1 on a closed socket without a system call, else the system
    // call's result (0 from Recv means the peer closed the stream). Send never waits:
    // when the socket's buffer is full it returns what fitted, or -1 with errno EAGAIN.
    int Send(const char* data, int len);
    int Recv(char* buf, int size);

    // Shuts both directions of an open socket down without releasing the descriptor, so
    // that a call blocked on it in the socket thread returns. Safe from any thread.
    void Shutdown();

private:
    bool pollFor(short events, int timeoutMs);
    // Starts connects from `nextAddress` on until one is under way or done.
    ConnectState startNextAddress();
    void abandonConnect();

    std::atomic<int> fd;
    std::mutex fdMutex;
    // The connect under way (socket thread only).
    int pendingFd = -1;
    struct addrinfo* addresses = nullptr;
    struct addrinfo* nextAddress = nullptr;
};
