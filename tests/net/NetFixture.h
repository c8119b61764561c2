#pragma once
// A ClientNet of its own with a manual clock, a scripted server, and a record of every
// transport notification the client posts, for the end-to-end tests of the connection.
#include "ScriptedServer.h"
#include "app/core/VxNotificationCenter.h"
#include "net/ClientNet.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <string>
#include <vector>

struct NetEvent
{
    std::string name;
    std::vector<char> frame; // "net.receiverdata"
    int seconds = 0;         // "game.ui.main.clientnetui"
};

class NetFixture : public ::testing::Test
{
protected:
    static constexpr const char* kUi = "game.ui.main.clientnetui";

    void SetUp() override
    {
        for (const char* name : {"net.connected", "net.connectfailed", "net.exceptclosed", "net.blocked",
                                 "net.noblock"}) {
            std::string n = name;
            addObserver(n, [this, n](void*) { events.push_back({n, {}, 0}); }, this);
        }
        addObserver("net.receiverdata",
                    [this](void* arg) {
                        const NetFrame& frame = *static_cast<const NetFrame*>(arg);
                        ++framesDelivered;
                        bytesDelivered += frame.size();
                        if (keepFrames)
                            events.push_back({"net.receiverdata", std::vector<char>(frame.begin(), frame.end()), 0});
                    },
                    this);
        addObserver(kUi, [this](void* arg) { events.push_back({kUi, {}, *static_cast<int*>(arg)}); }, this);
        // The clock is handed over the way the process-wide client gets one.
        net = std::make_unique<ClientNet>();
        net->setClock(clock);
    }

    void TearDown() override
    {
        net.reset();
        removeObserver(this);
    }

    void pump() { net->update(0); }

    bool pumpUntil(const std::function<bool()>& condition)
    {
        return waitUntil(condition, kWaitTimeout, [this] { pump(); });
    }

    size_t count(const std::string& name) const
    {
        size_t n = 0;
        for (const auto& e : events)
            n += e.name == name ? 1 : 0;
        return n;
    }

    // Notification names in order, the once-per-pass seconds left out.
    std::vector<std::string> transport() const
    {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.name != kUi)
                out.push_back(e.name);
        return out;
    }

    std::vector<std::vector<char>> delivered() const
    {
        std::vector<std::vector<char>> out;
        for (const auto& e : events)
            if (e.name == "net.receiverdata")
                out.push_back(e.frame);
        return out;
    }

    // Returns once the socket thread has finished a pass that began after this call
    // and the GL thread has run everything that pass queued.
    void settle()
    {
        for (int i = 0; i < 2; ++i) {
            auto done = std::make_shared<std::atomic<bool>>(false);
            ClientNet* c = net.get();
            net->addSocketThreadFunction([c, done] { c->addMainFunction([done] { done->store(true); }); });
            ASSERT_TRUE(pumpUntil([&] { return done->load(); }));
        }
    }

    // Returns once the socket thread has finished a pass that began after this call,
    // without running anything on the GL side.
    void socketPass()
    {
        for (int i = 0; i < 2; ++i) {
            auto done = std::make_shared<std::atomic<bool>>(false);
            net->addSocketThreadFunction([done] { done->store(true); });
            ASSERT_TRUE(waitUntil([&] { return done->load(); }));
        }
    }

    void connect()
    {
        ASSERT_EQ(1, net->connectServer("127.0.0.1", server.port()));
        ASSERT_TRUE(server.waitForClient());
        size_t before = count("net.connected");
        ASSERT_TRUE(pumpUntil([&] { return count("net.connected") > before; }));
    }

    // Waits until the client has read `total` bytes from the server in all.
    void waitReceived(uint64_t total)
    {
        ASSERT_TRUE(waitUntil([&] { return net->receivedByteCount() >= total; })) << net->receivedByteCount();
        EXPECT_EQ(total, net->receivedByteCount());
    }

    std::shared_ptr<ManualNetClock> clock = std::make_shared<ManualNetClock>(1000);
    ScriptedServer server;
    std::unique_ptr<ClientNet> net;
    std::vector<NetEvent> events;
    // Floods switch keepFrames off: frames are then only counted.
    bool keepFrames = true;
    size_t framesDelivered = 0;
    uint64_t bytesDelivered = 0;
};

// A loopback listener whose accept queue is full: a connect to it neither succeeds nor
// fails, its SYNs are dropped, until acceptAll() starts taking connections.
class StuckListener
{
public:
    StuckListener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 0) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("StuckListener: no listener");
        listenPort = ntohs(addr.sin_port);
        // One connection that nobody accepts fills a queue of backlog 0.
        filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            throw std::runtime_error("StuckListener: the filler did not connect");
    }
    ~StuckListener()
    {
        stop.store(true);
        if (acceptor.joinable())
            acceptor.join();
        for (int c : accepted)
            ::close(c);
        ::close(filler);
        ::close(fd);
    }
    int port() const { return listenPort; }
    // From now on every waiting and later connection is accepted.
    void acceptAll()
    {
        acceptor = std::thread([this] {
            while (!stop.load()) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 10) > 0) {
                    int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                    if (c >= 0)
                        accepted.push_back(c);
                }
            }
        });
    }

private:
    int fd = -1;
    int filler = -1;
    int listenPort = 0;
    std::atomic<bool> stop{false};
    std::thread acceptor;
    std::vector<int> accepted; // acceptor thread only, until it is joined
};

inline std::vector<char> bytes(const std::string& s)
{
    return std::vector<char>(s.begin(), s.end());
}
