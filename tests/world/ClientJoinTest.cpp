// Joining a world against the scripted server: the init exchange, acceptance and refusal,
// definitions and media, the player record, progress, and what never reaches a log.
#include "WorldFixture.h"

#include "LocalPlayer.h"
#include "LogCapture.h"
#include "WorldGen.h"
#include "log.h"
#include "util/base64.h"
#include "util/serialize.h"
#include "util/sha1.h"
#include "world/ClientMediaDownloader.h"

#include <cmath>
#include <limits>

using namespace vxtest;

namespace {

// Plays the server's side of a join and checks the client's state, its answers and its loading
// progress at each step. A test creates a client, runs frames until the init goes out, then
// delivers messages in the order a join needs: acceptance, definitions, media, player record. The
// client's state number moves from 0 to 1 with the init and to 2 with an acceptance. Refusals take
// a second path: the message merely queues a leave, and the next frame destroys the client and
// shows the reason.
class WorldJoin : public WorldFixture {};

} // namespace

TEST_F(WorldJoin, InitLegacyGoesOutOnceAfterATenthOfASecondWithTheFixedValues)
{
    g_settings->set("login_dev", "dev-1234");
    makeClient();
    // 0.05 s: still waiting.
    frame(0.05f);
    EXPECT_TRUE(sentOf(16).empty());
    EXPECT_EQ(0, client->getState());
    // The second 0.05 s completes the wait, which shows that the time is summed over frames.
    frame(0.05f);
    EXPECT_EQ(1, client->getState());
    // Many frames later, no second init: nothing returns the client to state 0.
    for (int i = 0; i < 40; ++i)
        frame(0.05f);
    std::vector<ReceivedFrame> inits = sentOf(16);
    ASSERT_EQ(1u, inits.size());
    auto init = inits[0].as<proto::PROTO_TOSERVER_INIT_LEGACY>();
    ASSERT_TRUE(init);
    EXPECT_EQ(26, init->ver_highest());
    EXPECT_EQ(13, init->ver_min());
    EXPECT_EQ(24, init->ver_max());
    EXPECT_EQ(153, init->version());
    EXPECT_EQ(kLogin, init->accid());
    EXPECT_EQ(kToken, init->token());
    EXPECT_EQ(0, init->clientmemory());
    EXPECT_EQ("android", init->dev_os());
    EXPECT_EQ("", init->dev_osver());
    EXPECT_EQ("", init->dev_type());
    EXPECT_EQ("dev-1234", init->devid());
    // The two fields are absent from the message altogether, which is stricter than being empty.
    EXPECT_FALSE(init->has_name());
    EXPECT_FALSE(init->has_password());
    auto progress = postsOf("game.loadingbar.screen");
    ASSERT_EQ(1u, progress.size());
    EXPECT_EQ(std::string("loging server ") + kLogin, progress[0].text);
    EXPECT_EQ(0, progress[0].percent);
}

TEST_F(WorldJoin, AFirstFrameLongerThanTheInitTimerSendsTheInitAtOnce)
{
    makeClient();
    // One frame of 0.2 s overshoots the 0.1 s wait. The init must go out in that same frame and
    // still just once.
    frame(0.2f);
    EXPECT_EQ(1, client->getState());
    EXPECT_EQ(1u, sentOf(16).size());
}

TEST_F(WorldJoin, AuthAcceptAnswersWithInit2AndEntersState2)
{
    makeClient();
    joinToState2();
    EXPECT_EQ(26, client->getServerSerVersion());
    EXPECT_EQ(123456789012345ULL, client->getMapSeed());
    EXPECT_FLOAT_EQ(0.1f, client->getRecommendedSendInterval());
    // The player stands half a node below the position the server gave.
    EXPECT_EQ(v3f(10, 100, -30), client->getLocalPlayer()->getPosition());
    EXPECT_EQ(1u, sentOf(17).size());
    auto progress = postsOf("game.loadingbar.screen");
    // The first record is the one posted with the init, so the acceptance adds exactly one.
    ASSERT_EQ(2u, progress.size());
    EXPECT_EQ("connect auth ok", progress[1].text);
    EXPECT_EQ(10, progress[1].percent);
}

