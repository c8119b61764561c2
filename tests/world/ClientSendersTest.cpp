// Every request sender: which fields it sets from which argument, when it leaves one
// unset, and the senders whose message would lack a required field (nothing leaves the
// client then). Messages are read back at the scripted server and compared as text.
#include "WorldFixture.h"

#include "ClientEnvironment.h"
#include "InventoryAction.h"
#include "LocalPlayer.h"
#include "MapBlock.h"
#include "WorldGen.h"

#include <cmath>
#include <functional>

using namespace vxtest;

namespace {

// Gives each test a fresh client whose outgoing frames are collected at the scripted server. A
// test calls a sender, then reads the frames back through sent(), sentOf() or sentSince() and
// compares a command number with the message's text form. Frames, posted notices and the host's
// records pile up for the length of one test, so a count covers the whole test unless it clears
// the record or skips the earlier frames.
class WorldSenders : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // The base fixture is set up first, then the client is made in it. Making the client may
        // leave no frame in sent(): the refused-texts test expects that list to be empty with
        // nothing but refused calls behind it.
        makeClient();
    }

    // What the client sent after the first `skip` frames, as (command, text).
    std::vector<std::pair<int, std::string>> sentSince(size_t skip)
    {
        std::vector<std::pair<int, std::string>> out;
        std::vector<ReceivedFrame> frames = sent();
        // Starting at skip leaves out the frames of earlier calls: with 3 frames before a call and
        // 4 after it, only index 3 is read. When nothing was added the loop does not run and the
        // result is empty.
        for (size_t i = skip; i < frames.size(); ++i) {
            std::unique_ptr<google::protobuf::Message> m = frames[i].parse();
            // A frame that gives no message still takes its place in the result, so the count
            // stays right and the text comparison fails with a readable word. An empty string
            // could not serve here, because it is the text of a message with no field set.
            out.emplace_back(frames[i].command, m ? m->ShortDebugString() : std::string("<unparsed>"));
        }
        return out;
    }
};

// One row of the sender table: a call and the single frame it must cause. An empty text with a
// command means a frame goes out with no field set, while command 0 means no frame at all, and the
// text is then not looked at.
struct SenderCase {
    const char* what;
    std::function<void(Client&)> call;
    int command; // 0: nothing may be sent
    // Compared with ShortDebugString, which prints only fields that are set, ordered by field
    // number and not by argument. A field set to 0 therefore shows as "coin: 0", and one left
    // unset does not show.
    const char* text;
};

} // namespace

