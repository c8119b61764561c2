// The program's development entry end to end: `voxelheim --headless --join HOST:PORT
// --until-playing` against the devserver run as a process of its own, and the ways it fails,
// each said with its reason: nobody listens, the server refuses the login, or the frames run
// out before the world is played.

#include "ChildProcess.h"
#include "ScriptedServer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using vxtest::ChildProcess;

using vxtest::fileText;

namespace {

// A loopback port that nothing listens on (bound, then released).
// A loopback port that refuses every connection for as long as this lives: bound, never
// listened on, so no other process (a devserver of a test running beside this one) can take it.
class RefusingPort {
public:
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof(a);
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~RefusingPort() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class HostJoin : public ::testing::Test {
protected:
    std::vector<std::string> client(const std::string& address, std::vector<std::string> extra) {
        std::vector<std::string> argv{VOXELHEIM_BINARY, "--headless", "--assets", dir.mkdir("pack"), "--user-dir",
                                      dir.file("user"), "--join", address};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }
    vxtest::TempDir dir{"vxhostjoin-"};
};

} // namespace

TEST_F(HostJoin, UntilPlayingExitsZeroOnceTheDevserversWorldIsPlayed) {
    ChildProcess server({VX_DEVSERVER_PATH, "--port", "0", "--radius", "1"}, dir.file("devserver.log"));
    const std::optional<std::string> first = server.readLine();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->rfind("127.0.0.1:", 0), 0u) << *first;

    ChildProcess joined(client(*first, {"--name", "tester", "--until-playing", "--frames", "900", "--set",
                                        "login_token=tok-host-77"}),
                        dir.file("client.log"));
    const std::optional<std::string> line = joined.readLine(std::chrono::seconds(30));
    ASSERT_TRUE(line) << fileText(dir.file("client.log"));
    EXPECT_EQ(line->rfind("voxelheim: playing on " + *first + " as tester after ", 0), 0u) << *line;
    EXPECT_EQ(joined.wait(std::chrono::seconds(30)), 0) << fileText(dir.file("client.log"));
    EXPECT_TRUE(server.running());
    EXPECT_TRUE(waitUntil([&] { return fileText(dir.file("devserver.log")).find("\"tester\" is playing") !=
                                       std::string::npos; }))
        << fileText(dir.file("devserver.log"));
    const std::string log = fileText(dir.file("devserver.log"));
    // The token travelled, and neither side wrote it down.
    EXPECT_EQ(log.find("tok-host-77"), std::string::npos);
    EXPECT_EQ(fileText(dir.file("client.log")).find("tok-host-77"), std::string::npos);
}

TEST_F(HostJoin, UntilPlayingExitsOneWhenTheJoinFailsOrTheFramesRunOut) {
    const RefusingPort refusing;
    const int port = refusing.port();
    ASSERT_GT(port, 0);
    {
        ChildProcess refused(client("127.0.0.1:" + std::to_string(port), {"--until-playing", "--frames", "900"}),
                             dir.file("refused.log"));
        EXPECT_EQ(refused.wait(std::chrono::seconds(30)), 1);
        const std::string address = "127.0.0.1:" + std::to_string(port);
        EXPECT_NE(fileText(dir.file("refused.log"))
                      .find("voxelheim: the join of " + address + " failed: " + address +
                            " refused the connection (no game server listens there)\n"),
                  std::string::npos)
            << fileText(dir.file("refused.log"));
    }
    {
        // Without --until-playing the run goes on; the reason is said all the same, once.
        ChildProcess going(client("127.0.0.1:" + std::to_string(port), {"--frames", "30"}), dir.file("going.log"));
        EXPECT_EQ(going.wait(std::chrono::seconds(30)), 0);
        const std::string log = fileText(dir.file("going.log"));
        const size_t said = log.find(" refused the connection");
        EXPECT_NE(said, std::string::npos) << log;
        EXPECT_EQ(log.find(" refused the connection", said + 1), std::string::npos) << log;
    }

    ChildProcess server({VX_DEVSERVER_PATH, "--port", "0", "--radius", "0"}, dir.file("devserver.log"));
    const std::optional<std::string> first = server.readLine();
    ASSERT_TRUE(first);
    ChildProcess hurried(client(*first, {"--until-playing", "--frames", "1"}), dir.file("hurried.log"));
    EXPECT_EQ(hurried.wait(std::chrono::seconds(30)), 1);
    EXPECT_NE(fileText(dir.file("hurried.log")).find("voxelheim: not playing after 1 frames"), std::string::npos)
        << fileText(dir.file("hurried.log"));
    EXPECT_TRUE(server.running());
}

