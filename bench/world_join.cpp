// Joining a world: from the connect to the playing state with every block of a 5 x 5 x 5
// block world applied to the client's map, against the devserver on loopback.
//
// BM_Join runs the whole join through the game controller (JoinHarness): socket thread,
// frame cutting, the registry and its notifications, the handlers, the client's step, the
// controller's frame and content check, the block cache off so that every run starts alike.
// BM_BareReadAndParse is the floor under it: the very bytes the devserver sends for that
// join, read from a loopback socket, cut into frames, every message parsed, the two
// definition sets inflated and parsed and every block read into a map block.
// BM_JoinOverBare runs both in turn and reports their ratio as the counter "ratio".
// BM_JoinToDrawnWorld goes on from playing to the first frame in which the world the player
// sees is meshed and drawn (the null driver draws nothing, but the map does all of its work);
// the goal is a drawn world within 1 s.
// The join's frames run back to back without sleeping, so its CPU time is its wall time;
// the devserver's blocks are generated once, before anything is timed.
#include "DevServer.h"
#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "ClientMap.h"
#include "JoinHarness.h"
#include "Loopback.h"
#include "MapBlock.h"
#include "Settings.h"
#include "TempDir.h"
#include "app/VxDefaultSettings.h"
#include "net/FrameCutter.h"
#include "net/VxProtoMgr.h"
#include "services/UserDefault.h"
#include "util/serialize.h"
#include "world/Client.h"

#include "packet_toclient.pb.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <thread>

namespace {

const int kRadius = 2;
const size_t kBlocks = (2 * kRadius + 1) * (2 * kRadius + 1) * (2 * kRadius + 1);

// One devserver for the whole run, on its own thread.
struct Server {
    std::ostringstream log;
    devserver::DevServer server;
    std::thread thread;

    static devserver::DevServerOptions options()
    {
        devserver::DevServerOptions o;
        o.radius = kRadius;
        o.quiet = true;
        // Every join gets every block with its data, as the first one does.
        o.hashOnlyBlocks = false;
        return o;
    }
    Server() : server(options(), log)
    {
        std::string error;
        if (!server.listen(error))
            throw std::runtime_error(error);
        thread = std::thread([this] { server.run(); });
    }
    ~Server()
    {
        server.stop();
        thread.join();
    }
};

Server& devServer()
{
    static Server* s = [] {
        set_default_settings(g_settings);
        g_settings->set("enable_local_map_saving", "false");
        return new Server();
    }();
    return *s;
}

vxtest::TempDir& userFolder()
{
    static vxtest::TempDir* dir = [] {
        auto* d = new vxtest::TempDir("vxbench-join-");
        e2d::UserDefault::setDirectory(d->path());
        return d;
    }();
    return *dir;
}

std::string frame(int command)
{
    return std::string{0, 0, 0, 6, char(command >> 8), char(command & 0xFF)};
}

// The bytes the devserver sends for one join, up to the player's own object.
const std::string& joinStream()
{
    static const std::string bytes = [] {
        const int fd = vxtest::connectLoopback(devServer().server.port());
        std::string out;
        std::vector<char> pending;
        auto readUntil = [&](int command) {
            bool seen = false;
            while (!seen) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 5000) <= 0)
                    return;
                char chunk[65536];
                const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
                if (n <= 0)
                    return;
                out.append(chunk, static_cast<size_t>(n));
                pending.insert(pending.end(), chunk, chunk + n);
                vxnet::cutFrames(pending, [&](const char* f, size_t) { seen |= vxnet::readBigEndian16(f + 4) == command; });
            }
        };
        const std::string init = frame(16) + frame(17);
        ::send(fd, init.data(), init.size(), MSG_NOSIGNAL);
        readUntil(60); // the media announcement ends the definitions
        const std::string ready = frame(67);
        ::send(fd, ready.data(), ready.size(), MSG_NOSIGNAL);
        readUntil(49); // the player's own object comes last
        ::close(fd);
        return out;
    }();
    return bytes;
}

// One controller for the whole run, as in the program: each join starts from the last
// one's clientClear.
vxtest::JoinHarness& harness()
{
    static vxtest::JoinHarness* join = new vxtest::JoinHarness(userFolder().path());
    return *join;
}

bool playingWithAllBlocks(vxtest::JoinHarness& join)
{
    return join.playing() && join.client()->getClientMap().blockCount() >= kBlocks;
}

struct JoinTimes {
    double playing = 0; // seconds from the connect to playing with every block applied
    double drawn = 0;   // ... to the first frame of a drawn world (0 unless asked for)
    int frames = 0;     // frames run
};

// One join, up to playing or, with untilDrawn, on to a drawn world; false when it took more
// than 10 s. Frames of 1/30 s run back to back, or, paced, no sooner than the program's
// director would run them (30 a second).
bool joinOnce(bool untilDrawn = false, JoinTimes* times = nullptr, bool paced = false)
{
    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::microseconds(33333);
    vxtest::JoinHarness& join = harness();
    const auto start = Clock::now();
    if (!join.connect("127.0.0.1", devServer().server.port(), "bench", "bench-token"))
        return false;
    const auto end = start + std::chrono::seconds(10);
    JoinTimes t;
    bool done = false;
    auto nextFrame = start;
    while (!done && Clock::now() < end) {
        if (paced) {
            std::this_thread::sleep_until(nextFrame);
            nextFrame = std::max(nextFrame + interval, Clock::now());
        }
        join.frame(1.0f / 30.0f);
        ++t.frames;
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (t.playing == 0 && playingWithAllBlocks(join))
            t.playing = elapsed;
        if (untilDrawn && t.playing > 0 && join.worldDrawn())
            t.drawn = elapsed;
        done = untilDrawn ? t.drawn > 0 : t.playing > 0;
    }
    join.leave();
    if (times)
        *times = t;
    return done;
}

