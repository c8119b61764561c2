// Chat and mail against the devserver in this process: a private line between two players
// is in both chat stores and still there after the receiver's client starts again; the
// welcome mail's attachment reaches the bag through the mail screens.
#include "SocialFixture.h"

#include "social/VxUIEmail.h"
#include "social/store/VxChatMgr.h"

#include "ClientJoin.h"
#include "DevServer.h"
#include "InProcessDevServer.h"
#include "LocalPlayer.h"
#include "porting.h"

#include <set>
#include <sstream>
#include <thread>

using namespace socialtest;

namespace {

class ChatMailEndToEnd : public SocialFixture {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        porting::setPaths(user.path(), user.path());
        VxChatMgr::destroyInstance();
        VxChatMgr::getInstance()->load();
    }
    void TearDown() override
    {
        for (auto& j : joins)
            if (j)
                j->leave();
        joins.clear();
        VxChatMgr::destroyInstance();
        SocialFixture::TearDown();
    }
    vxtest::ClientJoin& joinAs(const std::string& name)
    {
        joins.push_back(std::make_unique<vxtest::ClientJoin>(user.mkdir("join-" + name + std::to_string(joins.size()))));
        auto& j = *joins.back();
        EXPECT_TRUE(j.connect("127.0.0.1", dev.server->port(), name, ""));
        EXPECT_TRUE(j.runUntilPlaying(1.f / 30.f, 20000));
        // As the controller does at the first PLAYERINFO.
        VxChatMgr::getInstance()->loadLastestChat();
        return j;
    }
    bool until(vxtest::ClientJoin& j, const std::function<bool()>& condition)
    {
        return waitUntil(condition, std::chrono::milliseconds(10000), [&] {
            j.frame(1.f / 30.f);
            director->advance(1.f / 30.f);
        });
    }

    vxtest::InProcessDevServer dev;
    std::vector<std::unique_ptr<vxtest::ClientJoin>> joins;
};

int countOf(LocalPlayer& player, const std::string& item)
{
    int n = 0;
    if (InventoryList* main = player.inventory.getList("main"))
        for (u32 i = 0; i < main->getSize(); ++i)
            if (main->getItem(i).name == item)
                n += main->getItem(i).count;
    return n;
}

TEST_F(ChatMailEndToEnd, TheWelcomeMailsAttachmentReachesTheBag)
{
    auto& j = joinAs("mailer");
    LocalPlayer& player = *j.client()->getLocalPlayer();
    // The bag of the join comes with the world; what the mail adds is counted from it.
    ASSERT_TRUE(until(j, [&] { return countOf(player, "default:tree") > 0; }));
    EXPECT_EQ(0, countOf(player, "default:torch"));
    const int trees = countOf(player, "default:tree");
    const int apples = countOf(player, "default:apple");
    mgr()->show("email");
    postNotification("game.player.open.emaillist", "");
    ASSERT_TRUE(until(j, [&] {
        auto* screen = this->screen<VxUIEmail>("email");
        return screen && screen->mails().size() == 2;
    }));
    auto* screen = this->screen<VxUIEmail>("email");
    // The reader draws an attached item by its definition's picture: each one is an item
    // the server defines, with a picture named.
    int attached = 0;
    for (const auto& mail : screen->mails())
        for (const auto& item : mail.attach().items()) {
            ++attached;
            ASSERT_TRUE(j.client()->getItemDefManager()->isKnown(item.id())) << item.id();
            EXPECT_FALSE(j.client()->getItemDefManager()->get(item.id()).icon.empty()) << item.id();
        }
    EXPECT_EQ(3, attached);
    press("email", "all_get");
    ASSERT_TRUE(until(j, [&] { return countOf(player, "default:torch") == 8; }));
    EXPECT_EQ(trees + 16, countOf(player, "default:tree"));
    EXPECT_EQ(apples + 4, countOf(player, "default:apple"));
    ASSERT_TRUE(until(j, [&] { return screen->mails().front().status() == proto::MAIL_STATUS_RECEIVED ||
                                      screen->mails().back().status() == proto::MAIL_STATUS_RECEIVED; }));
}

TEST_F(ChatMailEndToEnd, PrivateLinesBothWaysOutliveARestart)
{
    // The network client is one per process, so the other side is the server itself: it says
    // a private line to the player ("/channel 6"), and the player's line to it comes back
    // as the server echoes private lines.
    auto& bob = joinAs("bob");
    bob.client()->sendChatMessage("/channel 6 meet at the tower", 4, "");
    bob.client()->sendChatMessage("on my way", 6, "devserver");
    ASSERT_TRUE(until(bob, [&] { return VxChatMgr::getInstance()->getdbToClient("devserver").size() == 2; }));
    auto lines = VxChatMgr::getInstance()->getdbToClient("devserver");
    EXPECT_TRUE(lines[0].isreceive);
    EXPECT_EQ("meet at the tower", lines[0].message);
    EXPECT_FALSE(lines[1].isreceive);
    EXPECT_EQ("on my way", lines[1].message);

    // The client starts again: a new store on the same file reads the role's tables back.
    bob.leave();
    joins.clear();
    VxChatMgr::destroyInstance();
    VxChatMgr::getInstance()->load();
    joinAs("bob");
    ASSERT_FALSE(VxChatMgr::getInstance()->getLastChatList().empty());
    EXPECT_EQ("devserver", VxChatMgr::getInstance()->getLastChatList().at(0).playername);
    lines = VxChatMgr::getInstance()->getdbToClient("devserver");
    ASSERT_EQ(2u, lines.size());
    // Lines of the same second come back in either order.
    std::set<std::string> texts{lines[0].message, lines[1].message};
    EXPECT_EQ((std::set<std::string>{"meet at the tower", "on my way"}), texts);
}

} // namespace
