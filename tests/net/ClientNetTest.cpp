// ClientNet against the scripted server on loopback: framing, delivery order, liveness
// with a manual clock, error closes and the send path.
#include "HttpStub.h"
#include "NetFixture.h"

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

#include <arpa/inet.h>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Builds a complete frame as the server sends it, under command 48. Tests compare delivered frames
// with this whole string, so what the client delivers still carries the length and the command id.
std::string chatFrame(const std::string& text)
{
    proto::PROTO_TOCLIENT_CHAT_MESSAGE m;
    m.set_msg(text);
    return ScriptedServer::frame(48, m);
}

// Builds what sendPacket takes: the two-byte command id and the message, without a length. The
// client puts the length in front itself, so this must not go through ScriptedServer::frame.
std::string payload(int command, const google::protobuf::Message& m)
{
    std::string out;
    // The id goes high byte first: command 50 becomes the bytes 00 32.
    out.push_back(char(command >> 8));
    out.push_back(char(command));
    return out + m.SerializeAsString();
}


} // namespace

using ClientNetTest = NetFixture;

TEST_F(ClientNetTest, RefusedArgumentsPostConnectFailedBeforeReturningAndQueueNothing)
{
    struct Case
    {
        const char* host;
        int port;
    };
    for (const Case& c : {Case{nullptr, 4000}, Case{"", 4000}, Case{"127.0.0.1", 0}}) {
        // Counted anew for each case, with no pump between the call and the check, so the event
        // can only have come from inside connectServer.
        size_t before = count("net.connectfailed");
        EXPECT_EQ(0, net->connectServer(c.host, c.port));
        EXPECT_EQ(before + 1, count("net.connectfailed")) << "posted synchronously";
    }
    // A good connect after the three refusals shows that they left nothing behind: a queued
    // attempt would add an event below or a second connection at the server.
    connect();
    settle();
    EXPECT_EQ((std::vector<std::string>{"net.connectfailed", "net.connectfailed", "net.connectfailed",
                                        "net.connected"}),
              transport());
    EXPECT_EQ(1, server.connectionCount());
    EXPECT_EQ(server.port(), net->getPort());
}

TEST_F(ClientNetTest, ConnectToAClosedPortFails)
{
    ClosedPort closed;
    // The return value 1 only says that the attempt has started. The failure itself arrives later,
    // through the pumped events, unlike the refused arguments above, which return 0.
    ASSERT_EQ(1, net->connectServer("127.0.0.1", closed.port()));
    ASSERT_TRUE(pumpUntil([&] { return count("net.connectfailed") == 1; }));
    EXPECT_FALSE(net->isConnected());
    EXPECT_EQ(0u, count("net.connected"));
}

TEST_F(ClientNetTest, SplitFramesAreDeliveredOnceAfterTheirLastByte)
{
    connect();
    // Split points inside one frame: 1 to 3 bytes of the length, the whole length, part
    // of the command id, all but the last byte.
    const std::string frame = chatFrame("split over several reads");
    // waitReceived takes the count of all bytes since the connect, so the total runs on over every
    // piece. For a frame of N bytes, the first two cuts wait for 1, N, N + 2 and 2N.
    uint64_t total = 0;
    for (size_t cut : {size_t(1), size_t(2), size_t(3), size_t(4), size_t(5), frame.size() - 1}) {
        SCOPED_TRACE(cut);
        const size_t before = delivered().size();
        ASSERT_TRUE(server.sendRaw(frame.substr(0, cut)));
        waitReceived(total += cut);
        // The bytes are known to be in the client by now. Settling gives a frame released too
        // early the time to show, without which the next check would prove little.
        settle();
        EXPECT_EQ(before, delivered().size()) << "an incomplete frame waits";
        ASSERT_TRUE(server.sendRaw(frame.substr(cut)));
        waitReceived(total += frame.size() - cut);
        settle();
        ASSERT_EQ(before + 1, delivered().size());
        EXPECT_EQ(bytes(frame), delivered().back());
    }
    // Byte by byte, several frames with heartbeats between them.
    const std::string stream = chatFrame("a") + ScriptedServer::heartbeat() + chatFrame("bb") + chatFrame("");
    const size_t before = delivered().size();
    ASSERT_TRUE(server.sendRaw(stream, ScriptedServer::ByteByByte));
    // Heartbeat bytes count as received although no frame comes of them, so the full stream size
    // is the right total here.
    waitReceived(total += stream.size());
    settle();
    auto got = delivered();
    ASSERT_EQ(before + 3, got.size());
    EXPECT_EQ(bytes(chatFrame("a")), got[before]);
    // The heartbeat between the first two frames leaves no gap: "bb" directly follows "a" in the
    // delivered list.
    EXPECT_EQ(bytes(chatFrame("bb")), got[before + 1]);
    EXPECT_EQ(bytes(chatFrame("")), got[before + 2]);
    EXPECT_EQ(0u, count("net.exceptclosed"));
}

