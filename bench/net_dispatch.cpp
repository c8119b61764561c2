// Receive-path cost of the network layer.
//
// BM_ReceivePathOverBareParse runs, on the same bytes and in one run, the client's real
// receive path and a bare protobuf parse, and reports their ratio as "ratio" (1.0 would
// mean the layer costs nothing beyond parsing):
//   - the path: a realistic stream (map blocks, object messages and moves, chat,
//     heartbeats) arrives in 4096-byte reads; each read lands in the receive buffer as
//     recv() would put it there; frames are cut and handed over to the GL thread as the
//     socket thread does (MainQueue: one batch per pass); the GL-thread drain posts each frame as "net.receiverdata" to
//     an observer that does what the world client does with it (command id from bytes
//     4 and 5, the rest to the server-to-client dispatcher); the dispatcher parses,
//     calls the listeners and posts the command's name, which one observer per command
//     name receives, as the game's screens will;
//   - the baseline: for every frame, a new message of the command's class, ParseFromArray
//     of its message bytes, delete.
// Arguments: reads per socket pass, passes per GL-thread update. 4 and 4 (16 KiB passes,
// four of them per frame of the game) is a busy connection, as while joining a world;
// 1 and 1 is the worst case for the hand-over, a pass and an update for every read.
//
// BM_RoundTrip measures one frame out through the socket thread to the scripted server
// on loopback and its answer back to the GL-thread drain.
#include "ConnectedClient.h"
#include "ScriptedServer.h"
#include "app/core/VxNotificationCenter.h"
#include "net/ClientNet.h"
#include "net/FrameCutter.h"
#include "net/MainQueue.h"
#include "net/VxProtoMgr.h"

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Stream
{
    std::vector<char> bytes;                           // the framed stream
    std::vector<std::pair<int, std::string>> messages; // command, message bytes
};

const Stream& realisticStream()
{
    static const Stream stream = [] {
        Stream s;
        std::mt19937 rng(7);
        auto randomBytes = [&](size_t n) {
            std::string out(n, '\0');
            for (auto& c : out)
                c = static_cast<char>(rng());
            return out;
        };
        for (int i = 0; i < 1000; ++i) {
            std::string body;
            int command;
            int kind = static_cast<int>(rng() % 10);
            if (kind == 0) {
                proto::PROTO_TOCLIENT_BLOCKDATA block;
                block.mutable_p()->set_x(static_cast<int>(rng() % 64) - 32);
                block.mutable_p()->set_y(static_cast<int>(rng() % 8) - 4);
                block.mutable_p()->set_z(static_cast<int>(rng() % 64) - 32);
                block.set_s(randomBytes(1500 + rng() % 3000));
                block.set_hash(rng());
                command = 32;
                body = block.SerializeAsString();
            } else if (kind <= 5) {
                proto::PROTO_TOCLIENT_ACTIVE_OBJECT_MESSAGES objects;
                objects.set_datas(randomBytes(40 + rng() % 80));
                command = 50;
                body = objects.SerializeAsString();
            } else if (kind <= 7) {
                proto::PROTO_TOCLIENT_MOVE_PLAYER move;
                move.mutable_pos()->set_x(float(rng() % 1000) / 7.f);
                move.mutable_pos()->set_y(float(rng() % 100) / 7.f);
                move.mutable_pos()->set_z(float(rng() % 1000) / 7.f);
                move.set_pitch(float(rng() % 90));
                move.set_yaw(float(rng() % 360));
                command = 52;
                body = move.SerializeAsString();
            } else {
                proto::PROTO_TOCLIENT_CHAT_MESSAGE chat;
                chat.set_msg("player " + std::to_string(rng() % 100) + " says hello to everyone nearby");
                chat.set_fromplayer("someone");
                chat.set_time(static_cast<int>(rng()));
                chat.set_frompid(static_cast<int>(rng() % 10000));
                command = 48;
                body = chat.SerializeAsString();
            }
            const std::string frame = ScriptedServer::frame(command, body);
            s.bytes.insert(s.bytes.end(), frame.begin(), frame.end());
            s.messages.emplace_back(command, body);
            if (i % 50 == 0) {
                const std::string hb = ScriptedServer::heartbeat();
                s.bytes.insert(s.bytes.end(), hb.begin(), hb.end());
            }
        }
        return s;
    }();
    return stream;
}

size_t g_touched = 0;
int g_observerTag = 0;

