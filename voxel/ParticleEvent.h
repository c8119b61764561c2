#pragma once
// The particle part of the world client's events: spawn one particle (5), add a particle
// spawner (6) and delete the spawners of a server id (7), with their fields as the
// server's messages carry them. The handlers fill one and the game controller hands it
// to ParticleManager::handleParticleEvent.
#include <string>
#include "irr_v3d.h"

enum ParticleEventType {
    PARTICLE_EVENT_SPAWN_PARTICLE = 5,
    PARTICLE_EVENT_ADD_SPAWNER = 6,
    PARTICLE_EVENT_DELETE_SPAWNER = 7,
};

struct ParticleEvent {
    int type = 0;

    // 5: one particle.
    v3f pos, vel, acc;
    float expirationtime = 0;
    float size = 0;

    // 6: a spawner.
    u16 amount = 0;
    float spawntime = 0;
    v3f minpos, maxpos, minvel, maxvel, minacc, maxacc;
    float minexptime = 0, maxexptime = 0;
    float minsize = 0, maxsize = 0;

    // 5 and 6.
    bool collisiondetection = false;
    bool vertical = false;
    std::string texture;

    // 6 and 7: the server's spawner id, whole.
    u32 id = 0;
};