// Many rows come in pairs that part "unset" from "zero". In sendTaskInfo a -1 leaves its field
// out, so (-1, 5, -1, -1, -1) gives just "get: 5", while the final 0 of (1, 2, 3, 4, 0) is sent as
// publish_family_taskid: 0. The rule differs by sender: sendDamageType leaves its parameter out
// when it is 0.
TEST_F(WorldSenders, EachSenderFillsItsFieldsByItsRules)
{
    // Read by the "family store item" row: the message carries itemidx 7 from this selection, not
    // the 99 passed as the first argument.
    client->setSelectedBagSlot(7);
    // sendChangeAction looks its frames up here by name, so WALK_ANIM goes out as startframe 1 and
    // endframe 20. FLY_ANIM is left out on purpose, for the row with an unknown name.
    client->getLocalPlayer()->actionFrames["WALK_ANIM"] = {1, 20};
    // Some rows fix a conversion or a precedence. Skill targets are divided by 10 and cut toward
    // zero: 125 gives 12, -7 gives 0, 39.9 gives 3. Values beyond the int range stop at its ends,
    // so -3e10 gives -2147483648, and NaN gives 0. Taking from the family storage sends coin if it
    // is not 0, else gold, else the item: (1, 2, 3, 4) gives only "coin: 3". An auction price
    // lands in the field of its currency, 1 coin, 2 gold, 4 gift, and the other two go out as 0.
    const SenderCase cases[] = {
        {"player item", [](Client& c) { c.sendPlayerItem(3); }, 55, "item: 3"},
        {"inventory action",
         [](Client& c) { c.inventoryAction(bagMove(2, 0, 3)); },
         49, "s: \"Move 2 current_player main 0 current_player main 3\""},
        {"node meta fields",
         [](Client& c) { c.sendNodemetaFields(v3s16(1, 2, 3), "form", {{"b", "2"}, {"a", "1"}}); }, 59,
         "p { x: 1 y: 2 z: 3 } formname: \"form\" fields { name: \"a\" value: \"1\" } fields { name: \"b\" value: \"2\" }"},
        {"inventory fields", [](Client& c) { c.sendInventoryFields("bag", {{"quit", "true"}}); }, 60,
         "formname: \"bag\" fields { name: \"quit\" value: \"true\" }"},
        {"damage without param", [](Client& c) { c.sendDamageType(7, 1, 0); }, 53, "damage: 7 damagetype: DAMAGE_TYPE_FALL"},
        {"damage with param", [](Client& c) { c.sendDamageType(7, 3, 2); }, 53,
         "damage: 7 damagetype: DAMAGE_TYPE_FIRE damageparam: 2"},
        {"breath", [](Client& c) { c.sendBreath(9); }, 66, "breath: 9"},
        {"removed sounds",
         [](Client& c) {
             // The message also carries the length of the list: two ids give server_ids 2,
             // followed by the ids in their order.
             std::vector<int> ids{3, 4};
             c.sendRemovedSounds(ids);
         },
         58, "server_ids: 2 soundlist: 3 soundlist: 4"},
        {"respawn unset", [](Client& c) { c.sendRespawn(-1); }, 56, ""},
        {"respawn ready", [](Client& c) { c.sendRespawn(2); }, 56, "ready: true"},
        {"respawn not ready", [](Client& c) { c.sendRespawn(0); }, 56, "ready: false"},
        {"change action", [](Client& c) { c.sendChangeAction(3, "WALK_ANIM", 4, 5, 6); }, 77,
         "actid: 3 startframe: 1 endframe: 20 actid2: 4 actid_speed: 5 actid2_speed: 6"},
        {"change action unknown name", [](Client& c) { c.sendChangeAction(3, "FLY_ANIM", 0, 1, 1); }, 77,
         "actid: 3 startframe: 0 endframe: 0 actid2: 0 actid_speed: 1 actid2_speed: 1"},
        {"action list", [](Client& c) { c.sendActionList(9); }, 142, ""},
        {"move ok", [](Client& c) { c.sendMoveisOk(); }, 143, ""},
        {"chat", [](Client& c) { c.sendChatMessage("hi", 4, "bob"); }, 50,
         "msg: \"hi\" channel: CHAT_CHANNEL_WORLD toplayer: \"bob\""},
        {"mail list", [](Client& c) { Client::sendOpenedEmailPanel(&c); }, 71, ""},
        {"mail read", [](Client& c) { c.sendReadedEmailId(5); }, 71, "readid: 5"},
        {"mail attachments", [](Client& c) { c.sendGetEmailAttachReq({1, 2}); }, 71, "getattachid: 1 getattachid: 2"},
        {"mail delete", [](Client& c) { c.sendDelEmailReq({3}); }, 71, "delid: 3"},
        {"near friend", [](Client& c) { c.sendNearFriend(1); }, 81, "reserver: 1"},
        {"add friend", [](Client& c) { c.sendAddFriend("amy"); }, 82, "name: \"amy\""},
        {"delete friend", [](Client& c) { c.sendDelFriend(8); }, 83, "id: 8"},
        {"team op", [](Client& c) { c.sendTeam_Op(1, 77); }, 121, "op: TEAM_OP_JOIN targetid: 77"},
        {"team op unknown", [](Client& c) { c.sendTeam_Op(99, 77); }, 0, ""},
        {"home log", [](Client& c) { c.sendHomeLog(); }, 123, ""},
        {"comment",
         [](Client& c) {
             // The leading 0 does not show in the message; the text is the one field expected
             // back.
             std::string text = "nice";
             c.sendAddComments(0, text);
         },
         93, "text: \"nice\""},
        {"comment good", [](Client& c) { c.sendComments_Good(3); }, 94, ""},
        {"comment delete", [](Client& c) { c.sendComments_Del(1, "x", true); }, 95, "delmsg: \"x\" clearall: true"},
        {"gift", [](Client& c) { c.send_Gift_Player(4, 2, "gift"); }, 141, "toplayer: 4 itemidx: 2 msg: \"gift\""},
        {"share", [](Client& c) { c.sendQHShareRes("weibo"); }, 97, "platform: \"weibo\""},
        {"invite",
         [](Client& c) {
             std::string code = "AB12";
             c.sendInviteInfo(true, code);
         },
         127, "req: true beinvitedcode: \"AB12\""},
        {"family list", [](Client& c) { c.sendReqFamilyList(); }, 98, ""},
        {"family join", [](Client& c) { c.sendJoinFamily(5, false); }, 99, "fid: 5 cancel: false"},
        {"family quit", [](Client& c) { c.sendExitFamily(); }, 101, ""},
        {"family answer", [](Client& c) { c.sendFramilyResp(3, 1); }, 102, "pid: 3 result: 1"},
        {"family member plain", [](Client& c) { c.sendFarmilyMemberOp(3, 0, false); }, 103, "pid: 3"},
        {"family member kick", [](Client& c) { c.sendFarmilyMemberOp(3, 2, true); }, 103,
         "pid: 3 newright: 2 kick: true"},
        {"family create", [](Client& c) { c.sendFamilyCreate("Clan"); }, 104, "name: \"Clan\""},
        {"family notice", [](Client& c) { c.sendFramilyAction("", "notice", false); }, 105, "msg: \"notice\""},
        {"family area level", [](Client& c) { c.sendFramilyAction("", "", true); }, 105, "update_arealv: true"},
        {"family visit", [](Client& c) { c.sendVisitFamily(6); }, 106, "familyid: 6"},
        {"family storage open", [](Client& c) { c.sendOpenFamilyFnventory(); }, 108, ""},
        {"family storage close", [](Client& c) { c.sendCloseFamilyFnventory(); }, 109, ""},
        {"family take coin", [](Client& c) { c.sendGetFamilyInventory(1, 2, 3, 4); }, 110, "coin: 3"},
        {"family take gold", [](Client& c) { c.sendGetFamilyInventory(1, 2, 0, 4); }, 110, "gold: 4"},
        {"family take item", [](Client& c) { c.sendGetFamilyInventory(1, 2, 0, 0); }, 110, "itemid: 1 num: 2"},
        {"family store item", [](Client& c) { c.sendSaveFamilyInventory(99, 5, 0, 0); }, 111, "itemidx: 7 needexp: 5"},
        {"family store coin", [](Client& c) { c.sendSaveFamilyInventory(99, 5, 10, 0); }, 111, "needexp: 5 coin: 10"},
        {"family store gold", [](Client& c) { c.sendSaveFamilyInventory(99, 5, 0, 3); }, 111, "needexp: 5 gold: 3"},
        {"shop buy", [](Client& c) { c.sendShopInfo(12); }, 70, "buyid: 12"},
        {"craft", [](Client& c) { c.sendCraftOutPut(3, 2); }, 69, "id: 3 count: 2"},
        {"magic craft",
         [](Client& c) {
             // Nine different values, so that a swapped or dropped cell shows in the text: the
             // repeated field must come back in the order 1 to 9.
             std::vector<int> grid{1, 2, 3, 4, 5, 6, 7, 8, 9};
             c.sendMagicCraft(grid, 2);
         },
         129,
         "itemlist3x3: 1 itemlist3x3: 2 itemlist3x3: 3 itemlist3x3: 4 itemlist3x3: 5 itemlist3x3: 6 itemlist3x3: 7 "
         "itemlist3x3: 8 itemlist3x3: 9 magictype: 2"},
        {"split", [](Client& c) { c.sendItemSplit(4, 2); }, 112, "itemidx: 4 num: 2"},
        {"sale", [](Client& c) { c.sendSaleReq(3, 1); }, 74, "idx: 3 num: 1"},
        {"item metadata", [](Client& c) { c.sendRequestItemMetadata("bp"); }, 113, "name: \"bp\""},
        {"item metadata empty", [](Client& c) { c.sendRequestItemMetadata(""); }, 0, ""},
        {"item price", [](Client& c) { c.sendItemPrice({"a", "b"}); }, 140, "itemlist: \"a\" itemlist: \"b\""},
        {"item price empty", [](Client& c) { c.sendItemPrice({}); }, 0, ""},
        {"fix", [](Client& c) { c.sendFixTool(2, true); }, 125, "itemidx: 2 startfix: true"},
        {"bag open no slot", [](Client& c) { c.sendBagOpen(-1, true); }, 126, "startopen: true"},
        {"bag open slot", [](Client& c) { c.sendBagOpen(3, false); }, 126, "itemidx: 3 startopen: false"},
        {"add magic", [](Client& c) { c.sendItemAddmagic(1, 2, 3); }, 139, "itemidx: 1 gemidx: 2 magicidx: 3"},
        {"add power", [](Client& c) { c.sendItemAddpower(irr::core::vector3d<int>(1, -2, 3)); }, 144,
         "target { x: 1 y: -2 z: 3 }"},
        {"equipment info", [](Client& c) { c.sendEqumentupInfo(2); }, 132, "idx: 2"},
        {"equipment up", [](Client& c) { c.sendEqumentupUp(2, true); }, 133, "idx: 2 test: true"},
        {"equipment cd", [](Client& c) { c.sendEqumentupCD(2); }, 134, "idx: 2"},
        {"recycle list", [](Client& c) { c.sendRecycleList(); }, 130, ""},
        {"recycle recover", [](Client& c) { c.sendRecycleRecover(4, false); }, 131, "test: false pos: 4"},
        {"title", [](Client& c) { c.sendUseTitle(3); }, 114, "titleid: 3"},
        {"buff cancel", [](Client& c) { c.sendCancelBuffId(8); }, 116, "buffid: 8"},
        {"profession", [](Client& c) { c.sendSelectProfess(2); }, 137, "profess: 2"},
        {"skill learn", [](Client& c) { c.sendSkillLearn({{5, 1}, {2, 3}}); }, 136,
         "learn { skillid: 2 skilllev: 3 } learn { skillid: 5 skilllev: 1 }"},
        {"skill", [](Client& c) { c.sendUseSkill(9, 4, v3f(125.0f, -7.0f, 39.9f), 11); }, 135,
         "skillid: 9 targetid: 4 targetpos { x: 12 y: 0 z: 3 } caoid: 11"},
        {"skill far", [](Client& c) { c.sendUseSkill(9, 4, v3f(1e30f, std::nanf(""), -3e10f), 11); }, 135,
         "skillid: 9 targetid: 4 targetpos { x: 2147483647 y: 0 z: -2147483648 } caoid: 11"},
        {"auction list", [](Client& c) { c.sendRequestAuctionList(); }, 87, ""},
        {"auction buy", [](Client& c) { c.sendRequestAuctionBuy(3); }, 88, "auctionid: 3"},
        {"auction sell coin", [](Client& c) { c.sendRequestAuctionSell(7, 500, 2, 1, 3); }, 89,
         "itemid: 7 gold: 0 category: 2 coin: 500 gift: 0 num: 3"},
        {"auction sell gold", [](Client& c) { c.sendRequestAuctionSell(7, 500, 2, 2, 3); }, 89,
         "itemid: 7 gold: 500 category: 2 coin: 0 gift: 0 num: 3"},
        {"auction sell gift", [](Client& c) { c.sendRequestAuctionSell(7, 500, 2, 4, 3); }, 89,
         "itemid: 7 gold: 0 category: 2 coin: 0 gift: 500 num: 3"},
        {"auction sell unknown currency", [](Client& c) { c.sendRequestAuctionSell(7, 500, 2, 3, 3); }, 0, ""},
        {"auction metadata", [](Client& c) { c.sendRequestAuctionItemMetadata(5); }, 90, "auctionid: 5"},
        {"auction delete", [](Client& c) { c.sendRequestAuctionDEL(5); }, 91, "auctionid: 5"},
        {"task get", [](Client& c) { c.sendTaskInfo(-1, 5, -1, -1, -1); }, 75, "get: 5"},
        {"task all", [](Client& c) { c.sendTaskInfo(1, 2, 3, 4, 0); }, 75,
         "acceptid: 1 get: 2 skip: 3 teleport: 4 publish_family_taskid: 0"},
        {"achievement", [](Client& c) { c.sendAchievementInfo(4); }, 76, "achid: 4"},
        {"achievement without id", [](Client& c) { c.sendAchievementInfo(-1); }, 0, ""},
        {"rank award", [](Client& c) { c.sendRankAwardGet(2); }, 86, "ranktype: 2"},
        {"rank award without type", [](Client& c) { c.sendRankAwardGet(-1); }, 0, ""},
        {"login reward", [](Client& c) { Client::sendGetLoginRewardReq(&c); }, 73, ""},
        {"rob gift", [](Client& c) { c.sendgetrobgift(3); }, 138, "robgiftid: 3"},
        {"treasure unlock", [](Client& c) { c.sendTreasureUnlock(1); }, 118, "idx: 1"},
        {"treasure open", [](Client& c) { c.sendTreasureOpen(2); }, 119, "idx: 2"},
        {"activity", [](Client& c) { c.sendGoToActivity(6); }, 115, "activityid: 6"},
        {"site ready", [](Client& c) { c.sendAreaTransfer(4, 1); }, 84, "siteid: 4 ready: true"},
        {"site unset ready", [](Client& c) { c.sendAreaTransfer(4, -1); }, 84, "siteid: 4"},
        {"site without id", [](Client& c) { c.sendAreaTransfer(-1, 0); }, 0, ""},
        {"visit friend", [](Client& c) { c.sendvisitFriend(8, 0); }, 85, "friendid: 8 ready: false"},
        {"visit farm", [](Client& c) { c.sendvisitFarm(8, 2, -1); }, 85, "friendid: 8 farmidx: 2"},
        {"node metadata", [](Client& c) { c.sendPos_Metadata(v3s16(1, 2, -3)); }, 117, "pos { x: 1 y: 2 z: -3 }"},
        {"npc", [](Client& c) { c.sendNpcLog(1, 2); }, 124, "dialogidx: 1 mytalkidx: 2"},
        {"confirm without request", [](Client& c) { c.sendConfirm_Msg(true, 1, 2); }, 0, ""},
        {"app post kept", [](Client& c) { c.sendApp_Post(true, 5); }, 107, "postid: 5"},
        {"app post cancelled", [](Client& c) { c.sendApp_Post(false, 5); }, 107, "postid: 5 cancel: false"},
        {"lead finish", [](Client& c) { c.sendLeadFinish(0); }, 80, "leadid: 0"},
        {"feedback", [](Client& c) { c.sendFeedBack(1, "m", "p", "c"); }, 79,
         "type: 1 msg: \"m\" playername: \"p\" contact: \"c\""},
        {"create role", [](Client& c) { c.sendCreateRoleInfo(2, "Rex"); }, 15, "select_modelid: 2 name: \"Rex\""},
        {"logout", [](Client& c) { c.sendLogout(); }, 4, "reserve: 1"},
    };
    // The rows share one client and run in table order, so what a row leaves behind is there for
    // the next ones. "confirm without request", for one, holds only while no row before it has had
    // a confirmation request delivered.
    for (const SenderCase& c : cases) {
        // The checks below are the same lines for every row; the trace puts the row's name into a
        // failure message.
        SCOPED_TRACE(c.what);
        // Must be taken before the call, since earlier rows have already filled the list. If 10
        // frames are there, sentSince(10) returns just those of this row.
        const size_t before = sent().size();
        c.call(*client);
        std::vector<std::pair<int, std::string>> out = sentSince(before);
        if (c.command == 0) {
            // The streamed part is evaluated only when the check fails, and then the list has an
            // element, so front() is never called on an empty one.
            EXPECT_TRUE(out.empty()) << out.front().second;
            continue;
        }
        // Stops the whole test on any other count, because out[0] is read next. A sender that
        // sends twice fails here too.
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(c.command, out[0].first);
        EXPECT_EQ(c.text, out[0].second);
    }
    // The table of action frames gained the unknown name with 0 and 0.
    EXPECT_EQ(std::make_pair(0, 0), client->getLocalPlayer()->actionFrames.at("FLY_ANIM"));
    // The "lead finish" row sent id 0, yet no level was reported to the host. The confirmation
    // test below shows the other side, where id 3 is reported as "level_3".
    EXPECT_TRUE(host.finishedLevels.empty());
}