TEST_F(WorldJoin, AnAuthAcceptWithAPositionOffTheNumbersLeavesThePlayerWhereItIs)
{
    makeClient();
    frame(0.1f);
    ASSERT_TRUE(server.waitForCommand(16));
    const v3f before = client->getLocalPlayer()->getPosition();
    proto::PROTO_TOCLIENT_AUTH_ACCEPT accept;
    // Only x is not a number; y and z are usable. The position is still refused as a whole, so the
    // player does not end up with a mixture of old and new coordinates.
    accept.mutable_playerpos()->set_x(std::nanf(""));
    accept.mutable_playerpos()->set_y(105);
    accept.mutable_playerpos()->set_z(-30);
    accept.set_map_seed(1);
    accept.set_recommended_send_interval(0.1f);
    deliver(3, accept);
    EXPECT_EQ(2, client->getState()) << "the join goes on";
    // No comparison with NaN holds, so a coordinate that slipped through would fail this check.
    EXPECT_EQ(before, client->getLocalPlayer()->getPosition());
}

// The send interval is taken only as a positive number (NaN would stop every position report,
// zero or less would send one every frame; the last good one stays), and a long one is cut to
// 5 s, so the reports go on; the join goes on either way.
TEST_F(WorldJoin, ASendIntervalThatIsNotAPositiveNumberKeepsTheLastOneAndALongOneIsCut)
{
    makeClient();
    frame(0.1f);
    ASSERT_TRUE(server.waitForCommand(16));
    struct Case {
        float sent, kept;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // One client takes all the cases in turn, so each kept value depends on the ones before it.
    // NaN leaves the starting 0.1, then 0.3 is taken, and infinity, 0 and -2 leave it alone. 3600
    // is cut to 5, and minus infinity leaves that 5. Infinity is refused like NaN and not cut like
    // a long interval.
    for (const Case& c : {Case{std::nanf(""), 0.1f}, Case{0.3f, 0.3f}, Case{inf, 0.3f}, Case{0.f, 0.3f},
                          Case{-2.f, 0.3f}, Case{3600.f, 5.f}, Case{-inf, 5.f}}) {
        SCOPED_TRACE(c.sent);
        proto::PROTO_TOCLIENT_AUTH_ACCEPT accept;
        accept.mutable_playerpos()->set_x(0);
        accept.mutable_playerpos()->set_y(0);
        accept.mutable_playerpos()->set_z(0);
        accept.set_map_seed(1);
        accept.set_recommended_send_interval(c.sent);
        // A repeated acceptance is handled each time, and the client simply remains in state 2.
        deliver(3, accept);
        EXPECT_EQ(2, client->getState());
        EXPECT_FLOAT_EQ(c.kept, client->getRecommendedSendInterval());
    }
    // The older greeting's interval is held to the same.
    proto::PROTO_TOCLIENT_INIT_LEGACY init;
    init.set_deployed(25);
    init.mutable_pos()->set_x(0);
    init.mutable_pos()->set_y(0);
    init.mutable_pos()->set_z(0);
    init.set_mapseed(1);
    // The 5 expected below is left from the 3600 case, so NaN has to be ignored on this path too.
    init.set_recommended_send_interval(std::nanf(""));
    deliver(16, init);
    EXPECT_EQ(2, client->getState());
    EXPECT_FLOAT_EQ(5.f, client->getRecommendedSendInterval());
}

TEST_F(WorldJoin, InitLegacyFromTheServerTakesTheVersionSeedAndIntervalAndEntersState2)
{
    makeClient();
    frame(0.1f);
    proto::PROTO_TOCLIENT_INIT_LEGACY init;
    // 0x119 is 281, that is 256 + 25.
    init.set_deployed(0x119); // only the low 8 bits count: 25
    init.mutable_pos()->set_x(1);
    init.mutable_pos()->set_y(2);
    init.mutable_pos()->set_z(3);
    init.set_mapseed(99);
    init.set_recommended_send_interval(0.25f);
    deliver(16, init);
    EXPECT_EQ(2, client->getState());
    EXPECT_EQ(25, client->getServerSerVersion());
    EXPECT_EQ(99u, client->getMapSeed());
    EXPECT_FLOAT_EQ(0.25f, client->getRecommendedSendInterval());
    // This greeting is answered with the same command 17 as an acceptance, and one answer is
    // enough.
    EXPECT_EQ(1u, sentOf(17).size());
    EXPECT_EQ("account login ok", postsOf("game.loadingbar.screen").back().text);
}

// A server whose blocks this client cannot read is refused as "version not supported"
// through a leave that waits for the next frame; the acceptance behind it fails the same way.
TEST_F(WorldJoin, AServerSerializationVersionAbove26IsRefusedThroughTheDeferredLeave)
{
    proto::PROTO_TOCLIENT_HELLO hello;
    // One above 26, the highest version this client reads.
    hello.set_deployed(27);
    proto::PROTO_TOCLIENT_AUTH_ACCEPT accept;
    accept.mutable_playerpos()->set_x(0);
    accept.mutable_playerpos()->set_y(0);
    accept.mutable_playerpos()->set_z(0);
    accept.set_map_seed(1);
    accept.set_recommended_send_interval(0.1f);
    proto::PROTO_TOCLIENT_INIT_LEGACY init;
    init.set_deployed(0x12C); // the low 8 bits: 44
    init.mutable_pos()->set_x(0);
    init.mutable_pos()->set_y(0);
    init.mutable_pos()->set_z(0);
    init.set_mapseed(1);
    init.set_recommended_send_interval(0.1f);
    // Two ways to the same refusal. In the first, the acceptance is sent right behind the hello,
    // so it may already be waiting when the hello is refused; in the second, a single older
    // greeting carries the version.
    const std::vector<std::vector<std::string>> answers = {
        {ScriptedServer::frame(2, hello), ScriptedServer::frame(3, accept)},
        {ScriptedServer::frame(16, init)},
    };
    for (const auto& frames : answers) {
        SCOPED_TRACE(frames.size());
        // Each round needs a new client and empty records, because the previous round ended with
        // its client destroyed and its calls and messages recorded.
        posts.clear();
        host.calls.clear();
        makeClient();
        frame(0.1f);
        ASSERT_TRUE(server.sendFrames(frames));
        // The socket closes at once, yet nobody leaves the world inside packet processing.
        ASSERT_TRUE(waitUntil([&] { return client->isLeaving(); }, kWaitTimeout, [&] { net->update(0); }));
        // One more round gives a frame still queued behind the refusal its chance to be handled,
        // before the state is checked.
        net->update(0);
        EXPECT_TRUE(server.waitForClientGone());
        EXPECT_TRUE(host.calls.empty());
        EXPECT_NE(2, client->getState());
        // The refused numbers, 27 and 44, are not stored; the version stays at 255.
        EXPECT_EQ(255, client->getServerSerVersion());
        // The hello and the acceptance both fail in the first case, yet a single leave is queued.
        // Two would show the reason twice.
        EXPECT_EQ(1u, host.nextFrame.size());
        // The next frame leaves with logout and then shows the reason.
        frame(0.05f);
        // Running the queued leave destroys the client, so nothing may touch it after this frame.
        EXPECT_EQ(nullptr, client);
        EXPECT_EQ(std::vector<std::string>{"clientClear(true)"}, host.calls);
        auto messages = postsOf("game.ui.showmessage");
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ("Your client's version is not supported.\nPlease contact server administrator.", messages[0].text);
    }
}

TEST_F(WorldJoin, AccessDeniedShowsTheReasonAfterLeavingInTheNextFrame)
{
    struct Case {
        int reason;
        std::string custom;
        std::string shown;
    };
    // The custom text counts for reason 10; reason 11 ignores it and shows "Unknown", as does 255.
    // The last row shows that the low 8 bits decide: 0x100 | 7 is 263 and is read as 7.
    const Case cases[] = {
        {0, "", "Invalid password"},
        {6, "", "Too many users."},
        {10, "Come back later", "Come back later"},
        {11, "ignored", "Unknown"},
        {255, "", "Unknown"},
        {0x100 | 7, "", "Empty passwords are disallowed.  Set a password and try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        posts.clear();
        host.calls.clear();
        makeClient();
        frame(0.1f);
        proto::PROTO_TOCLIENT_ACCESS_DENIED denied;
        denied.set_reason(c.reason);
        denied.set_custom_reason(c.custom);
        deliver(10, denied);
        // Handling the message must not leave the world by itself, since the client is still in
        // the middle of processing packets. The leave happens in the frame below.
        EXPECT_TRUE(host.calls.empty());
        ASSERT_TRUE(client);
        frame(0.05f);
        EXPECT_EQ(nullptr, client);
        EXPECT_EQ(std::vector<std::string>{"clientClear(true)"}, host.calls);
        auto messages = postsOf("game.ui.showmessage");
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(c.shown, messages[0].text);
    }
}

TEST_F(WorldJoin, AccessDeniedDuringAServerChangeOnlyShowsTheConnectionFailure)
{
    makeClient();
    frame(0.1f);
    proto::PROTO_TOCLIENT_CHANGE_SERVER change;
    change.set_ip("10.0.0.9");
    change.set_port(30001);
    change.set_serverid(0);
    change.set_servername("North");
    // From here on the client counts as changing servers, which is what alters the handling of the
    // refusal below.
    deliver(193, change);
    EXPECT_EQ("10.0.0.9", g_settings->get("address"));
    EXPECT_EQ("30001", g_settings->get("port"));
    EXPECT_EQ("0", g_settings->get("serverlist_id"));
    EXPECT_EQ("North", g_settings->get("server_name"));
    // Server id 0 leaves the stored user default alone.
    EXPECT_EQ("", e2d::UserDefault::getInstance()->getStringForKey("serverlist_id"));

    proto::PROTO_TOCLIENT_ACCESS_DENIED denied;
    denied.set_reason(0);
    denied.set_custom_reason("");
    deliver(10, denied);
    frame(0.05f);
    // With reason 0 an ordinary join would have destroyed the client and shown "Invalid password".
    // During the change the client stays, and a notice screen takes the place of the message.
    EXPECT_TRUE(client);
    EXPECT_TRUE(host.calls.empty());
    // back() on an empty vector is undefined, so the test ends here if nothing was shown.
    ASSERT_FALSE(postsOf("game.ui.show").empty());
    EXPECT_EQ("connect_fail_notice", postsOf("game.ui.show").back().text);
    EXPECT_TRUE(postsOf("game.ui.showmessage").empty());
}

TEST_F(WorldJoin, DefinitionsThatDoNotInflateStillCountAndTheJoinGoesOn)
{
    makeClient();
    joinToState2();
    proto::PROTO_TOCLIENT_ITEMDEF items;
    items.set_itemdefzip("this is not a zlib stream");
    deliver(61, items);
    proto::PROTO_TOCLIENT_NODEDEF nodes;
    // The length is given explicitly, so the string holds exactly these four bytes. Unlike the
    // item text above, it begins as a zlib stream does, so inflating starts and then runs out of
    // input.
    nodes.set_nodedefzip(std::string("\x78\x9c\x01\x02", 4)); // cut short
    deliver(58, nodes);
    EXPECT_TRUE(client->itemdefReceived());
    EXPECT_TRUE(client->nodedefReceived());
    auto progress = postsOf("game.loadingbar.screen");
    // The size is unsigned, so with fewer than two records size() - 2 would wrap around to a huge
    // index.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ("itemdef received", progress[progress.size() - 2].text);
    EXPECT_EQ("nodedef received", progress.back().text);
    // The failed definitions still add their 10 each to the 10 of the acceptance.
    EXPECT_EQ(30, progress.back().percent);
    // The built-in nodes are all there is; nothing was half-applied.
    EXPECT_EQ(CONTENT_IGNORE, nodedef.getId("default:stone"));
}

// The steps of a whole join, as the loading bar sees them.
TEST_F(WorldJoin, LoadingProgressSumsTheStepsOfAJoin)
{
    makeClient();
    joinToState3();
    proto::PROTO_TOCLIENT_INVENTORY inventory;
    auto* list = inventory.mutable_inventoryinfo()->add_m_lists();
    list->set_m_name("main");
    list->set_m_width(8);
    list->set_m_size(32);
    deliver(39, inventory);
    std::vector<std::pair<std::string, int>> seen;
    for (const Posted& p : postsOf("game.loadingbar.screen"))
        seen.emplace_back(p.text, p.percent);
    // The numbers are running sums of the steps: 10 for the acceptance, 10 for each kind of
    // definitions, 100 for entering the game and 10 for the inventory. The total is not held to
    // 100, so whoever displays it has to cope with 140.
    const std::vector<std::pair<std::string, int>> expected = {
        {std::string("loging server ") + kLogin, 0},
        {"connect auth ok", 10},
        {"itemdef received", 20},
        {"nodedef received", 30},
        {"entering game", 130},
        {"received inventory", 140},
    };
    EXPECT_EQ(expected, seen);
    EXPECT_EQ(1u, sentOf(65).size()); // RECEIVED_MEDIA
    EXPECT_EQ(1u, sentOf(67).size()); // CLIENT_READY
    auto ready = sentOf(67)[0].as<proto::PROTO_TOSERVER_CLIENT_READY>();
    EXPECT_EQ(1, ready->version_major());
    EXPECT_EQ(0, ready->version_minor());
    EXPECT_EQ(0, ready->version_patch());
    EXPECT_EQ("1.2.2", ready->version_hash());
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "initHandNode"), host.calls.end());
}

