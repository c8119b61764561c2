// Role creation against its layout and the pack's role models on the software driver: the
// templates of INIT_NOROLE become pages with turning figures, buttons and icon cells; swipes
// wrap around; the name rules; random names from the names table; CREATE_ROLE (15) reaching a
// real scripted server; and a template whose model does not load leaving its page empty.

#include "ScreenFixture.h"

#include "ClientParts.h"

#include "account/VxUICreateRole.h"
#include "app/core/VxRandom.h"
#include "net/ClientNet.h"
#include "net/clientPacketMgr.h"
#include "world/Client.h"

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

#include "render/Sprite3D.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"

using namespace accounttest;

namespace {

// Fixture for the create_role screen. Its tests run with the inherited renderer, and draw() alone
// switches the director to the software frame for a picture. open() saves the templates as packet
// 14 and then shows the screen. From there tests call the screen directly or send touches, let
// time pass with run(), and read posted messages back through message().
class CreateRole : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        recorder.watchText({"game.ui.showmessage"});
        // A fatal failure here ends SetUp before the view is attached or the screens start.
        // GoogleTest then skips the test body but still runs TearDown.
        ASSERT_TRUE(frame.open(e2d::GLView::DriverKind::Burnings, 1334, 750));
        frame.view().attachToDirector(director);
        start();
    }
    void TearDown() override {
        // The packet manager is a singleton, so a saved INIT_NOROLE would otherwise still be there
        // for the next test in this process.
        clientPacketMgr::getInstance()->clearPacket();
        mgr()->reset();
        mgr()->dropReleased();
        // The director gets its usual renderer back and loses its view before the frame closes, so
        // it is not left pointing into a closed frame.
        director->setRenderer(&renderer);
        director->setOpenGLView(nullptr);
        ScreenFixture::TearDown();
        frame.close();
    }
    // Saves an INIT_NOROLE with templates (id, sex, model) and opens the screen.
    VxUICreateRole* open(const std::vector<std::tuple<int, int, std::string>>& templates) {
        proto::PROTO_TOCLIENT_INIT_NOROLE message;
        for (const auto& [id, sex, model] : templates) {
            proto::PROTO_INIT_ROLE* r = message.add_initrolelist();
            r->set_id(id);
            r->set_sex(sex);
            r->set_model(model);
            // Model and texture share one name, so a test names a figure with a single string.
            r->set_texture(model);
            r->set_name("Name " + std::to_string(id));
            r->set_description("Template " + std::to_string(id) + " likes building.");
            r->set_icon("");
        }
        // The message has to be saved before the screen is shown, since the templates reach the
        // screen through the packet manager and not through show().
        clientPacketMgr::getInstance()->addClientSavePacket(14, &message);
        mgr()->show("create_role");
        return screen<VxUICreateRole>("create_role");
    }
    // Draws the current scene with the software renderer, saves it as a PNG under
    // test-shots/account and hands the image back. The inherited renderer is restored before
    // returning, so later run() calls go on as before.
    e2d::Image draw(const std::string& name) {
        director->setRenderer(&frame.renderer());
        frame.draw(*scene, e2d::Color4F(0, 0, 0, 1));
        const std::string dir = vxtest::buildDir() + "/test-shots";
        ::mkdir(dir.c_str(), 0755);
        ::mkdir((dir + "/account").c_str(), 0755);
        e2d::Image image = frame.saved(dir + "/account/" + name + ".png");
        director->setRenderer(&renderer);
        return image;
    }
    // Gives the text of the latest recorded message, whichever call posted it, or an empty string
    // if there has been none.
    std::string message() const {
        const Post* p = recorder.last("game.ui.showmessage");
        return p ? p->text : "";
    }
    vxtest::HeadlessFrame frame;
};

} // namespace

