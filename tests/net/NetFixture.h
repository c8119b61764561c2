#pragma once
// A ClientNet of its own with a manual clock, a scripted server, and a record of every
// transport notification the client posts, for the end-to-end tests of the connection.
#include "ScriptedServer.h"
#include "app/VxNotificationCenter.h"
#include "net/ClientNet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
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
                        events.push_back({"net.receiverdata", *static_cast<std::vector<char>*>(arg), 0});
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
};

inline std::vector<char> bytes(const std::string& s)
{
    return std::vector<char>(s.begin(), s.end());
}
