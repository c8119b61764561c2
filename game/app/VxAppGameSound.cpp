// The game controller's sound: the manager and sound maker made at start-up, and the
// listener and footstep update of every playing frame.
#include "VxAppGame.h"

#include "VxOpenALSoundManager.h"
#include "VxSoundMaker.h"

#include "CNodeDefManager.h"
#include "ContentFeatures.h"
#include "EventManager.h"
#include "ISoundManager.h"
#include "Settings.h"
#include "log.h"

#include "services/UserDefault.h"

// Picks an audio backend at start-up and feeds it while playing. Sound set-up comes first, since
// updateSound does nothing until m_sound is set; after that each call places the listener, applies
// the volume and steps the sound maker. A missing event bus makes initSound return false, yet the
// manager stays in place and the listener is still updated.
bool VxAppGame::initSound()
{
    if (g_settings->getBool("enable_sound")) {
        infostream << "Attempting to use OpenAL audio" << std::endl;
        m_soundOwned = createVxOpenALSoundManager();
        if (!m_soundOwned)
            infostream << "Failed to initialize OpenAL audio" << std::endl;
    } else {
        infostream << "Sound disabled." << std::endl;
    }
    m_soundIsDummy = false;
    // Covers both sound switched off and a failed OpenAL start, so m_sound is not null from here
    // on.
    if (!m_soundOwned) {
        infostream << "Using dummy audio." << std::endl;
        m_soundOwned = std::make_unique<DummySoundManager>();
        m_soundIsDummy = true;
    }
    m_sound = m_soundOwned.get();
    if (!m_eventManager) {
        errorstream << "VxAppGame: no event bus for the sound maker" << std::endl;
        return false;
    }
    m_soundMaker = std::make_unique<VxSoundMaker>(m_sound, m_nodedef.get());
    m_soundMaker->registerReceiver(m_eventManager.get());
    const int volume = e2d::UserDefault::getInstance()->getIntegerForKey("gameset_sound_volume", 100);
    // Stored as a percentage, used as a factor: 80 becomes 0.8. updateSound reads it on each call,
    // so a later change needs no restart.
    g_settings->setFloat("sound_volume", static_cast<float>(volume) / 100.0f);
    return true;
}

void VxAppGame::updateSound(float dtime)
{
    if (!m_sound)
        return;
    if (m_camera) {
        const v3s16 offset = m_camera->getOffset();
        // The node position is relative to the camera offset, which counts nodes of 10 units: an
        // offset of 100 adds 1000.
        const v3f pos = m_camera->getNodePosition() +
                        v3f(offset.X * 10.0f, offset.Y * 10.0f, offset.Z * 10.0f);
        m_sound->updateListener(pos, v3f(0, 0, 0), m_camera->getDirection(), m_camera->getNodeUpVector());
    }
    m_sound->setListenerGain(g_settings->getFloat("sound_volume"));
    if (!m_soundMaker)
        return;
    m_soundMaker->step(dtime);
    VxEnvironmentView* env = m_client ? m_client->getEnv() : nullptr;
    VxLocalPlayerView* player = env ? env->getLocalPlayer() : nullptr;
    VxClientMapView* map = m_client ? m_client->getClientMap() : nullptr;
    // Set after the step, so the footstep of the node now underfoot is there for the next one.
    if (player && map && m_nodedef)
        m_soundMaker->m_player_step_sound = m_nodedef->get(map->getNodeNoEx(player->getStandingNodePos())).sound_footstep;
}