TEST_F(CreateRole, TemplatesBecomePagesWithFiguresButtonsAndAGridWhoseOddCellStaysEmpty) {
    VxUICreateRole* role = open({{11, 1, "role_m"}, {12, 2, "role_f"}, {13, 0, "role_f"}});
    ASSERT_NE(role, nullptr);
    ASSERT_EQ(role->templates().size(), 3u);
    EXPECT_FALSE(role->templates()[0].female);
    EXPECT_TRUE(role->templates()[1].female) << "sex 2 counts as female";
    // Sex 0 is female as well: of the three values used here, 0, 1 and 2, only 1 gives a male
    // template.
    EXPECT_TRUE(role->templates()[2].female);
    auto* pages = dynamic_cast<e2d::ui::PageView*>(role->getNodeByName("scrollview_role"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->getPage(2)->getName(), "role_panel2");
    for (int i = 0; i < 3; ++i) {
        // Node names end in the page index counted from zero, role0 to role2, and not in the
        // template ids 11 to 13.
        auto* figure = dynamic_cast<e2d::Sprite3D*>(role->getNodeByName("role" + std::to_string(i)));
        ASSERT_NE(figure, nullptr) << i;
        EXPECT_FLOAT_EQ(figure->getScale(), 260.f);
        EXPECT_FLOAT_EQ(figure->getRotation3D().y, 22.f);
        EXPECT_TRUE(figure->isAnimating()) << "idle for ever";
        EXPECT_NE(role->getNodeByName("btn_select" + std::to_string(i)), nullptr);
        EXPECT_NE(role->getNodeByName("panel_item" + std::to_string(i)), nullptr);
    }
    // Three templates: a 2 x 2 grid whose fourth cell holds no icon.
    auto* grid = dynamic_cast<e2d::ui::ScrollView*>(role->getNodeByName("scrollview_icon"));
    ASSERT_EQ(grid->getChildrenCount(), 4u);
    EXPECT_EQ(grid->getChildren()[3]->getChildByName("icon")->getChildrenCount(), 0u);
    EXPECT_EQ(role->selectedId(), 0) << "nothing chosen before the random pick";

    // 0.1 s after showing a seeded random template is chosen and a name suggested.
    VxRandom::getInstance().seed(3);
    // Works out the expected pick from the first number after the seed. Seeding again below lets
    // the screen draw that same number. This holds only while the template is the first thing the
    // screen draws, ahead of the suggested name.
    const int pick = static_cast<int>(VxRandom::getInstance().next() % 3);
    VxRandom::getInstance().seed(3);
    run(0.2f);
    EXPECT_EQ(role->selectedIndex(), pick);
    EXPECT_NE(role->selectedId(), 0);
    EXPECT_EQ(role->getValueString("name_text"), "Name " + std::to_string(role->selectedId()));
    EXPECT_FALSE(role->getValueString("role_name_input").empty());
    run(1.0f);
    draw("create_role");
}

TEST_F(CreateRole, SelectionShowsTheTemplateAndSwipesWrapAround) {
    VxUICreateRole* role = open({{11, 1, "role_m"}, {12, 2, "role_f"}, {13, 1, "role_m"}});
    ASSERT_NE(role, nullptr);
    // The argument is the page index, not the template id: page 1 holds id 12, whose sex 2 shows
    // the woman sign.
    role->selectRoleEvent(1);
    EXPECT_EQ(role->selectedId(), 12);
    EXPECT_TRUE(role->getNodeByName("select_sex_woman")->isVisible());
    EXPECT_FALSE(role->getNodeByName("select_sex_man")->isVisible());
    EXPECT_EQ(role->getValueString("desc_text"), "Template 12 likes building.");
    // The chosen page's button is the one that is not bright, while the icon cell works the other
    // way and shows its highlight.
    EXPECT_FALSE(role->getWidgetByName("btn_select1")->isBright());
    EXPECT_TRUE(role->getWidgetByName("btn_select0")->isBright());
    EXPECT_TRUE(role->getNodeByName("panel_item1")->getChildByName("item_highlight")->isVisible());
    EXPECT_FALSE(role->getNodeByName("panel_item0")->getChildByName("item_highlight")->isVisible());
    // The chosen figure dances once, pauses, then idles.
    auto* figure = dynamic_cast<e2d::Sprite3D*>(role->getNodeByName("role1"));
    ASSERT_NE(figure, nullptr);
    const e2d::Animation3D* dance = figure->currentAnimation();
    ASSERT_NE(dance, nullptr);
    // Frames divided by frames per second give the length in seconds: 60 frames at 30 per second
    // would be 2 s. The extra 0.1 s steps just past the end, into the pause.
    run(dance->frameCount() / dance->framesPerSecond() + 0.1f);
    EXPECT_EQ(figure->currentAnimation(), nullptr) << "the pause";
    run(0.5f);
    EXPECT_NE(figure->currentAnimation(), nullptr);
    // Animations are compared by pointer, so this proves a different one is running and not the
    // dance started again.
    EXPECT_NE(figure->currentAnimation(), dance);

    // Swipes on the page: right on the first goes to the last, left on the last to the first.
    mgr()->show("create_role");
    // Half a second outlasts the 0.1 s after which a shown screen makes its random pick, so that
    // delay is over before page 0 is chosen below.
    run(0.5f);
    const e2d::Vec2 middle(667, 370);
    // Plays one horizontal drag in three steps and lets the page settle. A positive dx moves
    // right: 120 touches x = 667, then 727, then 787.
    auto swipe = [&](float dx) {
        touch(e2d::TouchPhase::Began, middle);
        touch(e2d::TouchPhase::Moved, middle + e2d::Vec2(dx / 2, 0));
        touch(e2d::TouchPhase::Ended, middle + e2d::Vec2(dx, 0));
        run(0.5f);
    };
    role->selectRoleEvent(0);
    run(0.5f);
    swipe(120);
    EXPECT_EQ(role->selectedIndex(), 2) << "right on the first: the last";
    swipe(-120);
    EXPECT_EQ(role->selectedIndex(), 0) << "left on the last: the first";
    // Had this short drag to the left counted, the index would have gone from 0 to 1.
    swipe(-20);
    EXPECT_EQ(role->selectedIndex(), 0) << "30 points or less keep it";
}

TEST_F(CreateRole, NamesAreCheckedThenSentAsCreateRoleToTheServer) {
    ScriptedWorld world;
    ASSERT_TRUE(connectWorld(world));
    ScriptedServer& server = world.server;

    VxUICreateRole* role = open({{11, 1, "role_m"}, {12, 2, "role_f"}});
    ASSERT_NE(role, nullptr);
    role->setValue("role_name_input", "Ann");
    // The name is fine, so the refusal is about the template. No time has run since open(), so the
    // delayed random pick has not happened yet.
    role->createRequest();
    EXPECT_EQ(message(), getStrData("please_select_role"));
    role->selectRoleEvent(1);
    const std::string zh = "\xe4\xb8\xad";
    // One Chinese character is 3 bytes and still too short. "badword9" is long enough and holds
    // only letters and a digit, so neither the length nor the character rule explains its refusal.
    const struct {
        std::string name;
        const char* key;
    } refused[] = {{"", "please_input_name"},
                   {"a", "create_role_name_short"},
                   {zh, "create_role_name_short"},
                   {"Ann Lee", "rolename_error"},
                   {"Ann-Lee", "rolename_error"},
                   {"badword9", "rolename_error"}};
    for (const auto& r : refused) {
        role->setValue("role_name_input", r.name);
        role->createRequest();
        EXPECT_EQ(message(), getStrData(r.key)) << r.name;
    }
    role->setValue("role_name_input", zh + "a");
    role->createRequest();
    // The first CREATE_ROLE to arrive carries the first accepted name, which shows that none of
    // the refused names was sent. It holds template id 12, not page index 1.
    auto sent = server.waitForMessage<proto::PROTO_TOSERVER_CREATE_ROLE>(15);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->select_modelid(), 12);
    EXPECT_EQ(sent->name(), zh + "a");
    auto* create = role->getWidgetByName("create_role_enter");
    EXPECT_FALSE(create->isTouchEnabled()) << "no second request until the result";
    // Posted by hand in place of a server's answer, because the scripted server only receives
    // here.
    postNotification("TOCLIENT_CREATE_ROLE_RESULT");
    EXPECT_TRUE(create->isTouchEnabled());
    EXPECT_TRUE(create->isBright());
    // Two Chinese characters pass without the length check; two letters pass it.
    for (const std::string& ok : {zh + zh, std::string("ab")}) {
        role->setValue("role_name_input", ok);
        role->createRequest();
        postNotification("TOCLIENT_CREATE_ROLE_RESULT");
    }
    // The third message is awaited: one for the 4-byte name above and one for each of the two
    // names in the loop.
    ASSERT_TRUE(server.waitForMessage<proto::PROTO_TOSERVER_CREATE_ROLE>(15, 3));
    world.client.reset();
}

