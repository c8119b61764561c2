// The activities: a button per activity with its red point, the first activity selected at
// every showing, a press (not a release) selecting, the details and their buttons, the
// picture, the go-to request after the confirmation, and lists that shrink or empty.
#include "TreasureFixture.h"

#include "tasks/VxUIActivities.h"

#include <google/protobuf/text_format.h>

using namespace tasktest;

namespace {

class Activities : public TreasureFixture {
protected:
    // Parses entries in protobuf text form and delivers them as one list message; an empty vector
    // delivers an empty list. A bad entry ends this helper before the delivery, but the calling
    // test runs on.
    void list(const std::vector<std::string>& entries) {
        proto::PROTO_TOCLIENT_ACTIVITY_LIST msg;
        for (const auto& e : entries)
            ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(e, msg.add_actlist())) << e;
        deliver(msg);
    }
    void three() {
        // The three entries differ on purpose: the first has a teleport, a reward, a question and
        // an icon, the second is open with none of these, and the third is closed.
        list({"id: 11 name: 'Harvest fair' title: '[ffcc00]Harvest fair' desc: 'Bring wheat' rule: 'Every day'"
              " isopen: true hasteleport: true hasget: true flytips: 'Go to the fair?' icon: 'ui/skin/skin_check_mark.png'",
              "id: 12 name: 'Boar hunt' title: 'Boar hunt' desc: 'Hunt boars' rule: 'Weekends' isopen: true",
              "id: 13 name: 'Night market' title: 'Night market' desc: 'Closed' rule: 'Soon' isopen: false"});
    }
    VxUIActivities* activities() { return screen<VxUIActivities>("activities"); }
    // Null when there is no such row, which the tests use to check where the list ends.
    e2d::ui::Widget* rowButton(int i) {
        return dynamic_cast<e2d::ui::Widget*>(node("activities", "btn_achievement" + std::to_string(i)));
    }
    e2d::ui::Widget* widget(const std::string& name) {
        return dynamic_cast<e2d::ui::Widget*>(node("activities", name));
    }
    e2d::Node* picture() {
        e2d::Node* holder = node("activities", "node_image");
        return holder ? holder->getChildByName("image_story_copy") : nullptr;
    }
};

} // namespace

TEST_F(Activities, EveryShowingStartsAtTheFirstActivityWithItsDetails)
{
    three();
    mgr()->show("activities");
    EXPECT_EQ(1, postsWith("game.ui.hide", "main"));
    for (int i = 0; i < 3; ++i) ASSERT_NE(nullptr, rowButton(i)) << i;
    EXPECT_EQ(nullptr, rowButton(3));
    EXPECT_EQ("Boar hunt", textIn(rowButton(1), "text_achievement_type"));
    // The hint follows isopen: the second activity is open and shows it, the third is closed and
    // does not.
    EXPECT_TRUE(VxUIBase::_getNodeByName("achievement_hint", rowButton(1))->isVisible());
    EXPECT_FALSE(VxUIBase::_getNodeByName("achievement_hint", rowButton(2))->isVisible());

    EXPECT_FALSE(rowButton(0)->isEnabled()) << "the selected look";
    EXPECT_TRUE(rowButton(1)->isEnabled());
    // The title was sent with a colour tag in front, yet this text reads without it.
    EXPECT_EQ("Harvest fair", text("activities", "text_activetitle")) << "the plain title under its rich text";
    EXPECT_NE(nullptr, node("activities", "text_activetitle_richText"));
    EXPECT_EQ("Bring wheat", text("activities", "text_info"));
    EXPECT_EQ("Every day", text("activities", "text_time"));
    EXPECT_TRUE(widget("btn_visit")->isEnabled());
    EXPECT_TRUE(widget("btn_get")->isVisible());
    EXPECT_NE(nullptr, picture());

    // Moves the selection off the first row, so that index 0 after the next showing proves a reset
    // and not a leftover.
    activities()->setActiveInfo(1);
    mgr()->hide("activities");
    mgr()->show("activities");
    EXPECT_EQ(0, activities()->selectedIndex());
    EXPECT_EQ("Bring wheat", text("activities", "text_info"));
}

TEST_F(Activities, APressSelectsBeforeTheFingerLifts)
{
    three();
    mgr()->show("activities");
    // Just the start of the touch is sent; the checks below run while the finger is still down, so
    // a selection made on release would fail them.
    touch(e2d::TouchPhase::Began, rowButton(1)->getWorldPosition());
    EXPECT_EQ(1, activities()->selectedIndex());
    EXPECT_EQ("Hunt boars", text("activities", "text_info"));
    EXPECT_FALSE(rowButton(1)->isEnabled());
    EXPECT_TRUE(rowButton(0)->isEnabled());
    EXPECT_FALSE(widget("btn_visit")->isEnabled()) << "no teleport: a dark, disabled go-to";
    EXPECT_FALSE(widget("btn_visit")->isBright());
    EXPECT_FALSE(widget("btn_get")->isVisible());
    EXPECT_EQ(nullptr, picture()) << "no icon: no picture";
    // Lifts the finger so that the touch does not stay open at the end of the test.
    touch(e2d::TouchPhase::Ended, rowButton(1)->getWorldPosition());
}

TEST_F(Activities, GoingThereAsksTheActivitysQuestionThenSendsItsIdAndHandsBackToTheHud)
{
    three();
    mgr()->show("activities");
    press("activities", "visit");
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("Go to the fair?", asked[0][0]);
    EXPECT_EQ(2u, asked[0].size()) << "the box's own button texts";
    EXPECT_TRUE(sent<proto::PROTO_TOSERVER_GOTO_ACTIVITY>().empty());
    // Forgets the posts made so far, so the count at the end covers what the confirmation caused.
    posted.clear();
    confirmLast();
    auto requests = received<proto::PROTO_TOSERVER_GOTO_ACTIVITY>(1);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(11, requests[0].activityid());
    EXPECT_FALSE(shown("activities"));
    EXPECT_EQ(1, postsWith("game.ui.show", "main"));
}

TEST_F(Activities, AShorterListSelectsNothingAndAnEmptyOneShowsNoRows)
{
    three();
    mgr()->show("activities");
    // Selects the last row, index 2, which the one-entry list below no longer has.
    touch(e2d::TouchPhase::Began, rowButton(2)->getWorldPosition());
    touch(e2d::TouchPhase::Ended, rowButton(2)->getWorldPosition());
    ASSERT_EQ("Closed", text("activities", "text_info"));
    list({"id: 21 name: 'Fishing' title: 'Fishing' desc: 'Catch fish' rule: 'Mornings'"});
    EXPECT_NE(nullptr, rowButton(0));
    EXPECT_EQ(nullptr, rowButton(1));
    EXPECT_EQ("Closed", text("activities", "text_info")) << "the details stay until a press or a showing";
    // The selected row is the disabled one, so an enabled row 0 means that the new list did not
    // move the selection to it.
    EXPECT_TRUE(rowButton(0)->isEnabled());

    // From one row to none: the list view must drop its last row while the details still keep
    // their old text.
    list({});
    EXPECT_TRUE(node("activities", "item_listview")->getChildren().empty());
    EXPECT_EQ("Closed", text("activities", "text_info"));
}