// A server that checks logins refuses a bad token with its reason, which the program says.
TEST_F(HostJoin, ARefusedLoginIsSaidWithTheServersReason) {
    ChildProcess server({VX_DEVSERVER_PATH, "--port", "0", "--radius", "0", "--accounts", dir.file("accounts.json")},
                        dir.file("devserver.log"));
    const std::optional<std::string> first = server.readLine();
    ASSERT_TRUE(first);
    ChildProcess denied(client(*first, {"--name", "nobody", "--until-playing", "--frames", "900", "--set",
                                        "login_token=not-a-token"}),
                        dir.file("denied.log"));
    EXPECT_EQ(denied.wait(std::chrono::seconds(30)), 1);
    EXPECT_NE(fileText(dir.file("denied.log"))
                  .find("voxelheim: the join of " + *first +
                        " failed: the server refused the login: Your login has expired. Please log in again.\n"),
              std::string::npos)
        << fileText(dir.file("denied.log"));
    EXPECT_TRUE(server.running());
}

// The devserver's own command line: --help lists every option it takes on standard output with
// status 0; a bad option is one line on standard error and status 2.
TEST(Devserver, HelpListsItsOptionsAndABadOneIsOneLine) {
    vxtest::TempDir dir("devserver-help-");
    auto run = [&](const std::string& args) {
        const std::string cmd = std::string("'") + VX_DEVSERVER_PATH + "' " + args + " >'" + dir.file("out") + "' 2>'" +
                                dir.file("err") + "'";
        const int raw = std::system(cmd.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    ASSERT_EQ(run("--help"), 0);
    const std::string help = fileText(dir.file("out"));
    for (const char* option : {"--port", "--http-port", "--accounts", "--media", "--no-http-media", "--seed", "--radius",
                               "--server-id", "--ser-version", "--legacy-init", "--no-hash-only", "--data-interval",
                               "--quiet", "--help", "voxelheim_url=", "serverlist_url="})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_TRUE(fileText(dir.file("err")).empty());
    EXPECT_EQ(run("--bogus"), 2);
    EXPECT_EQ(fileText(dir.file("err")), "devserver: bad option --bogus (see devserver --help)\n");
}

TEST_F(HostJoin, AScriptLeavesTheWorldAndJoinsAgainThroughTheController) {
    ChildProcess server({VX_DEVSERVER_PATH, "--port", "0", "--radius", "1"}, dir.file("devserver.log"));
    const std::optional<std::string> first = server.readLine();
    ASSERT_TRUE(first);
    const std::string script = dir.write("rejoin.script", "wait-playing\nmemory first\nrejoin\nwait-playing\nrejoin\n"
                                                          "wait-playing\nwait 0.3\nmemory third\n");
    ChildProcess joined(client(*first, {"--name", "rejoiner", "--script", script, "--frame-stats",
                                        dir.file("frames.txt")}),
                        dir.file("client.log"));
    std::vector<std::string> lines;
    while (std::optional<std::string> line = joined.readLine(std::chrono::seconds(60)))
        if (line->rfind("voxelheim: ", 0) == 0)
            lines.push_back(*line);
    EXPECT_EQ(joined.wait(std::chrono::seconds(30)), 0) << fileText(dir.file("client.log"));
    // The join's line comes when the frame loop sees the world played, after the script's
    // first step may already have run.
    ASSERT_EQ(lines.size(), 4u) << fileText(dir.file("client.log"));
    std::vector<std::string> scripted{lines[0], lines[1], lines[2]};
    const auto joinLine = std::find_if(scripted.begin(), scripted.end(), [](const std::string& l) {
        return l.rfind("voxelheim: playing on ", 0) == 0;
    });
    ASSERT_NE(joinLine, scripted.end());
    EXPECT_EQ(joinLine->rfind("voxelheim: playing on " + *first + " as rejoiner", 0), 0u) << *joinLine;
    scripted.erase(joinLine);
    EXPECT_EQ(scripted[0].rfind("voxelheim: memory first: resident ", 0), 0u) << scripted[0];
    EXPECT_EQ(scripted[1].rfind("voxelheim: memory third: resident ", 0), 0u) << scripted[1];
    EXPECT_EQ(lines[3].rfind("voxelheim: frame stats: ", 0), 0u) << lines[3];
    // Three connections of the same player reached the playing state, one after another.
    EXPECT_TRUE(waitUntil([&] {
        const std::string log = fileText(dir.file("devserver.log"));
        size_t count = 0;
        for (size_t at = log.find("\"rejoiner\" is playing"); at != std::string::npos;
             at = log.find("\"rejoiner\" is playing", at + 1))
            ++count;
        return count == 3;
    })) << fileText(dir.file("devserver.log"));
}
