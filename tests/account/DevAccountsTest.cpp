// The devserver's account service and server list driven by the client's own requests over
// real HTTP, its file of salted hashes, and its game server's side of a login: a token the
// service issued admits the player, a wrong one is refused, and an account without a role
// creates one before the join goes on.

#include "AccountFixture.h"

#include "JoinHarness.h"

#include "AccountStore.h"
#include "DevHttpServices.h"
#include "DevServer.h"

#include "account/VxServerList.h"
#include "app/VxMd5.h"
#include "net/clientPacketMgr.h"
#include "world/Client.h"

#include "LocalPlayer.h"

#include "packet_toclient.pb.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>

using namespace accounttest;

namespace {

class DevAccounts : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        recorder.watchText({"game.ui.showmessage", "game.ui.hide"});
        recorder.watchRecords({"game.ui.login.state", "game.ui.login.register.call"});
        accounts = std::make_shared<devserver::AccountStore>(user.file("accounts.json"));
        devserver::DevHttpOptions options;
        options.gamePort = 30123;
        http = std::make_unique<devserver::DevHttpServices>(options, accounts, httpLog);
        std::string error;
        ASSERT_TRUE(http->start(error)) << error;
        g_settings->set("voxelheim_url", http->baseUrl());
    }
    void TearDown() override {
        http.reset();
        AccountFixture::TearDown();
    }
    // The record of the next login notification.
    std::vector<std::string> record(const std::string& notification, const std::function<void()>& request) {
        const int before = recorder.count(notification);
        const int messages = recorder.count("game.ui.showmessage");
        request();
        if (!pump([&] { return recorder.count(notification) > before || recorder.count("game.ui.showmessage") > messages; }))
            return {};
        const Post* p = recorder.last(notification);
        return p && recorder.count(notification) > before ? p->record : std::vector<std::string>{};
    }
    std::string fileText() const {
        std::ifstream in(user.file("accounts.json"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::ostringstream httpLog;
    std::shared_ptr<devserver::AccountStore> accounts;
    std::unique_ptr<devserver::DevHttpServices> http;
};

} // namespace

TEST_F(DevAccounts, RegisterLoginChangeAndBindWithTheClientsRequests) {
    const std::vector<std::string> made =
        record("game.ui.login.register.call", [] { VxSdkConnect::VXRegister("annlee", md5("secret"), 0); });
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0], "vx");
    EXPECT_EQ(made[1], "annlee");
    EXPECT_EQ(made[3].size(), 32u);
    const std::vector<std::string> in =
        record("game.ui.login.state", [] { VxSdkConnect::VXLoginStart("annlee", md5(md5("secret"))); });
    ASSERT_EQ(in.size(), 4u);
    EXPECT_EQ(in[2], made[2]) << "the same account";
    EXPECT_NE(in[3], made[3]) << "a new token at each login";
    EXPECT_TRUE(accounts->checkToken(in[2], in[3]));
    EXPECT_FALSE(accounts->checkToken(in[2], made[3])) << "the earlier token is replaced";

    // A wrong password and a taken name are refused with the service's text.
    record("game.ui.login.state", [] { VxSdkConnect::VXLoginStart("annlee", md5(md5("wrong"))); });
    EXPECT_EQ(recorder.last("game.ui.showmessage")->text, "Wrong account name or password.");
    record("game.ui.login.register.call", [] { VxSdkConnect::VXRegister("annlee", md5("x"), 0); });
    EXPECT_EQ(recorder.last("game.ui.showmessage")->text, "That account name is taken.");

    // Password change: the old digest of the digest, the new one likewise.
    g_settings->set("login_name", "annlee");
    VxSdkConnect::gamePwdModify(md5(md5("secret")), md5(md5("better")));
    ASSERT_TRUE(pump([&] { return defaults()->getStringForKey("login_name") == "annlee"; }));
    EXPECT_EQ(record("game.ui.login.state", [] { VxSdkConnect::VXLoginStart("annlee", md5(md5("better"))); }).size(), 4u);

    // A guest account bound to a name logs in with it afterwards.
    const std::vector<std::string> guest = record("game.ui.login.state", [] { VxSdkConnect::VXRegister("", "", 1); });
    ASSERT_EQ(guest.size(), 4u);
    EXPECT_EQ(guest[0], "guest");
    g_settings->set("login_accid", guest[2]);
    g_settings->set("login_token", guest[3]);
    VxSdkConnect::gameAccountBinding("bobby", md5("hunter22"));
    ASSERT_TRUE(pump([&] { return defaults()->getStringForKey("login_name") == "bobby"; }));
    EXPECT_EQ(defaults()->getStringForKey("login_accid"), guest[2]);
    EXPECT_EQ(record("game.ui.login.state", [] { VxSdkConnect::VXLoginStart("bobby", md5(md5("hunter22"))); })[2], guest[2]);

    // The file holds salted hashes only, readable by its owner alone, and the log no secret.
    const std::string file = fileText();
    for (const std::string& secret : {md5("secret"), md5(md5("secret")), md5(md5("better")), md5("hunter22"),
                                      md5(md5("hunter22")), in[3], guest[3]})
        EXPECT_EQ(file.find(secret), std::string::npos) << "no digest or token is stored";
    struct stat st {};
    ASSERT_EQ(::stat(user.file("accounts.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(httpLog.str().find(md5(md5("secret"))), std::string::npos);
    EXPECT_EQ(httpLog.str().find(in[3]), std::string::npos);
    // Another store on the same file knows the accounts.
    devserver::AccountStore reopened(user.file("accounts.json"));
    devserver::AccountRecord again;
    std::string error;
    EXPECT_TRUE(reopened.login("bobby", md5(md5("hunter22")), again, error));
}

TEST_F(DevAccounts, TheServerListNamesTheGameServer) {
    const Json::Value doc = ServerList::getOnlineJson(http->baseUrl() + "serverlist/?ver=153&p=6172", user.file("copy.json"));
    const std::vector<Json::Value> list = ServerList::getServerList(doc);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(ServerList::entryAddress(list[0]), "127.0.0.1");
    EXPECT_EQ(ServerList::entryInt(list[0], "port"), 30123);
    EXPECT_NE(ServerList::entryInt(list[0], "mylike"), 0);
    EXPECT_TRUE(doc["news2"].isObject());
}

TEST_F(DevAccounts, TheGameServerAdmitsIssuedTokensAndHasANewAccountCreateItsRole) {
    devserver::DevServerOptions options;
    options.accounts = accounts;
    options.quiet = true;
    options.radius = 1;
    std::ostringstream serverLog;
    devserver::DevServer server(options, serverLog);
    std::string error;
    ASSERT_TRUE(server.listen(error)) << error;
    std::thread serving([&] { server.run(); });

    const std::vector<std::string> made =
        record("game.ui.login.register.call", [] { VxSdkConnect::VXRegister("carla", md5("pass1"), 0); });
    ASSERT_EQ(made.size(), 4u);
    {
        // A wrong token is refused.
        vxtest::TempDir folder("join-");
        vxtest::JoinHarness join(folder.path());
        recorder.watchText({"game.ui.show"});
        recorder.watchBare({"TOCLIENT_ACCESS_DENIED"});
        ASSERT_TRUE(join.connect("127.0.0.1", server.port(), made[2], "0123456789abcdef0123456789abcdef"));
        ASSERT_TRUE(waitUntil([&] { return recorder.count("TOCLIENT_ACCESS_DENIED") == 1; },
                              std::chrono::milliseconds(10000), [&] { join.frame(0.05f); }));
        EXPECT_FALSE(join.playing());
        EXPECT_EQ(recorder.count("game.ui.show", "create_role"), 0);
    }
    {
        vxtest::TempDir folder("join-");
        vxtest::JoinHarness join(folder.path());
        bool asked = false;
        addObserver("game.ui.show", [&](void* name) { asked = asked || std::string(static_cast<char*>(name)) == "create_role"; }, this);
        ASSERT_TRUE(join.connect("127.0.0.1", server.port(), made[2], made[3]));
        ASSERT_TRUE(waitUntil([&] { return asked; }, std::chrono::milliseconds(10000), [&] { join.frame(0.05f); }));
        const auto* templates = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_INIT_NOROLE>(14);
        ASSERT_NE(templates, nullptr);
        ASSERT_EQ(templates->initrolelist_size(), 2);
        EXPECT_EQ(templates->initrolelist(1).model(), "role_f");
        join.client()->sendCreateRoleInfo(templates->initrolelist(1).id(), "Carla");
        ASSERT_TRUE(join.runUntilPlaying(0.05f, 10000)) << "the join goes on after the role is made";
        EXPECT_EQ(join.client()->getLocalPlayer()->getName(), "Carla");
        removeObserver(this);
    }
    ASSERT_TRUE(accounts->role(made[2]).has_value());
    EXPECT_EQ(accounts->role(made[2])->templateId, 2);
    server.stop();
    serving.join();
    clientPacketMgr::getInstance()->clearPacket();
}
