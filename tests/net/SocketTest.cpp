// The socket wrapper against a real loopback listener.
#include "HttpStub.h"
#include "NetFixture.h"
#include "ScriptedServer.h"
#include "net/Socket.h"

#include <csignal>
#include <pthread.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>


TEST(Socket, ClosedSocketAnswersWithoutSystemCalls)
{
    Socket s;
    char buf[4] = {1, 2, 3, 4};
    EXPECT_FALSE(s.HasConnect());
    EXPECT_EQ(-1, s.Send(buf, 4));
    EXPECT_EQ(-1, s.Recv(buf, 4));
    EXPECT_FALSE(s.CanSend());
    EXPECT_FALSE(s.CanRecv());
    EXPECT_FALSE(s.HasException());
    // Closing or shutting down a socket that was never connected must be harmless and leave it
    // unconnected.
    s.Close();
    s.Shutdown();
    EXPECT_FALSE(s.HasConnect());
}

TEST(Socket, ConnectSendReceiveAndReconnect)
{
    ScriptedServer server;
    Socket s;
    ASSERT_TRUE(s.Connect("127.0.0.1", static_cast<unsigned short>(server.port())));
    ASSERT_TRUE(server.waitForClient());
    EXPECT_TRUE(s.CanSend());
    EXPECT_FALSE(s.CanRecv()) << "nothing sent yet";

    const std::string hb = ScriptedServer::heartbeat();
    EXPECT_EQ(4, s.Send(hb.data(), 4));
    EXPECT_TRUE(server.waitForHeartbeats(1));
    ASSERT_TRUE(server.sendRaw("abc"));
    ASSERT_TRUE(waitUntil([&] { return s.CanRecv(); }));
    char buf[8];
    // Recv hands over what has arrived, 3 bytes here, and does not wait to fill the 8 it was
    // offered.
    EXPECT_EQ(3, s.Recv(buf, sizeof buf));
    EXPECT_EQ("abc", std::string(buf, 3));

    // Connecting again closes the old connection first, also when the new one fails.
    ASSERT_TRUE(s.Connect("localhost", static_cast<unsigned short>(server.port())));
    ASSERT_TRUE(server.waitForClient());
    ClosedPort closed;
    EXPECT_FALSE(s.Connect("127.0.0.1", static_cast<unsigned short>(closed.port())));
    EXPECT_FALSE(s.HasConnect());
    // The server sees its client leave although the new connect failed, so a failed reconnect does
    // not fall back to the old connection.
    EXPECT_TRUE(server.waitForClientGone());
}

TEST(Socket, PeerGoneGivesErrorsNotSignals)
{
    ScriptedServer server;
    Socket s;
    ASSERT_TRUE(s.Connect("127.0.0.1", static_cast<unsigned short>(server.port())));
    ASSERT_TRUE(server.waitForClient());
    server.reset();
    // A reset makes the socket readable, so this waits until it has arrived before Recv looks at
    // it.
    ASSERT_TRUE(waitUntil([&] { return s.CanRecv(); }));
    char buf[64] = {};
    EXPECT_LE(s.Recv(buf, sizeof buf), 0);
    // Writing to a reset connection must fail with a result, not raise SIGPIPE.
    int result = 1;
    // An early write may still be taken by the kernel, so a few are tried until one fails.
    // Starting result at 1 lets the loop begin.
    for (int i = 0; i < 4 && result > 0; ++i)
        result = s.Send(buf, sizeof buf);
    EXPECT_LE(result, 0);
}

TEST(Socket, DescriptorsAbove1023Work)
{
    // Push the next descriptor past the old select() limit.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    // Only the soft limit is raised, and only if the hard one permits. 1100 leaves room above 1030
    // for the descriptors of the server and the socket.
    if (limit.rlim_cur < 1100 && limit.rlim_max >= 1100) {
        limit.rlim_cur = 1100;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    std::vector<int> spare;
    while (true) {
        // open() returns the lowest free number, so once 1030 is reached the lower ones are taken
        // and the sockets created below get higher ones.
        int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            for (int f : spare)
                ::close(f);
            GTEST_SKIP() << "descriptor limit too low";
        }
        spare.push_back(fd);
        if (fd >= 1030)
            break;
    }
    ScriptedServer server;
    Socket s;
    ASSERT_TRUE(s.Connect("127.0.0.1", static_cast<unsigned short>(server.port())));
    ASSERT_TRUE(server.waitForClient());
    ASSERT_TRUE(server.sendRaw("x"));
    EXPECT_TRUE(waitUntil([&] { return s.CanRecv(); }));
    // The exact comparison means that readable, and nothing besides it, is reported.
    EXPECT_EQ(Socket::Readable, s.Wait(0, -1));
    s.Close();
    for (int fd : spare)
        ::close(fd);
}

namespace {
// The handler does nothing but has to exist: an ignored signal would interrupt no call, and the
// default action would end the process.
void onSignal(int) {}
} // namespace

TEST(Socket, AnInterruptedConnectGoesOnAndSucceeds)
{
    struct sigaction action = {};
    // The flags stay zero, so SA_RESTART is off and the kernel does not quietly restart a call the
    // signal interrupts.
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    struct sigaction previous = {};
    ASSERT_EQ(0, sigaction(SIGUSR1, &action, &previous));

    StuckListener stuck;
    Socket s;
    std::atomic<bool> finished{false};
    // A plain bool is enough here: it is read only after join(), which orders the thread's write
    // before the read. The flag polled while the thread runs has to be atomic.
    bool connected = false;
    std::thread connecting([&] {
        connected = s.Connect("127.0.0.1", static_cast<unsigned short>(stuck.port()));
        finished.store(true);
    });
    // Signals land while the connect waits for the listener...
    for (int i = 0; i < 50 && !finished.load(); ++i) {
        // The thread is joined only further down, so its handle is still valid here even if the
        // connect has just finished.
        pthread_kill(connecting.native_handle(), SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // ...which then takes the connection on the client's next attempt.
    stuck.acceptAll();
    connecting.join();
    // The old action comes back only after the join, so no signal meant for the thread can meet
    // it.
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(s.HasConnect());
}