TEST_F(WorldJoin, ProgressRecordsResetOnANegativeStepAndCutLongTexts)
{
    makeClient();
    // Steps are added up: 30 first, then the negative step sets the sum to 0 instead of 29, and 5
    // is counted from there.
    client->notifyLoadingProgress(30, "a");
    client->notifyLoadingProgress(-1, "reset");
    // The long text goes in as an argument of "%s"; its 600 characters come out as 511.
    client->notifyLoadingProgress(5, "%s", std::string(600, 'x').c_str());
    // The media bar keeps its own percentage. A negative value becomes 0 there, and the general
    // loading sum stays at 5, as the last check shows.
    client->notifyMediaLoadingProgress(-4, "media %d", 3);
    auto progress = postsOf("game.loadingbar.screen");
    ASSERT_EQ(3u, progress.size());
    EXPECT_EQ(30, progress[0].percent);
    EXPECT_EQ(0, progress[1].percent);
    EXPECT_EQ(5, progress[2].percent);
    EXPECT_EQ(511u, progress[2].text.size());
    auto media = postsOf("game.ui.media.loadingbar");
    ASSERT_EQ(1u, media.size());
    EXPECT_EQ(0, media[0].percent);
    EXPECT_EQ("media 3", media[0].text);
    EXPECT_EQ(5, client->getLoadingPercent());
}

