#include "net/ClientNet.h"

#include "net/NetLog.h"
#include "net/VxNetNotes.h"

#include <cerrno>
#include <exception>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kReadChunk = 4096;
constexpr int kPollMs = 10;
constexpr int64_t kHeartbeatAfter = 8;
constexpr int64_t kCloseAfter = 15;

const std::string kConnected = notes::netConnected.name;
const std::string kConnectFailed = notes::netConnectFailed.name;
const std::string kExceptClosed = notes::netExceptClosed.name;
const std::string kBlocked = notes::netBlocked.name;
const std::string kNoBlock = notes::netNoBlock.name;
const std::string kClientNetUi = notes::uiMainClientNetUi.name;

void runGuarded(const std::function<void()>& fn, const char* where)
{
    try {
        fn();
    } catch (const std::exception& e) {
        netLog("ClientNet: %s: dropped an exception: %s", where, e.what());
    } catch (...) {
        netLog("ClientNet: %s: dropped an exception", where);
    }
}

} // namespace

ClientNet* ClientNet::getInstance()
{
    static ClientNet* instance = [] {
        ClientNet* c = new ClientNet();
        c->init();
        return c;
    }();
    return instance;
}

ClientNet::ClientNet(std::shared_ptr<NetClock> clk)
    : clock(clk ? std::move(clk) : std::make_shared<SteadyNetClock>())
{
    wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0)
        netLog("ClientNet: no eventfd, the socket thread polls without wake-ups");
    thread = std::thread([this] { doThreadRun(); });
}

ClientNet::~ClientNet()
{
    // A connect under way sees `stopping` at its next wake-up and gives up.
    stopping.store(true);
    addSocketThreadFunction(std::function<void()>());
    if (thread.joinable())
        thread.join();
    socket.Close();
    if (wakeFd >= 0)
        ::close(wakeFd);
}

// ---- GL thread ---------------------------------------------------------------------

int ClientNet::connectServer(const char* h, int p)
{
    if (!h || !*h || p == 0) {
        postNotification(kConnectFailed, nullptr);
        return 0;
    }
    // A new number ends the previous connection: what it queued is dropped from now on.
    const uint64_t number = connection.fetch_add(1) + 1;
    mainQueue.discard();
    host = h;
    port = p;
    std::string hostCopy = host;
    addSocketThreadFunction([this, hostCopy, p, number] { connectServerThread(hostCopy, p, number); });
    return 1;
}

int ClientNet::reConnectServer()
{
    return connectServer(host.c_str(), port);
}

void ClientNet::sendPacket(const std::string& payload)
{
    if (payload.size() < 2 || payload.size() > vxnet::kMaxFrameLength - 4) {
        netLog("ClientNet: refused to send a payload of %zu bytes", payload.size());
        return;
    }
    addSocketThreadFunction([this, payload] { sendPacketThread(payload); });
}

void ClientNet::update(float)
{
    doMainFunction();
}

void ClientNet::doClose()
{
    // The socket thread, woken at once, closes the descriptor before any further use. It
    // is never blocked on the socket, so nothing needs shutting down from here; and a
    // shutdown would stop the window updates while the socket thread still reads, which
    // can leave a server that writes to us stuck on a closed window.
    connection.fetch_add(1);
    mainQueue.discard();
    wake();
}

bool ClientNet::isConnected() const
{
    return socket.HasConnect() && socketConnection.load() == connection.load();
}

void ClientNet::OnRetryConnectAndLoginOk()
{
    addSocketThreadFunction([this] { doRetryConnectAndLoginOk(); });
}

void ClientNet::setClock(std::shared_ptr<NetClock> clk)
{
    if (!clk)
        clk = std::make_shared<SteadyNetClock>();
    addSocketThreadFunction([this, clk] { clock = clk; });
}

void ClientNet::addMainFunction(std::function<void()> fn)
{
    mainQueue.pushCall(std::move(fn), connection.load());
}

void ClientNet::addSocketThreadFunction(std::function<void()> fn)
{
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        socketThreadFunctions.push_back(std::move(fn));
    }
    wake();
}

void ClientNet::postNotification(const std::string& name, void* arg)
{
    postNetNotification(name, arg);
}

void ClientNet::doMainFunction()
{
    mainQueue.run(connection, kMaxDeliveredPerUpdate);
    // Reading waits for the queue to fall under half the cap; say when it has.
    if (pausedForGl.load() && mainQueue.pendingBytes() < kMaxPendingBytes / 2)
        wake();
}

// ---- socket thread -------------------------------------------------------------------

void ClientNet::wake()
{
    if (wakeFd < 0)
        return;
    uint64_t one = 1;
    ssize_t n = ::write(wakeFd, &one, sizeof one);
    (void)n;
}

void ClientNet::drainWake()
{
    if (wakeFd < 0)
        return;
    uint64_t value;
    ssize_t n = ::read(wakeFd, &value, sizeof value);
    (void)n;
}