// The client asks the controller about each text a player wrote before it sends it, and
// sends nothing when the controller refuses one (which words are refused, and that an admin
// may write anything, is the controller's own rule). Fails when a sender skips the question
// or sends after a refusal; the family action asks about the introduction first and stops
// there, and skips an empty part.
TEST_F(WorldSenders, TextsTheControllerRefusesAreNotSent)
{
    host.refusedTexts = {"a badword here", "badword", "badword intro", "badword notice"};
    client->sendChatMessage("a badword here", 4, "");
    std::string comment = "badword";
    client->sendAddComments(0, comment);
    // Two calls are needed to reach both refusals. This one is stopped at the introduction, so its
    // notice is never asked about; the next has no introduction and gets as far as the notice.
    // Together they add two entries to checkedTexts, not three.
    client->sendFramilyAction("badword intro", "badword notice", false);
    client->sendFramilyAction("", "badword notice", false);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ((std::vector<std::string>{"a badword here", "badword", "badword intro", "badword notice"}),
              host.checkedTexts);
    // Four refusals give four notices, two of each kind. The counts are asserted first because the
    // elements are then read by index.
    ASSERT_EQ(2u, postsOf("game.ui.textmessage").size());
    EXPECT_EQ("entervalue_error", postsOf("game.ui.textmessage")[0].text);
    EXPECT_EQ("entervalue_error", postsOf("game.ui.textmessage")[1].text);
    ASSERT_EQ(2u, postsOf("game.ui.showmessage").size());
    EXPECT_EQ("entervalue_error", postsOf("game.ui.showmessage")[0].text);

    // The same texts go out once the controller lets them pass.
    host.refusedTexts.clear();
    // Without this the second comparison would see eight entries, the four of the refused round in
    // front.
    host.checkedTexts.clear();
    client->sendChatMessage("a badword here", 4, "");
    // The same string object as in the refused call. The text expected below also shows that the
    // refusal left it unchanged.
    client->sendAddComments(0, comment);
    // With nothing refused, one call asks about both parts in turn and sends them in one message,
    // as intro and msg.
    client->sendFramilyAction("badword intro", "badword notice", false);
    EXPECT_EQ((std::vector<std::string>{"a badword here", "badword", "badword intro", "badword notice"}),
              host.checkedTexts);
    // Counted over the whole test, so exactly one also confirms that the refused round sent none.
    ASSERT_EQ(1u, sentOf(50).size());
    EXPECT_EQ("a badword here", sentOf(50)[0].as<proto::PROTO_TOSERVER_CHAT_MESSAGE>()->msg());
    ASSERT_EQ(1u, sentOf(93).size());
    EXPECT_EQ("text: \"badword\"", sentOf(93)[0].parse()->ShortDebugString());
    ASSERT_EQ(1u, sentOf(105).size());
    EXPECT_EQ("intro: \"badword intro\" msg: \"badword notice\"", sentOf(105)[0].parse()->ShortDebugString());
    // The notices were not cleared, so a count still at 2 means that the allowed round posted no
    // new one.
    EXPECT_EQ(2u, postsOf("game.ui.textmessage").size());
}

