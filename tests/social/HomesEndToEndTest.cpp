// Rankings and homes against the devserver in this process: the rankings of the join and the
// filler rows, a reward refused to a player without a place, the own home with its board, a
// second role visiting it, commenting and voting, and the owner finding that in the board and
// the visit log and deleting the comment.
#include "DevJoinFixture.h"

#include "social/VxUIGameListRank.h"

#include "ClientJoin.h"
#include "DevServer.h"
#include "InProcessDevServer.h"
#include "porting.h"

#include "packet_toserver.pb.h"

using namespace socialtest;

namespace {

class HomesEndToEnd : public DevJoinFixture {
protected:
    int devPort() const override { return dev.server->port(); }
    template <class M>
    const M* saved()
    {
        return clientPacketMgr::getInstance()->find<M>();
    }
    void say(const std::string& line) { join->client()->sendChatMessage(line, 4, ""); }
    const proto::PROTO_TOCLIENT_HOME* homeOf(const std::string& owner)
    {
        const auto* home = saved<proto::PROTO_TOCLIENT_HOME>();
        return home && home->playername() == owner ? home : nullptr;
    }
    size_t savedComments()
    {
        const auto* list = saved<proto::PROTO_TOCLIENT_COMMENTS_LIST>();
        return list ? static_cast<size_t>(list->alllist_size()) : 0u;
    }

    vxtest::InProcessDevServer dev;
};

} // namespace

TEST_F(HomesEndToEnd, TheJoinsRankingsFillWithFillerRowsAndRefuseARewardWithoutAPlace)
{
    joinAs("ann");
    ASSERT_TRUE(until([&] { return saved<proto::PROTO_TOCLIENT_RANK_LIST>() != nullptr; }));
    const auto* ranks = saved<proto::PROTO_TOCLIENT_RANK_LIST>();
    ASSERT_EQ(4, ranks->alllist_size());
    EXPECT_EQ(1, ranks->alllist(0).ranktype());
    EXPECT_EQ(0, ranks->alllist(0).self().rank()) << "no dig yet: no place";
    EXPECT_TRUE(ranks->alllist(3).isfamily());
    say("/ranks 4");
    ASSERT_TRUE(until([&] { return saved<proto::PROTO_TOCLIENT_RANK_LIST>()->alllist(0).list_size() == 4; }));
    mgr()->show("gamelistrank");
    ASSERT_TRUE(until([&] { return text("gamelistrank", "text_list_name3") == "Filler 4"; }));
    EXPECT_EQ("Filler 1", text("gamelistrank", "text_list_name0"));
    EXPECT_EQ("Diggers", text("gamelistrank", "text_rank_type1"));
    EXPECT_TRUE(visible("gamelistrank", "local_text_rank_out"));
    join->client()->sendRankAwardGet(1);
    ASSERT_TRUE(until([&] { return saved<proto::PROTO_TOCLIENT_RANKLIST_AWARD_GET>() != nullptr; }));
    EXPECT_EQ(1, saved<proto::PROTO_TOCLIENT_RANKLIST_AWARD_GET>()->ret());
}

TEST_F(HomesEndToEnd, AVisitorsCommentAndVoteReachTheOwnersBoardAndVisitLog)
{
    // The owner's home, with a comment of its own.
    joinAs("ann");
    say("/home");
    ASSERT_TRUE(until([&] { return homeOf("ann") != nullptr; }));
    EXPECT_EQ(2, homeOf("ann")->openfarm());
    std::string text = "welcome, guests";
    join->client()->sendAddComments(0, text);
    ASSERT_TRUE(until([&] { return savedComments() == 1; }));

    // A second role visits by the owner's player id, comments and votes.
    joinAs("bo");
    join->client()->sendvisitFriend(devserver::DevServer::rolePid("ann"), 1);
    ASSERT_TRUE(until([&] { return homeOf("ann") != nullptr && savedComments() == 1; }));
    EXPECT_TRUE(homeOf("ann")->cangood());
    EXPECT_EQ(1, homeOf("ann")->hotnum());
    text = "lovely lodge";
    join->client()->sendAddComments(0, text);
    ASSERT_TRUE(until([&] { return savedComments() == 2; }));
    join->client()->sendComments_Good(0);
    join->client()->sendComments_Good(0);
    ASSERT_TRUE(until([&] {
        const auto* update = saved<proto::PROTO_TOCLIENT_COMMENTS_UPDATE>();
        return update && !update->has_info() && update->goodnum() == 1;
    }));
    EXPECT_FALSE(saved<proto::PROTO_TOCLIENT_COMMENTS_UPDATE>()->cangood()) << "one good vote a role";

    // The owner, at home again, sees both comments and who came.
    joinAs("ann");
    say("/home");
    ASSERT_TRUE(until([&] { return homeOf("ann") != nullptr && savedComments() == 2; }));
    EXPECT_EQ(1, homeOf("ann")->goodnum());
    mgr()->show("messageboard");
    EXPECT_EQ("2", this->text("messageboard", "msgnum"));
    mgr()->show("messagebd_history");
    ASSERT_TRUE(until([&] {
        const auto* log = saved<proto::PROTO_TOCLIENT_HOME_LOG>();
        return log && log->logs_size() == 3;
    }));
    const auto* log = saved<proto::PROTO_TOCLIENT_HOME_LOG>();
    EXPECT_EQ("bo", log->logs(0).name());
    EXPECT_EQ(devserver::DevServer::rolePid("bo"), log->logs(0).pid());
    EXPECT_NE(std::string::npos, log->logs(1).msg().find("lovely lodge"));
    ASSERT_TRUE(until([&] { return children("messagebd_history", "scroll_list").size() == 3; }));

    // Deleting the visitor's comment: gone from the saved list at once and from the server's.
    mgr()->hide("messagebd_history");
    join->client()->sendComments_Del(0, "lovely lodge", false);
    say("/home");
    ASSERT_TRUE(until([&] {
        const auto* list = saved<proto::PROTO_TOCLIENT_COMMENTS_LIST>();
        return list && list->alllist_size() == 1 && list->alllist(0).text() == "welcome, guests";
    }));
}
