// The family board on its layout with a world client on the scripted server: the card of the
// saved FAMILY and its refresh on a comment update, and the comment line: an empty line closes
// the board, a comment goes out and closes it, and a comment that cannot go keeps both the
// line and the board.
#include "../social/SocialFixture.h"

#include "packet_toserver.pb.h"
#include "ui/TextField.h"

using namespace socialtest;

namespace {

class FamilyMsgBoard : public SocialFixture {
protected:
    void card(const std::string& name, int num, int goodnum)
    {
        proto::PROTO_TOCLIENT_FAMILY family;
        family.mutable_family()->set_fid(11);
        family.mutable_family()->set_name(name);
        family.mutable_family()->set_lv(5);
        family.mutable_family()->set_arealv(2);
        family.mutable_family()->set_num(num);
        family.mutable_family()->set_maxnum(20);
        family.mutable_family()->set_onlinenum(2);
        family.mutable_family()->set_intro("Stone is our trade.");
        family.mutable_family()->set_createtime(90000);
        family.set_goodnum(goodnum);
        clientPacketMgr::getInstance()->addClientSavePacket(144, &family);
    }
    void open()
    {
        mgr()->show("family_msgboard");
        run(0.6f);
    }
    void type(const std::string& text)
    {
        dynamic_cast<e2d::ui::TextField*>(node("family_msgboard", "text_enterval"))->setString(text);
    }
    std::string typed() { return dynamic_cast<e2d::ui::TextField*>(node("family_msgboard", "text_enterval"))->getString(); }
};

} // namespace

TEST_F(FamilyMsgBoard, TheCardComesFromTheSavedFamilyAndFollowsCommentUpdates)
{
    offlineClient();
    card("Stonecutters", 4, 12);
    open();
    EXPECT_TRUE(wasPosted("game.ui.hide", "main"));
    EXPECT_EQ("Stonecutters", text("family_msgboard", "text_title"));
    EXPECT_EQ("4", text("family_msgboard", "text_cur_num")) << "the members without the limit";
    EXPECT_EQ("12", text("family_msgboard", "text_good_num"));
    EXPECT_EQ("Stone is our trade.", text("family_msgboard", "text_introduction"));
    EXPECT_EQ(std::string("1") + getStrData("day") + getStrData("qian") + getStrData("create"),
              text("family_msgboard", "text_create_time"));
    card("Stonecutters", 5, 13);
    deliver(126, proto::PROTO_TOCLIENT_COMMENTS_UPDATE(), "TOCLIENT_COMMENTS_UPDATE");
    EXPECT_EQ("5", text("family_msgboard", "text_cur_num"));
    EXPECT_EQ("13", text("family_msgboard", "text_good_num"));
}

TEST_F(FamilyMsgBoard, ACommentGoesOutAndClosesTheBoardButOneThatCannotGoKeepsBoth)
{
    ASSERT_TRUE(connectScripted());
    card("Stonecutters", 4, 12);
    // An empty line closes the board and sends nothing.
    open();
    press("family_msgboard", "senfmsg");
    run(0.6f);
    EXPECT_FALSE(shown("family_msgboard"));
    EXPECT_TRUE(wasPosted("game.ui.show", "main"));

    // A family without a name, or a text the controller refuses: nothing goes, all stays.
    for (const std::string& name : {std::string(), std::string("Stonecutters")}) {
        card(name, 4, 12);
        parts->host.refusedTexts.insert("bad%text");
        open();
        type("bad%text");
        press("family_msgboard", "senfmsg");
        run(0.6f);
        EXPECT_TRUE(shown("family_msgboard")) << "family named '" << name << "'";
        EXPECT_EQ("bad%text", typed());
    }
    EXPECT_FALSE(server.waitForMessage<proto::PROTO_TOSERVER_COMMENTS_ADD>(93, 1, std::chrono::milliseconds(300)));

    type("nice quarry");
    press("family_msgboard", "senfmsg");
    auto sent = server.waitForMessage<proto::PROTO_TOSERVER_COMMENTS_ADD>(93);
    ASSERT_TRUE(sent);
    EXPECT_EQ("nice quarry", sent->text());
    run(0.6f);
    EXPECT_FALSE(shown("family_msgboard"));
    EXPECT_EQ("", typed());
}
