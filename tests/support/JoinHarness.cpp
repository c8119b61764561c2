/*
 * Puts a game controller together with the process-wide services it runs on, then drives it frame
 * by frame from the caller's thread. connect only hands the request over; the join advances in
 * later calls of frame, which runUntilPlaying repeats until playing holds. worldDrawn and
 * playerObject look into the world through client(), so both first deal with there being none.
 */
#include "JoinHarness.h"

#include "ScriptedServer.h"

#include <chrono>
#include <limits>

#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "GenericCAO.h"
#include "MapBlock.h"
#include "app/VxAppGame.h"
#include "world/ClientWorldAdapter.h"
#include "porting.h"
#include "world/Client.h"

#include "base/Clock.h"
#include "base/Director.h"
#include "platform/FileUtils.h"
#include "render/GLView.h"
#include "services/AudioEngine.h"

namespace vxtest {

JoinHarness::JoinHarness(const std::string& userFolder)
{
    e2d::Director* director = e2d::Director::getInstance();
    director->reset();
    m_clock = std::make_shared<e2d::ManualClock>();
    director->setClock(m_clock);
    e2d::FileUtils::getInstance()->setWritablePath(userFolder + "/");
    porting::setPaths(userFolder, "assets");
    e2d::AudioEngine::setInstance(std::make_unique<e2d::SilentAudioEngine>());

    e2d::GLView::Options options;
    options.driver = e2d::GLView::DriverKind::Null;
    options.window = false;
    m_view = e2d::GLView::create(options);
    if (m_view)
        m_view->attachToDirector(director);
    // The controller comes last, so that its init and run find the clock, the paths, the audio
    // engine and the view already in place.
    m_game = std::make_unique<VxAppGame>();
    m_game->init();
    m_game->run();
}

JoinHarness::~JoinHarness()
{
    // The controller goes first, while the view, the director and the audio engine it was started
    // on still exist.
    m_game.reset();
    m_view.reset();
    e2d::Director::getInstance()->reset();
    e2d::AudioEngine::end();
}

bool JoinHarness::connect(const std::string& host, int port, const std::string& name, const std::string& token)
{
    m_game->connectServer(host.c_str(), port, name.c_str(), token.c_str());
    // This judges the arguments only: true does not mean that a server answered, which shows later
    // in playing().
    return !host.empty() && port > 0;
}

void JoinHarness::frame(float dt)
{
    e2d::Director::getInstance()->advance(dt);
}

bool JoinHarness::runUntilPlaying(float dt, int timeoutMs)
{
    // The last argument runs a frame while waiting; without it nothing here would advance the
    // director and the state could not change.
    return waitUntil([this] { return playing(); }, std::chrono::milliseconds(timeoutMs), [this, dt] { frame(dt); });
}

bool JoinHarness::playing() const
{
    const VxWorldClient* world = m_game->getClient();
    return world && m_game->getState() == VxAppGame::STATE_PLAYING && world->playerInfoReceived();
}

bool JoinHarness::worldDrawn() const
{
    Client* world = client();
    if (!world || !world->getBuildList().empty())
        return false;
    ClientMap& map = world->getClientMap();
    const MapDrawControl& control = map.getControl();
    const v3f eye = map.getCameraPosition();
    const v3f dir = map.getCameraDirection();
    const float fov = map.getCameraFov() * 1.2f;
    const float range = control.range_all ? 1000000.0f : control.wanted_range * BS;
    // Starting from the draw calls keeps a world without blocks from passing: the walk below would
    // find nothing missing in it.
    bool drawn = map.getLastDrawCalls() > 0;
    map.forEachBlock([&](MapBlock* block) {
        // The callback cannot end the walk, so after the first failure this skips the remaining
        // blocks and keeps a later good one from setting drawn back to true.
        if (!drawn || !ClientMap::isBlockInSight(block->getPos(), eye, dir, fov, range, nullptr))
            return;
        // The state is tested before the mesh, since a block that is being meshed again may still
        // hold its old one.
        if (block->mesh_state.load() != MESHSTATE_IDLE)
            drawn = false;
        else if (block->mesh)
            drawn = map.isOnDrawList(block->getPos());
        else
            drawn = block->mesh_empty.load();
    });
    return drawn;
}

int JoinHarness::controllerState() const
{
    return m_game->getState();
}

Client* worldClientOf(const VxAppGame& game)
{
    auto* adapter = dynamic_cast<ClientWorldAdapter*>(game.getClient());
    return adapter ? &adapter->client() : nullptr;
}

Client* JoinHarness::client() const
{
    return worldClientOf(*m_game);
}

void JoinHarness::leave()
{
    // Pointers taken earlier from client() must not be used after this.
    m_game->clientClear(true);
}

GenericCAO* JoinHarness::playerObject(const std::string& name) const
{
    Client* c = client();
    if (!c)
        return nullptr;
    std::vector<DistanceSortedActiveObject> objects;
    // The largest float as the radius leaves nobody out for being far away.
    c->getEnv().getActiveObjects(v3f(0, 0, 0), std::numeric_limits<float>::max(), objects);
    for (const DistanceSortedActiveObject& entry : objects) {
        auto* object = dynamic_cast<GenericCAO*>(entry.obj);
        if (object && object->isPlayer() && !object->isLocalPlayer() && object->getName() == name)
            return object;
    }
    return nullptr;
}

} // namespace vxtest