// Media from the game server: the share is taken of the files still needed, and the
// downloader is done when the last of them has come.
TEST_F(WorldJoin, MediaProgressCountsTheFilesStillNeeded)
{
    makeClient();
    joinToState2();
    const std::vector<std::pair<std::string, std::string>> files = {
        {"a.ogg", "sound a"}, {"b.csv", "1,2,3"}, {"readme.txt", "text"}};
    proto::PROTO_TOCLIENT_ANNOUNCE_MEDIA announce;
    for (const auto& f : files) {
        auto* entry = announce.add_file_announcements();
        entry->set_name(f.first);
        // The announcement carries the raw digest in base64, whereas the client later reports the
        // name's hash in hexadecimal.
        entry->set_sha1_digest(base64_encode(sha1_digest(f.second)));
    }
    announce.set_remote_media("");
    deliver(60, announce);
    ASSERT_TRUE(client->isMediaProgressShown());
    auto request = server.waitForMessage<proto::PROTO_TOSERVER_REQUEST_MEDIA>(64);
    ASSERT_TRUE(request);
    // Indexing past the end of a repeated field is an error, so the count is settled before the
    // names are read.
    ASSERT_EQ(3, request->file_requests_size());
    EXPECT_EQ("a.ogg", request->file_requests(0));
    EXPECT_EQ("b.csv", request->file_requests(1));
    EXPECT_EQ("readme.txt", request->file_requests(2));

    proto::PROTO_TOCLIENT_MEDIA media;
    // All three files travel in one bunch, yet progress is reported after each file and not after
    // each bunch.
    media.set_num_bunches(1);
    media.set_bunch_i(0);
    for (const auto& f : files) {
        auto* entry = media.add_namedatas();
        entry->set_name(f.first);
        entry->set_data(f.second);
    }
    deliver(56, media);
    std::vector<int> percents;
    for (const Posted& p : postsOf("game.ui.media.loadingbar"))
        percents.push_back(p.percent);
    // One of three is 33 and two of three 66, because the fraction is cut off; the last file gives
    // exactly 100.
    EXPECT_EQ((std::vector<int>{33, 66, 100}), percents);
    EXPECT_EQ("entering game", postsOf("game.loadingbar.screen").back().text);
    // The downloader is looked for after the next frame and not straight after the last file,
    // since finishing it is part of the frame's work.
    frame(0.05f);
    EXPECT_EQ(nullptr, client->getMediaDownloader());
    EXPECT_EQ(1u, sentOf(65).size());
    // The announced names are known under their content's SHA-1.
    EXPECT_EQ(sha1_hex("1,2,3"), client->getHashFileName("b.csv"));
    // A name that was never announced comes back unchanged, so callers can pass any file name.
    EXPECT_EQ("unknown.png", client->getHashFileName("unknown.png"));
}

