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

bool joinOnce()
{
    vxtest::JoinHarness& join = harness();
    if (!join.connect("127.0.0.1", devServer().server.port(), "bench", "bench-token"))
        return false;
    bool done = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < end) {
        join.frame(1.0f / 30.0f);
        done = join.playing() && join.client()->getClientMap().blockCount() >= kBlocks;
    }
    join.leave();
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
