// The account service requests against a real local HTTP server: exact paths, key order and
// percent-encoding with "lang" last, replies turned into login records or stored accounts,
// refusals and unreadable replies, requests that are not sent, and failed exchanges resent
// after growing pauses on the director's clock, then reported.

#include "AccountFixture.h"

#include "account/VxAccountReply.h"

#include <sys/stat.h>

using namespace accounttest;

namespace {

const char* const kAccountReply = R"([{"ret":0,"msg":""},{"name":"Ann","accid":"1001","token":"tok-9"}])";

class AccountRequests : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        recorder.watchText({"game.ui.show", "game.ui.hide", "game.ui.showmessage"});
        recorder.watchRecords({"game.ui.login.state", "game.ui.login.register.call"});
        recorder.watchBare({"game.ui.pswmodify.ok", "game.ui.accountbinding.ok"});
        for (const char* path : {"/login/", "/reg/", "/logout/", "/newpwd/", "/guestbind/"})
            stub.reply("GET", path, {200, kAccountReply});
    }
};

struct Shape {
    const char* what;
    std::function<void()> call;
    const char* path;
    const char* query; // raw, still encoded
    const char* tag;
};

} // namespace

TEST_F(AccountRequests, SendExactPathsKeysInOrderAndEncodedValuesWithLanguageLast) {
    g_settings->set("login_name", "Ann Lee");
    g_settings->set("login_accid", "1001");
    g_settings->set("login_token", "t/+=");
    g_settings->set("login_dev", "dev 1");
    const std::vector<Shape> shapes{
        {"own login", [] { VxSdkConnect::VXLoginStart("a b&c", "d1"); }, "/login/",
         "ver=mx&user=a%20b%26c&code=d1&platform=vx&dev=dev%201", "vx_accid"},
        {"registration", [] { VxSdkConnect::VXRegister("Ann_1", "p~.-", 0); }, "/reg/",
         "user=Ann_1&pwd=p~.-&dev=dev%201", "vx_reg"},
        {"guest registration", [] { VxSdkConnect::VXRegister("", "", 1); }, "/reg/",
         "user=&pwd=&dev=dev%201&guest=1", "vx_reg"},
        {"portal login", [] { VxSdkConnect::GetLoginId6172("c=1", "u"); }, "/login/",
         "platform=6172&user=u&code=c%3D1&ver=mx&dev=dev%201", "qh_accid"},
        {"chat-app login with only a code", [] { VxSdkConnect::QHGetLoginId("C9", nullptr, nullptr); }, "/login/",
         "ver=mx&user=C9&code=C9&platform=qh&dev=dev%201&devtype=android&devtoken=", "qh_accid"},
        {"publisher login", [] { VxSdkConnect::QHGetLoginId("k", "", "zsdkkm"); }, "/login/",
         "ver=mx&user=&code=k&platform=zsdkkm&dev=dev%201&devtype=android&devtoken=", "qh_accid"},
        {"logout", [] { VxSdkConnect::GameLogout(); }, "/logout/", "dev=dev%201", "game_logout"},
        {"password change", [] { VxSdkConnect::gamePwdModify("old", "new"); }, "/newpwd/",
         "code=old&dev=dev%201&user=Ann%20Lee&newpwd=new", "vx_pwd_modify"},
        {"binding", [] { VxSdkConnect::gameAccountBinding("\xe4\xb8\xad", "pw"); }, "/guestbind/",
         "accid=1001&token=t%2F%2B%3D&user=%E4%B8%AD&pwd=pw&dev=dev%201", "vx_account_binding"},
    };
    for (const char* language : {"", "zh"}) {
        g_settings->set("game_language", language);
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(shape.what) + " lang=" + language);
            const size_t before = stub.requestCount();
            const int shown = recorder.count("game.ui.show", "network_bad");
            ASSERT_TRUE(answered(shape.call));
            EXPECT_EQ(recorder.count("game.ui.show", "network_bad"), shown + 1) << "the wait screen opens";
            ASSERT_EQ(stub.requestCount(), before + 1);
            const HttpStub::Request request = stub.lastRequest();
            EXPECT_EQ(request.method, "GET");
            EXPECT_EQ(request.path, shape.path);
            const std::string want = std::string(shape.query) + (*language ? "&lang=zh" : "");
            EXPECT_EQ(request.query, want);
        }
    }
}

