#include "JoinHarness.h"

#include "ScriptedServer.h"

#include <chrono>

#include "app/VxAppGame.h"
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
    m_game = std::make_unique<VxAppGame>();
    m_game->init();
    m_game->run();
}

JoinHarness::~JoinHarness()
{
    m_game.reset();
    m_view.reset();
    e2d::Director::getInstance()->reset();
    e2d::AudioEngine::end();
}

bool JoinHarness::connect(const std::string& host, int port, const std::string& name, const std::string& token)
{
    m_game->connectServer(host.c_str(), port, name.c_str(), token.c_str());
    return !host.empty() && port > 0;
}

void JoinHarness::frame(float dt)
{
    e2d::Director::getInstance()->advance(dt);
}

bool JoinHarness::runUntilPlaying(float dt, int timeoutMs)
{
    return waitUntil([this] { return playing(); }, std::chrono::milliseconds(timeoutMs), [this, dt] { frame(dt); });
}

bool JoinHarness::playing() const
{
    const VxWorldClient* world = m_game->getClient();
    return world && m_game->getState() == VxAppGame::STATE_PLAYING && world->playerInfoReceived();
}

int JoinHarness::controllerState() const
{
    return m_game->getState();
}

Client* JoinHarness::client() const
{
    return m_game->getWorldClient();
}

void JoinHarness::leave()
{
    m_game->clientClear(true);
}

} // namespace vxtest
