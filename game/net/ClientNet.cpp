#include "net/ClientNet.h"

#include "app/VxNotificationCenter.h"
#include "net/NetLog.h"

#include <cerrno>
#include <exception>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kReadChunk = 4096;
// One pass reads at most this much before it cuts frames and writes, so a server that
// never pauses cannot starve delivery or sending.
constexpr size_t kMaxReadPerPass = 1024 * 1024;
constexpr int kPollMs = 10;
constexpr int64_t kHeartbeatAfter = 8;
constexpr int64_t kCloseAfter = 15;

const char* const kConnected = "net.connected";
const char* const kConnectFailed = "net.connectfailed";
const char* const kExceptClosed = "net.exceptclosed";
const char* const kBlocked = "net.blocked";
const char* const kNoBlock = "net.noblock";
const char* const kReceiverData = "net.receiverdata";
const char* const kClientNetUi = "game.ui.main.clientnetui";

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
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        mainFunctions.clear();
    }
    host = h;
    port = p;
    std::string hostCopy = host;
    uint64_t generation = closeGeneration.load();
    addSocketThreadFunction([this, hostCopy, p, generation] { connectServerThread(hostCopy, p, generation); });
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
    closeGeneration.fetch_add(1);
    socket.Shutdown();
    wake();
}

bool ClientNet::isConnected() const
{
    return socket.HasConnect() && openGeneration.load() == closeGeneration.load();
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
    std::lock_guard<std::mutex> lock(queueMutex);
    mainFunctions.push_back(std::move(fn));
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
    try {
        VxNotificationCenter::getInstance()->postNotification(name, arg);
    } catch (const std::exception& e) {
        netLog("ClientNet: an observer of %s threw: %s", name.c_str(), e.what());
    } catch (...) {
        netLog("ClientNet: an observer of %s threw", name.c_str());
    }
}

void ClientNet::doMainFunction()
{
    std::list<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        batch.swap(mainFunctions);
    }
    for (auto& fn : batch) {
        if (!fn)
            return;
        runGuarded(fn, "GL-thread callable");
    }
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
        if (socket.HasConnect()) {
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

void ClientNet::queueNotification(const char* name)
{
    addMainFunction([name] { postNotification(name, nullptr); });
}

void ClientNet::queueFrame(const char* data, size_t length)
{
    auto frame = std::make_shared<std::vector<char>>(data, data + length);
    addMainFunction([frame] { postNotification(kReceiverData, frame.get()); });
}

void ClientNet::closeSocket()
{
    socket.Close();
    recvBuffer.clear();
    sendBufferBytes.clear();
}

bool ClientNet::closeIfCancelled()
{
    if (!socket.HasConnect() || openGeneration.load() == closeGeneration.load())
        return false;
    closeSocket();
    haveRecvTime = false;
    lastRecvTime = 0;
    blocked = false;
    blockedTime = 0;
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
    if (!socket.HasConnect())
        return;

    doRecv();
    doSendBufferList();
    doSend();
    if (!socket.HasConnect())
        return;

    int64_t now = clock->seconds();
    int seconds = haveRecvTime ? static_cast<int>(now - lastRecvTime) : static_cast<int>(now);
    addMainFunction([seconds]() mutable { postNotification(kClientNetUi, &seconds); });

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
    char chunk[kReadChunk];
    for (;;) {
        int n = socket.Recv(chunk, kReadChunk);
        if (n <= 0) {
            failed = true;
            break;
        }
        receivedBytes.fetch_add(static_cast<uint64_t>(n));
        lastRecvTime = clock->seconds();
        haveRecvTime = true;
        if (blocked) {
            queueNotification(kNoBlock);
            blocked = false;
            blockedTime = 0;
        }
        recvBuffer.insert(recvBuffer.end(), chunk, chunk + n);
        readThisPass += static_cast<size_t>(n);
        if (readThisPass >= kMaxReadPerPass || !(socket.Wait(0, -1) & Socket::Readable))
            break;
    }

    vxnet::CutResult cut = vxnet::CutResult::Ok;
    if (recvBuffer.size() != before)
        cut = vxnet::cutFrames(recvBuffer, [this](const char* frame, size_t length) { queueFrame(frame, length); });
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
    if (sendBufferBytes.empty() && !sendList.empty()) {
        const std::vector<char>& front = sendList.front();
        sendBuffer(front.data(), static_cast<int>(front.size()), true);
    }
}

void ClientNet::doSend()
{
    if (sendBufferBytes.empty() || !socket.CanSend())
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
        if (!sendList.empty())
            sendList.pop_front();
    } else {
        sendBufferBytes.erase(sendBufferBytes.begin(), sendBufferBytes.begin() + n);
    }
}

void ClientNet::sendPacketThread(const std::string& payload)
{
    std::vector<char> frame;
    frame.reserve(payload.size() + 4);
    vxnet::appendBigEndian32(frame, static_cast<uint32_t>(payload.size() + 4));
    frame.insert(frame.end(), payload.begin(), payload.end());
    sendList.push_back(std::move(frame));
    doSendBufferList();
    doSend();
}

void ClientNet::connectServerThread(const std::string& h, int p, uint64_t generation)
{
    if (generation != closeGeneration.load()) {
        netLog("ClientNet: connect to %s:%d cancelled before it started", h.c_str(), p);
        return;
    }
    closeIfCancelled();
    blocked = false;
    blockedTime = 0;
    recvBuffer.clear();
    sendBufferBytes.clear();

    // Frames still unsent are set aside for OnRetryConnectAndLoginOk in place of those
    // set aside at an earlier connect, and only the newest few are kept.
    if (!resendList.empty())
        netLog("ClientNet: dropped %zu frames set aside at an earlier connect", resendList.size());
    resendList.clear();
    resendList.splice(resendList.end(), sendList);
    if (resendList.size() > kMaxSetAsideFrames) {
        size_t drop = resendList.size() - kMaxSetAsideFrames;
        netLog("ClientNet: dropped the %zu oldest of the frames set aside", drop);
        for (size_t i = 0; i < drop; ++i)
            resendList.pop_front();
    }

    openGeneration.store(generation);
    bool ok = socket.Connect(h.c_str(), static_cast<unsigned short>(p));
    if (ok && closeIfCancelled()) {
        netLog("ClientNet: connect to %s:%d cancelled while it ran", h.c_str(), p);
        return;
    }
    if (ok) {
        haveRecvTime = true;
        lastRecvTime = clock->seconds();
        queueNotification(kConnected);
    } else {
        haveRecvTime = false;
        lastRecvTime = 0;
        queueNotification(kConnectFailed);
    }
}

void ClientNet::doRetryConnectAndLoginOk()
{
    sendList.splice(sendList.end(), resendList);
}
