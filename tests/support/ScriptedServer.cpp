/*
 * Runs a small TCP server on the loopback address, with one thread doing the client's socket work
 * on behalf of the test's thread. That thread loops in run(), polling a wake-up descriptor, the
 * listening socket and the current client, and runs the tasks that test calls queue through
 * onServerThread. Bytes from the client are cut into frames, offered to the responder, then
 * recorded. State that both threads change is guarded by the mutex, and the condition variable
 * announces changes to waiting calls. Tasks and the responder run without the mutex held, but must
 * not call anything that waits for the server thread.
 */
#include "ScriptedServer.h"

#include "net/VxProtoMgr.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void putBigEndian32(std::string& out, uint32_t v)
{
    out.push_back(char(v >> 24));
    out.push_back(char(v >> 16));
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

uint32_t getBigEndian32(const char* p)
{
    // Plain char may be signed, and a byte such as 0x80 would then spread its sign over the upper
    // bits.
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | uint32_t(u[3]);
}

} // namespace

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               const std::function<void()>& pump)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (pump)
            pump();
        // Checked before the deadline, so the condition is tested at least once even with a zero
        // timeout.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

std::unique_ptr<google::protobuf::Message> ReceivedFrame::parse() const
{
    if (heartbeat)
        return nullptr;
    return std::unique_ptr<google::protobuf::Message>(VxProtoMgr::getInstance()->toServer.getPacket(
        command, reinterpret_cast<const unsigned char*>(message.data()), static_cast<int>(message.size())));
}

ScriptedServer::ScriptedServer()
{
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0)
        throw std::runtime_error("ScriptedServer: socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back below.
    addr.sin_port = 0;
    if (::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd, 8) != 0)
        throw std::runtime_error("ScriptedServer: bind/listen failed");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    listenPort = ntohs(addr.sin_port);
    // Writing to this descriptor interrupts poll from another thread. It is non-blocking, so a
    // read with nothing pending returns at once.
    wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Started last, because run() uses both descriptors from its first pass.
    thread = std::thread([this] { run(); });
}

ScriptedServer::~ScriptedServer()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    uint64_t one = 1;
    ssize_t n = ::write(wakeFd, &one, sizeof one);
    (void)n;
    // The descriptors may be closed only after the join, since the thread polls them until it sees
    // stopping.
    thread.join();
    if (clientFd >= 0)
        ::close(clientFd);
    ::close(listenFd);
    ::close(wakeFd);
}

std::string ScriptedServer::frame(int command, const google::protobuf::Message& message)
{
    // Partial serialisation lets a test send a message whose required fields are not all set.
    return frame(command, message.SerializePartialAsString());
}

std::string ScriptedServer::frame(int command, const std::string& messageBytes)
{
    std::string out;
    // The length counts itself (4 bytes) and the command (2 bytes). Command 258 with a 3-byte
    // message starts 00 00 00 09 01 02.
    putBigEndian32(out, static_cast<uint32_t>(messageBytes.size() + 6));
    out.push_back(char((command >> 8) & 0xff));
    out.push_back(char(command & 0xff));
    out += messageBytes;
    return out;
}

std::string ScriptedServer::heartbeat()
{
    return lengthOnly(4);
}

std::string ScriptedServer::lengthOnly(uint32_t length)
{
    std::string out;
    putBigEndian32(out, length);
    return out;
}

void ScriptedServer::onServerThread(const std::function<void()>& task)
{
    bool done = false;
    std::unique_lock<std::mutex> lock(mutex);
    // The queue holds a pointer to this call's local flag, which stays valid because the call does
    // not return until the flag is set. Called on the server thread, it would wait for itself
    // forever.
    tasks.emplace_back(task, &done);
    uint64_t one = 1;
    ssize_t n = ::write(wakeFd, &one, sizeof one);
    (void)n;
    changed.wait(lock, [&] { return done; });
}

