#pragma once
// ScriptedServer: a scripted game server on 127.0.0.1 for end-to-end tests.
//
// It listens on an ephemeral port, accepts the client (a later connection replaces the
// earlier one), records every frame the client sends and sends what the test tells it
// to, well-behaved or not. Every socket operation runs on the server's own thread; the
// calls below hand it their work and return when it is done.
//
//   ScriptedServer server;
//   net.connectServer("127.0.0.1", server.port());
//   ASSERT_TRUE(server.waitForClient());
//   server.send(2, hello);                               // one frame, one write
//   server.sendRaw(ScriptedServer::frame(48, chat), ScriptedServer::ByteByByte);
//   server.sendFrames({frameA, frameB, frameC});         // many frames, one write
//   auto init = server.waitForMessage<proto::PROTO_TOSERVER_INIT2>(17);
//   server.sendRaw(frameA.substr(0, 7)); server.reset(); // RST in the middle of a frame
//   server.setResponder([](const ReceivedFrame& f) {     // answer requests as they come
//       return f.command == 16 ? ScriptedServer::frame(2, hello) : std::string(); });
//
// Misbehaviour: ByteByByte writes one byte per write; sendFrames merges frames into
// one write; stallReading stops reading what the client sends (its writes back up);
// close ends the stream in order, reset aborts it with an RST (SO_LINGER 0).
//
// Waits take a bounded timeout (kWaitTimeout by default) as a failsafe only: they
// return as soon as their condition holds. waitUntil() can pump the client (for
// instance ClientNet::update) while it waits.
#include <google/protobuf/message.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

constexpr std::chrono::milliseconds kWaitTimeout{10000};

// Calls `pump` (when given) and checks `condition` until it holds or `timeout` passes.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kWaitTimeout,
               const std::function<void()>& pump = {});

// One frame the client sent.
struct ReceivedFrame
{
    int connection = 0;  // 1 for the first accepted client, 2 for the next, ...
    uint32_t length = 0; // the frame's length field
    bool heartbeat = false;
    int command = 0;     // 0 for a heartbeat
    std::string message; // the bytes after the command id

    // The message parsed as the client-to-server class of its command (null when the
    // command is unknown or the bytes do not parse).
    std::unique_ptr<google::protobuf::Message> parse() const;
    template <class M>
    std::optional<M> as() const
    {
        M m;
        if (!m.ParseFromString(message))
            return std::nullopt;
        return m;
    }
};

class ScriptedServer
{
public:
    enum WriteMode { Whole, ByteByByte };

    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const { return listenPort; }

    // Frame builders: [length][command][message] with the big-endian length of the whole
    // frame; heartbeat() is 00 00 00 04; lengthOnly(n) is just a 4-byte length field.
    static std::string frame(int command, const google::protobuf::Message& message);
    static std::string frame(int command, const std::string& messageBytes);
    static std::string heartbeat();
    static std::string lengthOnly(uint32_t length);

    // Waits for a connection newer than the one the previous call returned.
    bool waitForClient(std::chrono::milliseconds timeout = kWaitTimeout);
    int connectionCount() const;
    // Whether the current client's stream is open (not ended by either side).
    bool clientOpen() const;
    // Waits until the current client has ended its stream (or it was reset).
    bool waitForClientGone(std::chrono::milliseconds timeout = kWaitTimeout);

    // Writes to the current client. False when there is none or the write failed.
    bool send(int command, const google::protobuf::Message& message, WriteMode mode = Whole);
    bool sendRaw(const std::string& bytes, WriteMode mode = Whole);
    bool sendFrames(const std::vector<std::string>& frames);
    bool sendHeartbeat() { return sendRaw(heartbeat()); }

    // Answers frames as they arrive: `responder` runs on the server thread for each frame
    // the client sends (heartbeats included), and whatever bytes it returns are written
    // back at once. It must not call the server itself. An empty function stops answering.
    void setResponder(std::function<std::string(const ReceivedFrame&)> responder);
    // Recording every frame can be switched off for long runs (benchmarks).
    void setRecording(bool record);

    void stallReading(bool stall);
    // Caps the kernel's receive buffer of the current client's socket, so that a stalled
    // server pushes back on the client after a few kilobytes instead of tens of megabytes.
    void setReceiveBufferSize(int bytes);
    // Ends the current client's stream in order (FIN) / aborts it with an RST.
    void close();
    void reset();

    // Everything received so far, heartbeats included, in order.
    std::vector<ReceivedFrame> frames() const;
    // Frames other than heartbeats / heartbeats only.
    size_t messageCount() const;
    size_t heartbeatCount() const;
    // Whether the client sent something that is not a frame (a bad length).
    bool sawBrokenStream() const;
    bool waitForMessages(size_t count, std::chrono::milliseconds timeout = kWaitTimeout);
    bool waitForHeartbeats(size_t count, std::chrono::milliseconds timeout = kWaitTimeout);
    // The `occurrence`-th frame (1 = first) of `command`, once it has arrived.
    std::optional<ReceivedFrame> waitForCommand(int command, size_t occurrence = 1,
                                                std::chrono::milliseconds timeout = kWaitTimeout);
    template <class M>
    std::optional<M> waitForMessage(int command, size_t occurrence = 1,
                                    std::chrono::milliseconds timeout = kWaitTimeout)
    {
        auto f = waitForCommand(command, occurrence, timeout);
        if (!f)
            return std::nullopt;
        return f->template as<M>();
    }
    // Every frame of `command` received so far that parses as M, in order.
    template <class M>
    std::vector<M> messagesOf(int command) const
    {
        std::vector<M> out;
        for (const ReceivedFrame& f : frames())
            if (f.command == command)
                if (auto m = f.template as<M>())
                    out.push_back(*m);
        return out;
    }

private:
    void run();
    // Runs `task` on the server thread and waits for it.
    void onServerThread(const std::function<void()>& task);
    void acceptClient();
    void readClient();
    void dropClient(bool abort);
    bool writeAll(const char* data, size_t size);

    int listenFd = -1;
    int listenPort = 0;
    int wakeFd = -1;
    std::thread thread;

    // Server thread only.
    int clientFd = -1;
    std::string inBuffer;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::list<std::pair<std::function<void()>, bool*>> tasks;
    std::function<std::string(const ReceivedFrame&)> responder;
    bool recording = true;
    bool stopping = false;
    bool stalled = false;
    bool open = false;
    bool broken = false;
    int connections = 0;
    int waitedConnections = 0;
    std::vector<ReceivedFrame> received;
};