// The game's side of the path: the world client's listeners (two for 52, as it registers
// them), its "net.receiverdata" observer, and one observer per command name.
struct GameSide
{
    GameSide()
    {
        VxProto& table = VxProtoMgr::getInstance()->toClient;
        table.clearListener();
        for (int id : {32, 48, 50, 52, 52})
            table.addListener(id, [](google::protobuf::Message* m) { g_touched += m != nullptr; });
        addObserver("net.receiverdata",
                    [](void* arg) {
                        const NetFrame& frame = *static_cast<const NetFrame*>(arg);
                        VxProtoMgr::getInstance()->toClient.processPacket(
                            vxnet::readBigEndian16(frame.data() + 4),
                            reinterpret_cast<const unsigned char*>(frame.data() + 6),
                            static_cast<int>(frame.size() - 6), 0);
                    },
                    &g_observerTag);
        for (int id = 0; id < static_cast<int>(table.size()); ++id)
            if (const PacketInfo* info = table.getPacketInfo(id); info && info->command != 0)
                addObserver(info->name, [](void*) { ++g_touched; }, &g_observerTag);
    }
    ~GameSide()
    {
        removeObserver(&g_observerTag);
        VxProtoMgr::getInstance()->toClient.clearListener();
    }
};

// The socket thread's side of the path as ClientNet runs it: each read lands in the
// receive buffer where recv() would put it; a pass's frames go to the GL thread as one
// batch; update() runs the queue with the client's per-update share.
struct Hop
{
    vxnet::ReceiveBuffer recvBuffer;
    MainQueue mainQueue;
    std::atomic<uint64_t> connection{1};

    void read(const char* data, size_t n)
    {
        recvLike(recvBuffer.prepare(n), data, n);
        recvBuffer.commit(n);
    }
    // What recv() does to the buffer: an out-of-line copy (the kernel's, in the client).
    static __attribute__((noinline)) void recvLike(char* to, const char* from, size_t n) { std::memcpy(to, from, n); }
    void cut() { mainQueue.pushReceived(recvBuffer, connection.load()); }
    void update() { mainQueue.run(connection, ClientNet::kMaxDeliveredPerUpdate); }
};

void receivePathOnce(const Stream& s, Hop& hop, size_t readsPerPass, size_t passesPerUpdate)
{
    constexpr size_t kRead = 4096;
    size_t reads = 0, passes = 0;
    for (size_t at = 0; at < s.bytes.size(); at += kRead) {
        hop.read(s.bytes.data() + at, std::min(kRead, s.bytes.size() - at));
        // A pass also ends when the receive chunk has no room for another read.
        if (++reads % readsPerPass == 0 || hop.recvBuffer.room() < kRead) {
            hop.cut();
            if (++passes % passesPerUpdate == 0)
                hop.update();
        }
    }
    hop.cut();
    hop.update();
}

void bareParseOnce(const Stream& s)
{
    const VxProto& table = VxProtoMgr::getInstance()->toClient;
    for (const auto& [command, body] : s.messages) {
        std::unique_ptr<google::protobuf::Message> m(table.getPacketInfo(command)->prototype->New());
        benchmark::DoNotOptimize(m->ParseFromArray(body.data(), static_cast<int>(body.size())));
        g_touched += 1;
    }
}

void BM_ReceivePathOverBareParse(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const Stream& s = realisticStream();
    const size_t readsPerPass = static_cast<size_t>(state.range(0));
    const size_t passesPerUpdate = static_cast<size_t>(state.range(1));
    GameSide game;
    Hop hop;
    receivePathOnce(s, hop, readsPerPass, passesPerUpdate); // warm the queues and observers
    Clock::duration path{}, bare{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        receivePathOnce(s, hop, readsPerPass, passesPerUpdate);
        auto t1 = Clock::now();
        bareParseOnce(s);
        auto t2 = Clock::now();
        path += t1 - t0;
        bare += t2 - t1;
    }
    state.counters["ratio"] = bare.count() > 0 ? double(path.count()) / double(bare.count()) : 0.0;
    state.counters["path_ns_per_frame"] =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(path).count()) /
        double(state.iterations() * s.messages.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.messages.size()));
}
// Repeated, so that the median ratio stands out of a busy machine's noise.
BENCHMARK(BM_ReceivePathOverBareParse)
    ->ArgNames({"reads_per_pass", "passes_per_update"})
    ->Args({4, 4})
    ->Args({1, 1})
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_RoundTrip(benchmark::State& state)
{
    ScriptedServer server;
    server.setRecording(false);
    proto::PROTO_TOCLIENT_CHAT_MESSAGE answer;
    answer.set_msg("pong");
    const std::string reply = ScriptedServer::frame(48, answer);
    server.setResponder([&](const ReceivedFrame& f) { return f.heartbeat ? std::string() : reply; });

    ConnectedClient client;
    if (!client.connect(server)) {
        state.SkipWithError("no connection");
        return;
    }

    proto::PROTO_TOSERVER_CHAT_MESSAGE ping;
    ping.set_msg("ping");
    std::string payload("\x00\x32", 2);
    payload += ping.SerializeAsString();
    for (auto _ : state) {
        const size_t want = client.delivered + 1;
        client.net.sendPacket(payload);
        while (client.delivered < want) {
            client.net.update(0);
            if (!client.net.isConnected()) {
                state.SkipWithError("connection lost");
                break;
            }
        }
    }
}
BENCHMARK(BM_RoundTrip)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