void ScriptedServer::run()
{
    for (;;) {
        std::list<std::pair<std::function<void()>, bool*>> batch;
        bool readClientNow;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping)
                break;
            // The queue is emptied under the lock but run outside it, because tasks such as
            // dropClient lock the mutex themselves.
            batch.swap(tasks);
            readClientNow = !stalled;
        }
        for (auto& task : batch) {
            task.first();
            // Setting the flag under the lock keeps the waiting thread from missing it between its
            // check and its sleep.
            std::lock_guard<std::mutex> lock(mutex);
            *task.second = true;
        }
        if (!batch.empty()) {
            changed.notify_all();
            // Start over, so that a stop request, new tasks or a changed stall flag are seen
            // before polling.
            continue;
        }

        pollfd p[3];
        nfds_t n = 0;
        p[n++] = pollfd{wakeFd, POLLIN, 0};
        p[n++] = pollfd{listenFd, POLLIN, 0};
        // A stalled client is left out of the poll, so its bytes stay in the kernel's buffers and
        // its end of stream goes unnoticed until reading resumes.
        if (clientFd >= 0 && readClientNow)
            p[n++] = pollfd{clientFd, POLLIN, 0};
        if (::poll(p, n, 100) <= 0)
            continue;
        if (p[0].revents) {
            uint64_t v;
            // One read resets the counter, so several wake-ups merge into one. None is lost, as
            // the next pass takes the whole queue.
            ssize_t r = ::read(wakeFd, &v, sizeof v);
            (void)r;
        }
        // A connection accepted in this pass replaces the polled one: what poll said of
        // the old descriptor says nothing of the new, which may have nothing to read.
        const int polledClient = n > 2 ? p[2].fd : -1;
        if (p[1].revents & POLLIN)
            acceptClient();
        if (polledClient >= 0 && polledClient == clientFd && p[2].revents)
            readClient();
    }
}

void ScriptedServer::acceptClient()
{
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    // The old socket is closed only after the new one is accepted, so the two cannot share a
    // descriptor number and the comparison in run() can tell them apart.
    if (clientFd >= 0)
        dropClient(false);
    // Without this the kernel could hold small writes back and merge them, which would defeat
    // ByteByByte.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    clientFd = fd;
    // Half a frame from the previous client must not be read as the start of the new client's
    // stream.
    inBuffer.clear();
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++connections;
        open = true;
    }
    changed.notify_all();
}

void ScriptedServer::dropClient(bool abort)
{
    if (clientFd < 0)
        return;
    if (abort) {
        // Lingering switched on with a time of zero makes close discard unsent data and send an
        // RST instead of a FIN.
        linger l{1, 0};
        ::setsockopt(clientFd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    ::close(clientFd);
    clientFd = -1;
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = false;
    }
    changed.notify_all();
}

void ScriptedServer::readClient()
{
    char buf[65536];
    ssize_t n = ::recv(clientFd, buf, sizeof buf, MSG_DONTWAIT); // never blocks the server thread
    // Zero means the client ended its stream; errors other than the two retryable ones end the
    // connection too.
    if (n <= 0) {
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        dropClient(false);
        return;
    }
    inBuffer.append(buf, static_cast<size_t>(n));
    std::vector<ReceivedFrame> got;
    size_t p = 0;
    bool bad = false;
    int connection;
    {
        std::lock_guard<std::mutex> lock(mutex);
        connection = connections;
    }
    // p is the offset of the first unparsed byte. With 15 bytes holding a heartbeat (4) and a
    // frame of length 9, p goes to 4, then 13, and the last 2 bytes stay for the next read.
    while (inBuffer.size() - p >= 4) {
        uint32_t length = getBigEndian32(inBuffer.data() + p);
        // A frame is either a bare length of 4 or at least 6 bytes with its command. After any
        // other length below 6 the next frame's start cannot be found.
        if (length != 4 && length < 6) {
            bad = true;
            break;
        }
        if (inBuffer.size() - p < length)
            break;
        ReceivedFrame f;
        f.connection = connection;
        f.length = length;
        f.heartbeat = length == 4;
        if (!f.heartbeat) {
            const unsigned char* u = reinterpret_cast<const unsigned char*>(inBuffer.data() + p);
            f.command = (u[4] << 8) | u[5];
            f.message.assign(inBuffer.data() + p + 6, length - 6);
        }
        got.push_back(std::move(f));
        p += length;
    }
    inBuffer.erase(0, p);
    std::function<std::string(const ReceivedFrame&)> answer;
    bool record;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Copied so that the responder runs without the lock; setResponder may replace it
        // meanwhile, and this batch keeps the old one.
        answer = responder;
        record = recording;
    }
    if (answer) {
        std::string reply;
        for (const auto& f : got)
            reply += answer(f);
        // Replies go out before the frames are recorded, so a test that sees a frame knows its
        // answer has already been attempted.
        if (!reply.empty())
            writeAll(reply.data(), reply.size());
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& f : got)
            if (record)
                received.push_back(std::move(f));
        if (bad)
            broken = true;
    }
    // The rest of the buffer is dropped but the connection stays open; the next bytes to arrive
    // are read as the start of a new frame.
    if (bad)
        inBuffer.clear();
    changed.notify_all();
}

