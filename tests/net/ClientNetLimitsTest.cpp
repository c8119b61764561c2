// ClientNet against servers that push it to its limits, on loopback: a flood the GL
// thread cannot keep up with, a switch of connection in the middle of a stream, a server
// that stops reading, and connects that neither succeed nor fail.
#include "NetFixture.h"

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

#include <future>

namespace {

std::string chatPayload(size_t size)
{
    proto::PROTO_TOSERVER_CHAT_MESSAGE chat;
    chat.set_msg(std::string(size, 'm'));
    return std::string("\x00\x32", 2) + chat.SerializeAsString();
}

// Runs the scripted server's write of `bytes` on a thread of its own, since it only
// returns once the client has taken everything (or the connection ended).
class BackgroundWrite
{
public:
    BackgroundWrite(ScriptedServer& server, ClientNet& net, std::string bytes)
        : net(net), thread([&server, bytes = std::move(bytes)] { server.sendRaw(bytes); })
    {
    }
    ~BackgroundWrite()
    {
        if (thread.joinable()) {
            net.doClose();
            thread.join();
        }
    }
    void join() { thread.join(); }

private:
    ClientNet& net;
    std::thread thread;
};

} // namespace

using ClientNetLimitsTest = NetFixture;

TEST_F(ClientNetLimitsTest, AFloodWaitsInTheServerUntilTheGlThreadDrainsAndEachUpdateTakesABoundedShare)
{
    keepFrames = false;
    connect();
    // 6-byte frames (command id only) with the command ids running 1..250 in turn, twice
    // the cap in all.
    const size_t cap = ClientNet::kMaxPendingBytes;
    std::string flood;
    flood.reserve(cap * 2);
    while (flood.size() < cap * 2)
        flood += ScriptedServer::frame(static_cast<int>(1 + (flood.size() / 6) % 250), std::string());
    const size_t frameCount = flood.size() / 6;
    size_t inOrder = 0;
    int tag = 0;
    addObserver("net.receiverdata",
                [&](void* arg) {
                    const NetFrame& f = *static_cast<const NetFrame*>(arg);
                    if (f.size() == 6 && vxnet::readBigEndian16(f.data() + 4) == 1 + inOrder % 250)
                        ++inOrder;
                },
                &tag);
    BackgroundWrite writer(server, *net, flood);

    // The GL thread runs nothing: the client reads until what waits for the GL thread
    // holds the cap, and then stops, so the rest waits in the kernel and TCP holds the
    // server back.
    ASSERT_TRUE(waitUntil([&] { return net->receivedByteCount() >= cap / 2; }));
    uint64_t read = 0;
    for (int unchanged = 0, passes = 0; unchanged < 5 && passes < 5000; ++passes) {
        socketPass();
        const uint64_t now = net->receivedByteCount();
        unchanged = now == read ? unchanged + 1 : 0;
        read = now;
    }
    const uint64_t onePassOfReading = ClientNet::kMaxReadPerPass + 4096;
    EXPECT_LE(read, cap + onePassOfReading);
    EXPECT_GE(net->pendingBytes(), cap) << "stopped by the cap";
    EXPECT_LE(net->pendingBytes(), cap + onePassOfReading);
    EXPECT_EQ(0u, framesDelivered);

    // A GL thread that falls behind is not a silent server: no heartbeat, no close.
    clock->advance(60);
    socketPass();

    // Each update delivers a bounded share (bytes, plus a share per frame, so that tiny
    // frames are bounded too); reading resumes as the queue drains.
    // (Millions of frames: the failsafe is generous for the sanitizer builds.)
    uint64_t largestUpdate = 0;
    ASSERT_TRUE(waitUntil(
        [&] { return framesDelivered == frameCount; }, 6 * kWaitTimeout,
        [&] {
            const uint64_t bytesBefore = bytesDelivered;
            const size_t framesBefore = framesDelivered;
            pump();
            const uint64_t cost =
                bytesDelivered - bytesBefore + (framesDelivered - framesBefore) * ClientNet::kDeliveryCostPerFrame;
            largestUpdate = std::max(largestUpdate, cost);
            EXPECT_LE(net->pendingBytes(), cap + onePassOfReading);
        }));
    writer.join();
    removeObserver(&tag);
    EXPECT_EQ(frameCount, inOrder) << "every frame once, in stream order";
    const uint64_t oneFrame = 6 + ClientNet::kDeliveryCostPerFrame;
    EXPECT_LE(largestUpdate, ClientNet::kMaxDeliveredPerUpdate + oneFrame);
    EXPECT_GE(largestUpdate, ClientNet::kMaxDeliveredPerUpdate) << "an update takes its whole share";
    settle();
    EXPECT_EQ(0u, net->pendingBytes());
    EXPECT_EQ(0u, count("net.blocked"));
    EXPECT_EQ(0u, count("net.exceptclosed"));
    EXPECT_TRUE(net->isConnected());
}

