// The social lists through the scripted server: each delta folded into its kept list, the
// deltas that build from nothing and those dropped without a list, the local player's family
// and team flags, and the confirmation counter.
#include "WorldFixture.h"

#include "LocalPlayer.h"
#include "social/store/VxChatMgr.h"

using namespace vxtest;

namespace {

class WorldSocial : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // pendingRequestCount lives in this store. The confirmation test expects its first request
        // to give 1, so a count left by an earlier test would break it.
        VxChatMgr::destroyInstance();
        watch("TOCLIENT_TITLE_ALL");
        makeClient();
        joinToPlaying(); // the player is pid 42
        // The family test expects no game.ui.show after the first record, so posts made while
        // joining must not be in the list.
        posts.clear();
    }
    void TearDown() override
    {
        WorldFixture::TearDown();
        VxChatMgr::destroyInstance();
    }
    LocalPlayer& player() { return *client->getLocalPlayer(); }
};

} // namespace

TEST_F(WorldSocial, FriendUpdatesChangeOnlyTheFollowedList)
{
    // Without a friend list the update builds one.
    deliverText(116, "addfriendlist { friendid: 1 name: \"Ann\" station: 1 }");
    // The entry came in under 116 but is read under 114, the id of the whole list.
    EXPECT_EQ("attentionlist { friendid: 1 name: \"Ann\" station: 1 }", kept(114));

    deliverText(114, "attentionlist { friendid: 1 name: \"Ann\" lv: 9 station: 1 } "
                     "attentionlist { friendid: 2 name: \"Bob\" lv: 3 station: 1 } "
                     "attentionlist { friendid: 3 name: \"Cid\" station: 1 } "
                     "attentionlist { friendid: 3 name: \"Cid2\" station: 1 } "
                     "be_attentionlist { friendid: 9 name: \"Fan\" }");
    // Friend 1's update has no name, so just its station changes and lv stays 9, not 50. Friend
    // 2's has one and replaces the record, which loses lv 3. Unknown ids 99 and 77 change nothing.
    // The new friend 4 is left out because the name Ann is already listed, though under another
    // id.
    deliverText(116, "updatelist { friendid: 1 station: 0 lv: 50 } updatelist { friendid: 2 name: \"Bobby\" station: 2 } "
                     "updatelist { friendid: 99 station: 2 } "
                     "addfriendlist { friendid: 4 name: \"Ann\" } addfriendlist { friendid: 5 name: \"Dee\" } "
                     "deletelist: 3 deletelist: 77");
    // Id 3 was listed twice and deleted once: the first record goes and Cid2 stays.
    EXPECT_EQ("attentionlist { friendid: 1 name: \"Ann\" lv: 9 station: 0 } "
              "attentionlist { friendid: 2 name: \"Bobby\" station: 2 } "
              "attentionlist { friendid: 3 name: \"Cid2\" station: 1 } "
              "attentionlist { friendid: 5 name: \"Dee\" } "
              "be_attentionlist { friendid: 9 name: \"Fan\" }",
              kept(114));
    EXPECT_EQ("<none>", kept(116));
}

TEST_F(WorldSocial, CommentsFoldIntoTheListAndIntoANamedHomeBeforeAFamily)
{
    deliverText(126, "info { id: 1 text: \"nice\" } goodnum: 5 cangood: true hotnum: 7");
    EXPECT_EQ("alllist { id: 1 text: \"nice\" }", kept(123));
    // With neither a home nor a family to take the counts, the delta itself stays kept.
    EXPECT_NE("<none>", kept(126));
    deliverText(144, "family { name: \"Clan\" } goodnum: 1 hotnum: 1");
    deliverText(118, "homename: \"Lodge\" goodnum: 1 hotnum: 1 cangood: false");
    deliverText(126, "info { id: 2 text: \"wow\" } goodnum: 6 cangood: true hotnum: 8");
    // The second comment is appended to the list that the first one created.
    EXPECT_EQ("alllist { id: 1 text: \"nice\" } alllist { id: 2 text: \"wow\" }", kept(123));
    // Home and family are both kept here, and the named home alone takes the counts: goodnum goes
    // from 1 to 6 while the family's stays 1.
    EXPECT_EQ("homename: \"Lodge\" goodnum: 6 hotnum: 8 cangood: true", kept(118));
    EXPECT_EQ("family { name: \"Clan\" } goodnum: 1 hotnum: 1", kept(144));
    // A home without a name leaves the counts to the family.
    deliverText(118, "homename: \"\"");
    // There is no info in this delta, so the comment list must come out as it was.
    deliverText(126, "goodnum: 9 cangood: false hotnum: 10");
    EXPECT_EQ("family { name: \"Clan\" } goodnum: 9 cangood: false hotnum: 10", kept(144));
    EXPECT_EQ("alllist { id: 1 text: \"nice\" } alllist { id: 2 text: \"wow\" }", kept(123));
}