bool ScriptedServer::writeAll(const char* data, size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE. A
        // send may take only part of the data, hence the loop.
        ssize_t n = ::send(clientFd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ScriptedServer::waitForClient(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mutex);
    // A client that connected before this call counts. If the last call saw connection 1 and there
    // are now 3, this returns at once and marks all 3 as seen.
    if (!changed.wait_for(lock, timeout, [&] { return connections > waitedConnections; }))
        return false;
    waitedConnections = connections;
    return true;
}

int ScriptedServer::connectionCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return connections;
}

bool ScriptedServer::clientOpen() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return open;
}

bool ScriptedServer::waitForClientGone(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mutex);
    // Also true before the first client connects, because open starts out false.
    return changed.wait_for(lock, timeout, [&] { return !open; });
}

bool ScriptedServer::send(int command, const google::protobuf::Message& message, WriteMode mode)
{
    return sendRaw(frame(command, message), mode);
}

bool ScriptedServer::sendRaw(const std::string& bytes, WriteMode mode)
{
    bool ok = false;
    // Capturing by reference works because onServerThread blocks until the task has run.
    onServerThread([&] {
        if (clientFd < 0)
            return;
        if (mode == Whole) {
            ok = writeAll(bytes.data(), bytes.size());
            return;
        }
        ok = true;
        for (size_t i = 0; i < bytes.size() && ok; ++i) {
            ok = writeAll(bytes.data() + i, 1);
            // The pause gives the client a chance to read partial frames. It also occupies the
            // server thread: 1000 bytes take at least 0.1 s.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    return ok;
}

bool ScriptedServer::sendFrames(const std::vector<std::string>& frames)
{
    std::string all;
    for (const auto& f : frames)
        all += f;
    return sendRaw(all, Whole);
}

void ScriptedServer::setResponder(std::function<std::string(const ReceivedFrame&)> fn)
{
    std::lock_guard<std::mutex> lock(mutex);
    responder = std::move(fn);
}

void ScriptedServer::setRecording(bool record)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The frame lists, counts and message waits see recorded frames only, so they stand still
    // while this is off; the responder goes on answering.
    recording = record;
}

void ScriptedServer::stallReading(bool stall)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stalled = stall;
    }
    // The empty task runs in a pass that began after the flag changed, so any read under the old
    // setting is over when this returns.
    onServerThread([] {});
}

void ScriptedServer::setReceiveBufferSize(int bytes)
{
    onServerThread([this, bytes] {
        // The option belongs to the current socket; a later connection does not inherit it from
        // here.
        if (clientFd >= 0)
            ::setsockopt(clientFd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    });
}

void ScriptedServer::close()
{
    onServerThread([this] { dropClient(false); });
}

void ScriptedServer::reset()
{
    onServerThread([this] { dropClient(true); });
}

std::vector<ReceivedFrame> ScriptedServer::frames() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

size_t ScriptedServer::messageCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    size_t n = 0;
    for (const auto& f : received)
        n += f.heartbeat ? 0 : 1;
    return n;
}

size_t ScriptedServer::heartbeatCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    size_t n = 0;
    for (const auto& f : received)
        n += f.heartbeat ? 1 : 0;
    return n;
}

bool ScriptedServer::sawBrokenStream() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return broken;
}

bool ScriptedServer::waitForMessages(size_t count, std::chrono::milliseconds timeout)
{
    // This polls instead of waiting on the condition variable, because messageCount locks the
    // mutex that a wait would already hold while checking.
    return waitUntil([&] { return messageCount() >= count; }, timeout);
}

bool ScriptedServer::waitForHeartbeats(size_t count, std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return heartbeatCount() >= count; }, timeout);
}

std::optional<ReceivedFrame> ScriptedServer::waitForCommand(int command, size_t occurrence,
                                                            std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mutex);
    std::optional<ReceivedFrame> found;
    // Each wake-up rescans from the first frame, so frames that came before the call count too.
    // For occurrence 2 and commands 5, 7, 5, a wait for 5 returns the third frame.
    changed.wait_for(lock, timeout, [&] {
        size_t seen = 0;
        for (const auto& f : received) {
            if (!f.heartbeat && f.command == command && ++seen == occurrence) {
                found = f;
                return true;
            }
        }
        return false;
    });
    return found;
}