TEST_F(CreateRole, RandomNamesComeFromTheTableAndAChatAccountsNicknameComesFirst) {
    g_settings->set("qh_name", "Chatty");
    g_settings->set("login_model", "qh");
    VxUICreateRole* role = open({{11, 1, "role_m"}});
    ASSERT_NE(role, nullptr);
    role->selectRoleEvent(0);
    role->randomRoleName();
    EXPECT_EQ(role->getValueString("role_name_input"), "Chatty");
    // Later presses draw table names: first part, second part, the male last part.
    std::set<std::string> firsts{"Ash", "Bri", "Cal", "Dor", "El", "Fen", "Gil", "Hal"};
    std::set<std::string> males{"ar", "ok", "an", "ed", "in", "or", "um", "ard"};
    for (int i = 0; i < 200; ++i) {
        role->randomRoleName();
        const std::string name = role->getValueString("role_name_input");
        // A name matches if it starts with a first part and ends with a male last part; the middle
        // is not checked. The size test keeps the subtraction from wrapping below zero for names
        // shorter than the ending.
        bool matched = false;
        for (const std::string& f : firsts)
            if (name.rfind(f, 0) == 0)
                for (const std::string& m : males)
                    if (name.size() > m.size() && name.compare(name.size() - m.size(), m.size(), m) == 0) matched = true;
        ASSERT_TRUE(matched) << name;
    }
    // Rows are picked by the random number modulo the rows: every row comes up, never one past.
    std::set<std::string> seen;
    for (int i = 0; i < 400; ++i) {
        role->randomRoleName();
        seen.insert(role->getValueString("role_name_input").substr(0, 2));
    }
    // Two letters are enough to tell the eight first parts apart. Fewer than 8 would mean a row
    // that is not reached, more a name from outside the table.
    EXPECT_EQ(seen.size(), 8u);
    g_settings->set("qh_name", "");
    g_settings->set("login_model", "");
}

TEST_F(CreateRole, AModelThatDoesNotLoadLeavesItsPageEmpty) {
    VxUICreateRole* role = open({{11, 1, "no_such_model"}, {12, 1, "role_m"}});
    ASSERT_NE(role, nullptr);
    auto* pages = dynamic_cast<e2d::ui::PageView*>(role->getNodeByName("scrollview_role"));
    EXPECT_EQ(pages->getPage(0)->getChildrenCount(), 0u);
    // The template after the failed one still gets its figure, so one bad model does not stop the
    // rest from being built.
    EXPECT_EQ(pages->getPage(1)->getChildrenCount(), 1u);
    role->selectRoleEvent(0);
    EXPECT_EQ(role->selectedId(), 11) << "the template can still be chosen";
}
