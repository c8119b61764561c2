// The world client as the game controller sees it (ClientWorldAdapter): what the views read
// and write reaches the client's own player, environment, map and particle manager.
#include "ClientParts.h"
#include "TempDir.h"

#include "ClientEnvironment.h"
#include "LocalPlayer.h"
#include "ParticleManager.h"
#include "Settings.h"
#include "app/VxDefaultSettings.h"
#include "services/UserDefault.h"
#include "world/Client.h"
#include "world/ClientWorldAdapter.h"

#include <gtest/gtest.h>

using namespace vxtest;

namespace {

// Builds a ClientWorldAdapter around a client and checks that both lead to the same objects. The
// tests write through one side and read through the other: the player view against LocalPlayer,
// the map view against the client's map, particle events against the spawner count. SetUp must
// fill the settings and set the UserDefault directory before it makes the client, and TearDown
// takes these apart in the opposite order.
class WorldAdapter : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_default_settings(g_settings);
        // Comes after the defaults are loaded, so that they can't overwrite it.
        g_settings->set("enable_local_map_saving", "false");
        e2d::UserDefault::setDirectory(dir.path());
        adapter = std::make_unique<ClientWorldAdapter>(parts.makeClient("alice", "tok"));
        client = &adapter->client();
    }
    void TearDown() override
    {
        // The client goes first, while the settings and UserDefault it was made with still exist.
        adapter.reset();
        g_settings->remove("enable_local_map_saving");
        e2d::UserDefault::destroyInstance();
    }

    // Declared before parts, whose initializer reads dir.path(); members are built in this order.
    TempDir dir{"vxadapter-"};
    ClientParts parts{dir.path()};
    std::unique_ptr<ClientWorldAdapter> adapter;
    // Borrowed from the adapter, which owns the client; it dangles once the adapter is reset.
    Client* client = nullptr;
};

} // namespace

TEST_F(WorldAdapter, ThePlayerAndEnvironmentViewsReadAndWriteTheClientsOwn)
{
    VxEnvironmentView* env = adapter->getEnv();
    ASSERT_NE(env, nullptr);
    VxLocalPlayerView* view = env->getLocalPlayer();
    ASSERT_NE(view, nullptr);
    LocalPlayer* player = client->getLocalPlayer();

    // The player is written directly and read through the view; the hurt tilt and movement pause
    // below go the other way.
    player->setPosition(v3f(10, 20, 30));
    player->setYaw(45);
    player->hp = 7;
    player->movementPause = true;
    EXPECT_EQ(view->getPosition(), v3f(10, 20, 30));
    EXPECT_FLOAT_EQ(view->getYaw(), 45);
    EXPECT_EQ(view->getHP(), 7);
    EXPECT_FALSE(view->hasAvatar());
    view->setHurtTilt(1.5f, 3);
    view->setMovementPause(false);
    EXPECT_FLOAT_EQ(player->hurt_tilt_timer, 1.5f);
    EXPECT_FLOAT_EQ(player->hurt_tilt_strength, 3);
    EXPECT_FALSE(player->movementPause);

    env->setDayNightRatioOverride(true, 250);
    EXPECT_EQ(client->getEnv().getDayNightRatio(), 250u);
    EXPECT_EQ(env->getDayNightRatio(), 250u);
    // The map view is the client map's own: the camera it is told, the brightness it sees.
    adapter->getClientMap()->updateCamera(v3f(1, 2, 3), v3f(0, 0, 1), 1.0f, v3s16(0, 0, 0));
    EXPECT_EQ(client->getClientMap().getCameraPosition(), v3f(1, 2, 3));
    // Both flags start true, so the two calls get equal arguments and must also leave equal
    // results.
    bool seenByView = true, seenByMap = true;
    EXPECT_EQ(adapter->getClientMap()->getBackgroundBrightness(100, 1000, 77, &seenByView),
              client->getClientMap().getBackgroundBrightness(100, 1000, 77, &seenByMap));
    EXPECT_EQ(seenByView, seenByMap);

    EXPECT_EQ(adapter->getGameDef(), client);
    EXPECT_TRUE(adapter->hasMediaDownloader());
    EXPECT_FALSE(adapter->playerInfoReceived());
    EXPECT_EQ(adapter->getClientEvent().type, CE_NONE);
}

TEST_F(WorldAdapter, ParticleEventsReachTheClientsParticleManager)
{
    ParticleManager* particles = client->getParticleManager();
    ASSERT_NE(particles, nullptr);
    ClientEvent add;
    add.type = CE_ADD_PARTICLESPAWNER;
    add.particle.id = 9;
    add.particle.amount = 5;
    add.particle.spawntime = 2;
    // Lifetime and size each get equal bounds, so neither has a range to vary in.
    add.particle.minexptime = add.particle.maxexptime = 1;
    add.particle.minsize = add.particle.maxsize = 1;
    add.particle.texture = "smoke.png";
    adapter->handleParticleEvent(add);
    EXPECT_EQ(particles->getServerSpawnerCount(9), 1u);

    // A deletion carries its spawner's id in the event's id.
    ClientEvent remove;
    remove.type = CE_DELETE_PARTICLESPAWNER;
    remove.id = 9;
    adapter->handleParticleEvent(remove);
    EXPECT_EQ(particles->getServerSpawnerCount(9), 0u);
}
