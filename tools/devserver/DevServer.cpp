// The server as a whole: made with its world, objects, media and items and the handlers of
// every feature (each feature file registers its own), torn down, and its periodic work.
// The features live in files of their own: DevServerTransport (with DevServerCommands),
// DevServerSession, DevServerAccounts, DevServerMedia, DevServerWorld, DevServerInventory,
// DevServerSocial, DevServerEffects, DevServerHud, DevServerCraft, DevServerObjects and
// DevServerOverlays.
#include "DevServer.h"

#include <unistd.h>

#include <cmath>

#include "CItemDefManager.h"
#include "DevServerInternal.h"
#include "DevServerMedia.h"
#include "packet_toclient.pb.h"

namespace devserver {

DevServer::DevServer(DevServerOptions options, std::ostream& log)
    : m_options(std::move(options)), m_log(log), m_world(m_options.seed), m_items(std::make_unique<CItemDefManager>())
{
    registerSessionHandlers();
    registerAccountHandlers();
    registerMediaHandlers();
    registerWorldHandlers();
    registerInventoryHandlers();
    registerSocialHandlers();
    registerHudHandlers();
    registerControlsHandlers();
    registerFeedsHandlers();
    registerMailHandlers();
    registerMapsHandlers();
    registerTasksHandlers();
    registerRoleHandlers();
    registerCraftHandlers();
    registerMagicBoxHandlers();
    registerMarketHandlers();
    registerShopHandlers();
    registerSharingHandlers();
    registerGiftHandlers();
    registerRanksHandlers();
    registerHomesHandlers();
    registerFamilyHandlers();
    registerFamilyMemberHandlers();
    registerFamilyBagHandlers();
    registerItemPopupHandlers();
    registerActivitiesHandlers();
    registerTreasureHandlers();
    registerGuideHandlers();
    registerNpcHandlers();
    m_objects = std::make_unique<WorldObjects>([this](int x, int z) { return m_world.groundHeight(x, z); },
                                               static_cast<unsigned>(m_options.seed));
    loadMedia();
    defineItems();
    defineRoleItems();
    defineCraftItems();
    defineFastBuildItems();
    defineMagicBoxItems();
    defineMarketItems();
    seedMarket();
    defineShopItems();
    defineItemPopupItems();
}

DevServer::~DevServer()
{
    if (m_http) {
        m_http->server.stop();
        if (m_http->thread.joinable())
            m_http->thread.join();
    }
    for (auto& p : m_players)
        if (p->fd >= 0)
            ::close(p->fd);
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void DevServer::sendPeriodic(double now)
{
    stepObjects(now);
    releaseStalls();
    stepControls(now);
    stepOverlays(now);
    stepMaps(now);
    if (now - m_lastPeriodic < m_options.dataInterval)
        return;
    const float elapsed = static_cast<float>(now - m_lastPeriodic);
    m_lastPeriodic = now;
    // A day lasts 20 minutes: 24000 units.
    m_timeOfDay = std::fmod(m_timeOfDay + elapsed * 20.0f, 24000.0f);
    proto::PROTO_TOCLIENT_TIME_OF_DAY time;
    time.set_time(m_timeOfDay);
    time.set_time_speed(72);
    for (auto& p : m_players)
        if (p->stage != Player::AwaitInit)
            send(*p, time);
}

} // namespace devserver