TEST_F(ClientNetTest, ManyFramesInOneWriteArriveInStreamOrderWithoutHeartbeats)
{
    connect();
    std::vector<std::string> frames;
    std::vector<std::vector<char>> expected;
    for (int i = 0; i < 200; ++i) {
        frames.push_back(chatFrame("message " + std::to_string(i)));
        expected.push_back(bytes(frames.back()));
        // Heartbeats go into the stream but not into the expected list. They follow messages 0, 7,
        // 14 and so on up to 196, which makes 29, so with the block frame 230 frames are sent and
        // 201 must be delivered.
        if (i % 7 == 0)
            frames.push_back(ScriptedServer::heartbeat());
    }
    // A large frame that spans many reads, in the same write.
    proto::PROTO_TOCLIENT_BLOCKDATA block;
    block.mutable_p()->set_x(1);
    block.mutable_p()->set_y(-2);
    block.mutable_p()->set_z(3);
    block.set_s(std::string(300000, 'b'));
    frames.push_back(ScriptedServer::frame(32, block));
    expected.push_back(bytes(frames.back()));
    ASSERT_TRUE(server.sendFrames(frames));
    ASSERT_TRUE(pumpUntil([&] { return delivered().size() == expected.size(); }));
    settle();
    // Comparing the whole lists checks content, order and that nothing came twice, all at once.
    EXPECT_EQ(expected, delivered());
    EXPECT_EQ(0u, count("net.exceptclosed"));
}

TEST_F(ClientNetTest, HeartbeatAfterMoreThanEightSilentSecondsAndCloseFifteenSecondsLater)
{
    connect();
    settle();
    // The last event carries the seconds since the server's last data. It has to be 0 here
    // although the server has sent nothing.
    EXPECT_EQ(0, events.back().seconds) << "a connect counts as data";

    // Exactly 8 seconds is still within the limit; the next second, the ninth, makes the client
    // report the silence and send its heartbeat.
    clock->advance(8);
    settle();
    EXPECT_EQ(8, events.back().seconds);
    EXPECT_EQ(0u, count("net.blocked"));
    EXPECT_EQ(0u, server.heartbeatCount());

    clock->advance(1);
    ASSERT_TRUE(pumpUntil([&] { return count("net.blocked") == 1; }));
    ASSERT_TRUE(server.waitForHeartbeats(1));
    // A heartbeat is the bare length field, which counts itself: 4 bytes and no command id.
    EXPECT_EQ(4u, server.frames().back().length);

    // 24 seconds after the last data and 15 after the heartbeat the link must still be open. One
    // more second, 25 and 16, closes it.
    clock->advance(15);
    settle();
    EXPECT_EQ(0u, count("net.exceptclosed"));
    EXPECT_TRUE(net->isConnected());
    EXPECT_EQ(1u, server.heartbeatCount()) << "one heartbeat per silence";

    clock->advance(1);
    ASSERT_TRUE(pumpUntil([&] { return count("net.exceptclosed") == 1; }));
    EXPECT_FALSE(net->isConnected());
    EXPECT_TRUE(server.waitForClientGone());

    // A new connection starts its liveness afresh, long after the old data.
    clock->advance(100);
    // If the old time of last data were kept, this connection would start with more than 100
    // silent seconds and be reported as blocked at once. The counts below stay at 1 from the first
    // connection.
    connect();
    settle();
    EXPECT_EQ(0, events.back().seconds);
    EXPECT_EQ(1u, count("net.blocked"));
    EXPECT_EQ(1u, server.heartbeatCount());
}