// The order of the calls carries the test: the sword passes while no level is known, then fails
// once level 10 is delivered against its required 20. The last argument silences the level notice
// but not the armour one.
TEST_F(WorldSenders, ShortcutsRespectTheLevelAndRefuseArmour)
{
    ItemDefinition sword;
    sword.name = "default:sword";
    sword.showname = "Sword";
    sword.uselv = 20;
    itemdef.registerItem(sword);
    ItemDefinition helmet;
    helmet.name = "default:helmet";
    helmet.showname = "Helmet";
    // The group is what makes the item armour. Its refusal posts a text of its own, so it can't be
    // mistaken for the level refusal.
    helmet.group = "armor";
    itemdef.registerItem(helmet);

    // No PLAYER_UPDATE cached yet: no level check.
    EXPECT_TRUE(client->sendShortItemInfo(1, "default:sword", 0, false));
    proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
    update.set_lv(10);
    // Command numbers count separately for each direction: 107 is the player update on its way to
    // the client, while the table above has 107 as the app post to the server.
    deliver(107, update);
    EXPECT_FALSE(client->sendShortItemInfo(1, "default:sword", 0, true));
    EXPECT_TRUE(postsOf("game.ui.textmessage").empty());
    EXPECT_FALSE(client->sendShortItemInfo(1, "default:sword", 0, false));
    EXPECT_EQ("uselv_notreach", postsOf("game.ui.textmessage").at(0).text);
    // Armour is refused, silent or not.
    EXPECT_FALSE(client->sendShortItemInfo(2, "default:helmet", 0, true));
    // Index 1, because the level notice of the sword is still at index 0.
    EXPECT_EQ("bag_shortitem_canfan", postsOf("game.ui.textmessage").at(1).text);
    std::vector<ReceivedFrame> shortcuts = sentOf(72);
    // Only the first call, made before the level was known, sent a shortcut; the three refused
    // ones added nothing.
    ASSERT_EQ(1u, shortcuts.size());
    EXPECT_EQ("idx: 1 shortitem: \"default:sword\" location: 0", shortcuts[0].parse()->ShortDebugString());
}

