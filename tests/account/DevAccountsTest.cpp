// The devserver's account service and server list driven by the client's own requests over
// real HTTP, its file of salted hashes, and its game server's side of a login: a token the
// service issued admits the player, a wrong one is refused, and an account without a role
// creates one before the join goes on. The store alone: one password hash per check, run
// outside its lock; its file made with its mode; a file that is no accounts file refused.

#include "AccountFixture.h"

#include "JoinHarness.h"

#include "AccountStore.h"
#include "DevHttpServices.h"
#include "DevServer.h"

#include "account/VxServerList.h"
#include "app/core/VxMd5.h"
#include "net/clientPacketMgr.h"
#include "world/Client.h"

#include "LocalPlayer.h"

#include "packet_toclient.pb.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

using namespace accounttest;

// Every change of the process's file mask in this program is counted: the mask belongs to
// every thread, so the account store must create its file with the mode instead.
namespace {
// Atomic because any thread of the program, the servers' included, may call umask.
std::atomic<int> g_umaskCalls{0};
}
// Defined in the program itself, this takes the place of the C library's umask for calls bound to
// that name. It goes to the kernel by syscall, since calling umask here would only call itself
// again. The mask is still changed, so callers see the usual behaviour.
extern "C" mode_t umask(mode_t mask) noexcept
{
    ++g_umaskCalls;
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace {

// Runs the account service inside the test process and points the client's requests at it through
// the voxelheim_url setting. Replies arrive later as notifications, so the tests pump until the
// recorder has seen them. The store is shared, which lets a test look at it directly or hand it to
// a game server as well.
class DevAccounts : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        recorder.watchText({"game.ui.showmessage", "game.ui.hide"});
        recorder.watchRecords({"game.ui.login.state", "game.ui.login.register.call"});
        accounts = std::make_shared<devserver::AccountStore>(user.file("accounts.json"));
        devserver::DevHttpOptions options;
        // Nothing needs to listen on this port; it is the value the server list is expected to
        // hand on to clients.
        options.gamePort = 30123;
        http = std::make_unique<devserver::DevHttpServices>(options, accounts, httpLog);
        std::string error;
        ASSERT_TRUE(http->start(error)) << error;
        // Set only after start() has succeeded, so client requests go to a service that is
        // running.
        g_settings->set("voxelheim_url", http->baseUrl());
    }
    void TearDown() override {
        http.reset();
        AccountFixture::TearDown();
    }
    // The record of the next login notification.
    std::vector<std::string> record(const std::string& notification, const std::function<void()>& request) {
        // Both counts are taken before the request goes out. The wait ends on the wanted
        // notification or on a message box, so a refusal returns at once and does not run into the
        // timeout.
        const int before = recorder.count(notification);
        const int messages = recorder.count("game.ui.showmessage");
        request();
        if (!pump([&] { return recorder.count(notification) > before || recorder.count("game.ui.showmessage") > messages; }))
            return {};
        const Post* p = recorder.last(notification);
        // last() may still hold the record of an earlier request. With one record before and a
        // refusal now, the count stays at 1, and an empty list is returned in place of the old
        // record.
        return p && recorder.count(notification) > before ? p->record : std::vector<std::string>{};
    }
    std::string fileText() const {
        std::ifstream in(user.file("accounts.json"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Declared before the service that logs into it: members are destroyed in reverse order, so
    // the log outlives the service.
    std::ostringstream httpLog;
    std::shared_ptr<devserver::AccountStore> accounts;
    std::unique_ptr<devserver::DevHttpServices> http;
};

} // namespace

TEST_F(DevAccounts, RegisterLoginChangeAndBindWithTheClientsRequests) {
    const std::vector<std::string> made =
        record("game.ui.login.register.call", [] { VxSdkConnect::VXRegister("annlee", md5("secret"), 0); });
    // The four fields are the kind of login, the account name, the account id and the token. Later
    // steps use the last two as a pair.
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0], "vx");
    EXPECT_EQ(made[1], "annlee");
    EXPECT_EQ(made[3].size(), 32u);
    // Registration sends the digest of the password, while login sends the digest of that digest.
    const std::vector<std::string> in =
        record("game.ui.login.state", [] { VxSdkConnect::VXLoginStart("annlee", md5(md5("secret"))); });
    ASSERT_EQ(in.size(), 4u);
    EXPECT_EQ(in[2], made[2]) << "the same account";
    EXPECT_NE(in[3], made[3]) << "a new token at each login";
    EXPECT_TRUE(accounts->checkToken(in[2], in[3]));
    EXPECT_FALSE(accounts->checkToken(in[2], made[3])) << "the earlier token is replaced";

    // A wrong password and a taken name are refused with the service's text.
    record("game.ui.login.state", [] { VxSdkConnect::VXLoginStart("annlee", md5(md5("wrong"))); });
    // The record itself is empty after a refusal, so the message text is what shows why it was
    // refused.
    EXPECT_EQ(recorder.last("game.ui.showmessage")->text, "Wrong account name or password.");
    record("game.ui.login.register.call", [] { VxSdkConnect::VXRegister("annlee", md5("x"), 0); });
    EXPECT_EQ(recorder.last("game.ui.showmessage")->text, "That account name is taken.");

    // Password change: the old digest of the digest, the new one likewise.
    g_settings->set("login_name", "annlee");
    // Only the two digests are passed; the account name was put into login_name just above. The
    // change has gone through once that name turns up in the user defaults.
    VxSdkConnect::gamePwdModify(md5(md5("secret")), md5(md5("better")));
    ASSERT_TRUE(pump([&] { return defaults()->getStringForKey("login_name") == "annlee"; }));
    EXPECT_EQ(record("game.ui.login.state", [] { VxSdkConnect::VXLoginStart("annlee", md5(md5("better"))); }).size(), 4u);

    // A guest account bound to a name logs in with it afterwards.
    const std::vector<std::string> guest = record("game.ui.login.state", [] { VxSdkConnect::VXRegister("", "", 1); });
    // Registering a guest answers with the login notification, not the registration one, so the
    // guest is logged in straight away.
    ASSERT_EQ(guest.size(), 4u);
    EXPECT_EQ(guest[0], "guest");
    // The binding call is given only the new name and digest. The id and token that identify the
    // guest have to be in the settings first.
    g_settings->set("login_accid", guest[2]);
    g_settings->set("login_token", guest[3]);
    VxSdkConnect::gameAccountBinding("bobby", md5("hunter22"));
    ASSERT_TRUE(pump([&] { return defaults()->getStringForKey("login_name") == "bobby"; }));
    EXPECT_EQ(defaults()->getStringForKey("login_accid"), guest[2]);
    // The named login returns the guest's id: binding adds a name and password to the account and
    // does not open a new one.
    EXPECT_EQ(record("game.ui.login.state", [] { VxSdkConnect::VXLoginStart("bobby", md5(md5("hunter22"))); })[2], guest[2]);

    // The file holds salted hashes only, readable by its owner alone, and the log no secret.
    const std::string file = fileText();
    // For "secret" and "hunter22" both the digest and its digest are searched for, since the
    // double one is what a login sends and it follows directly from the single one.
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
    // The first store is still open at this point, so its accounts were written when they changed
    // and not on closing.
    EXPECT_TRUE(reopened.login("bobby", md5(md5("hunter22")), again, error));
}

