// The world client's frame on a manual clock: position reports, unloaded blocks, the
// inventory falling back to the server's copy, ignored damage and dropped sounds.
#include "WorldFixture.h"

#include "ClientEnvironment.h"
#include "LocalPlayer.h"
#include "MapBlock.h"

#include <cmath>
#include <limits>
#include <set>

using namespace vxtest;

namespace {

// Drives the client frame by frame on a manual clock and checks what it sent, posted and changed.
// Tests put the client into a state, push packets or set player fields directly, let time pass
// with frame, then read the sent messages by packet id. Sent messages add up over a test, so the
// expected counts are totals from its start. The results depend on exact sums of frame times, so
// changing a frame's length or number means working out the expected counts again.
class WorldStep : public WorldFixture {
protected:
    // Frames of 0.05 s against the 0.1 s send interval.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame(0.05f);
    }
    std::vector<proto::PROTO_TOSERVER_PLAYERPOS> positions()
    {
        // Holds copies of the decoded messages, so the result does not depend on the received
        // frames.
        std::vector<proto::PROTO_TOSERVER_PLAYERPOS> out;
        for (const ReceivedFrame& f : sentOf(35))
            out.push_back(*f.as<proto::PROTO_TOSERVER_PLAYERPOS>());
        return out;
    }
};

proto::PROTO_ITEMSTACK* addStack(proto::PROTO_INVENTORY_LIST* list, int pos, const char* name, int count)
{
    proto::PROTO_ITEMSTACK* stack = list->add_itemlist();
    stack->set_pos(pos);
    stack->set_name(name);
    stack->set_count(count);
    return stack;
}

} // namespace

TEST_F(WorldStep, AMovingPlayerReportsItsPositionAtTheSendIntervalCountingEachFrameOnce)
{
    makeClient();
    joinToPlaying();
    LocalPlayer* player = client->getLocalPlayer();
    // 0.05 s frames against a 0.1 s interval: every second frame.
    for (int i = 1; i <= 10; ++i) {
        player->setPosition(v3f(1.239f * i, -2.5f, 3.999f));
        player->setSpeed(v3f(0.5f, 0, -0.017f));
        player->setPitch(12.345f);
        player->setYaw(-7.89f);
        player->keyPressed = 0x11;
        frame(0.05f);
    }
    std::vector<proto::PROTO_TOSERVER_PLAYERPOS> sentPositions = positions();
    // Ten frames of 0.05 s make 0.5 s, or five intervals of 0.1 s. If a frame's time were added
    // twice, ten reports would go out.
    ASSERT_EQ(5u, sentPositions.size());
    EXPECT_EQ(5u, postsOf("game.ui.playerpos").size());
    const proto::PROTO_TOSERVER_PLAYERPOS& last = sentPositions.back();
    // World units times 100, toward zero.
    EXPECT_EQ(1239, last.position().x());
    EXPECT_EQ(-250, last.position().y());
    // 3.999 times 100 is 399.9, which is cut to 399 and not rounded to 400.
    EXPECT_EQ(399, last.position().z());
    EXPECT_EQ(50, last.speed().x());
    // -0.017 times 100 is -1.7. Cutting toward zero gives -1, where rounding down would give -2.
    EXPECT_EQ(-1, last.speed().z());
    EXPECT_EQ(1234, last.pitch());
    EXPECT_EQ(-789, last.yaw());
    EXPECT_EQ(0x11u, last.keypressed());
}

TEST_F(WorldStep, APlayerStandingStillSendsNothingButTheIntervalIsStillAnnounced)
{
    makeClient();
    joinToPlaying();
    LocalPlayer* player = client->getLocalPlayer();
    player->setPosition(v3f(5, 6, 7));
    frame(0.05f);
    frame(0.05f); // the first report
    for (int i = 0; i < 10; ++i)
        frame(0.05f);
    EXPECT_EQ(1u, positions().size());
    // Twelve frames make six intervals. Each is announced to the screen, while the one position
    // went to the server in the first.
    EXPECT_EQ(6u, postsOf("game.ui.playerpos").size());
    // A held player (teleport screen) sends nothing either.
    player->movementHold = true;
    // The position must differ from the reported one, or standing still would explain the silence
    // and the hold would not be tested.
    player->setPosition(v3f(50, 6, 7));
    for (int i = 0; i < 4; ++i)
        frame(0.05f);
    EXPECT_EQ(1u, positions().size());
}