TEST_F(ClientNetTest, ServerDataEndsTheBlockedStateBeforeItsFramesAreDelivered)
{
    connect();
    uint64_t total = 0;

    // A heartbeat from the server counts as data and is never delivered.
    clock->advance(5);
    ASSERT_TRUE(server.sendHeartbeat());
    waitReceived(total += 4);
    settle();
    EXPECT_EQ(0, events.back().seconds);

    clock->advance(9);
    ASSERT_TRUE(pumpUntil([&] { return count("net.blocked") == 1; }));
    ASSERT_TRUE(server.sendHeartbeat());
    ASSERT_TRUE(pumpUntil([&] { return count("net.noblock") == 1; }));

    clock->advance(9);
    ASSERT_TRUE(pumpUntil([&] { return count("net.blocked") == 2; }));
    // Marks the end of the second silence, so that the list below holds only what the two frames
    // caused. The kUi events are left out because they are no part of the order under test.
    const size_t mark = events.size();
    ASSERT_TRUE(server.sendFrames({chatFrame("one"), chatFrame("two")}));
    ASSERT_TRUE(pumpUntil([&] { return delivered().size() == 2; }));
    std::vector<std::string> after;
    for (size_t i = mark; i < events.size(); ++i)
        if (events[i].name != kUi)
            after.push_back(events[i].name);
    // The end of the blocked state comes first, so an observer of the frames never sees them while
    // the link still counts as blocked.
    EXPECT_EQ((std::vector<std::string>{"net.noblock", "net.receiverdata", "net.receiverdata"}), after);

    // Unblocked again: the next silence sends the next heartbeat.
    clock->advance(9);
    ASSERT_TRUE(pumpUntil([&] { return count("net.blocked") == 3; }));
    EXPECT_TRUE(server.waitForHeartbeats(3));
    EXPECT_EQ(0u, count("net.exceptclosed"));
}

TEST_F(ClientNetTest, LengthsThatCannotStartAFrameCloseTheStreamAfterTheFramesBeforeThem)
{
    // 0 to 3 are shorter than the length field itself, and 5 leaves one byte for a two-byte
    // command id. 4 is missing because it is a heartbeat, and 6 is the smallest frame with a
    // command. The last two values are -6 and -1 when read as signed 32-bit numbers, so a signed
    // comparison with the maximum would let them pass.
    for (uint32_t length : {0u, 1u, 2u, 3u, 5u, vxnet::kMaxFrameLength + 1, 0xfffffffau, 0xffffffffu}) {
        SCOPED_TRACE(length);
        // The counts and the transport list cover all events so far, so each length needs an empty
        // list to find exactly one close.
        events.clear();
        connect();
        // The six bytes after the bad length look like command 48 with a body. They must not be
        // delivered, since after a bad length nothing tells where the next frame starts. The
        // explicit size 6 keeps the leading zero byte in the string.
        ASSERT_TRUE(server.sendRaw(chatFrame("before") + ScriptedServer::lengthOnly(length) +
                                   std::string("\x00\x30tail", 6)));
        ASSERT_TRUE(pumpUntil([&] { return count("net.exceptclosed") == 1; }));
        settle();
        EXPECT_EQ((std::vector<std::string>{"net.connected", "net.receiverdata", "net.exceptclosed"}), transport());
        EXPECT_EQ(bytes(chatFrame("before")), delivered().at(0));
        EXPECT_FALSE(net->isConnected());
        EXPECT_TRUE(server.waitForClientGone());
    }
}

TEST_F(ClientNetTest, FramesReadBeforeAFailingReadAreDeliveredBeforeTheClose)
{
    connect();
    // Hold the socket thread so that the frames and the end of the stream are all
    // waiting when it next reads: one pass sees both.
    std::promise<void> release;
    // A shared_future can be copied into the lambda and keeps the lambda copyable, which a plain
    // future would not. Should an assertion return early, the destroyed promise ends the wait too.
    std::shared_future<void> released = release.get_future().share();
    net->addSocketThreadFunction([released] { released.wait(); });
    ASSERT_TRUE(server.sendFrames({chatFrame("first"), chatFrame("second")}));
    server.close();
    // Released only after the close. Any earlier, the frames could be read in one pass and the end
    // of the stream in the next, and the case would go untested.
    release.set_value();
    ASSERT_TRUE(pumpUntil([&] { return count("net.exceptclosed") == 1; }));
    settle();
    EXPECT_EQ((std::vector<std::string>{"net.connected", "net.receiverdata", "net.receiverdata", "net.exceptclosed"}),
              transport());
}