TEST_F(WorldJoin, AnAnnouncementThatNeedsNoFileShowsNoMediaProgress)
{
    makeClient();
    joinToState2();
    proto::PROTO_TOCLIENT_ANNOUNCE_MEDIA announce;
    // The address list holds nothing but blanks and a comma, so it names no remote server, and
    // there are no file entries either.
    announce.set_remote_media(" , ");
    deliver(60, announce);
    EXPECT_FALSE(client->isMediaProgressShown());
    EXPECT_TRUE(postsOf("game.ui.media.loadingbar").empty());
    EXPECT_TRUE(sentOf(64).empty());
    // Even with nothing to fetch, the downloader is let go through a frame, as after a real
    // download.
    frame(0.05f);
    EXPECT_EQ(nullptr, client->getMediaDownloader());
}

TEST_F(WorldJoin, PlayerInfoEntersTheHudOnceAfterTheContentArrived)
{
    // The name and the server id set here are what the login report further down has to contain;
    // the model "guest" decides the account type reported.
    g_settings->set("login_model", "guest");
    g_settings->set("login_name", "someone");
    g_settings->set("serverlist_id", "12");
    makeClient();
    joinToState2();
    proto::PROTO_TOCLIENT_PLAYERINFO info;
    info.mutable_playerinfo()->set_name("Steve");
    info.mutable_playerinfo()->set_pid(42);
    info.mutable_playerinfo()->set_sex(1);
    info.mutable_playerinfo()->set_serverid(7);
    // Before the content: the record is kept, no screen changes.
    deliver(36, info);
    EXPECT_TRUE(client->playerInfoReceived());
    EXPECT_EQ("Steve", client->getLocalPlayer()->getName());
    EXPECT_EQ(42, client->getLocalPlayer()->id);
    EXPECT_EQ(1, client->getLocalPlayer()->sex);
    // The tag of the block cache follows the server id in the player record, 7, and not the "12"
    // in the settings.
    EXPECT_EQ(7, client->getBlockCacheTag());
    EXPECT_NE(nullptr, clientPacketMgr::getInstance()->findClientSavePacket(36));
    EXPECT_TRUE(postsOf("game.ui.show").empty());

    // This opens the way for the HUD. The same record that changed no screen before now has its
    // full effect.
    client->afterContentReceived(device);
    host.reconnecting = true;
    deliver(36, info);
    // The second delivery checks what happens once and what repeats: the screens, the login
    // report's account type and the hiding of the login appear once, while the reconnect notice
    // comes with both.
    deliver(36, info);
    std::vector<std::string> shown;
    for (const Posted& p : postsOf("game.ui.show"))
        shown.push_back(p.text);
    EXPECT_EQ((std::vector<std::string>{"rocking_bar", "jump", "center_aim", "main"}), shown);
    std::vector<std::string> hidden;
    for (const Posted& p : postsOf("game.ui.hide"))
        hidden.push_back(p.text);
    EXPECT_EQ((std::vector<std::string>{"loading_bar_scene", "login"}), hidden);
    EXPECT_EQ(1, e2d::UserDefault::getInstance()->getIntegerForKey("GAME_LOGIN_STASION"));
    EXPECT_EQ((std::vector<int>{0}), host.accountTypes);
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "reportAccountLogin(someone,12)"), host.calls.end());
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "loadLatestChat"), host.calls.end());
    // Every record during a reconnect says so.
    EXPECT_EQ(2u, postsOf("game.ui.reconnect_success").size());
}