TEST_F(WorldStep, NoPositionGoesOutBeforeState3EvenAfterThePlayerRecord)
{
    makeClient();
    joinToState2();
    proto::PROTO_TOCLIENT_PLAYERINFO info;
    info.mutable_playerinfo()->set_pid(1);
    deliver(36, info);
    // Eight frames cover four intervals with a new position each time, so a client in state 3
    // would have reported four times.
    for (int i = 1; i <= 8; ++i) {
        client->getLocalPlayer()->setPosition(v3f(float(i), 0, 0));
        frame(0.05f);
    }
    EXPECT_TRUE(positions().empty());
    EXPECT_TRUE(postsOf("game.ui.playerpos").empty());
}

TEST_F(WorldStep, UnloadedBlocksAreReportedInBatchesOf255)
{
    // With a timeout of 1 s the blocks have long been unused when the unload timer first runs.
    g_settings->set("client_unload_unused_data_timeout", "1");
    makeClient();
    joinToPlaying();
    client->getLocalPlayer()->setPosition(v3f(0, 0, 0));
    ClientMap& map = client->getClientMap();
    std::set<std::tuple<int, int, int>> made;
    for (int i = 0; i < 600; ++i) {
        // 30 columns by 20 rows give 600 different positions, x from 20 to 49 and y from 0 to 19,
        // away from the player at the origin.
        const v3s16 p(static_cast<s16>(20 + i % 30), static_cast<s16>(i / 30), 40);
        map.createBlock(p);
        made.emplace(p.X, p.Y, p.Z);
    }
    // Frames longer than 2 s count as 2 s: the 5.25 s timer runs once in three frames.
    frame(5.0f);
    frame(5.0f);
    EXPECT_TRUE(sentOf(37).empty());
    // The counted time goes 2, 4, 6 s, and 6 is the first to pass 5.25.
    frame(5.0f);
    std::vector<size_t> sizes;
    std::set<std::tuple<int, int, int>> reported;
    for (const ReceivedFrame& f : sentOf(37)) {
        auto msg = f.as<proto::PROTO_TOSERVER_DELETEDBLOCKS>();
        sizes.push_back(static_cast<size_t>(msg->blocks_size()));
        for (const auto& b : msg->blocks())
            reported.emplace(b.x(), b.y(), b.z());
    }
    // 255 + 255 + 90 = 600, so the last batch carries the rest.
    EXPECT_EQ((std::vector<size_t>{255, 255, 90}), sizes);
    // Compared as sets, so the order in which blocks are unloaded does not matter.
    EXPECT_EQ(made, reported);
    EXPECT_EQ(0u, map.blockCount());
}

TEST_F(WorldStep, AFrameLongerThanTwoSecondsCountsAsTwo)
{
    makeClient();
    client->step(5.0f);
    EXPECT_FLOAT_EQ(2.0f, client->getAnimationTime());
    // Steps of exactly 2 s are at the limit and count in full: 2 + 30 * 2 = 62.
    for (int i = 0; i < 30; ++i)
        client->step(2.0f);
    // 62 s wrapped past 60.
    EXPECT_FLOAT_EQ(2.0f, client->getAnimationTime());
}