TEST_F(DevAccounts, TheServerListNamesTheGameServer) {
    const Json::Value doc = ServerList::getOnlineJson(http->baseUrl() + "serverlist/?ver=153&p=6172", user.file("copy.json"));
    const std::vector<Json::Value> list = ServerList::getServerList(doc);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(ServerList::entryAddress(list[0]), "127.0.0.1");
    // This is the gamePort given to the service in SetUp.
    EXPECT_EQ(ServerList::entryInt(list[0], "port"), 30123);
    EXPECT_NE(ServerList::entryInt(list[0], "mylike"), 0);
    EXPECT_TRUE(doc["news2"].isObject());
}

TEST_F(DevAccounts, TheGameServerAdmitsIssuedTokensAndHasANewAccountCreateItsRole) {
    devserver::DevServerOptions options;
    // The game server shares the HTTP service's store, so a token issued over HTTP is known to it
    // without any exchange between the two.
    options.accounts = accounts;
    options.quiet = true;
    options.radius = 1;
    std::ostringstream serverLog;
    devserver::DevServer server(options, serverLog);
    std::string error;
    ASSERT_TRUE(server.listen(error)) << error;
    // run() holds its thread until stop() is called, so the server gets its own while the test
    // drives the client. Listening has already succeeded, so the port can be used at once.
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
        // The token has the usual 32 characters, so it is refused for its value and not its
        // length. Connecting still succeeds; the refusal arrives afterwards as a message.
        ASSERT_TRUE(join.connect("127.0.0.1", server.port(), made[2], "0123456789abcdef0123456789abcdef"));
        // The client moves on only when its frames are run, so the wait steps it by 0.05 s in each
        // round, for at most 10 s.
        ASSERT_TRUE(waitUntil([&] { return recorder.count("TOCLIENT_ACCESS_DENIED") == 1; },
                              std::chrono::milliseconds(10000), [&] { join.frame(0.05f); }));
        EXPECT_FALSE(join.playing());
        EXPECT_EQ(recorder.count("game.ui.show", "create_role"), 0);
    }
    {
        vxtest::TempDir folder("join-");
        vxtest::JoinHarness join(folder.path());
        bool asked = false;
        // Other screens may be shown too, so the flag stays set once create_role has been asked
        // for.
        addObserver("game.ui.show", [&](void* name) { asked = asked || std::string(static_cast<char*>(name)) == "create_role"; }, this);
        ASSERT_TRUE(join.connect("127.0.0.1", server.port(), made[2], made[3]));
        ASSERT_TRUE(waitUntil([&] { return asked; }, std::chrono::milliseconds(10000), [&] { join.frame(0.05f); }));
        const auto* templates = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_INIT_NOROLE>(14);
        ASSERT_NE(templates, nullptr);
        ASSERT_EQ(templates->initrolelist_size(), 2);
        EXPECT_EQ(templates->initrolelist(1).model(), "role_f");
        join.client()->sendCreateRoleInfo(templates->initrolelist(1).id(), "Carla");
        // The role is made on the open connection, and the same join carries on to playing without
        // connecting again.
        ASSERT_TRUE(join.runUntilPlaying(0.05f, 10000)) << "the join goes on after the role is made";
        EXPECT_EQ(join.client()->getLocalPlayer()->getName(), "Carla");
        // The observer refers to a local flag and must be gone before this block ends.
        removeObserver(this);
    }
    ASSERT_TRUE(accounts->role(made[2]).has_value());
    // The role keeps the template id that was sent, here the second template's id 2, under the
    // account the token belongs to.
    EXPECT_EQ(accounts->role(made[2])->templateId, 2);
    // stop() has to come first, because join() waits for run() to return.
    server.stop();
    serving.join();
    clientPacketMgr::getInstance()->clearPacket();
}