void ClientNet::doThreadRun()
{
    const timespec pause{0, 10000};
    while (doRunOnce()) {
        if (connecting || (socket.HasConnect() && !readingPaused)) {
            // A connect waits in its own pass; an open socket waits for data there.
            nanosleep(&pause, nullptr);
        } else if (wakeFd >= 0) {
            // Nothing to read: sleep until work is queued, at most one poll period.
            pollfd p{wakeFd, POLLIN, 0};
            ::poll(&p, 1, kPollMs);
        } else {
            nanosleep(&pause, nullptr);
        }
    }
}

int ClientNet::doRunOnce()
{
    runGuarded([this] { doNetworkProcess(); }, "network pass");

    drainWake();
    std::list<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        if (socketThreadFunctions.empty())
            return 1;
        batch.swap(socketThreadFunctions);
    }
    for (auto& fn : batch) {
        if (!fn)
            return 0;
        runGuarded(fn, "socket-thread callable");
    }
    return 1;
}

void ClientNet::queueNotification(const std::string& name)
{
    mainQueue.pushNotification(&name, socketConnection.load());
}

void ClientNet::closeSocket()
{
    socket.Close();
    connecting = false;
    recvBuffer.release();
    sendBufferBytes.clear();
}

void ClientNet::resetLiveness(bool connected)
{
    // A connect counts as data; a failed or ended one leaves no time of last data.
    haveRecvTime = connected;
    lastRecvTime = connected ? clock->seconds() : 0;
    blocked = false;
    blockedTime = 0;
    readingPaused = false;
    pausedForGl.store(false);
}

bool ClientNet::closeIfCancelled()
{
    if (socketConnection.load() == connection.load() || (!socket.HasConnect() && !connecting))
        return false;
    closeSocket();
    resetLiveness(false);
    return true;
}

void ClientNet::closeBroken(const char* why)
{
    if (closeIfCancelled())
        return;
    netLog("ClientNet: connection closed: %s", why);
    closeSocket();
    queueNotification(kExceptClosed);
}

void ClientNet::doNetworkProcess()
{
    closeIfCancelled();
    if (connecting) {
        doConnecting();
        return;
    }
    if (!socket.HasConnect())
        return;

    // Flow control: while too much waits for the GL thread, the socket is not read and
    // TCP holds the server back. That wait is the GL thread's, not the server's silence.
    const size_t pending = mainQueue.pendingBytes();
    readingPaused = readingPaused ? pending >= kMaxPendingBytes / 2 : pending >= kMaxPendingBytes;
    pausedForGl.store(readingPaused);
    if (readingPaused) {
        lastRecvTime = clock->seconds();
        haveRecvTime = true;
    } else {
        doRecv();
    }
    doSendBufferList();
    doSend();
    if (!socket.HasConnect())
        return;

    int64_t now = clock->seconds();
    int seconds = haveRecvTime ? static_cast<int>(now - lastRecvTime) : static_cast<int>(now);
    mainQueue.pushSeconds(&kClientNetUi, seconds, socketConnection.load());

    now = clock->seconds();
    if (haveRecvTime && !blocked && now - lastRecvTime > kHeartbeatAfter) {
        // Sending never blocks, so the heartbeat's time is the time of this check.
        blocked = true;
        blockedTime = now;
        queueNotification(kBlocked);
        sendPacketThread(std::string());
    }
    if (blocked && socket.HasConnect() && clock->seconds() - blockedTime > kCloseAfter) {
        blockedTime = 0;
        closeBroken("no data after the heartbeat");
    }
}

void ClientNet::doConnecting()
{
    const Socket::ConnectState state = socket.WaitConnect(kPollMs, wakeFd);
    if (state == Socket::ConnectDone) {
        connecting = false;
        resetLiveness(true);
        queueNotification(kConnected);
    } else if (state == Socket::ConnectFailed) {
        connecting = false;
        resetLiveness(false);
        queueNotification(kConnectFailed);
    } else if (stopping.load()) {
        closeSocket();
    } else if (clock->seconds() - connectStarted > kConnectTimeoutSeconds) {
        netLog("ClientNet: connect to %s:%d gave up after %d s", connectHost.c_str(), connectPort,
               kConnectTimeoutSeconds);
        closeSocket();
        resetLiveness(false);
        queueNotification(kConnectFailed);
    }
}

