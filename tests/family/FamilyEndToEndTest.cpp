// The family window against the devserver in this process: a player founds a family, the
// walker asks to join, the request is accepted from the requests tab, the walker is made an
// admin from its slid row, and the chief's leave hands the post to it and closes the window;
// family lines reach the speaker's family only.
#include "../hud/JoinedFixture.h"
#include "../social/SocialFixture.h"

#include "family/VxUIFamily.h"
#include "social/store/VxChatMgr.h"

#include "porting.h"
#include "ui/ListView.h"

#include "packet_toclient.pb.h"

#include <algorithm>

using namespace socialtest;

namespace {

// Drives the family window with a joined client: a step sends a request or touches a widget, then
// until() waits for its effect. Effects show in two places, the packets saved in clientPacketMgr,
// read by info() and memberNamed(), and the window's widgets, read by row(), rowText() and
// topNews(). Questions the screens raise are collected in asked, and confirmLast() answers the
// newest one. The chat manager is recreated before the join and dropped after the base teardown.
class FamilyEndToEnd : public hudtest::JoinedFixture<SocialFixture> {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        porting::setPaths(user.path(), user.path());
        VxChatMgr::destroyInstance();
        VxChatMgr::getInstance()->load();
        // The list is copied because the notification hands over only a pointer to it. The address
        // of asked is the key under which TearDown removes the observer again.
        addObserver("game.ui.showmessage.process",
                    [this](void* list) { asked.push_back(*static_cast<std::vector<std::string>*>(list)); }, &asked);
        joinAs("founder");
    }
    void TearDown() override
    {
        removeObserver(&asked);
        hudtest::JoinedFixture<SocialFixture>::TearDown();
        VxChatMgr::destroyInstance();
    }
    Client* client() { return join->client(); }
    const proto::PROTO_TOCLIENT_FAMILY_INFO* info()
    {
        return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY_INFO>();
    }
    // The result points into the saved packet, so the tests look the name up again at each use
    // instead of keeping the pointer across a wait.
    const proto::PROTO_FAMILY_MEMBER* memberNamed(const std::string& name)
    {
        const auto* list = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY_MEMBER>();
        if (list)
            for (const auto& m : list->memberlist())
                if (m.name() == name)
                    return &m;
        return nullptr;
    }
    // Rows count from 0. The requests tab and the member tab both use these names, so what row(0)
    // holds depends on the tab that is open.
    e2d::Node* row(int i) { return node("family", "panel_member_copy" + std::to_string(i)); }
    std::string rowText(int i, const char* name)
    {
        auto* t = row(i) ? dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName(name, row(i))) : nullptr;
        return t ? t->getString() : "<none>";
    }
    void tapOn(e2d::Node* n)
    {
        ASSERT_NE(nullptr, n);
        const e2d::Size size = n->getContentSize();
        tap(n->convertToWorldSpace(e2d::Vec2(size.width / 2, size.height / 2)));
    }
    // The second entry of a question's list names the notification that carries the answer. The
    // answer goes as a pointer to a local bool, so it has to be read before this call returns.
    void confirmLast()
    {
        ASSERT_FALSE(asked.empty());
        bool ok = true;
        postNotification(asked.back()[1], &ok);
    }
    // Item 0 is taken as the newest line. A missing or empty list gives "", in which find() meets
    // no text, so a wait goes on.
    std::string topNews()
    {
        auto* news = dynamic_cast<e2d::ui::ListView*>(node("family", "listview_news"));
        auto* line = news && !news->getItems().empty() ? dynamic_cast<e2d::ui::Text*>(news->getItem(0)) : nullptr;
        return line ? line->getString() : "";
    }

    std::vector<std::vector<std::string>> asked;
};