TEST_F(AccountRequests, SuccessfulRepliesBecomeLoginRecordsByRequest) {
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* notification;
        std::vector<std::string> record;
    };
    const std::vector<Case> cases{
        {"own login", [] { VxSdkConnect::VXLoginStart("ann", "x"); }, "game.ui.login.state", {"vx", "Ann", "1001", "tok-9"}},
        {"registration", [] { VxSdkConnect::VXRegister("ann", "x", 0); }, "game.ui.login.register.call", {"vx", "Ann", "1001", "tok-9"}},
        {"guest", [] { VxSdkConnect::VXRegister("", "", 1); }, "game.ui.login.state", {"guest", "Ann", "1001", "tok-9"}},
        {"portal shows its number", [] { VxSdkConnect::GetLoginId6172("c", "u"); }, "game.ui.login.state", {"6172", "6172", "1001", "tok-9"}},
        {"chat app", [] { VxSdkConnect::QHGetLoginId("c", nullptr, nullptr); }, "game.ui.login.state", {"qh", "Ann", "1001", "tok-9"}},
        {"messenger publisher", [] { VxSdkConnect::QHGetLoginId("c", "u", "zsdkkm"); }, "game.ui.login.state", {"zsdkkm", "KM", "1001", "tok-9"}},
        {"chat publisher", [] { VxSdkConnect::QHGetLoginId("c", "u", "zsdkqh"); }, "game.ui.login.state", {"zsdkqh", "talkly", "1001", "tok-9"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        recorder.posts.clear();
        cases[i].call();
        ASSERT_TRUE(pump([&] { return recorder.count(cases[i].notification) == 1; }));
        EXPECT_EQ(recorder.last(cases[i].notification)->record, cases[i].record);
        EXPECT_EQ(recorder.count("game.ui.login.state") + recorder.count("game.ui.login.register.call"), 1);
        // The wait screen closes before the record goes out.
        ASSERT_GE(recorder.posts.size(), 2u);
        EXPECT_EQ(recorder.posts[recorder.posts.size() - 2].name, "game.ui.hide");
    }
    // Logout uses nothing of its reply.
    recorder.posts.clear();
    ASSERT_TRUE(answered([] { VxSdkConnect::GameLogout(); }));
    frames(2);
    EXPECT_EQ(recorder.count("game.ui.login.state"), 0);
    EXPECT_FALSE(engineLogged("tok-9")) << "tokens never reach the log:\n" << engineLog();
}

TEST_F(AccountRequests, RefusedOddAndUnreadableRepliesPostOnlyWhatTheyShould) {
    struct Case {
        const char* what;
        const char* body;
        bool channel;
        int messages;
        std::string message;
    };
    const std::vector<Case> cases{
        {"refused shows the service's text", R"([{"ret":3,"msg":"Wrong password"}])", false, 1, "Wrong password"},
        {"refused with a record stores nothing", R"([{"ret":1,"msg":"No"},{"name":"a","accid":"1","token":"t"}])", false, 1, "No"},
        {"a single object is ignored", R"({"ret":0,"msg":""})", false, 0, ""},
        {"no msg is ignored", R"([{"ret":0},{"name":"a","accid":"1","token":"t"}])", false, 0, ""},
        {"success without a record posts nothing", R"([{"ret":0,"msg":""}])", false, 0, ""},
        {"unreadable own login stays silent", "<html>502</html>", false, 0, ""},
        {"unreadable channel login tells the player", "[{\"ret\":", true, 1, "login_fail_relogin"},
        {"a ret that is no number is a refusal", R"([{"ret":"0","msg":"odd"}])", false, 1, "odd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.posts.clear();
        stub.reply("GET", "/login/", {200, c.body});
        ASSERT_TRUE(answered([&] {
            if (c.channel)
                VxSdkConnect::QHGetLoginId("code", nullptr, nullptr);
            else
                VxSdkConnect::VXLoginStart("ann", "x");
        }));
        frames(1);
        EXPECT_EQ(recorder.count("game.ui.showmessage"), c.messages);
        if (c.messages) {
            EXPECT_EQ(recorder.last("game.ui.showmessage")->text, c.message);
        }
        EXPECT_EQ(recorder.count("game.ui.login.state"), 0);
    }
    EXPECT_TRUE(engineLogged("GetParseErro")) << engineLog();
    EXPECT_FALSE(engineLogged("<html>")) << "reply bodies never reach the log";
}

TEST_F(AccountRequests, PasswordChangeAndBindingStoreTheAccountOnlyWhenItIsWhole) {
    g_settings->set("login_name", "guest77");
    g_settings->set("login_accid", "77");
    g_settings->set("login_token", "gt");
    defaults()->setStringForKey("login_model", "guest");
    defaults()->setStringForKey("login_name_guest", "guest77");
    defaults()->setStringForKey("login_accid_guest", "77");
    defaults()->setStringForKey("login_token_guest", "gt");
    defaults()->setBoolForKey("GAME_LOGIN_STASION", true);

    // An empty token in the reply stores and posts nothing.
    stub.reply("GET", "/newpwd/", {200, R"([{"ret":0,"msg":""},{"name":"guest77","accid":"77","token":""}])"});
    ASSERT_TRUE(answered([] { VxSdkConnect::gamePwdModify("a", "b"); }));
    frames(1);
    EXPECT_EQ(recorder.count("game.ui.pswmodify.ok"), 0);
    EXPECT_EQ(defaults()->getStringForKey("login_token"), "");

    stub.reply("GET", "/newpwd/", {200, R"([{"ret":0,"msg":""},{"name":"guest77","accid":"77","token":"new"}])"});
    VxSdkConnect::gamePwdModify("a", "b");
    ASSERT_TRUE(pump([&] { return recorder.count("game.ui.pswmodify.ok") == 1; }));
    EXPECT_EQ(defaults()->getStringForKey("login_token"), "new");

    VxSdkConnect::gameAccountBinding("ann", "d");
    ASSERT_TRUE(pump([&] { return recorder.count("game.ui.accountbinding.ok") == 1; }));
    EXPECT_EQ(defaults()->getStringForKey("login_name"), "Ann");
    EXPECT_EQ(defaults()->getStringForKey("login_accid"), "1001");
    EXPECT_EQ(defaults()->getStringForKey("login_token"), "tok-9");
    EXPECT_EQ(defaults()->getStringForKey("login_model"), "vx");
    EXPECT_FALSE(defaults()->getBoolForKey("GAME_LOGIN_STASION", true));
    for (const char* key : {"login_name_guest", "login_accid_guest", "login_token_guest"})
        EXPECT_EQ(defaults()->getStringForKey(key, "x"), "") << key;

    // The stored token is readable by the owner only.
    ASSERT_TRUE(defaults()->flush());
    struct stat st {};
    ASSERT_EQ(::stat(defaults()->filePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AccountRequests, RequestsWithoutTheirAccountAreNotSent) {
    g_settings->set("login_name", "");
    VxSdkConnect::gamePwdModify("a", "b");
    g_settings->set("login_accid", "77");
    g_settings->set("login_token", "");
    VxSdkConnect::gameAccountBinding("ann", "d");
    g_settings->set("login_accid", "");
    g_settings->set("login_token", "t");
    VxSdkConnect::gameAccountBinding("ann", "d");
    frames(3);
    EXPECT_EQ(stub.requestCount(), 0u);
    EXPECT_EQ(recorder.count("game.ui.show"), 0) << "no wait screen either";
}

TEST_F(AccountRequests, AFailedExchangeIsResentAfterGrowingPausesAndThenReported) {
    DroppingServer dropping;
    g_settings->set("voxelheim_url", dropping.baseUrl());
    VxSdkConnect::VXLoginStart("ann", "x");
    auto failures = [&](int n) { return pump([&] { return dropping.connections() >= n && e2d::HttpClient::getInstance(); }); };
    ASSERT_TRUE(failures(1));
    // Each pause runs on the director's clock: nothing is resent before it has passed.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const float pause = VxSdkConnect::kRetryPauses[attempt];
        SCOPED_TRACE(attempt);
        // Let the failed exchange's callback run and schedule the resend.
        ASSERT_TRUE(pump([&] { return engineLogged("account request vx_accid failed") &&
                                      static_cast<int>(std::count_if(engineLines.begin(), engineLines.end(), [](const std::string& l) {
                                          return l.find("account request vx_accid failed") != std::string::npos;
                                      })) == attempt + 1; }));
        frames(1, pause - 0.1f);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(dropping.connections(), attempt + 1) << "not before the pause";
        EXPECT_EQ(recorder.count("game.ui.hide", "network_bad"), 0) << "the wait screen stays while trying";
        frames(1, 0.2f);
        ASSERT_TRUE(failures(attempt + 2));
    }
    // The last try failed too: the player is told once, and nothing more is sent.
    ASSERT_TRUE(pump([&] { return recorder.count("game.ui.showmessage", "login_fail_relogin") == 1; }));
    EXPECT_EQ(recorder.count("game.ui.hide", "network_bad"), 1);
    frames(1, 10.f);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    frames(1);
    EXPECT_EQ(dropping.connections(), 4);
    EXPECT_EQ(recorder.count("game.ui.login.state"), 0);
}

TEST_F(AccountRequests, RepliesOverTheSizeLimitAreUnreadableUnparsedAndNotSentAgain) {
    // A refusal whose text pads the body to exactly `size` bytes.
    auto refusal = [](size_t size) {
        const std::string head = R"([{"ret":3,"msg":")", tail = R"("}])";
        return head + std::string(size - head.size() - tail.size(), 'x') + tail;
    };
    struct Case {
        const char* what;
        size_t size;
        bool channel;
        std::string message; // "" for none
    };
    const std::vector<Case> cases{
        {"a reply of the limit is read", kAccountReplyMaxBytes, false, std::string(kAccountReplyMaxBytes - 20, 'x')},
        {"one byte more is unreadable", kAccountReplyMaxBytes + 1, false, ""},
        {"a channel login tells the player", kAccountReplyMaxBytes + 1, true, "login_fail_relogin"},
        {"far larger is cut off just the same", 8u << 20, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.posts.clear();
        engineLines.clear();
        stub.reply("GET", "/login/", {200, refusal(c.size)});
        const size_t before = stub.requestCount();
        ASSERT_TRUE(answered([&] {
            if (c.channel)
                VxSdkConnect::QHGetLoginId("code", nullptr, nullptr);
            else
                VxSdkConnect::VXLoginStart("ann", "x");
        }));
        // Past every resend pause: an unreadable answer is never asked for again.
        frames(1, 10.f);
        frames(2);
        EXPECT_EQ(stub.requestCount(), before + 1);
        EXPECT_EQ(recorder.count("game.ui.hide", "network_bad"), 1);
        EXPECT_EQ(recorder.count("game.ui.showmessage"), c.message.empty() ? 0 : 1);
        if (!c.message.empty()) {
            EXPECT_EQ(recorder.last("game.ui.showmessage")->text, c.message);
        }
        if (c.size > kAccountReplyMaxBytes) {
            EXPECT_TRUE(engineLogged("GetParseErro reply larger than 1048576 bytes")) << engineLog();
        }
    }
    EXPECT_EQ(parseAccountReply(refusal(kAccountReplyMaxBytes + 1)).kind, VxAccountReply::Kind::Unreadable)
        << "the parser refuses such a body unread too";
}

TEST(AccountReply, ParsesTheServiceShapesAndNothingElse) {
    struct Case {
        const char* body;
        VxAccountReply::Kind kind;
        int ret;
        bool record;
    };
    const std::vector<Case> cases{
        {R"([{"ret":0,"msg":"ok"},{"name":"n","accid":12,"token":"t"}])", VxAccountReply::Kind::Accepted, 0, true},
        {R"([{"ret":0.0,"msg":""}])", VxAccountReply::Kind::Accepted, 0, false},
        {R"([{"ret":7,"msg":"m"}])", VxAccountReply::Kind::Refused, 7, false},
        {R"([{"ret":1e30,"msg":"m"}])", VxAccountReply::Kind::Refused, -1, false},
        {R"([{"ret":null,"msg":"m"}])", VxAccountReply::Kind::Refused, -1, false},
        {R"([{"msg":"m"}])", VxAccountReply::Kind::Ignored, 0, false},
        {R"([[1],{"ret":0}])", VxAccountReply::Kind::Ignored, 0, false},
        {R"([])", VxAccountReply::Kind::Ignored, 0, false},
        {R"("text")", VxAccountReply::Kind::Ignored, 0, false},
        {"", VxAccountReply::Kind::Unreadable, 0, false},
        {"[{\"ret\":0,\"msg\":\"\"}] trailing", VxAccountReply::Kind::Unreadable, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const VxAccountReply r = parseAccountReply(c.body);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.ret, c.ret);
        EXPECT_EQ(r.hasRecord, c.record);
    }
    EXPECT_EQ(parseAccountReply(cases[0].body).accid, "12") << "a numeric id reads as its text";
    const std::string deep(100000, '[');
    EXPECT_EQ(parseAccountReply(deep).kind, VxAccountReply::Kind::Unreadable) << "deep nesting is refused, not recursed";
}