void ClientNet::doRecv()
{
    // One wait covers the exception condition and readable data, and ends early when
    // work is queued for this thread.
    const int ready = socket.Wait(kPollMs, wakeFd);
    if (ready == Socket::Nothing || closeIfCancelled())
        return;
    if (ready & Socket::Exception) {
        closeBroken("exception condition on the socket");
        return;
    }

    const size_t before = recvBuffer.size();
    size_t readThisPass = 0;
    bool failed = false;
    for (;;) {
        int n = socket.Recv(recvBuffer.prepare(kReadChunk), kReadChunk);
        if (n <= 0) {
            failed = true;
            break;
        }
        recvBuffer.commit(static_cast<size_t>(n));
        receivedBytes.fetch_add(static_cast<uint64_t>(n));
        lastRecvTime = clock->seconds();
        haveRecvTime = true;
        if (blocked) {
            queueNotification(kNoBlock);
            blocked = false;
            blockedTime = 0;
        }
        readThisPass += static_cast<size_t>(n);
        // A pass ends at its read cap, or when the receive chunk has no room for another
        // read: its frames are cut first, so that only the start of an incomplete frame
        // moves to the next chunk.
        const bool full = recvBuffer.room() < static_cast<size_t>(kReadChunk);
        if (readThisPass >= kMaxReadPerPass || full ||
            socketConnection.load() != connection.load() || !(socket.Wait(0, -1) & Socket::Readable))
            break;
    }
    if (closeIfCancelled())
        return;

    vxnet::CutResult cut = vxnet::CutResult::Ok;
    // The pass's frames go over as one batch that names the bytes where they were read.
    if (recvBuffer.size() != before)
        cut = mainQueue.pushReceived(recvBuffer, socketConnection.load());
    if (cut == vxnet::CutResult::Broken)
        closeBroken("a frame length the stream cannot carry");
    else if (failed)
        closeBroken("read failed or the server closed the stream");
}

bool ClientNet::sendBuffer(const char* data, int len, bool)
{
    if (len <= 0)
        return true;
    if (!socket.HasConnect())
        return false;
    sendBufferBytes.assign(data, data + len);
    return true;
}

void ClientNet::doSendBufferList()
{
    closeIfCancelled();
    if (sendBufferBytes.empty() && !sendList.empty()) {
        const std::vector<char>& front = sendList.front();
        sendBuffer(front.data(), static_cast<int>(front.size()), true);
    }
}

void ClientNet::doSend()
{
    // Nothing goes out on a connection the GL thread has ended.
    if (closeIfCancelled() || sendBufferBytes.empty() || !socket.CanSend())
        return;
    int n = socket.Send(sendBufferBytes.data(), static_cast<int>(sendBufferBytes.size()));
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return; // the server is not reading: the rest goes in a later pass
    if (n <= 0) {
        closeBroken("write failed");
        return;
    }
    if (static_cast<size_t>(n) >= sendBufferBytes.size()) {
        sendBufferBytes.clear();
        if (!sendList.empty()) {
            sendBytes.fetch_sub(sendList.front().size());
            sendList.pop_front();
        }
    } else {
        sendBufferBytes.erase(sendBufferBytes.begin(), sendBufferBytes.begin() + n);
    }
}

void ClientNet::sendListOverflow()
{
    netLog("ClientNet: more than %zu bytes waiting to be sent: dropped them, the link counts as broken",
           kMaxQueuedSendBytes);
    sendList.clear();
    sendBytes.store(0);
    closeIfCancelled();
    closeSocket();
    // Reported under the current number, so that it arrives even while closed.
    mainQueue.pushNotification(&kExceptClosed, connection.load());
}

void ClientNet::sendPacketThread(const std::string& payload)
{
    const size_t size = payload.size() + 4;
    if (sendBytes.load() + size > kMaxQueuedSendBytes) {
        sendListOverflow();
        return;
    }
    std::vector<char> frame;
    frame.reserve(size);
    vxnet::appendBigEndian32(frame, static_cast<uint32_t>(size));
    frame.insert(frame.end(), payload.begin(), payload.end());
    sendList.push_back(std::move(frame));
    sendBytes.fetch_add(size);
    doSendBufferList();
    doSend();
}

void ClientNet::connectServerThread(const std::string& h, int p, uint64_t number)
{
    if (number != connection.load() || stopping.load()) {
        netLog("ClientNet: connect to %s:%d cancelled before it started", h.c_str(), p);
        return;
    }
    closeIfCancelled();
    closeSocket();
    resetLiveness(false);

    // Frames still unsent are set aside for OnRetryConnectAndLoginOk in place of those
    // set aside at an earlier connect, and only the newest few are kept.
    if (!resendList.empty())
        netLog("ClientNet: dropped %zu frames set aside at an earlier connect", resendList.size());
    resendList.clear();
    resendList.splice(resendList.end(), sendList);
    sendBytes.store(0);
    if (resendList.size() > kMaxSetAsideFrames) {
        size_t drop = resendList.size() - kMaxSetAsideFrames;
        netLog("ClientNet: dropped the %zu oldest of the frames set aside", drop);
        for (size_t i = 0; i < drop; ++i)
            resendList.pop_front();
    }

    socketConnection.store(number);
    connectHost = h;
    connectPort = p;
    connectStarted = clock->seconds();
    const Socket::ConnectState state = socket.BeginConnect(h.c_str(), static_cast<unsigned short>(p));
    if (state == Socket::ConnectDone) {
        resetLiveness(true);
        queueNotification(kConnected);
    } else if (state == Socket::ConnectInProgress) {
        connecting = true;
    } else {
        queueNotification(kConnectFailed);
    }
}

void ClientNet::doRetryConnectAndLoginOk()
{
    size_t bytes = 0;
    for (const auto& frame : resendList)
        bytes += frame.size();
    sendList.splice(sendList.end(), resendList);
    sendBytes.fetch_add(bytes);
    if (sendBytes.load() > kMaxQueuedSendBytes)
        sendListOverflow();
}
