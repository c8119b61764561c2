// The devserver's families through a world client: the list of the run, founding a family
// (price, unique name), join requests and their withdrawal, and a visit to a family's area
// whose board takes the comments made there.
#include "FamilyFixture.h"

#include "packet_toclient.pb.h"

using namespace familytest;

namespace {

class FamilyServer : public FamilyFixture {};

} // namespace

TEST_F(FamilyServer, FoundingAFamilyNeedsTheGiftAndAFreeNameAndMakesTheFounderChief)
{
    joinAs("ann");
    join->client()->sendReqFamilyList();
    ASSERT_TRUE(until([&] { return listed("Builders") && listed("Stonecutters"); }));
    const auto* list = saved<proto::PROTO_TOCLIENT_FAMILY_LIST>();
    EXPECT_EQ(100, list->create_need_gift());
    EXPECT_EQ(1, list->create_need_lv());
    EXPECT_EQ(listed("Builders")->num(), listed("Builders")->maxnum()) << "one seeded family is full";
    EXPECT_EQ(2, listed("Stonecutters")->arealv());

    // 60 gift is not enough; with 100 more the family is founded and 100 charged.
    join->client()->sendFamilyCreate("Oak Hall");
    say("/giftme 100");
    ASSERT_TRUE(until([&] {
        const auto* update = saved<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
        return update && update->gift() == 160;
    }));
    EXPECT_FALSE(inFamily()) << "refused for want of gift";
    join->client()->sendFamilyCreate("Oak Hall");
    // The founder is sent the family, its members and its news, each a message of its own.
    ASSERT_TRUE(until([&] {
        return inFamily() && saved<proto::PROTO_TOCLIENT_FAMILY_MEMBER>() &&
               saved<proto::PROTO_TOCLIENT_FAMILY_NEWS_LIST>();
    }));
    const auto* info = saved<proto::PROTO_TOCLIENT_FAMILY_INFO>();
    EXPECT_EQ("Oak Hall", info->family().name());
    EXPECT_EQ(10, info->myright());
    ASSERT_EQ(4, info->family_right_size());
    EXPECT_TRUE(info->family_right(0).intro() && info->family_right(0).msg()) << "the chief edits both texts";
    EXPECT_FALSE(info->family_right(3).intro() || info->family_right(3).msg());
    ASSERT_EQ(1, saved<proto::PROTO_TOCLIENT_FAMILY_MEMBER>()->memberlist_size());
    EXPECT_EQ("ann", saved<proto::PROTO_TOCLIENT_FAMILY_MEMBER>()->memberlist(0).name());
    EXPECT_EQ(1, saved<proto::PROTO_TOCLIENT_FAMILY_NEWS_LIST>()->newslist_size());
    EXPECT_EQ(60, saved<proto::PROTO_TOCLIENT_PLAYER_UPDATE>()->gift());

    // The next player cannot take the name; after the next login the founder is still chief.
    rejoinAs("bo");
    say("/giftme 100");
    join->client()->sendFamilyCreate("Oak Hall");
    join->client()->sendReqFamilyList();
    ASSERT_TRUE(until([&] { return listed("Oak Hall") != nullptr; }));
    EXPECT_FALSE(inFamily());
    EXPECT_EQ("ann", listed("Oak Hall")->mastername());
    EXPECT_EQ(3, saved<proto::PROTO_TOCLIENT_FAMILY_LIST>()->familylist_size());
    rejoinAs("ann");
    ASSERT_TRUE(until([&] { return inFamily(); }));
    EXPECT_EQ(10, saved<proto::PROTO_TOCLIENT_FAMILY_INFO>()->myright());
}

TEST_F(FamilyServer, AJoinRequestIsSentAndWithdrawnButAFullFamilyRefusesIt)
{
    joinAs("cy");
    join->client()->sendReqFamilyList();
    ASSERT_TRUE(until([&] { return listed("Stonecutters") != nullptr; }));
    const int stone = listed("Stonecutters")->fid();
    const int builders = listed("Builders")->fid();
    join->client()->sendJoinFamily(builders, false);
    join->client()->sendJoinFamily(stone, false);
    ASSERT_TRUE(until([&] { return saved<proto::PROTO_TOCLIENT_FAMILY_REQ>() != nullptr; }));
    EXPECT_EQ(stone, saved<proto::PROTO_TOCLIENT_FAMILY_REQ>()->family()) << "the full family sent no answer";
    EXPECT_TRUE(saved<proto::PROTO_TOCLIENT_FAMILY_REQ>()->send_req());
    join->client()->sendReqFamilyList();
    ASSERT_TRUE(until([&] { return listed("Stonecutters")->send_req(); }));
    join->client()->sendJoinFamily(stone, true);
    ASSERT_TRUE(until([&] { return !saved<proto::PROTO_TOCLIENT_FAMILY_REQ>()->send_req(); }));
}

TEST_F(FamilyServer, AVisitGoesToTheFamilysAreaWhoseBoardTakesTheComment)
{
    joinAs("dee");
    join->client()->sendVisitFamily(7);
    join->client()->sendVisitFamily(11);
    ASSERT_TRUE(until([&] { return saved<proto::PROTO_TOCLIENT_FAMILY>() != nullptr; }));
    EXPECT_EQ("Stonecutters", saved<proto::PROTO_TOCLIENT_FAMILY>()->family().name()) << "Builders has no area";
    EXPECT_EQ(12, saved<proto::PROTO_TOCLIENT_FAMILY>()->goodnum());
    ASSERT_TRUE(until([&] { return saved<proto::PROTO_TOCLIENT_COMMENTS_LIST>() != nullptr; }));
    std::string comment = "nice quarry";
    join->client()->sendAddComments(11, comment);
    ASSERT_TRUE(until([&] {
        const auto* update = saved<proto::PROTO_TOCLIENT_COMMENTS_UPDATE>();
        return update && update->info().text() == "nice quarry";
    }));
    // The next visitor finds the comment on the family's board.
    rejoinAs("eve");
    join->client()->sendVisitFamily(11);
    ASSERT_TRUE(until([&] {
        const auto* list = saved<proto::PROTO_TOCLIENT_COMMENTS_LIST>();
        return list && list->alllist_size() == 1;
    }));
    EXPECT_EQ("nice quarry", saved<proto::PROTO_TOCLIENT_COMMENTS_LIST>()->alllist(0).text());
}
