// The command tables and the dispatcher, with real generated messages.
#include "app/core/VxNotificationCenter.h"
#include "log.h"
#include "net/NetLog.h"
#include "net/VxProtoMgr.h"

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const unsigned char* bytesOf(const std::string& s)
{
    // Nothing is copied, so the string must outlive the pointer. In calls such as bytesOf("") the
    // temporary string lives until the whole call expression has ended, which covers the dispatch.
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Records, in order, listener calls and posts of the observed names.
struct Trace
{
    std::vector<std::string> calls;
    void observe(const std::string& name)
    {
        // The name is captured by value because the observer outlives this call and its parameter.
        // The "post " prefix keeps announcements apart from listener entries in the one list that
        // shows their order.
        addObserver(name, [this, name](void*) { calls.push_back("post " + name); }, this);
    }
    // The observers write through this, so they have to be gone before the object is.
    ~Trace() { removeObserver(this); }
};

} // namespace

TEST(VxProtoMgr, BothTablesNameEveryCommandAfterItsMessageClass)
{
    VxProtoMgr* mgr = VxProtoMgr::getInstance();
    EXPECT_EQ(mgr, VxProtoMgr::getInstance());
    struct Table
    {
        // A reference, so the checks run on the manager's own table.
        const VxProto& table;
        size_t commands;
        const char* prefix;
    };
    for (const Table& t : {Table{mgr->toClient, 148, "TOCLIENT_"}, Table{mgr->toServer, 104, "TOSERVER_"}}) {
        SCOPED_TRACE(t.prefix);
        EXPECT_EQ(256u, t.table.size());
        EXPECT_EQ(t.commands, t.table.registeredCount());
        EXPECT_EQ(0, t.table.getPacketInfo(0)->command) << "id 0 never carries messages";
        for (int id = 0; id < 256; ++id) {
            const PacketInfo* info = t.table.getPacketInfo(id);
            // Command 0 marks a slot without a message. Skipped slots can't hide a lost
            // registration, since registeredCount() was compared with the expected number above.
            if (info->command == 0)
                continue;
            EXPECT_EQ(id, info->command);
            // rfind with position 0 can match only at the very start, which makes this a "starts
            // with" test.
            EXPECT_EQ(0u, info->name.rfind(t.prefix, 0)) << info->name;
            // Fatal on purpose: the next check dereferences the prototype.
            ASSERT_NE(nullptr, info->prototype);
            EXPECT_EQ("proto.PROTO_" + info->name, info->prototype->GetTypeName()) << id;
            // Both start values differ from the expected ones, so a getCmdInfo that wrote nothing
            // would fail the checks.
            int channel = 0;
            bool reliable = false;
            t.table.getCmdInfo(id, channel, reliable);
            EXPECT_EQ(1, channel);
            EXPECT_TRUE(reliable);
        }
    }
    // Spot checks across the range, against the message classes themselves.
    EXPECT_EQ("TOCLIENT_HELLO", mgr->toClient.getPacketInfo(2)->name);
    EXPECT_EQ("TOCLIENT_CHAT_MESSAGE", mgr->toClient.getPacketInfo(48)->name);
    EXPECT_EQ("TOCLIENT_NODE_EFFECT", mgr->toClient.getPacketInfo(198)->name);
    // An id in the middle of the range can be empty: its entry exists, with command 0.
    EXPECT_EQ(0, mgr->toClient.getPacketInfo(84)->command);
    EXPECT_EQ("TOSERVER_LOGOUT", mgr->toServer.getPacketInfo(4)->name);
    EXPECT_EQ("TOSERVER_MOVE_PLAYER_OK", mgr->toServer.getPacketInfo(143)->name);
    EXPECT_EQ("TOSERVER_ITEM_ADDPOWER", mgr->toServer.getPacketInfo(144)->name);
}

