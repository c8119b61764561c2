// Receive-path cost of the network layer.
//
// BM_CutAndDispatch cuts a realistic stream (map blocks, object positions and moves,
// chat) into frames and dispatches every frame through the server-to-client table to
// one listener per command, as the world client does. BM_BareParse parses the same
// messages straight into their classes. BM_DispatchOverBareParse runs both on the same
// bytes and reports their ratio as the counter "ratio" (1.0 would mean the layer costs
// nothing beyond protobuf parsing).
//
// BM_RoundTrip measures one frame out through the socket thread to the scripted server
// on loopback and its answer back to the GL-thread drain.
#include "ScriptedServer.h"
#include "app/VxNotificationCenter.h"
#include "net/ClientNet.h"
#include "net/FrameCutter.h"
#include "net/VxProtoMgr.h"

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Stream
{
    std::vector<char> bytes;                                  // the framed stream
    std::vector<std::pair<int, std::string>> messages;        // command, message bytes
    size_t frameCount = 0;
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
            ++s.frameCount;
            if (i % 50 == 0) {
                const std::string hb = ScriptedServer::heartbeat();
                s.bytes.insert(s.bytes.end(), hb.begin(), hb.end());
            }
        }
        return s;
    }();
    return stream;
}

// Listeners as the world client registers them: one per command, touching the message.
size_t g_touched = 0;

void installListeners()
{
    VxProto& table = VxProtoMgr::getInstance()->toClient;
    table.clearListener();
    for (int id : {32, 48, 50, 52})
        table.addListener(id, [](google::protobuf::Message* m) { g_touched += m != nullptr; });
}

void cutAndDispatchOnce(const Stream& s, size_t readSize)
{
    VxProto& table = VxProtoMgr::getInstance()->toClient;
    std::vector<char> buffer;
    for (size_t at = 0; at < s.bytes.size(); at += readSize) {
        size_t n = std::min(readSize, s.bytes.size() - at);
        buffer.insert(buffer.end(), s.bytes.begin() + at, s.bytes.begin() + at + n);
        vxnet::cutFrames(buffer, [&](const char* f, size_t length) {
            // What the GL thread receives is its own copy of the frame.
            std::vector<char> frame(f, f + length);
            table.processPacket(vxnet::readBigEndian16(frame.data() + 4),
                                reinterpret_cast<const unsigned char*>(frame.data() + 6),
                                static_cast<int>(length - 6), 0);
        });
    }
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

void BM_CutAndDispatch(benchmark::State& state)
{
    const Stream& s = realisticStream();
    installListeners();
    for (auto _ : state)
        cutAndDispatchOnce(s, 4096);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.frameCount));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}
BENCHMARK(BM_CutAndDispatch);

void BM_BareParse(benchmark::State& state)
{
    const Stream& s = realisticStream();
    for (auto _ : state)
        bareParseOnce(s);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.frameCount));
}
BENCHMARK(BM_BareParse);

void BM_DispatchOverBareParse(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const Stream& s = realisticStream();
    installListeners();
    Clock::duration dispatch{}, bare{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        cutAndDispatchOnce(s, 4096);
        auto t1 = Clock::now();
        bareParseOnce(s);
        auto t2 = Clock::now();
        dispatch += t1 - t0;
        bare += t2 - t1;
    }
    state.counters["ratio"] = bare.count() > 0 ? double(dispatch.count()) / double(bare.count()) : 0.0;
}
BENCHMARK(BM_DispatchOverBareParse);

void BM_RoundTrip(benchmark::State& state)
{
    ScriptedServer server;
    server.setRecording(false);
    proto::PROTO_TOCLIENT_CHAT_MESSAGE answer;
    answer.set_msg("pong");
    const std::string reply = ScriptedServer::frame(48, answer);
    server.setResponder([&](const ReceivedFrame& f) { return f.heartbeat ? std::string() : reply; });

    ClientNet net;
    bool connected = false;
    size_t delivered = 0;
    int tag = 0;
    addObserver("net.connected", [&](void*) { connected = true; }, &tag);
    addObserver("net.receiverdata", [&](void*) { ++delivered; }, &tag);
    net.connectServer("127.0.0.1", server.port());
    if (!waitUntil([&] { return connected; }, kWaitTimeout, [&] { net.update(0); })) {
        removeObserver(&tag);
        state.SkipWithError("no connection");
        return;
    }

    proto::PROTO_TOSERVER_CHAT_MESSAGE ping;
    ping.set_msg("ping");
    std::string payload("\x00\x32", 2);
    payload += ping.SerializeAsString();
    for (auto _ : state) {
        const size_t want = delivered + 1;
        net.sendPacket(payload);
        while (delivered < want) {
            net.update(0);
            if (!net.isConnected()) {
                state.SkipWithError("connection lost");
                break;
            }
        }
    }
    removeObserver(&tag);
}
BENCHMARK(BM_RoundTrip)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
