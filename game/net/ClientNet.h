#pragma once
// ClientNet: the game's one TCP connection to its game server.
//
// Frames on the stream, both directions: a big-endian 32-bit length counting the whole
// frame, a big-endian 16-bit command id, the command's protobuf message. The 4-byte
// frame 00 00 00 04 is a heartbeat: the client sends one after more than 8 s without
// data from the server and closes the connection after more than 15 s more; a
// heartbeat from the server counts as data and is never delivered. Lengths that cannot
// start a frame (0 to 3, 5, above kMaxFrameLength) close the connection as broken.
//
// Everything that happens on the connection is posted as a notification on the GL
// thread, from what the socket thread queues and update() runs:
//   "net.connected"            a connect succeeded (null argument)
//   "net.connectfailed"        a connect failed or ran out of time; also posted at once,
//                              on the calling thread, when connectServer gets no host or
//                              port 0
//   "net.exceptclosed"         closed by an error: exception condition, failed read or
//                              write, broken frame, silence after the heartbeat, or more
//                              than kMaxQueuedSendBytes waiting to be sent
//   "net.receiverdata"         const NetFrame* (a std::string_view) over one whole
//                              frame, length field included; once per frame, in
//                              stream order
//   "net.blocked"              the heartbeat went out after more than 8 s of silence
//   "net.noblock"              data arrived while blocked; queued before the frames
//                              that data carried
//   "game.ui.main.clientnetui" int*: whole seconds since the last data, once per pass
//                              of the socket thread while the socket is open
// Arguments live only while the notification is delivered. Complete frames read before
// a failure are delivered before its "net.exceptclosed".
//
// Connections are numbered: connectServer and doClose each start a new number, and
// whatever the socket thread queued for an older one is dropped on the GL side, so
// nothing of an ended connection (frames, notifications, queued work) runs after
// either call returns.
//
// Limits, so that neither a hostile server nor a stalled GL thread can grow memory
// without end:
//   - reading stops while more than kMaxPendingBytes of frames wait for the GL thread
//     (the server is then held back by TCP) and resumes once update() has brought them
//     under half of that; the time the GL thread keeps the socket thread waiting does
//     not count as the server's silence;
//   - one update() delivers about kMaxDeliveredPerUpdate (bytes, plus a small share per
//     frame); the rest follows in the next updates, in order;
//   - more than kMaxQueuedSendBytes waiting to be sent (a server that reads nothing, or
//     requests queued while closed) drops them and reports "net.exceptclosed";
//   - a connect that neither succeeds nor fails gives up after kConnectTimeoutSeconds
//     with "net.connectfailed"; doClose, a new connectServer or deleting the client
//     cancel it at once.
//
// Threads: the GL thread (connectServer, sendPacket, update, doClose) and the socket
// thread (everything else). Each of the two queues has its own small lock (MainQueue's
// for the GL side, queueMutex for the socket side) and nothing else; neither side holds
// one while running work. The socket thread alone touches the socket's data path,
// both buffers, both frame lists and the liveness fields. doClose never closes the
// descriptor itself: the socket thread, woken at once, closes it silently before any
// further use (it never blocks on the socket: reads follow readiness, writes and
// connects do not wait). An exception from a callable on either thread is caught,
// logged and dropped.
//
// The socket thread waits at most 10 ms at a time for data; work queued for it wakes
// it at once through an eventfd polled together with the socket.
#include "net/ReceiveBuffer.h"
#include "net/FrameCutter.h"
#include "net/MainQueue.h"
#include "net/NetClock.h"
#include "net/Socket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ClientNet
{
public:
    // At most this many frames are set aside at a connect (the newest are kept).
    static constexpr size_t kMaxSetAsideFrames = 256;
    // Bytes of frames waiting for the GL thread above which reading stops.
    static constexpr size_t kMaxPendingBytes = 16u << 20;
    // One socket pass reads at most this much before it cuts frames and writes.
    static constexpr size_t kMaxReadPerPass = 1u << 20;
    // What one update() delivers at most, in bytes plus kDeliveryCostPerFrame a frame
    // (at least one frame per update).
    static constexpr size_t kMaxDeliveredPerUpdate = 1u << 20;
    static constexpr size_t kDeliveryCostPerFrame = MainQueue::kCostPerFrame;
    // Bytes waiting to be sent above which the link counts as broken.
    static constexpr size_t kMaxQueuedSendBytes = 16u << 20;
    // A connect gives up after more than this many seconds.
    static constexpr int kConnectTimeoutSeconds = 10;

    // The process-wide client, made on first use with the steady clock.
    static ClientNet* getInstance();

    // A client of its own (tests, benchmarks); null `clock` means the steady clock.
    explicit ClientNet(std::shared_ptr<NetClock> clock = nullptr);
    ~ClientNet();
    ClientNet(const ClientNet&) = delete;
    ClientNet& operator=(const ClientNet&) = delete;

    void init() {}

    // Starts a connect on the socket thread and returns 1, or, for a null or empty host
    // or port 0, posts "net.connectfailed" at once and returns 0. Ends the previous
    // connection (and cancels a connect under way): nothing of it is delivered after
    // this call.
    int connectServer(const char* host, int port);
    // connectServer with the host and port of the last accepted call.
    int reConnectServer();
    // Queues one payload (command id + message, as NetworkPacket::getBuffer makes it)
    // to be framed and sent. A payload shorter than the command id, or one too long for
    // a frame, is logged and dropped.
    void sendPacket(const std::string& payload);
    // Runs what the socket thread queued for the GL thread, frames up to the per-update
    // share. Once per frame. A call made from inside update() (by an observer) does
    // nothing.
    void update(float dt);
    // Ends the current connection, or the connect under way, at once and without a
    // notification; nothing of it is delivered after this call. The socket thread
    // releases the descriptor.
    void doClose();
    // Whether a connection is open (and not ended by doClose or a new connectServer).
    bool isConnected() const;
    // Sends the frames set aside at the last connect, behind what was queued since.
    void OnRetryConnectAndLoginOk();

    // Replaces the liveness clock (null: the steady clock); the socket thread takes it up
    // before its next pass. Lets tests drive the process-wide client by hand.
    void setClock(std::shared_ptr<NetClock> clock);

    // Work for the GL thread; it belongs to the current connection and is dropped when
    // that one ends before it ran.
    void addMainFunction(std::function<void()> fn);
    void addSocketThreadFunction(std::function<void()> fn);
    // Posts through the notification centre; an exception from an observer is dropped.
    static void postNotification(const std::string& name, void* arg);

    const std::string& getHost() const { return host; }
    int getPort() const { return port; }
    // Bytes read from the server since the client was made (any thread).
    uint64_t receivedByteCount() const { return receivedBytes.load(); }
    // Bytes of received frames waiting for the GL thread (any thread).
    size_t pendingBytes() const { return mainQueue.pendingBytes(); }
    // Bytes of frames waiting to be sent, set-aside frames not counted (any thread).
    size_t queuedSendBytes() const { return sendBytes.load(); }

private:
    void doThreadRun();
    int doRunOnce();
    void doNetworkProcess();
    void doConnecting();
    void doRecv();
    void doSendBufferList();
    bool sendBuffer(const char* data, int len, bool copy);
    void doSend();
    void sendPacketThread(const std::string& payload);
    void connectServerThread(const std::string& host, int port, uint64_t connection);
    void doRetryConnectAndLoginOk();
    void doMainFunction();

    void queueNotification(const std::string& name);
    // Drops every frame waiting to be sent and reports the link broken.
    void sendListOverflow();
    // Closes after an error: "net.exceptclosed", unless the connection was ended by the
    // GL thread.
    void closeBroken(const char* why);
    // Closes silently when the GL thread ended the connection (or connect) under way;
    // true when it did.
    bool closeIfCancelled();
    void closeSocket();
    void resetLiveness(bool connected);
    void wake();
    void drainWake();

    Socket socket;
    vxnet::ReceiveBuffer recvBuffer;
    std::vector<char> sendBufferBytes;
    std::list<std::vector<char>> sendList;
    std::list<std::vector<char>> resendList;
    std::atomic<size_t> sendBytes{0}; // bytes in sendList (written by the socket thread)

    std::shared_ptr<NetClock> clock; // socket thread only, after construction
    // Liveness of the open connection, socket thread only. A connect starts them afresh
    // (the connect counts as data), so a new connection is never born blocked.
    bool haveRecvTime = false;
    int64_t lastRecvTime = 0;
    int64_t blockedTime = 0;
    bool blocked = false;
    bool connecting = false;     // a connect is under way
    int64_t connectStarted = 0;  // clock seconds when it began
    std::string connectHost;     // its host and port, for the log
    int connectPort = 0;
    bool readingPaused = false;  // too much waits for the GL thread

    // connectServer and doClose start a new number; the socket thread works for
    // `socketConnection` and stamps what it queues with it.
    std::atomic<uint64_t> connection{0};
    std::atomic<uint64_t> socketConnection{0};
    std::atomic<bool> stopping{false};
    std::atomic<bool> pausedForGl{false};
    std::atomic<uint64_t> receivedBytes{0};

    MainQueue mainQueue;
    std::mutex queueMutex;
    std::list<std::function<void()>> socketThreadFunctions;

    int wakeFd = -1;
    std::thread thread;

    std::string host;
    int port = 0;
};