TEST(VxProto, RegistrationKeepsTheFirstClassAndGrowsForHighIds)
{
    // Four slots, ids 0 to 3, so that id 300 below has to make the table grow.
    VxProto table(4);
    table.registerPacket(2, proto::PROTO_TOCLIENT_HELLO::default_instance(), true, 1, "TOCLIENT_HELLO");
    // Id 2 is taken, so this class, its channel and its name are all ignored.
    table.registerPacket(2, proto::PROTO_TOCLIENT_CHAT_MESSAGE::default_instance(), false, 3, "OTHER");
    // A negative id and a null prototype are both refused without a trace: slot 3 still reads as
    // empty afterwards.
    table.registerPacket(-1, proto::PROTO_TOCLIENT_HELLO::default_instance(), true, 1, "NEGATIVE");
    table.registerPacket(3, nullptr, true, 1, "NULL");
    table.registerPacket(300, proto::PROTO_TOCLIENT_CHAT_MESSAGE::default_instance(), false, 7, "HIGH");
    EXPECT_EQ("TOCLIENT_HELLO", table.getPacketInfo(2)->name);
    EXPECT_EQ("proto.PROTO_TOCLIENT_HELLO", table.getPacketInfo(2)->prototype->GetTypeName());
    EXPECT_EQ(0, table.getPacketInfo(3)->command);
    // The table grows just far enough for the highest id: 300 needs slots 0 to 300.
    EXPECT_EQ(301u, table.size());
    EXPECT_EQ(300, table.getPacketInfo(300)->command);
    // Callers have two cases to tell apart: an id outside the table gives null, an unused id
    // inside it gives an entry with command 0.
    EXPECT_EQ(nullptr, table.getPacketInfo(301));
    EXPECT_EQ(nullptr, table.getPacketInfo(-1));

    int channel = -5;
    bool reliable = true;
    table.getCmdInfo(300, channel, reliable);
    EXPECT_EQ(7, channel);
    EXPECT_FALSE(reliable);
    table.getCmdInfo(999, channel, reliable);
    EXPECT_EQ(7, channel) << "untouched for an id outside the table";
}

TEST(VxProto, DispatchCallsPeerListenersThenListenersThenAnnounces)
{
    VxProto table(256);
    table.registerPacket(48, proto::PROTO_TOCLIENT_CHAT_MESSAGE::default_instance(), true, 1, "TEST_CHAT_A");
    Trace trace;
    trace.observe("TEST_CHAT_A");
    // These pointers are only compared once dispatch is over, never dereferenced, so it does not
    // matter how long the message lives.
    std::vector<const google::protobuf::Message*> seen;
    table.addListener(48, [&](google::protobuf::Message* m) {
        seen.push_back(m);
        // The cast holds because the table builds the message from the class registered for id 48.
        trace.calls.push_back("listener 1 " + static_cast<proto::PROTO_TOCLIENT_CHAT_MESSAGE*>(m)->msg());
    });
    // Registered between the two plain listeners, yet expected before both: the kind of listener
    // decides first, then the order of registration.
    table.addListenerPeer(48, [&](google::protobuf::Message* m, int peer) {
        seen.push_back(m);
        trace.calls.push_back("peer " + std::to_string(peer));
    });
    table.addListener(48, [&](google::protobuf::Message* m) {
        seen.push_back(m);
        trace.calls.push_back("listener 2");
    });
    proto::PROTO_TOCLIENT_CHAT_MESSAGE chat;
    chat.set_msg("hi");
    const std::string wire = chat.SerializeAsString();
    EXPECT_TRUE(table.processPacket(48, bytesOf(wire), static_cast<int>(wire.size()), 9));
    EXPECT_EQ((std::vector<std::string>{"peer 9", "listener 1 hi", "listener 2", "post TEST_CHAT_A"}), trace.calls);
    // Fatal on a wrong count, because the next line indexes all three.
    ASSERT_EQ(3u, seen.size());
    EXPECT_TRUE(seen[0] == seen[1] && seen[1] == seen[2]) << "one message for all listeners";

    // Without listeners the message is still parsed and announced.
    trace.calls.clear();
    // This drops peer listeners as well as plain ones but keeps the registered class, so the id
    // can still be parsed.
    table.clearListener();
    EXPECT_TRUE(table.processPacket(48, bytesOf(wire), static_cast<int>(wire.size()), 0));
    EXPECT_EQ((std::vector<std::string>{"post TEST_CHAT_A"}), trace.calls);
}