// INVENTORY_UPDATE merges into the saved INVENTORY; the local inventory falls back to the
// (merged) server copy each time the copy's age crosses a multiple of 10 s.
TEST_F(WorldStep, InventoryUpdatesMergeAndTheLocalInventoryRevertsEveryTenSeconds)
{
    makeClient();
    joinToPlaying();
    proto::PROTO_TOCLIENT_INVENTORY_UPDATE early;
    early.add_itemupdate()->set_updateidx(0);
    deliver(153, early); // nothing saved yet: dropped
    EXPECT_EQ(nullptr, clientPacketMgr::getInstance()->findClientSavePacket(39));

    proto::PROTO_TOCLIENT_INVENTORY inventory;
    auto* main = inventory.mutable_inventoryinfo()->add_m_lists();
    main->set_m_name("main");
    main->set_m_width(4);
    main->set_m_size(4);
    // Three stacks for a list of four slots: slot 2 gets an explicit empty stack and slot 3 none
    // at all. Both must read as empty until an update fills them.
    addStack(main, 0, "default:stone", 5);
    addStack(main, 1, "default:dirt", 3);
    addStack(main, 2, "", 0);
    auto* category = inventory.add_catelist();
    category->set_id(3);
    category->set_name("blocks");
    deliver(39, inventory);
    EXPECT_EQ("blocks", client->getCategoryNames().at(3));

    posts.clear();
    proto::PROTO_TOCLIENT_INVENTORY_UPDATE update;
    update.add_itemupdate()->set_updateidx(1); // no item: the slot empties
    auto* glass = update.add_itemupdate();
    glass->set_updateidx(2);
    glass->mutable_item()->set_pos(2);
    glass->mutable_item()->set_name("default:glass");
    glass->mutable_item()->set_count(1);
    // Index 9 is past the four slots. The update around it must still be applied, and the list
    // must not be disturbed.
    auto* outside = update.add_itemupdate();
    outside->set_updateidx(9);
    outside->mutable_item()->set_name("default:torch");
    outside->mutable_item()->set_count(1);
    deliver(153, update);

    InventoryList* list = client->getLocalPlayer()->inventory.getList("main");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ("default:stone", list->getItem(0).name);
    EXPECT_TRUE(list->getItem(1).empty());
    EXPECT_EQ("default:glass", list->getItem(2).name);
    EXPECT_TRUE(list->getItem(3).empty());
    auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_INVENTORY>(39);
    ASSERT_NE(nullptr, saved);
    // The emptied slot 1 keeps its entry with an empty name. The entries after it therefore do not
    // move up, and glass is still found at index 2.
    EXPECT_EQ("default:glass", saved->inventoryinfo().m_lists(0).itemlist(2).name());
    EXPECT_EQ("", saved->inventoryinfo().m_lists(0).itemlist(1).name());
    // The handler's own TOCLIENT_INVENTORY comes before the dispatcher's announcement.
    std::vector<std::string> order;
    for (const Posted& p : posts)
        if (p.name.rfind("TOCLIENT_", 0) == 0)
            order.push_back(p.name);
    EXPECT_EQ((std::vector<std::string>{"TOCLIENT_INVENTORY", "TOCLIENT_INVENTORY_UPDATE"}), order);
    EXPECT_EQ("received inventory", postsOf("game.loadingbar.screen").back().text);

    // A local change stays until the copy's age crosses 10 s.
    EXPECT_TRUE(client->getLocalInventoryUpdated());
    // Changes the client's list alone; the saved packet still says 5.
    list->getItem(0).count = 1;
    // Four frames of 2 s bring the copy's age to 8 s, short of the 10 s mark. One frame of 8 s
    // would count as just 2 s.
    for (int i = 0; i < 4; ++i)
        frame(2.0f);
    EXPECT_EQ(1, list->getItem(0).count);
    EXPECT_FALSE(client->getLocalInventoryUpdated());
    frame(2.0f);
    // Fetched again because the revert fills the inventory anew, and the earlier pointer should
    // not be relied on after it.
    list = client->getLocalPlayer()->inventory.getList("main");
    EXPECT_EQ(5, list->getItem(0).count);
    // Glass came with the update, so its presence shows that the revert uses the merged copy and
    // not the inventory as first delivered.
    EXPECT_EQ("default:glass", list->getItem(2).name);
    EXPECT_TRUE(client->getLocalInventoryUpdated());
}

TEST_F(WorldStep, ForcedMovesAreAcknowledgedAndIgnoreDamageForThreeSeconds)
{
    makeClient();
    joinToPlaying();
    LocalPlayer* player = client->getLocalPlayer();
    // Set beforehand to show that a forced move releases a held player.
    player->movementHold = true;
    proto::PROTO_TOCLIENT_MOVE_PLAYER move;
    move.mutable_pos()->set_x(100);
    move.mutable_pos()->set_y(20);
    move.mutable_pos()->set_z(-5);
    move.set_pitch(10);
    move.set_yaw(270);
    deliver(52, move);
    EXPECT_FALSE(player->movementHold);
    EXPECT_EQ(v3f(100, 20, -5), player->getPosition());
    ClientEvent event = client->getClientEvent();
    EXPECT_EQ(CE_PLAYER_FORCE_MOVE, event.type);
    EXPECT_FLOAT_EQ(10, event.pitch);
    EXPECT_FLOAT_EQ(270, event.yaw);
    // The move queues a single event, and an empty queue answers CE_NONE.
    EXPECT_EQ(CE_NONE, client->getClientEvent().type);
    EXPECT_EQ(1u, sentOf(143).size());

    ClientEnvEvent damage;
    damage.type = CEE_PLAYER_DAMAGE;
    damage.amount = 4;
    damage.send_to_server = true;
    damage.damageType = 2;
    damage.damageParam = 0;
    client->getEnv().pushClientEvent(damage);
    // 2 s after the move is still inside the 3 s, so the damage reaches neither the event queue
    // nor the server.
    frame(2.0f);
    EXPECT_EQ(CE_NONE, client->getClientEvent().type);
    EXPECT_TRUE(sentOf(53).empty());
    frame(1.0f); // 3 s have passed
    // Pushed a second time because the first was dropped, not delayed. The single message 53 below
    // confirms that.
    client->getEnv().pushClientEvent(damage);
    frame(0.05f);
    event = client->getClientEvent();
    EXPECT_EQ(CE_PLAYER_DAMAGE, event.type);
    EXPECT_EQ(4, event.damage);
    std::vector<ReceivedFrame> sentDamage = sentOf(53);
    ASSERT_EQ(1u, sentDamage.size());
    auto msg = sentDamage[0].as<proto::PROTO_TOSERVER_DAMAGE>();
    EXPECT_EQ(4u, msg->damage());
    EXPECT_EQ(proto::DAMAGE_TYPE_DROWNING, msg->damagetype());
    // A damageParam of 0 is left out of the message instead of being sent as 0.
    EXPECT_FALSE(msg->has_damageparam());
}