TEST_F(WorldJoin, AnUnknownLoginModelReportsOnlyTheLogin)
{
    // The previous login test used "guest" and had account type 0 reported. This model matches no
    // known type, so none may be reported.
    g_settings->set("login_model", "6172");
    makeClient();
    joinToPlaying();
    EXPECT_TRUE(host.accountTypes.empty());
}

TEST_F(WorldJoin, MovementSetsTheParametersInWorldUnitsAndAccumulatesActionFrames)
{
    // No join is needed: the parameters are taken by a client that has just been created.
    makeClient();
    proto::PROTO_TOCLIENT_MOVEMENT m;
    m.set_movement_acceleration_default(3);
    m.set_movement_acceleration_air(2);
    m.set_movement_acceleration_fast(10);
    m.set_movement_speed_walk(4);
    m.set_movement_speed_crouch(1.35f);
    m.set_movement_speed_fast(20);
    m.set_movement_speed_climb(2);
    m.set_movement_speed_jump(6.5f);
    m.set_movement_liquid_fluidity(1);
    m.set_movement_liquid_fluidity_smooth(0.5f);
    m.set_movement_liquid_sink(10);
    m.set_movement_gravity(9.81f);
    m.set_block_range(4);
    auto* walk = m.add_actionframe();
    walk->set_action("WALK_ANIM");
    walk->set_startframe(1);
    walk->set_endframe(20);
    auto* dig = m.add_actionframe();
    dig->set_action("DIG_ANIM");
    dig->set_startframe(30);
    dig->set_endframe(40);
    deliver(69, m);
    // The same message goes out again with a single action, to tell merging from replacing.
    // WALK_ANIM takes the new 2 to 22, while DIG_ANIM, absent this time, keeps 30 to 40 from the
    // first message.
    m.clear_actionframe();
    walk = m.add_actionframe();
    walk->set_action("WALK_ANIM");
    walk->set_startframe(2);
    walk->set_endframe(22);
    deliver(69, m);
    LocalPlayer* player = client->getLocalPlayer();
    // Accelerations, speeds and gravity are multiplied by 10, the size of a node: 10 becomes 100,
    // 1.35 becomes 13.5 and 9.81 becomes 98.1. The block range further down keeps its 4.
    EXPECT_FLOAT_EQ(100.0f, player->movement_acceleration_fast);
    EXPECT_FLOAT_EQ(200.0f, player->movement_speed_fast);
    EXPECT_FLOAT_EQ(13.5f, player->movement_speed_crouch);
    EXPECT_FLOAT_EQ(98.1f, player->movement_gravity);
    EXPECT_FLOAT_EQ(4.0f, player->blockRange);
    EXPECT_EQ(std::make_pair(2, 22), player->actionFrames["WALK_ANIM"]);
    EXPECT_EQ(std::make_pair(30, 40), player->actionFrames["DIG_ANIM"]);
    EXPECT_NE(nullptr, clientPacketMgr::getInstance()->findClientSavePacket(69));
}