TEST(DevAccountStore, EveryPasswordCheckCostsOneHashOutsideTheLock) {
    devserver::AccountStore store;
    devserver::AccountRecord named, record;
    std::string error;
    ASSERT_TRUE(store.registerNamed("annlee", md5("secret"), named, error)) << error;
    const devserver::AccountRecord guest = store.registerGuest();
    const devserver::AccountRecord channel = store.channelLogin("qh", "u1");
    int hashes = 0;
    int underLock = 0;
    // Installed after the three accounts are made, so their hashes are not counted. The callback
    // runs at each hash and asks from a second thread whether the store is locked. The flag starts
    // as true, so only a clear "not locked" leaves underLock unchanged.
    store.setHashObserver([&] {
        ++hashes;
        // The game server's token check, from its own thread, must not find the store taken.
        bool locked = true;
        std::thread other([&] { locked = store.lockedNow(); });
        other.join();
        underLock += locked;
    });
    const std::string right = md5(md5("secret")), wrong = md5(md5("nope"));
    struct Case {
        const char* what;
        std::function<bool()> check;
        bool admitted;
    };
    // Unknown names, guests and channel accounts have no password to compare with, yet must cost
    // the same one hash, so the work done does not depend on the name. A refused password change
    // also costs one: the new password is not hashed once the old one has failed.
    const std::vector<Case> cases{
        {"the right password", [&] { return store.login("annlee", right, record, error); }, true},
        {"a wrong password", [&] { return store.login("annlee", wrong, record, error); }, false},
        {"an unknown name", [&] { return store.login("nobody", wrong, record, error); }, false},
        {"a guest's name", [&] { return store.login(guest.name, wrong, record, error); }, false},
        {"a channel account's name", [&] { return store.login(channel.name, wrong, record, error); }, false},
        {"a password change for an unknown name", [&] { return store.changePassword("nobody", wrong, wrong, record, error); }, false},
        {"a password change with a wrong password", [&] { return store.changePassword("annlee", wrong, wrong, record, error); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hashes = 0;
        EXPECT_EQ(c.check(), c.admitted);
        EXPECT_EQ(hashes, 1) << "one hash, whether or not the name has a password";
    }
    // Registration, binding and a password change hash outside the lock too.
    hashes = 0;
    ASSERT_TRUE(store.registerNamed("bobby", md5("x"), record, error)) << error;
    ASSERT_TRUE(store.bindGuest(guest.accid, guest.token, "guestnew", md5("y"), record, error)) << error;
    ASSERT_TRUE(store.changePassword("annlee", right, md5(md5("better")), record, error)) << error;
    // One hash for the registration, one for the binding and two for the password change, which
    // checks the old password and then hashes the new one.
    EXPECT_EQ(hashes, 4);
    // The count is not reset between cases, so it covers the refused logins above as well.
    EXPECT_EQ(underLock, 0) << "no hash ran under the store's lock";
    EXPECT_TRUE(store.login("annlee", md5(md5("better")), record, error));
}

TEST(DevAccountStore, TheFileIsCreatedWithItsModeAndTheProcessMaskIsLeftAlone) {
    vxtest::TempDir dir("accounts-");
    const std::string path = dir.file("accounts.json");
    // A stale temporary readable by all must not lend the new file its mode.
    dir.write("accounts.json.tmp", "old");
    ::chmod(dir.file("accounts.json.tmp").c_str(), 0644);
    // Cleared here because earlier code in the process may have changed the mask for its own
    // reasons.
    g_umaskCalls = 0;
    devserver::AccountStore store(path);
    devserver::AccountRecord record;
    std::string error;
    ASSERT_TRUE(store.registerNamed("annlee", md5("secret"), record, error)) << error;
    // A second change writes the file once more, so the mode and the missing temporary are checked
    // after replacing an existing file too.
    store.registerGuest();
    EXPECT_EQ(g_umaskCalls.load(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(::access(dir.file("accounts.json.tmp").c_str(), F_OK), 0) << "no temporary is left";
    EXPECT_EQ(devserver::AccountStore(path).accountCount(), 2u);
}

TEST(DevAccountStore, AFileThatIsNoAccountsFileIsReportedAndNeverWritten) {
    struct Case {
        const char* text;
        bool good;
    };
    // An empty file and an empty object count as good. Other texts fail if they are not JSON, if
    // the top level is not an object, or if a field has the wrong type, such as a numeric accid or
    // a role that is no object. An entry without an accid fails too.
    const std::vector<Case> cases{
        {R"({"accounts":[1]})", false},
        {"not json", false},
        {"", true},
        {"[]", false},
        {R"({"accounts":{}})", false},
        {R"({"accounts":[{"accid":5}]})", false},
        {R"({"accounts":[{"name":"annlee"}]})", false},
        {R"({"accounts":[{"accid":"1001","guest":"no"}]})", false},
        {R"({"accounts":[{"accid":"1001","role":3}]})", false},
        {R"({"nextId":"x"})", false},
        {"{}", true},
        {R"({"nextId":1002,"accounts":[{"name":"annlee","accid":"1001","role":{"template":1,"name":"Ann"}}]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        vxtest::TempDir dir("accounts-");
        const std::string path = dir.write("accounts.json", c.text);
        devserver::AccountStore store(path);
        EXPECT_EQ(store.loadError().empty(), c.good) << store.loadError();
        // Adding a guest forces a change, which a good store writes out and a store that failed to
        // load must keep away from the file.
        store.registerGuest();
        if (c.good) {
            EXPECT_NE(dir.read("accounts.json"), c.text) << "a good file takes the change";
        } else {
            EXPECT_NE(store.loadError().find(path), std::string::npos) << "the error names the file";
            EXPECT_EQ(dir.read("accounts.json"), c.text) << "a file that was not read is never written";
        }
    }
    vxtest::TempDir dir("accounts-");
    EXPECT_EQ(devserver::AccountStore(dir.file("none.json")).loadError(), "") << "no file yet is a fresh store";
}
