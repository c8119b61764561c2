// Handlers of sounds, particles and effects, the HUD and the sky. Until the world view
// brings what plays and draws them they keep their message for the screens.
#include "world/Client.h"

#include "NetworkPacket.h"

void Client::handleCommand_AddEffectToPos(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_AddParticleSpawner(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_DeleteParticleSpawner(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_HudAdd(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_HudChange(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_HudRemove(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_HudSetFlags(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_HudSetParam(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_HudSetSky(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_PlaySound(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_SpawnParticle(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_StopSound(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}