TEST_F(WorldJoin, PrivilegesReplaceTheSetAndRoleMessagesOpenAndCloseTheRoleScreen)
{
    makeClient();
    proto::PROTO_TOCLIENT_PRIVILEGES privs;
    privs.add_privs("fly");
    privs.add_privs("trueeye");
    deliver(65, privs);
    // The second message names "admin" alone. If the sets were merged, "fly" would still be
    // granted afterwards.
    privs.clear_privs();
    privs.add_privs("admin");
    deliver(65, privs);
    EXPECT_FALSE(client->checkLocalPrivilege("fly"));
    EXPECT_TRUE(client->checkLocalPrivilege("admin"));

    proto::PROTO_TOCLIENT_INIT_NOROLE norole;
    deliver(14, norole);
    proto::PROTO_TOCLIENT_CREATE_ROLE_RESULT result;
    // A ret other than 0 shows the errmsg and leaves the role screen open for another try. The 0
    // below hides it, even though the reused message still carries the old errmsg.
    result.set_ret(3);
    result.set_errmsg("name taken");
    deliver(15, result);
    result.set_ret(0);
    deliver(15, result);
    ASSERT_EQ(1u, postsOf("game.ui.show").size());
    EXPECT_EQ("create_role", postsOf("game.ui.show")[0].text);
    // at() throws on an empty vector, so a missing message fails the test instead of reading
    // invalid memory.
    EXPECT_EQ("name taken", postsOf("game.ui.showmessage").at(0).text);
    EXPECT_EQ("create_role", postsOf("game.ui.hide").at(0).text);
    EXPECT_NE(nullptr, clientPacketMgr::getInstance()->findClientSavePacket(14));
}

// The login token travels to the server and nowhere else: no log line carries it.
TEST_F(WorldJoin, TheTokenIsNeverLogged)
{
    // Capturing starts before the client is created, so the lines written while it is set up and
    // joins are included.
    LogCapture log;
    makeClient();
    joinToPlaying();
    for (int i = 0; i < 5; ++i)
        frame(0.05f);
    // The client is destroyed while the capture still runs, which brings the lines of its shutdown
    // into the check as well.
    client.reset();
    // An empty log would satisfy the next check without proving anything.
    EXPECT_FALSE(log.lines.empty());
    EXPECT_FALSE(log.contains(kToken));
    // The server did receive the token, so it was in use during the join and its absence from the
    // log means something.
    EXPECT_EQ(kToken, server.waitForMessage<proto::PROTO_TOSERVER_INIT_LEGACY>(16)->token());
}