TEST_F(WorldSocial, TheFamilyRecordSetsThePlayersFlagsAndSwitchesFromCreation)
{
    deliverText(131, "family { id: 31 name: \"Clan\" }");
    EXPECT_TRUE(player().isJoinFamily());
    EXPECT_EQ(31, player().familyId);
    // The change of screen depends on the creation screen being shown, which it is not yet.
    EXPECT_TRUE(postsOf("game.ui.show").empty());

    host.shownScreens.insert("familylist_create");
    deliverText(131, "family { id: 32 name: \"New\" }");
    std::vector<std::string> switched;
    for (const Posted& p : posts)
        if (p.name == "game.ui.show" || p.name == "game.ui.hide")
            switched.push_back(p.name + " " + p.text);
    // The order counts: both list screens are hidden before the family screen is shown.
    EXPECT_EQ((std::vector<std::string>{"game.ui.hide familylist", "game.ui.hide familylist_create",
                                        "game.ui.show family"}),
              switched);

    deliverText(136, "lastexp: 120");
    // The delta's lastexp is stored in the family packet under the name mylastexp.
    EXPECT_EQ("family { id: 32 name: \"New\" } mylastexp: 120", kept(131));
    // A packet without a family record means that the player belongs to none.
    deliverText(131, "");
    EXPECT_FALSE(player().isJoinFamily());
}

TEST_F(WorldSocial, MemberUpdatesFoldIntoTheMembersAndThePlayersOwnRecord)
{
    // Without a member list nothing changes, not even the family record.
    deliverText(131, "family { id: 3 name: \"Clan\" }");
    // The pid is the player's own, so a fold that skipped the check for a member list would show
    // up as mytitle in packet 131.
    deliverText(138, "update { pid: 42 title: 2 right: 3 }");
    EXPECT_EQ("<none>", kept(132));
    EXPECT_EQ("family { id: 3 name: \"Clan\" }", kept(131));

    deliverText(132, "memberlist { pid: 42 name: \"Steve\" } memberlist { pid: 7 name: \"Ann\" } "
                     "memberlist { pid: 7 name: \"Ann2\" }");
    deliverText(138, "update { pid: 42 name: \"Steve\" title: 2 right: 3 } update { pid: 8 name: \"Nobody\" } "
                     "add { pid: 9 name: \"Neo\" } removeid: 7");
    // Pid 8 is not a member, and an update does not add it. Pid 7 was listed twice, and removeid
    // takes out the first record.
    EXPECT_EQ("memberlist { pid: 42 name: \"Steve\" title: 2 right: 3 } memberlist { pid: 7 name: \"Ann2\" } "
              "memberlist { pid: 9 name: \"Neo\" }",
              kept(132));
    // The player's own title and right are copied here as well as into its member record.
    EXPECT_EQ("family { id: 3 name: \"Clan\" } mytitle: 2 myright: 3", kept(131));

    // The player removed: its family record is cleared.
    deliverText(138, "removeid: 42");
    // Just the family part is cleared; mytitle and myright keep their last values.
    EXPECT_EQ("mytitle: 2 myright: 3", kept(131));
    EXPECT_EQ("memberlist { pid: 7 name: \"Ann2\" } memberlist { pid: 9 name: \"Neo\" }", kept(132));
}

TEST_F(WorldSocial, FamilyNewsRequestsAndStorage)
{
    deliverText(135, "news { time: 1 msg: \"founded\" }");
    deliverText(135, "");
    // Even an empty news packet adds an entry, though an empty one.
    EXPECT_EQ("newslist { time: 1 msg: \"founded\" } newslist { }", kept(134));

    deliverText(145, "family: 5 send_req: true"); // no family list: only kept
    EXPECT_EQ("<none>", kept(133));
    deliverText(133, "familylist { fid: 5 } familylist { fid: 6 } familylist { fid: 5 send_req: true }");
    deliverText(145, "family: 5 send_req: false");
    // Both records of family 5 change, unlike the removals by id, which stop at the first match.
    EXPECT_EQ("familylist { fid: 5 send_req: false } familylist { fid: 6 } familylist { fid: 5 send_req: false }",
              kept(133));

    deliverText(150, "del_itemid: 1 del_itemnum: 1"); // no storage yet: dropped
    EXPECT_EQ("<none>", kept(149));
    deliverText(149, "itemlist { itemid: 1 count: 5 } itemlist { itemid: 2 count: 5 } coin: 10 gold: 20 coin_rate: 1 "
                     "gold_rate: 2");
    // The rows run in order on the same storage, so each expected text starts from the one before.
    // Taking 3 of 5 leaves 2, and taking 5 of 5 removes the entry. Coin and gold change when the
    // delta carries them, even as 0: "gold: 0" overwrites 20, while a missing coin leaves 11.
    const struct {
        const char* update;
        const char* kept;
    } cases[] = {
        {"del_itemid: 1 del_itemnum: 3",
         "itemlist { itemid: 1 count: 2 } itemlist { itemid: 2 count: 5 } coin: 10 gold: 20 coin_rate: 1 gold_rate: 2"},
        {"del_itemid: 2 del_itemnum: 5 coin: 11",
         "itemlist { itemid: 1 count: 2 } coin: 11 gold: 20 coin_rate: 1 gold_rate: 2"},
        {"iteminfo { itemid: 3 count: 1 } gold: 0 coin_rate: 4 gold_rate: 5",
         "itemlist { itemid: 1 count: 2 } itemlist { itemid: 3 count: 1 } coin: 11 gold: 0 coin_rate: 4 gold_rate: 5"},
        {"del_itemid: 9 del_itemnum: 1",
         "itemlist { itemid: 1 count: 2 } itemlist { itemid: 3 count: 1 } coin: 11 gold: 0 coin_rate: 4 gold_rate: 5"},
    };
    for (const auto& c : cases) {
        deliverText(150, c.update);
        EXPECT_EQ(c.kept, kept(149)) << c.update;
    }
}