TEST_F(WorldSenders, InteractSendsOnlyInState3AndNotForNodesBeingRemovedOrAir)
{
    // The checks on the node go by the first position: that is the one marked as being removed
    // below, and the one that holds air in the second pointed thing.
    const PointedThing stone = PointedThing::node(v3s16(1, 1, 1), v3s16(1, 2, 1));
    client->interact(0, stone);
    EXPECT_TRUE(sentOf(57).empty());
    // The state is checked before fishing is stopped, so a refused interaction has no side effect
    // on the fishing either.
    EXPECT_TRUE(postsOf("game.ui.fishing.stop").empty());

    joinToState3();
    ClientMap& map = client->getClientMap();
    MapBlock* block = map.createBlock(v3s16(0, 0, 0));
    // setNode takes a position relative to the block. For block (0, 0, 0) that equals the world
    // position, so the pointed things can use the same numbers.
    block->setNode(v3s16(1, 1, 1), MapNode(WorldGen::STONE));
    block->setNode(v3s16(2, 1, 1), MapNode(CONTENT_AIR));
    // An object's pointed thing carries the origin, which only a node's pointed thing is
    // checked by: the object's use goes out over air there.
    block->setNode(v3s16(0, 0, 0), MapNode(CONTENT_AIR));
    // The node is still stone, so it is this mark alone that holds the first interaction back.
    // Once the mark is lifted, the same pointed thing is accepted.
    map.addRemovingNode(v3s16(1, 1, 1));
    client->interact(0, stone);
    client->interact(0, PointedThing::node(v3s16(2, 1, 1), v3s16(2, 2, 1)));
    EXPECT_TRUE(sentOf(57).empty());
    EXPECT_TRUE(postsOf("game.ui.fishing.stop").empty());

    map.removeRemovingNode(v3s16(1, 1, 1));
    // Slot -1 goes out as 65535 in the interaction, its value in 16 unsigned bits (65536 - 1),
    // while getPlayerItem() still answers -1.
    client->selectPlayerItem(-1);
    // A use time of 0 is left out of the message, as has_usetime() shows below; the 800 of the
    // next call is sent.
    client->interact(2, stone, 0);
    client->interact(4, PointedThing::object(12), 800);
    std::vector<ReceivedFrame> interacts = sentOf(57);
    ASSERT_EQ(2u, interacts.size());
    auto dig = interacts[0].as<proto::PROTO_TOSERVER_INTERACT>();
    EXPECT_EQ(proto::INTERACT_ACTION_COMPLETED_DIG, dig->action());
    EXPECT_EQ(65535, dig->playeritem());
    EXPECT_FALSE(dig->has_usetime());
    EXPECT_FALSE(dig->has_datastring());
    auto use = interacts[1].as<proto::PROTO_TOSERVER_INTERACT>();
    EXPECT_EQ(proto::INTERACT_ACTION_USE_ITEM, use->action());
    EXPECT_EQ(800, use->usetime());
    EXPECT_EQ(2u, postsOf("game.ui.fishing.stop").size());
    EXPECT_EQ(-1, client->getPlayerItem());
    // The one message comes from the slot selection. An interaction carries the slot in its own
    // playeritem field and sends no separate 55.
    EXPECT_EQ(1u, sentOf(55).size());
}

