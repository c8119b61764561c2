// The own-account form: the registration check table, the digests sent, the ticks and their
// buttons, the name offered after a logout, what hiding empties, and the service's record
// passed on to the login screen.

#include "ScreenFixture.h"

#include "account/VxUIRegister.h"
#include "app/core/VxMd5.h"

using namespace accounttest;

namespace {

// Opens the form against a service that accepts both login and registration. The canned record is
// named "ann", while the tests type names such as "annl" or "Ann 1", so a check on the record can
// tell the service's answer from the typed text. The form pointer is only borrowed: the screen
// manager owns the screen, and the tests rely on it surviving hide() and a new show().
class RegisterForm : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        recorder.watchText({"game.ui.showmessage", "game.ui.show", "game.ui.hide"});
        recorder.watchRecords({"game.ui.login.state"});
        stub.reply("GET", "/login/", {200, R"([{"ret":0,"msg":""},{"name":"ann","accid":"1","token":"t"}])"});
        stub.reply("GET", "/reg/", {200, R"([{"ret":0,"msg":""},{"name":"ann","accid":"1","token":"t"}])"});
        start();
        mgr()->show("login_register");
        // Gives the opening half a second to finish, so that later taps meet a form at rest.
        run(0.5f);
        form = screen<VxUIRegister>("login_register");
        ASSERT_NE(form, nullptr);
    }
    // Sets text fields only. The ticks hold numbers and are set separately with setValue().
    void fill(const std::map<std::string, std::string>& values) {
        for (const auto& [field, value] : values) form->setValue(field, value);
    }
    std::string lastMessage() const {
        const Post* p = recorder.last("game.ui.showmessage");
        return p ? p->text : "";
    }
    VxUIRegister* form = nullptr;
};

} // namespace