TEST_F(ClientNetTest, ResetInTheMiddleOfAFramePostsExceptClosedOnce)
{
    connect();
    const std::string frame = chatFrame("never complete");
    // Nine bytes are the length, the command id and three bytes of the message.
    ASSERT_TRUE(server.sendRaw(frame.substr(0, 9)));
    // The client must hold the partial frame before the reset, because a reset can discard data
    // that has not been read yet.
    waitReceived(9);
    server.reset();
    ASSERT_TRUE(pumpUntil([&] { return count("net.exceptclosed") == 1; }));
    settle();
    settle();
    EXPECT_EQ((std::vector<std::string>{"net.connected", "net.exceptclosed"}), transport());
    EXPECT_FALSE(net->isConnected());

    // The client can connect again; the partial frame is gone.
    connect();
    // Were the nine old bytes still there, the start of this frame would be taken for the rest of
    // the old one and the comparison below would fail.
    ASSERT_TRUE(server.sendRaw(frame));
    ASSERT_TRUE(pumpUntil([&] { return delivered().size() == 1; }));
    EXPECT_EQ(bytes(frame), delivered()[0]);
}

TEST_F(ClientNetTest, ConnectDiscardsWhatTheOldConnectionQueuedButDidNotDeliver)
{
    connect();
    ASSERT_TRUE(server.sendRaw(chatFrame("stale")));
    waitReceived(chatFrame("stale").size());
    // Let the socket thread queue the frame without running the GL side.
    auto queued = std::make_shared<std::atomic<bool>>(false);
    net->addSocketThreadFunction([queued] { queued->store(true); });
    // waitUntil rather than pumpUntil, since pumping would deliver the stale frame before the
    // second connect could discard it. The flag is shared with the lambda, so it stays valid even
    // if this assertion returns first.
    ASSERT_TRUE(waitUntil([&] { return queued->load(); }));
    events.clear();
    connect();
    settle();
    EXPECT_EQ((std::vector<std::string>{"net.connected"}), transport());
}

TEST_F(ClientNetTest, DoCloseEndsTheConnectionSilentlyAndAtOnce)
{
    connect();
    net->doClose();
    EXPECT_FALSE(net->isConnected());
    EXPECT_TRUE(server.waitForClientGone());
    settle();
    EXPECT_EQ((std::vector<std::string>{"net.connected"}), transport());
    // After doClose no pass runs on the closed socket, so no heartbeat either.
    clock->advance(30);
    settle();
    EXPECT_EQ(0u, count("net.blocked"));

    connect();
    EXPECT_TRUE(net->isConnected());
    ASSERT_TRUE(server.sendRaw(chatFrame("after")));
    ASSERT_TRUE(pumpUntil([&] { return delivered().size() == 1; }));
}

TEST_F(ClientNetTest, DoCloseWhileTheSocketThreadIsBusyNeverReportsAnError)
{
    // The server keeps streaming and the client keeps sending while the GL thread closes
    // the connection: the close must stay silent whatever the socket thread was doing.
    std::vector<std::string> burst(64, chatFrame(std::string(3000, 'x')));
    proto::PROTO_TOSERVER_INIT2 init2;
    // The round number varies the moment of the close: round 7, for example, queues seven packets
    // and pumps twice, while round 0 closes with nothing queued and nothing pumped.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        connect();
        ASSERT_TRUE(server.sendFrames(burst));
        for (int i = 0; i < round; ++i)
            net->sendPacket(payload(17, init2));
        for (int i = 0; i < round % 5; ++i)
            pump();
        net->doClose();
        EXPECT_FALSE(net->isConnected());
        ASSERT_TRUE(server.waitForClientGone());
        settle();
    }
    // The events are never cleared between rounds, so these counts cover all twenty.
    EXPECT_EQ(0u, count("net.exceptclosed"));
    EXPECT_EQ(20u, count("net.connected"));
}

TEST_F(ClientNetTest, SentPayloadsAreFramedInOrderAndInvalidOnesAreDropped)
{
    connect();
    proto::PROTO_TOSERVER_CHAT_MESSAGE chat;
    chat.set_msg("hello");
    proto::PROTO_TOSERVER_INIT2 init2;
    // Neither payload can hold a two-byte command id. They are sent first, so a frame made from
    // either would arrive ahead of the two good ones and break the checks on count and order.
    net->sendPacket("");
    net->sendPacket("x");
    net->sendPacket(payload(50, chat));
    net->sendPacket(payload(17, init2));
    ASSERT_TRUE(server.waitForMessages(2));
    auto frames = server.frames();
    ASSERT_EQ(2u, frames.size());
    EXPECT_EQ(50, frames[0].command);
    EXPECT_EQ(6u + chat.ByteSizeLong(), frames[0].length);
    EXPECT_EQ("hello", frames[0].as<proto::PROTO_TOSERVER_CHAT_MESSAGE>()->msg());
    EXPECT_EQ(17, frames[1].command);
    // This message has no body, so the frame is just 4 bytes of length and 2 of command id.
    EXPECT_EQ(6u, frames[1].length);
    EXPECT_NE(nullptr, frames[1].parse());
    EXPECT_FALSE(server.sawBrokenStream());
}