TEST(VxProto, MessagesThatDoNotParseOrHaveNoEntryAreDroppedSilently)
{
    VxProto table(256);
    table.registerPacket(2, proto::PROTO_TOCLIENT_HELLO::default_instance(), true, 1, "TEST_HELLO");
    table.registerPacket(48, proto::PROTO_TOCLIENT_CHAT_MESSAGE::default_instance(), true, 1, "TEST_CHAT_B");
    // Id 0 marks an empty entry, so a class registered there is never dispatched.
    table.registerPacket(0, proto::PROTO_TOCLIENT_CHAT_MESSAGE::default_instance(), true, 1, "TEST_ZERO");
    Trace trace;
    trace.observe("TEST_HELLO");
    trace.observe("TEST_CHAT_B");
    trace.observe("TEST_ZERO");
    int calls = 0;
    // Ids 0 and 5 get listeners too, which shows that a listener alone does not make an id
    // dispatchable. All four share one counter, so any stray call is noticed.
    for (int id : {0, 2, 5, 48})
        table.addListener(id, [&](google::protobuf::Message*) { ++calls; });

    // Each byte has its continuation bit set, so the varint expected at the start never ends.
    const std::string garbage("\xff\xff\xff\xff\xff", 5);
    const std::string truncated("\x0a\x05hi", 4); // field 1, length 5, 2 bytes
    struct Case
    {
        const char* what;
        int id;
        std::string bytes;
    };
    for (const Case& c : {Case{"garbage", 48, garbage}, Case{"truncated", 48, truncated},
                          Case{"missing required field", 2, ""}, Case{"empty entry", 5, ""},
                          Case{"id 0", 0, ""}, Case{"outside the table", 400, ""}, Case{"negative id", -3, ""}}) {
        SCOPED_TRACE(c.what);
        // Dispatching and plain parsing must agree: where processPacket returns false, getPacket
        // returns null, also for ids the table does not reach.
        EXPECT_FALSE(table.processPacket(c.id, bytesOf(c.bytes), static_cast<int>(c.bytes.size()), 0));
        EXPECT_EQ(nullptr, table.getPacket(c.id, bytesOf(c.bytes), static_cast<int>(c.bytes.size())));
    }
    EXPECT_EQ(0, calls);
    EXPECT_TRUE(trace.calls.empty());

    // Zero bytes are a message with no field set when the class has no required field.
    EXPECT_TRUE(table.processPacket(48, bytesOf(""), 0, 0));
    // The first call counted in this test, so none of the rejected messages reached a listener.
    EXPECT_EQ(1, calls);
    EXPECT_EQ((std::vector<std::string>{"post TEST_CHAT_B"}), trace.calls);

    proto::PROTO_TOCLIENT_HELLO hello;
    hello.set_deployed(26);
    const std::string wire = hello.SerializeAsString();
    // The caller owns what getPacket returns, hence the unique_ptr.
    std::unique_ptr<google::protobuf::Message> parsed(
        table.getPacket(2, bytesOf(wire), static_cast<int>(wire.size())));
    ASSERT_NE(nullptr, parsed);
    EXPECT_EQ(26, static_cast<proto::PROTO_TOCLIENT_HELLO&>(*parsed).deployed());
}

TEST(VxProto, AThrowingListenerEndsTheCallsButNotTheAnnouncement)
{
    VxProto table(256);
    table.registerPacket(48, proto::PROTO_TOCLIENT_CHAT_MESSAGE::default_instance(), true, 1, "TEST_CHAT_C");
    Trace trace;
    trace.observe("TEST_CHAT_C");
    table.addListenerPeer(48, [&](google::protobuf::Message*, int) { trace.calls.push_back("peer"); });
    // The exception stays inside processPacket, which still returns true. The listener after this
    // one is skipped, so "after" never shows up in the trace.
    table.addListener(48, [&](google::protobuf::Message*) { throw std::runtime_error("handler failed"); });
    table.addListener(48, [&](google::protobuf::Message*) { trace.calls.push_back("after"); });
    // The second round shows that a throw does not unregister anything: the peer listener is
    // called again and the post follows again.
    for (int round = 0; round < 2; ++round)
        EXPECT_TRUE(table.processPacket(48, bytesOf(""), 0, 0));
    EXPECT_EQ((std::vector<std::string>{"peer", "post TEST_CHAT_C", "peer", "post TEST_CHAT_C"}), trace.calls);

    // A non-standard exception type is dropped as well.
    table.clearListener();
    // An int is not derived from std::exception, so a handler for that type alone would let it
    // through.
    table.addListener(48, [](google::protobuf::Message*) { throw 42; });
    trace.calls.clear();
    EXPECT_TRUE(table.processPacket(48, bytesOf(""), 0, 0));
    EXPECT_EQ((std::vector<std::string>{"post TEST_CHAT_C"}), trace.calls);
}