// Reads the join's bytes from a loopback connection and parses everything in them.
size_t bareReadAndParseOnce(int listenFd, int port)
{
    const std::string& bytes = joinStream();
    std::thread writer([&] {
        const int fd = ::accept(listenFd, nullptr, nullptr);
        size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            at += static_cast<size_t>(n);
        }
        ::close(fd);
    });
    const int fd = vxtest::connectLoopback(port);
    const VxProto& table = VxProtoMgr::getInstance()->toClient;
    CItemDefManager idef;
    CNodeDefManager ndef;
    Map map(nullptr, &ndef, &idef);
    std::vector<char> buffer;
    size_t blocks = 0;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n <= 0)
            break;
        buffer.insert(buffer.end(), chunk, chunk + n);
        vxnet::cutFrames(buffer, [&](const char* f, size_t length) {
            const int command = vxnet::readBigEndian16(f + 4);
            std::unique_ptr<google::protobuf::Message> m(table.getPacketInfo(command)->prototype->New());
            m->ParseFromArray(f + 6, static_cast<int>(length - 6));
            if (command == 61) {
                proto::PROTO_ITEMDEF defs;
                defs.ParseFromString(decompressZlib(static_cast<proto::PROTO_TOCLIENT_ITEMDEF&>(*m).itemdefzip()));
                idef.from(&defs.itemdefs());
            } else if (command == 58) {
                proto::PROTO_NODEDEF defs;
                defs.ParseFromString(decompressZlib(static_cast<proto::PROTO_TOCLIENT_NODEDEF&>(*m).nodedefzip()));
                ndef.from(&defs);
            } else if (command == 32) {
                auto& b = static_cast<proto::PROTO_TOCLIENT_BLOCKDATA&>(*m);
                MapBlock* block = map.createBlock(v3s16(static_cast<s16>(b.p().x()), static_cast<s16>(b.p().y()),
                                                        static_cast<s16>(b.p().z())));
                std::istringstream is(b.s(), std::ios::binary);
                block->deSerialize(is, 26, false);
                block->deSerializeNetworkSpecific(is);
                ++blocks;
            }
        });
    }
    ::close(fd);
    writer.join();
    return blocks;
}

void BM_Join(benchmark::State& state)
{
    // The server generates its blocks once; the first join must not pay for that.
    joinStream();
    for (auto _ : state)
        if (!joinOnce()) {
            state.SkipWithError("the join did not reach the playing state");
            return;
        }
    state.counters["blocks"] = static_cast<double>(kBlocks);
}
BENCHMARK(BM_Join)->Unit(benchmark::kMillisecond);

// From the connect to the first frame of a drawn world (JoinHarness::worldDrawn), frames
// paced as the program runs them: "playing_ms" and "drawn_ms" are the mean wall times to
// playing with every block applied and to the drawn world, "drawn_max_ms" the longest,
// "frames" the mean number of frames to the drawn world.
void BM_JoinToDrawnWorld(benchmark::State& state)
{
    joinStream();
    double playing = 0, drawn = 0, drawnMax = 0, frames = 0;
    for (auto _ : state) {
        JoinTimes t;
        if (!joinOnce(true, &t, true)) {
            state.SkipWithError("the join did not reach a drawn world");
            return;
        }
        playing += t.playing;
        drawn += t.drawn;
        drawnMax = std::max(drawnMax, t.drawn);
        frames += t.frames;
    }
    const double n = double(state.iterations());
    state.counters["playing_ms"] = playing * 1000 / n;
    state.counters["drawn_ms"] = drawn * 1000 / n;
    state.counters["drawn_max_ms"] = drawnMax * 1000;
    state.counters["frames"] = frames / n;
}
BENCHMARK(BM_JoinToDrawnWorld)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BareReadAndParse(benchmark::State& state)
{
    joinStream();
    vxtest::LoopbackListener listener;
    size_t blocks = 0;
    for (auto _ : state)
        blocks = bareReadAndParseOnce(listener.fd(), listener.port());
    state.counters["blocks"] = static_cast<double>(blocks);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * joinStream().size()));
}
BENCHMARK(BM_BareReadAndParse)->Unit(benchmark::kMillisecond);

void BM_JoinOverBare(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    joinStream();
    vxtest::LoopbackListener listener;
    Clock::duration join{}, bare{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!joinOnce()) {
            state.SkipWithError("the join did not reach the playing state");
            return;
        }
        const auto t1 = Clock::now();
        bareReadAndParseOnce(listener.fd(), listener.port());
        const auto t2 = Clock::now();
        join += t1 - t0;
        bare += t2 - t1;
    }
    state.counters["ratio"] = bare.count() > 0 ? double(join.count()) / double(bare.count()) : 0.0;
}
BENCHMARK(BM_JoinOverBare)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
