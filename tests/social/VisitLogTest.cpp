// The visit log on its layout: a fresh log asked at every show, six rows at once and the rest
// as the list scrolls, the heads (the default one for an empty number), a head tap that opens
// a private chat with that visitor but never with oneself, and the report button's state.
#include "SocialFixture.h"

#include "social/SocialScreens.h"
#include "social/store/VxChatMgr.h"

#include "porting.h"
#include "render/Sprite.h"
#include "ui/RichText.h"
#include "packet_toserver.pb.h"

using namespace socialtest;

namespace {

// Gives each test a chat store loaded afresh from the temporary folder and drops it again
// afterwards, so that a chat opened by a head tap does not show up in another test's recent list.
class VisitLog : public SocialFixture {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        porting::setPaths(user.path(), user.path());
        VxChatMgr::destroyInstance();
        VxChatMgr::getInstance()->load();
        watch("game.ui.friend.chat", false);
        watch("game.ui.lead.callback", false);
    }
    void TearDown() override
    {
        VxChatMgr::destroyInstance();
        SocialFixture::TearDown();
    }
    void log(int entries, int ownPid)
    {
        proto::PROTO_TOCLIENT_HOME_LOG l;
        for (int i = 0; i < entries; ++i) {
            auto* e = l.add_logs();
            // Entry 1 carries the player's own id and the others 500 + i. Entry 0 has no head
            // number; the rest cycle through 1 to 8, so entry 7 gets 8 and entry 8 gets 1.
            e->set_pid(i == 1 ? ownPid : 500 + i);
            e->set_name("visitor" + std::to_string(i));
            e->set_icon(i == 0 ? "" : std::to_string(1 + i % 8));
            e->set_msg("[8fe07a]visitor" + std::to_string(i) + "# came by");
        }
        clientPacketMgr::getInstance()->addClientSavePacket(167, &l);
    }
    std::vector<e2d::Node*> rows() { return children("messagebd_history", "scroll_list"); }
    // Finds a row by the visitor's name and not by its place in the list. The result is null while
    // that row has not been created, so the list must be scrolled far enough first.
    e2d::Node* head(int row)
    {
        for (e2d::Node* r : rows())
            if (auto* name = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_name", r)))
                if (name->getString() == "visitor" + std::to_string(row))
                    return VxUIBase::_getNodeByName("image_head", r);
        return nullptr;
    }
};

} // namespace