TEST_F(WorldSocial, TitleListsMarkOwnedTitlesAndTitleMyAnnouncesTheList)
{
    deliverText(156, "mytitle: 1"); // no titles yet: dropped
    EXPECT_EQ("<none>", kept(155));
    EXPECT_TRUE(postsOf("TOCLIENT_TITLE_ALL").empty());

    deliverText(155, "titlelist { id: 1 name: \"a\" } titlelist { id: 2 name: \"b\" } titlelist { id: 2 name: \"b2\" } "
                     "mytitle: 2 mytitle: 300");
    // Of the two titles with id 2 the first is marked. Id 300 matches no title and simply stays in
    // mytitle.
    EXPECT_EQ("titlelist { id: 1 name: \"a\" } titlelist { id: 2 name: \"b\" hasget: true } "
              "titlelist { id: 2 name: \"b2\" } mytitle: 2 mytitle: 300",
              kept(155));
    // Cleared so that the count below belongs to the delta alone.
    posts.clear();
    deliverText(156, "mytitle: 1 mytitle: 4");
    // Title 1 becomes owned and title 2 stays so. The delta's ids are not added to the list's own
    // mytitle, and the unknown 4 leaves no trace.
    EXPECT_EQ("titlelist { id: 1 name: \"a\" hasget: true } titlelist { id: 2 name: \"b\" hasget: true } "
              "titlelist { id: 2 name: \"b2\" } mytitle: 2 mytitle: 300",
              kept(155));
    // One announcement for the whole delta, though it names two ids.
    EXPECT_EQ(1u, postsOf("TOCLIENT_TITLE_ALL").size());
    EXPECT_EQ("<none>", kept(156));
}

TEST_F(WorldSocial, TheTeamThePartnerAndConfirmations)
{
    deliverText(165, "pid: 7 pos: \"1,2,3\""); // no team yet: dropped
    EXPECT_EQ("<none>", kept(164));
    deliverText(164, "teamlist { pid: 7 name: \"Ann\" } teamlist { pid: 42 name: \"Steve\" }");
    EXPECT_TRUE(player().inTeam);
    deliverText(165, "pid: 7 pos: \"1,2,3\"");
    EXPECT_EQ("teamlist { pid: 7 name: \"Ann\" pos: \"1,2,3\" } teamlist { pid: 42 name: \"Steve\" }", kept(164));
    // An empty team list is how the player leaves the team.
    deliverText(164, "");
    EXPECT_FALSE(player().inTeam);

    deliverText(171, "pid: 5 pos: \"x\""); // no partner yet: dropped
    EXPECT_EQ("<none>", kept(170));
    deliverText(170, "pid: 5 name: \"Love\" pos: \"a\" honey: 1");
    deliverText(171, "pid: 99 hoeny: 7");
    // The delta's hoeny lands in the record's honey. Its pid 99 does not replace 5, and the
    // missing pos leaves "a".
    EXPECT_EQ("pid: 5 name: \"Love\" pos: \"a\" honey: 7", kept(170));
    deliverText(171, "pos: \"b\"");
    EXPECT_EQ("pid: 5 name: \"Love\" pos: \"b\" honey: 7", kept(170));

    // A confirmation asked again while it is unanswered is counted once.
    VxChatMgr& store = *VxChatMgr::getInstance();
    const struct {
        const char* confirm;
        int count;
    } cases[] = {
        {"msg: \"join?\" param1: 1 param2: 2", 1},
        {"msg: \"join?\" param1: 1 param2: 2", 1},
        {"msg: \"trade?\" param1: 1 param2: 3", 2},
    };
    for (const auto& c : cases) {
        deliverText(166, c.confirm);
        EXPECT_EQ(c.count, store.pendingRequestCount) << c.confirm;
        EXPECT_NE("<none>", kept(166));
    }
    store.pendingRequestCount = 0; // seen
    // The same request as the last one, yet it counts again: with the count back at 0 nothing is
    // unanswered, so it is no repeat.
    deliverText(166, "msg: \"trade?\" param1: 1 param2: 3");
    EXPECT_EQ(1, store.pendingRequestCount);
}