// A forced move that is not a number is refused whole; a far one is taken, and its report
// carries the nearest whole numbers once, not again at every interval.
TEST_F(WorldStep, ForcedMovesOffTheNumbersAreRefusedAndFarOnesReportedOnce)
{
    makeClient();
    joinToPlaying();
    LocalPlayer* player = client->getLocalPlayer();
    player->setPosition(v3f(5, 6, 7));
    frames(4);
    ASSERT_EQ(1u, positions().size());
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    // The first row is refused for its y alone, since the same x and z are accepted further down.
    // The last two have a good position and a bad angle: the position must not be taken over on
    // its own.
    const struct {
        v3f pos;
        float pitch, yaw;
    } refused[] = {
        {v3f(1e30f, nan, -3e9f), 0, 0},
        {v3f(inf, 0, 0), 0, 0},
        {v3f(1, 2, 3), nan, 0},
        {v3f(1, 2, 3), 0, -inf},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.pos.X);
        proto::PROTO_TOCLIENT_MOVE_PLAYER move;
        move.mutable_pos()->set_x(c.pos.X);
        move.mutable_pos()->set_y(c.pos.Y);
        move.mutable_pos()->set_z(c.pos.Z);
        move.set_pitch(c.pitch);
        move.set_yaw(c.yaw);
        deliver(52, move);
        EXPECT_EQ(v3f(5, 6, 7), player->getPosition());
        EXPECT_EQ(CE_NONE, client->getClientEvent().type);
    }
    // Four more intervals, in which a refused move that had touched the position would show up as
    // a second report.
    frames(8);
    EXPECT_EQ(1u, positions().size()) << "the player has not moved";

    proto::PROTO_TOCLIENT_MOVE_PLAYER far;
    far.mutable_pos()->set_x(1e30f);
    far.mutable_pos()->set_y(5);
    far.mutable_pos()->set_z(-3e9f);
    far.set_pitch(0);
    far.set_yaw(0);
    deliver(52, far);
    EXPECT_EQ(CE_PLAYER_FORCE_MOVE, client->getClientEvent().type);
    frames(8);
    std::vector<proto::PROTO_TOSERVER_PLAYERPOS> sentPositions = positions();
    ASSERT_EQ(2u, sentPositions.size());
    // 1e30 times 100 is far beyond a 32-bit integer, so x is held at the largest value. Y is in
    // range and still becomes 5 * 100 = 500.
    EXPECT_EQ(2147483647, sentPositions[1].position().x());
    EXPECT_EQ(500, sentPositions[1].position().y());
    // The smallest 32-bit integer, written as a subtraction because 2147483648 does not fit an int
    // before the minus sign is applied.
    EXPECT_EQ(-2147483647 - 1, sentPositions[1].position().z());

    // A position that became no number on the client's side is not reported either.
    player->setPosition(v3f(nan, 0, 0));
    frames(8);
    EXPECT_EQ(2u, positions().size());
}

TEST_F(WorldStep, SoundsThatStoppedAreReportedRemovedEvery232Hundredths)
{
    makeClient();
    joinToPlaying();
    // The three maps describe one sound: 5 is the server's id, 50 the client's and 9 the object it
    // belongs to. No sound was started under 50, so the client finds it stopped.
    client->m_sounds_server_to_client[5] = 50;
    client->m_sounds_client_to_server[50] = 5;
    client->m_sounds_to_objects[50] = 9;
    frame(2.0f);
    EXPECT_TRUE(sentOf(58).empty());
    // 2.0 + 0.5 s passes the 2.32 s interval. A single frame of 2.5 s would be cut to 2 s and not
    // reach it.
    frame(0.5f);
    std::vector<ReceivedFrame> removed = sentOf(58);
    ASSERT_EQ(1u, removed.size());
    auto msg = removed[0].as<proto::PROTO_TOSERVER_REMOVED_SOUNDS>();
    EXPECT_EQ(1, msg->server_ids());
    ASSERT_EQ(1, msg->soundlist_size());
    // The report uses the server's id 5, not the client's 50.
    EXPECT_EQ(5, msg->soundlist(0));
    // The sound must leave all three maps together, or a later report could name it again.
    EXPECT_TRUE(client->m_sounds_server_to_client.empty());
    EXPECT_TRUE(client->m_sounds_client_to_server.empty());
    EXPECT_TRUE(client->m_sounds_to_objects.empty());
}