TEST(VxProto, ListenersMayChangeTheTableWhileTheyRun)
{
    // Id 3 is the last of four slots, so the registration made inside the listener has to enlarge
    // the table in the middle of a dispatch.
    VxProto table(4);
    table.registerPacket(3, proto::PROTO_TOCLIENT_CHAT_MESSAGE::default_instance(), true, 1, "TEST_CHAT_D");
    int later = 0;
    // This listener removes itself and then goes on using its captures. Dispatch therefore may not
    // run it from storage that clearing the listeners or growing the table destroys or moves.
    table.addListener(3, [&](google::protobuf::Message*) {
        // Clearing and re-registering from inside a listener, as a world client made
        // during dispatch would, and growing the table.
        table.clearListener();
        for (int i = 0; i < 50; ++i)
            table.addListener(3, [&](google::protobuf::Message*) { ++later; });
        table.registerPacket(1000, proto::PROTO_TOCLIENT_HELLO::default_instance(), true, 1, "BIG");
    });
    EXPECT_TRUE(table.processPacket(3, bytesOf(""), 0, 0));
    EXPECT_EQ(1001u, table.size());
    // Fifty listeners now exist for this id, but the message being dispatched does not reach them.
    EXPECT_EQ(0, later) << "changes take effect from the next message";
    EXPECT_TRUE(table.processPacket(3, bytesOf(""), 0, 0));
    // Each new listener ran once. The one that added them was cleared, so the second message adds
    // no further fifty.
    EXPECT_EQ(50, later);
}

namespace {

// Counts the error lines that name a message that did not parse.
struct ParseFailureLines : ILogOutput
{
    std::atomic<size_t> lines{0};
    std::string last;
    // The log is given a pointer to this object, so the destructor has to take it back before the
    // object goes.
    ParseFailureLines() { log_add_output(this, LMT_ERROR); }
    ~ParseFailureLines() override { log_remove_output(this); }
    void printLog(const std::string& line) override
    {
        // Lines are picked by their wording, so the text of the log message and this string have
        // to change together; otherwise the count stays 0 and the test fails.
        if (line.find("do not parse") != std::string::npos) {
            ++lines;
            last = line;
        }
    }
};

} // namespace

TEST(VxProto, AServerSendingUnparseableMessagesCannotFloodTheLog)
{
    VxProto table(256);
    table.registerPacket(48, proto::PROTO_TOCLIENT_CHAT_MESSAGE::default_instance(), true, 1, "TEST_CHAT_E");
    ParseFailureLines log;
    const std::string garbage("\xff\xff\xff\xff\xff", 5);
    const auto start = std::chrono::steady_clock::now();
    // Each of the 20000 messages is still refused with false: the limit applies to the log lines,
    // not to the result.
    for (int i = 0; i < 20000; ++i)
        EXPECT_FALSE(table.processPacket(48, bytesOf(garbage), static_cast<int>(garbage.size()), 0));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(log.lines.load(), 1u) << "the first one is reported";
    // The bound allows the burst, one line for each whole second elapsed, and one more for the
    // fraction that duration_cast cuts off. A slow machine therefore does not fail the test.
    EXPECT_LE(log.lines.load(), NetLogLimiter::kDefaultBurst + 1 + static_cast<size_t>(seconds.count()));
}

TEST(NetLogLimiter, LetsABurstThroughThenOneLinePerPeriodCountingWhatItHeldBack)
{
    // The limiter reads this variable through the lambda, so the test moves time by adding to it
    // and never sleeps.
    int64_t nowMs = 5000;
    NetLogLimiter limiter(3, 1000, [&] { return nowMs; });
    // The odd start value shows that an allowed line sets the count even when nothing was held
    // back: the first step must turn 99 into 0.
    uint64_t held = 99;
    struct Step
    {
        int64_t advanceMs;
        bool allowed;
        uint64_t held; // reported with an allowed line
    };
    // Traced on the clock: three lines pass at 5000, one is held at 5000 and one at 5999, and the
    // line at 6000 reports both. Another is held at 6000, and the line at 11000 reports it. Five
    // periods have passed by then, yet only three lines get through.
    const std::vector<Step> steps = {
        {0, true, 0},   {0, true, 0},     {0, true, 0},   // the burst
        {0, false, 0},  {999, false, 0},                   // held back
        {1, true, 2},                                      // one period later, with the count
        {0, false, 0},  {5000, true, 1},                   // a long quiet spell refills...
        {0, true, 0},   {0, true, 0},     {0, false, 0},   // ...up to the burst, no more
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        nowMs += steps[i].advanceMs;
        EXPECT_EQ(steps[i].allowed, limiter.allow(held));
        // The count is compared only for an allowed line; after a refusal its value is left open.
        if (steps[i].allowed) {
            EXPECT_EQ(steps[i].held, held);
        }
    }
}