TEST_F(FamilyEndToEnd, TheWalkerJoinsBecomesAnAdminAndTakesOverFromTheLeavingChief)
{
    client()->sendChatMessage("/giftme 200", 4, "");
    client()->sendFamilyCreate("Tower folk");
    // The family and its members come in separate packets, so both are awaited before either is
    // checked.
    ASSERT_TRUE(until([&] { return info() && info()->has_family() && memberNamed("founder"); }));
    EXPECT_EQ(VxUIFamily::kChief, info()->myright());
    mgr()->show("family");
    ASSERT_TRUE(until([&] { return shown("family") && row(0); }));
    EXPECT_EQ("Tower folk", text("family", "text_itemname"));

    client()->sendChatMessage("/walkerjoin", 4, "");
    ASSERT_TRUE(until([&] { return visible("family", "redpoint_family"); }));
    EXPECT_EQ("1", text("family", "text_newfamily"));
    tapOn(node("family", "tab_addfriend"));
    ASSERT_TRUE(until([&] { return rowText(0, "text_name") == "walker"; }));
    tapOn(VxUIBase::_getNodeByName("btn_agree", row(0)));
    // The first half of this wait is what lets the lines below use memberNamed("walker") without a
    // null check.
    ASSERT_TRUE(until([&] { return memberNamed("walker") && !visible("family", "redpoint_family"); }));
    EXPECT_EQ(VxUIFamily::kMember, memberNamed("walker")->right());
    EXPECT_TRUE(memberNamed("walker")->isonline()) << "the walker plays in the world";
    EXPECT_NE(std::string::npos, topNews().find("walker joined"));

    tapOn(node("family", "tab_member"));
    ASSERT_TRUE(until([&] { return rowText(1, "text_name").find("walker") != std::string::npos; }));
    // Slid open on the chief's four buttons, the first makes the walker an admin.
    float reveal = 0;
    // The row has to slide by the summed widths of its buttons: with four buttons of 80 it would
    // rest at x = -320.
    for (const char* b : {"btn_delete1", "btn_delete2", "btn_delete3", "btn_delete4"})
        reveal += VxUIBase::_getNodeByName(b, row(1))->getContentSize().width;
    // The start is fixed in world space before the row moves, so the later points differ from it
    // by the slide alone.
    const e2d::Vec2 start = row(1)->convertToWorldSpace(e2d::Vec2(300, 40));
    touch(e2d::TouchPhase::Began, start);
    touch(e2d::TouchPhase::Moved, start - e2d::Vec2(reveal, 0));
    touch(e2d::TouchPhase::Ended, start - e2d::Vec2(reveal, 0));
    // The comparison is exact: the row must come to rest at the full sum, not merely near it.
    ASSERT_TRUE(until([&] { return row(1)->getPositionX() == -reveal; }));
    tapOn(VxUIBase::_getNodeByName("btn_delete1", row(1)));
    // Nothing is awaited between the tap and this call, so the question must have been posted by
    // the time the tap returns.
    confirmLast();
    ASSERT_TRUE(until([&] { return memberNamed("walker")->right() == VxUIFamily::kAdmin; }));
    ASSERT_TRUE(until([&] { return rowText(1, "text_name").find("Admin") != std::string::npos; }));
    // The news line follows the member's update.
    ASSERT_TRUE(until([&] { return topNews().find("walker is an admin now") != std::string::npos; }));

    // The chief leaves: the walker takes the post and the window closes.
    press("family", "exitfarmily");
    confirmLast();
    // Leaving is seen as a saved packet without a family; having no packet at all would not count.
    ASSERT_TRUE(until([&] { return info() && !info()->has_family(); }));
    ASSERT_TRUE(until([&] { return !shown("family"); }));
    // The family stays, led by the walker now.
    client()->sendReqFamilyList();
    // Points into the saved list and is read right after the wait, before another list can arrive.
    const proto::PROTO_FAMILY_INFO* entry = nullptr;
    ASSERT_TRUE(until([&] {
        const auto* list = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY_LIST>();
        if (list)
            for (const auto& f : list->familylist())
                if (f.name() == "Tower folk")
                    entry = &f;
        return entry != nullptr;
    }));
    EXPECT_EQ("walker", entry->mastername());
    // One member is left: the founder no longer counts, and the walker stays as chief.
    EXPECT_EQ(1, entry->num());
}

TEST_F(FamilyEndToEnd, FamilyLinesReachOnlyTheSpeakersFamily)
{
    std::vector<std::pair<int, std::string>> lines;
    // Each line is copied as it arrives, so heard() can still find it after others have followed.
    addObserver("TOCLIENT_CHAT_MESSAGE", [&lines](void*) {
        if (const auto* line = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_CHAT_MESSAGE>())
            lines.emplace_back(line->channel(), line->msg());
    }, &lines);
    auto heard = [&](int channel, const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.first == channel && l.second == text; });
    };
    // Without a family the line goes nowhere; the speaker is told why.
    client()->sendChatMessage("anyone?", proto::CHAT_CHANNEL_FAMILY, "");
    ASSERT_TRUE(until([&] { return heard(proto::CHAT_CHANNEL_MSGBOXTIP, "You belong to no family."); }));
    // This means something only after the wait above: once the refusal has come, the line has been
    // dealt with. Checked right after sending, it would pass too early.
    EXPECT_FALSE(heard(proto::CHAT_CHANNEL_FAMILY, "anyone?"));

    client()->sendChatMessage("/giftme 200", 4, "");
    client()->sendFamilyCreate("Line folk");
    ASSERT_TRUE(until([&] { return info() && info()->has_family(); }));
    client()->sendChatMessage("hello family", proto::CHAT_CHANNEL_FAMILY, "");
    ASSERT_TRUE(until([&] { return heard(proto::CHAT_CHANNEL_FAMILY, "hello family"); }));
    removeObserver(&lines);
}

} // namespace