// Each row breaks one rule or, where it breaks several, shows which is reported first. The last
// row passes, and its reply is followed to the closing of the form.
TEST_F(RegisterForm, RegistrationChecksInOrderAndSendsThePasswordDigestOnce) {
    const std::string zh = "\xe4\xb8\xad\xe6\x96\x87";
    struct Case {
        const char* what;
        int tick;
        std::string name, pwd, again;
        const char* key; // null: sent
    };
    // The first row has no tick and no fields at all and still gets the agreement message, so the
    // tick is checked before the name. "ann" with a good password is refused as short and "annl"
    // passes, so the least length is four; the same holds for "pas" and "pass".
    const std::vector<Case> cases{
        {"tick cleared comes first", 0, "", "", "", "userprotocoltips"},
        {"no name", 1, "", "pass", "pass", "login_name_null"},
        {"Chinese name", 1, zh, "pass", "pass", "login_name_chinese"},
        {"a space", 1, "ann lee", "pass", "pass", "reg_username_error"},
        {"forbidden word", 1, "badword1", "pass", "pass", "char_chat_error"},
        {"no password", 1, "annl", "", "", "pwd_null"},
        {"wide password", 1, "annl", "p\xc3\xa9ss", "p\xc3\xa9ss", "login_pwd_chinese"},
        {"no repetition", 1, "annl", "pass", "", "pwd_verify_null"},
        {"three-letter name", 1, "ann", "pass", "pass", "login_name_is_short"},
        {"three-letter password", 1, "annl", "pas", "pas", "pwd_is_short"},
        {"same length, other bytes", 1, "annl", "pass", "pasS", "pwd_different"},
        {"four letters pass", 1, "annl", "pass", "pass", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, so that lastMessage() cannot find the message of the row before
        // when a check stays silent.
        recorder.posts.clear();
        const size_t before = stub.requestCount();
        fill({{"reg_username", c.name}, {"reg_pwd", c.pwd}, {"reg_pwd_verify", c.again}});
        form->setValue("reg_check_accect", c.tick);
        form->registerSubmit();
        if (c.key) {
            EXPECT_EQ(lastMessage(), getStrData(c.key));
            // Two frames give a request sent by mistake the chance to go out before the count is
            // compared.
            frames(2);
            EXPECT_EQ(stub.requestCount(), before) << "nothing is sent after a failed check";
        } else {
            ASSERT_TRUE(stub.waitForRequests(before + 1));
            EXPECT_EQ(stub.lastRequest().path, "/reg/");
            EXPECT_EQ(stub.lastRequest().param("user"), "annl");
            EXPECT_EQ(stub.lastRequest().param("pwd"), md5("pass"));
            EXPECT_FALSE(stub.lastRequest().hasParam("guest"));
        }
    }
    // The record of a named registration goes to the login screen and the form closes.
    ASSERT_TRUE(pump([&] { return recorder.count("game.ui.login.state") == 1; }));
    // The name is "ann" from the service's record, not the "annl" that was typed. The first
    // element, "vx", marks an own account, the same value the form looks for in login_model when
    // it offers a name.
    EXPECT_EQ(recorder.last("game.ui.login.state")->record, (std::vector<std::string>{"vx", "ann", "1", "t"}));
    run(0.5f);
    EXPECT_FALSE(shown("login_register"));
    EXPECT_EQ(form->getValueString("reg_username"), "");
}

// Login is more lenient than registration: a name with a space, refused there, is sent here
// unchanged. The password goes out as md5(md5(x)), whereas registration sends md5(x) alone.
TEST_F(RegisterForm, LoginSendsTheDigestOfTheDigestAndTheNameAsTyped) {
    const struct {
        std::string name, pwd;
        const char* key;
    } cases[] = {{"", "x", "login_name_null"}, {"\xe4\xb8\xad", "x", "login_name_chinese"}, {"Ann 1", "", "pwd_null"}};
    for (const auto& c : cases) {
        fill({{"login_username", c.name}, {"login_password", c.pwd}});
        form->loginSubmit();
        EXPECT_EQ(lastMessage(), getStrData(c.key)) << c.key;
    }
    EXPECT_EQ(stub.requestCount(), 0u);
    // The tick is not looked at by the submit itself.
    form->setValue("login_check_accect", 0);
    fill({{"login_username", "Ann 1"}, {"login_password", "secret"}});
    form->loginSubmit();
    ASSERT_TRUE(stub.waitForRequests(1));
    EXPECT_EQ(stub.lastRequest().param("user"), "Ann 1");
    EXPECT_EQ(stub.lastRequest().param("code"), md5(md5("secret")));
    EXPECT_EQ(md5(md5("secret")).size(), 32u);
    ASSERT_TRUE(pump([&] { return recorder.count("game.ui.login.state") == 1; }));
}

TEST_F(RegisterForm, TicksEnableTheirButtonsAndTabsResetThem) {
    auto* loginOk = form->getWidgetByName("login_ok");
    auto* regOk = form->getWidgetByName("reg_ok");
    ASSERT_NE(loginOk, nullptr);
    ASSERT_NE(regOk, nullptr);
    // The first toggle leads to 0, so the tick is set when the form opens. The button must follow
    // in both ways: enabled for input and bright for the look.
    form->fireEventHandler("login_text_read", nullptr);
    EXPECT_EQ(form->getValueInt("login_check_accect"), 0);
    EXPECT_FALSE(loginOk->isEnabled());
    EXPECT_FALSE(loginOk->isBright());
    form->fireEventHandler("login_text_read", nullptr);
    EXPECT_EQ(form->getValueInt("login_check_accect"), 1);
    EXPECT_TRUE(loginOk->isEnabled());
    EXPECT_TRUE(loginOk->isBright());

    // The registration tab: its tick set, its button on, the login fields emptied.
    form->setValue("login_username", "kept?");
    // Clears the registration tick first, so that finding it set after the tab change proves the
    // tab put it back.
    form->fireEventHandler("text_read", nullptr);
    EXPECT_FALSE(regOk->isEnabled());
    ASSERT_TRUE(tapWidget("login_register", "btn_tab_register"));
    run(0.2f);
    EXPECT_TRUE(regOk->isEnabled());
    EXPECT_EQ(form->getValueInt("reg_check_accect"), 1);
    EXPECT_EQ(form->getValueString("login_username"), "");
    EXPECT_EQ(form->getValueString("ui_title_text"), getStrData("register"));
    EXPECT_TRUE(form->getNodeByName("panel_tab_register")->isVisible());
    EXPECT_FALSE(form->getNodeByName("panel_tab_login")->isVisible());
    fill({{"reg_username", "annl"}, {"reg_pwd", "pass"}, {"reg_pwd_verify", "pass"}});
    shoot("register_form");
    // Going back empties the registration fields as well, so a typed password does not wait behind
    // the other tab.
    ASSERT_TRUE(tapWidget("login_register", "btn_tab_login"));
    run(0.2f);
    EXPECT_EQ(form->getValueString("reg_pwd"), "");
    EXPECT_TRUE(form->getNodeByName("panel_tab_login")->isVisible());
}

TEST_F(RegisterForm, ShowingOffersTheLastOwnAccountAndHidingEmptiesEveryPassword) {
    // SetUp has already shown the form, and the stored name is read when it opens, so it has to be
    // closed before the stored values can matter.
    mgr()->hide("login_register");
    run(0.5f);
    defaults()->setStringForKey("login_model", "vx");
    defaults()->setStringForKey("login_name", "annlee");
    mgr()->show("login_register");
    EXPECT_EQ(form->getValueString("login_username"), "annlee");
    mgr()->hide("login_register");
    run(0.5f);
    // The name "annlee" stays stored and only the model changes, so the empty field is due to the
    // model alone.
    defaults()->setStringForKey("login_model", "qh");
    mgr()->show("login_register");
    EXPECT_EQ(form->getValueString("login_username"), "") << "only an own account's name";

    fill({{"login_password", "a"}, {"reg_pwd", "b"}, {"reg_pwd_verify", "c"}, {"reg_username", "d"}});
    // The fields are read right after hide(), with no frames run, so they must be emptied by the
    // call itself and not at the end of the closing animation.
    mgr()->hide("login_register");
    for (const char* field : {"login_password", "reg_pwd", "reg_pwd_verify", "reg_username", "login_username"})
        EXPECT_EQ(form->getValueString(field), "") << field;
}