TEST_F(VisitLog, ShowingAsksAFreshLogAndShowsSixRowsThenTheRestAsTheListScrolls)
{
    ASSERT_TRUE(connectScripted());
    proto::PROTO_TOCLIENT_PLAYERINFO me;
    // The same id as the one passed to log(), which makes entry 1 the player's own.
    me.mutable_playerinfo()->set_pid(77);
    clientPacketMgr::getInstance()->addClientSavePacket(36, &me);
    log(13, 77);
    mgr()->show("messagebd_history");
    ASSERT_TRUE(server.waitForCommand(123));
    run(0.6f);
    EXPECT_EQ(6u, rows().size());
    auto* view = dynamic_cast<e2d::ui::ScrollView*>(node("messagebd_history", "scroll_list"));
    ASSERT_NE(nullptr, view);
    // Scrolling alternates between 90 and 100 percent so that the view keeps moving; resting at
    // the end would give the list no further scrolling to react to. The loop stops at 13 rows or
    // after 40 steps, so a list that never fills fails instead of hanging.
    for (int step = 0; step < 40 && rows().size() < 13; ++step) {
        view->scrollToPercentVertical(step % 2 ? 100.f : 90.f, 0.01f, false);
        run(0.2f);
    }
    EXPECT_EQ(13u, rows().size());
    // Every row shows its own entry's message (rows are never cloned from a filled row).
    for (int i : {0, 5, 12}) {
        e2d::Node* row = head(i)->getParent();
        auto* rich = dynamic_cast<e2d::ui::RichText*>(VxUIBase::_getNodeByName("text_msg_richText", row));
        ASSERT_NE(nullptr, rich) << i;
        // The message may be split over several text elements, so they are joined. The colour mark
        // and the closing # must be gone: entry 5 reads "visitor5 came by".
        std::string shown;
        for (const auto& element : rich->getElements())
            if (auto* run = dynamic_cast<e2d::ui::RichElementText*>(element.get()))
                shown += run->getText();
        EXPECT_EQ("visitor" + std::to_string(i) + " came by", shown) << i;
    }

    // The first entry has no head number: the default head.
    e2d::Node* holder = head(0);
    ASSERT_NE(nullptr, holder);
    ASSERT_FALSE(holder->getChildren().empty());
    auto* sprite = dynamic_cast<e2d::Sprite*>(holder->getChildren().back().get());
    ASSERT_NE(nullptr, sprite);
    e2d::SpritePtr fallback = VxUIBase::creatSprite(social::headIcon(""));
    ASSERT_NE(nullptr, fallback);
    // Pictures may share one texture, so the place within the texture is compared as well.
    EXPECT_EQ(fallback->getTexture(), sprite->getTexture());
    EXPECT_EQ(fallback->getTextureRect().origin.x, sprite->getTextureRect().origin.x);
    // The head is scaled to 80 percent of its holder's width, whatever the size of the picture.
    EXPECT_NEAR(0.8f * holder->getContentSize().width, sprite->getContentSize().width * sprite->getScale(), 0.01f);

    // The own entry only tells the guide; another's opens the chat with that visitor.
    auto middle = [](e2d::Node* n) {
        return n->convertToWorldSpace(e2d::Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2));
    };
    // Taps go to positions on the screen, so rows 1 and 2 have to be scrolled back into view
    // before their heads are tapped.
    view->jumpToTop();
    run(0.1f);
    // Clearing the record makes the counts below cover the taps alone.
    posted.clear();
    tap(middle(head(1)));
    EXPECT_EQ(1, postsOf("game.ui.lead.callback"));
    EXPECT_EQ(0, postsOf("game.ui.friend.chat"));
    EXPECT_TRUE(shown("messagebd_history"));
    tap(middle(head(2)));
    EXPECT_TRUE(wasPosted("game.ui.show", "friends"));
    EXPECT_EQ(1, postsOf("game.ui.friend.chat"));
    ASSERT_FALSE(VxChatMgr::getInstance()->getLastChatList().empty());
    // Opening the chat also puts the visitor at the front of the recent chats.
    EXPECT_EQ("visitor2", VxChatMgr::getInstance()->getLastChatList().at(0).playername);
    run(0.5f);
    EXPECT_FALSE(shown("messagebd_history"));
}

TEST_F(VisitLog, TheReportButtonShowsOnlyAtAHomeWithAnOwner)
{
    log(1, 0);
    auto* report = node("messagebd_history", "btn_report");
    mgr()->show("messagebd_history");
    // This pointer is used through the whole loop, so the test relies on the screen keeping the
    // same button across hide and show.
    report = node("messagebd_history", "btn_report");
    ASSERT_NE(nullptr, report);
    EXPECT_TRUE(report->isVisible()) << "no home saved: the layout's own";
    const struct {
        const char* owner;
        bool shown;
    } cases[] = {{"", false}, {"bo", true}};
    for (const auto& c : cases) {
        mgr()->hide("messagebd_history");
        run(0.5f);
        proto::PROTO_TOCLIENT_HOME home;
        home.set_playername(c.owner);
        // The home is saved while the screen is hidden, because the button's state is settled by
        // the next show: an empty owner hides it, "bo" brings it back.
        clientPacketMgr::getInstance()->addClientSavePacket(118, &home);
        mgr()->show("messagebd_history");
        EXPECT_EQ(c.shown, report->isVisible()) << c.owner;
    }
}