TEST_F(WorldSenders, SelectingAnotherSlotStopsFishing)
{
    host.fishing = true;
    client->selectPlayerItem(0); // the same slot, but empty: fishing stops
    EXPECT_EQ(1u, postsOf("game.ui.fishing.stop").size());
    // With fishing off, a change of slot posts no further stop, so the count stays at 1.
    host.fishing = false;
    client->selectPlayerItem(2);
    EXPECT_EQ(1u, postsOf("game.ui.fishing.stop").size());
    EXPECT_TRUE(client->getLocalInventoryUpdated());
    // Both selections are sent to the server, the one of the slot already held included.
    EXPECT_EQ(2u, sentOf(55).size());
}

TEST_F(WorldSenders, AConfirmationAnswersOnlyAStoredRequestAndFinishedGuideStepsAreReported)
{
    proto::PROTO_TOCLIENT_CONFIRM_MSG request;
    request.set_msg("Sure?");
    // The stored request is what lets the answer out: the same call with the same arguments sends
    // nothing in the table above, where no request was delivered.
    deliver(166, request);
    client->sendConfirm_Msg(true, 1, 2);
    std::vector<ReceivedFrame> confirms = sentOf(122);
    ASSERT_EQ(1u, confirms.size());
    // The result comes last in the text though it is the first argument, since the printing
    // follows the field numbers.
    EXPECT_EQ("param1: 1 param2: 2 result: true", confirms[0].parse()->ShortDebugString());

    client->sendLeadFinish(3);
    // The reported name is "level_" with the id appended.
    EXPECT_EQ(std::vector<std::string>{"level_3"}, host.finishedLevels);
}

TEST_F(WorldSenders, OpeningTheMailPanelAsksForTheMailList)
{
    // The client reacts to the notification, with no sender called by the test. No object stands
    // behind the pointer 0x1, so the test works only as long as no receiver reads through it.
    postNotification("game.player.open.emaillist", reinterpret_cast<void*>(0x1));
    std::vector<ReceivedFrame> mail = sentOf(71);
    ASSERT_EQ(1u, mail.size());
    // No field set is the request for the list itself; reading, taking attachments and deleting
    // use the same command with a field filled in.
    EXPECT_EQ("", mail[0].parse()->ShortDebugString());
}