TEST_F(ClientNetTest, AServerThatStopsReadingNeitherBlocksTheClientNorLosesBytes)
{
    connect();
    server.setReceiveBufferSize(64 << 10);
    server.stallReading(true);
    // More than the kernel buffers of both ends hold, so writes become partial and then
    // impossible until the server reads again, yet less than the client's send cap.
    std::vector<std::string> sent;
    for (int i = 0; i < 14; ++i) {
        proto::PROTO_TOSERVER_CHAT_MESSAGE chat;
        // Each message is 1 MiB of its own letter, 'a' to 'n', so a lost, repeated or misplaced
        // piece shows in the comparison at the end.
        chat.set_msg(std::string(1 << 20, char('a' + i % 26)));
        sent.push_back(chat.msg());
        net->sendPacket(payload(50, chat));
    }
    settle();
    // The socket thread still reads while its writes wait.
    ASSERT_TRUE(server.sendRaw(chatFrame("while stalled")));
    ASSERT_TRUE(pumpUntil([&] { return delivered().size() == 1; }));
    // Shows that the stall really held messages back; without it the test could pass with no write
    // ever having to wait.
    EXPECT_LT(server.messageCount(), sent.size());
    server.stallReading(false);
    ASSERT_TRUE(server.waitForMessages(sent.size()));
    auto frames = server.frames();
    ASSERT_EQ(sent.size(), frames.size());
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent[i], frames[i].as<proto::PROTO_TOSERVER_CHAT_MESSAGE>()->msg()) << i;
    EXPECT_FALSE(server.sawBrokenStream());
}

TEST_F(ClientNetTest, FramesQueuedWhileClosedAreSetAsideUntilLoginAndOnlyForOneConnect)
{
    proto::PROTO_TOSERVER_CHAT_MESSAGE early;
    early.set_msg("queued while closed");
    net->sendPacket(payload(50, early));
    connect();
    proto::PROTO_TOSERVER_INIT2 init2;
    net->sendPacket(payload(17, init2));
    ASSERT_TRUE(server.waitForMessages(1));
    settle();
    EXPECT_EQ(1u, server.messageCount()) << "set aside at the connect, not sent";

    // The login releases the frame set aside, so command 50 arrives after 17 although it was
    // queued first.
    net->OnRetryConnectAndLoginOk();
    ASSERT_TRUE(server.waitForMessages(2));
    auto frames = server.frames();
    EXPECT_EQ(17, frames[0].command);
    EXPECT_EQ(50, frames[1].command);
    EXPECT_EQ(early.msg(), frames[1].as<proto::PROTO_TOSERVER_CHAT_MESSAGE>()->msg());

    // Frames set aside at one connect are dropped at the next one.
    net->doClose();
    net->sendPacket(payload(50, early));
    connect();
    // The first connect sets the frame aside and this second one drops it. Had it survived, the
    // login call below would send it and the server, which counts over all its connections, would
    // reach four messages instead of three.
    connect();
    net->OnRetryConnectAndLoginOk();
    net->sendPacket(payload(17, init2));
    ASSERT_TRUE(server.waitForMessages(3));
    settle();
    EXPECT_EQ(3u, server.messageCount());
    EXPECT_EQ(17, server.frames().back().command);
}

TEST_F(ClientNetTest, ExceptionsFromQueuedWorkAreDroppedOnBothThreads)
{
    connect();
    net->addSocketThreadFunction([] { throw std::runtime_error("socket side"); });
    // An int is no std::exception, so a handler for that type alone would miss it. The function
    // queued next shows that the rest of the queue still runs.
    net->addMainFunction([] { throw 7; });
    bool ranAfter = false;
    net->addMainFunction([&] { ranAfter = true; });
    // The address of ranAfter only serves as the key by which removeObserver finds this observer
    // again.
    addObserver("net.receiverdata", [](void*) { throw std::logic_error("observer"); }, &ranAfter);
    ASSERT_TRUE(server.sendRaw(chatFrame("still delivered")));
    ASSERT_TRUE(pumpUntil([&] { return delivered().size() == 1; }));
    settle();
    removeObserver(&ranAfter);
    EXPECT_TRUE(ranAfter);
    EXPECT_TRUE(net->isConnected());
}