TEST_F(ClientNetLimitsTest, NothingOfTheOldConnectionArrivesAfterConnectServerOrDoClose)
{
    keepFrames = false;
    ScriptedServer other;
    proto::PROTO_TOCLIENT_CHAT_MESSAGE chat;
    chat.set_msg(std::string(1000, 'a'));
    std::string flood;
    for (int i = 0; i < 8000; ++i)
        flood += ScriptedServer::frame(48, chat);
    // The switch lands in the middle of a socket pass more often than not; a few rounds
    // make sure it does.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        connect();
        BackgroundWrite writer(server, *net, flood);
        const size_t start = framesDelivered;
        ASSERT_TRUE(pumpUntil([&] { return framesDelivered > start + 100; }));

        const size_t connectedBefore = count("net.connected");
        if (round % 2)
            net->doClose();
        ASSERT_EQ(1, net->connectServer("127.0.0.1", other.port()));
        const size_t mark = framesDelivered;
        ASSERT_TRUE(other.waitForClient());
        ASSERT_TRUE(pumpUntil([&] { return count("net.connected") > connectedBefore; }));
        settle();
        EXPECT_EQ(mark, framesDelivered) << "frames of the old connection after the switch";
        EXPECT_EQ(0u, count("net.exceptclosed"));
    }
}

TEST_F(ClientNetLimitsTest, ASendListAboveItsCapClosesTheLinkAsBrokenOpenOrClosed)
{
    connect();
    server.setReceiveBufferSize(64 << 10);
    server.stallReading(true);
    const std::string payload = chatPayload(1 << 20);
    const size_t fitting = ClientNet::kMaxQueuedSendBytes / (payload.size() + 4);
    // Sends one payload at a time until the link breaks; returns how many went.
    auto sendUntilBroken = [&](size_t most) {
        for (size_t i = 1; i <= most; ++i) {
            net->sendPacket(payload);
            socketPass();
            pump();
            if (count("net.exceptclosed") > 0)
                return i;
            EXPECT_LE(net->queuedSendBytes(), ClientNet::kMaxQueuedSendBytes);
        }
        return most + 1;
    };

    // The server reads nothing, so what the kernel cannot hold piles up in the client
    // until the cap: then the link is closed and reported, and the frames are dropped.
    const size_t sent = sendUntilBroken(fitting + 64);
    ASSERT_LE(sent, fitting + 64);
    EXPECT_GT(sent, fitting);
    settle();
    EXPECT_EQ((std::vector<std::string>{"net.connected", "net.exceptclosed"}), transport());
    EXPECT_FALSE(net->isConnected());
    EXPECT_EQ(0u, net->queuedSendBytes());
    server.stallReading(false);
    EXPECT_TRUE(server.waitForClientGone());
    EXPECT_LT(server.messageCount(), sent);

    // While closed, frames wait for the next connect, up to the same cap.
    events.clear();
    EXPECT_EQ(fitting + 1, sendUntilBroken(fitting + 1));
    settle();
    EXPECT_EQ((std::vector<std::string>{"net.exceptclosed"}), transport());
    EXPECT_EQ(0u, net->queuedSendBytes());

    // What was dropped never reaches the next connection.
    const size_t before = server.messageCount();
    connect();
    net->OnRetryConnectAndLoginOk();
    proto::PROTO_TOSERVER_INIT2 init2;
    net->sendPacket(std::string("\x00\x11", 2) + init2.SerializeAsString());
    ASSERT_TRUE(server.waitForMessages(before + 1));
    settle();
    EXPECT_EQ(before + 1, server.messageCount());
    EXPECT_EQ(17, server.frames().back().command);
    EXPECT_EQ(0u, net->queuedSendBytes());
}

TEST_F(ClientNetLimitsTest, AConnectThatHangsIsCancelledByDoCloseOrANewConnectAndTimesOut)
{
    StuckListener stuck;
    struct Case
    {
        const char* what;
        bool close;
    };
    for (const Case& c : {Case{"new connect", false}, Case{"doClose first", true}}) {
        SCOPED_TRACE(c.what);
        events.clear();
        ASSERT_EQ(1, net->connectServer("127.0.0.1", stuck.port()));
        if (c.close)
            net->doClose();
        // The next connect goes ahead at once; the cancelled one reports nothing.
        connect();
        settle();
        EXPECT_EQ((std::vector<std::string>{"net.connected"}), transport());
        net->doClose();
    }

    // Left alone, a connect fails when its time is up.
    events.clear();
    ASSERT_EQ(1, net->connectServer("127.0.0.1", stuck.port()));
    socketPass();
    settle();
    EXPECT_TRUE(transport().empty()) << "still trying";
    clock->advance(ClientNet::kConnectTimeoutSeconds + 1);
    ASSERT_TRUE(pumpUntil([&] { return count("net.connectfailed") == 1; }));
    EXPECT_EQ((std::vector<std::string>{"net.connectfailed"}), transport());
    EXPECT_FALSE(net->isConnected());

    // A client deleted while it connects ends at once (the failsafe wait would report it).
    ASSERT_EQ(1, net->connectServer("127.0.0.1", stuck.port()));
    ClientNet* leaving = net.release();
    auto gone = std::async(std::launch::async, [leaving] { delete leaving; });
    ASSERT_EQ(std::future_status::ready, gone.wait_for(kWaitTimeout));
}
