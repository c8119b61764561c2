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
// thread, from the callables that the socket thread queues and update() runs:
//   "net.connected"            a connect succeeded (null argument)
//   "net.connectfailed"        a connect failed; also posted at once, on the calling
//                              thread, when connectServer gets no host or port 0
//   "net.exceptclosed"         closed by an error: exception condition, failed read or
//                              write, broken frame, silence after the heartbeat
//   "net.receiverdata"         std::vector<char>* holding one whole frame, length
//                              field included; once per frame, in stream order
//   "net.blocked"              the heartbeat went out after more than 8 s of silence
//   "net.noblock"              data arrived while blocked; queued before the frames
//                              that data carried
//   "game.ui.main.clientnetui" int*: whole seconds since the last data, once per pass
//                              of the socket thread while the socket is open
// Arguments belong to the callable and live only while the notification is delivered.
// Complete frames read before a failure are delivered before its "net.exceptclosed".
//
// Threads: the GL thread (connectServer, sendPacket, update, doClose) and the socket
// thread (everything else). `queueMutex` guards the two queues of callables and nothing
// else; neither side holds it while running work. The socket thread alone touches the
// socket's data path, both buffers, both frame lists and the liveness fields. doClose
// never closes the descriptor itself: it bumps `closeGeneration` and shuts the socket
// down, and the socket thread closes it, silently, before any further use. An exception
// from a callable on either thread is caught, logged and dropped.
//
// The socket thread waits at most 10 ms at a time for data; work queued for it wakes
// it at once through an eventfd polled together with the socket.
#include "net/FrameCutter.h"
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

    // The process-wide client, made on first use with the steady clock.
    static ClientNet* getInstance();

    // A client of its own (tests, benchmarks); null `clock` means the steady clock.
    explicit ClientNet(std::shared_ptr<NetClock> clock = nullptr);
    ~ClientNet();
    ClientNet(const ClientNet&) = delete;
    ClientNet& operator=(const ClientNet&) = delete;

    void init() {}

    // Starts a connect on the socket thread and returns 1, or, for a null or empty host
    // or port 0, posts "net.connectfailed" at once and returns 0. Discards GL-thread
    // work not yet run, so nothing of the previous connection is delivered after it.
    int connectServer(const char* host, int port);
    // connectServer with the host and port of the last accepted call.
    int reConnectServer();
    // Queues one payload (command id + message, as NetworkPacket::getBuffer makes it)
    // to be framed and sent. A payload shorter than the command id, or one too long for
    // a frame, is logged and dropped.
    void sendPacket(const std::string& payload);
    // Runs what the socket thread queued for the GL thread. Once per frame.
    void update(float dt);
    // Ends the current connection, and any connect queued before this call, at once and
    // without a notification. The socket thread releases the descriptor.
    void doClose();
    // Whether a connection is open (and not ended by doClose).
    bool isConnected() const;
    // Sends the frames set aside at the last connect, behind what was queued since.
    void OnRetryConnectAndLoginOk();

    // Replaces the liveness clock (null: the steady clock); the socket thread takes it up
    // before its next pass. Lets tests drive the process-wide client by hand.
    void setClock(std::shared_ptr<NetClock> clock);

    void addMainFunction(std::function<void()> fn);
    void addSocketThreadFunction(std::function<void()> fn);
    // Posts through the notification centre; an exception from an observer is dropped.
    static void postNotification(const std::string& name, void* arg);

    const std::string& getHost() const { return host; }
    int getPort() const { return port; }
    // Bytes read from the server since the client was made (any thread).
    uint64_t receivedByteCount() const { return receivedBytes.load(); }

private:
    void doThreadRun();
    int doRunOnce();
    void doNetworkProcess();
    void doRecv();
    void doSendBufferList();
    bool sendBuffer(const char* data, int len, bool copy);
    void doSend();
    void sendPacketThread(const std::string& payload);
    void connectServerThread(const std::string& host, int port, uint64_t generation);
    void doRetryConnectAndLoginOk();
    void doMainFunction();

    void queueNotification(const char* name);
    void queueFrame(const char* data, size_t length);
    // Closes after an error: "net.exceptclosed", unless doClose asked for the close.
    void closeBroken(const char* why);
    // Closes silently when doClose ended the open connection; true when it did.
    bool closeIfCancelled();
    void closeSocket();
    void wake();
    void drainWake();

    Socket socket;
    std::vector<char> recvBuffer;
    std::vector<char> sendBufferBytes;
    std::list<std::vector<char>> sendList;
    std::list<std::vector<char>> resendList;

    std::shared_ptr<NetClock> clock; // socket thread only, after construction
    // Liveness of the open connection, socket thread only. A connect starts them afresh
    // (the connect counts as data), so a new connection is never born blocked.
    bool haveRecvTime = false;
    int64_t lastRecvTime = 0;
    int64_t blockedTime = 0;
    bool blocked = false;

    // doClose bumps closeGeneration; an open connection whose openGeneration differs is
    // closed by the socket thread before any further use.
    std::atomic<uint64_t> closeGeneration{0};
    std::atomic<uint64_t> openGeneration{0};
    std::atomic<uint64_t> receivedBytes{0};

    std::mutex queueMutex;
    std::list<std::function<void()>> mainFunctions;
    std::list<std::function<void()>> socketThreadFunctions;

    int wakeFd = -1;
    std::thread thread;

    std::string host;
    int port = 0;
};
