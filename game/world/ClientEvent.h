#pragma once
// The world client's events for the game controller, first in first out (Client::
// getClientEvent). Each type uses its own fields; the rest stay at their defaults.
#include <string>
#include <vector>
#include "ParticleEvent.h"
#include "irr_v3d.h"

enum ClientEventType {
    CE_NONE = 0,
    CE_PLAYER_DAMAGE = 1,
    CE_PLAYER_FORCE_MOVE = 2,
    CE_DEATHSCREEN = 3,
    CE_SHOW_FORMSPEC = 4,
    CE_SPAWN_PARTICLE = 5,
    CE_ADD_PARTICLESPAWNER = 6,
    CE_DELETE_PARTICLESPAWNER = 7,
    CE_HUDADD = 8,
    CE_HUDRM = 9,
    CE_HUDCHANGE = 10,
    CE_SET_SKY = 11,
    CE_OVERRIDE_DAY_NIGHT_RATIO = 12,
};

struct ClientEvent {
    ClientEventType type = CE_NONE;

    // 1: player damage.
    u16 damage = 0;
    // 2: forced move.
    float pitch = 0, yaw = 0;
    // 3: death screen.
    bool setCameraPointTarget = false;
    v3f cameraPointTarget;
    // 4: form spec.
    std::string formspec;
    std::string formname;
    // 7: particle spawner id; 8 to 10: HUD element id.
    u32 id = 0;
    // 5 to 7: the particle, spawner or spawner id, as the particle manager takes it.
    ParticleEvent particle;
    // 12: day-night ratio override.
    bool doOverride = false;
    float ratio = 0;

    // 8: a HUD element added.
    struct HudAdd {
        u8 type = 0;
        v2f pos;
        std::string name;
        v2f scale;
        std::string text;
        u32 number = 0, item = 0, dir = 0;
        v2f align, offset;
        v3f worldPos;
        v2s32 size;
    } hudAdd;
    // 10: one parameter of a HUD element changed; the value field its stat names is set.
    struct HudChange {
        u8 stat = 0;
        v2f v2fdata;
        std::string sdata;
        v3f v3fdata;
        v2s32 v2s32data;
        u32 data = 0;
    } hudChange;
    // 11: the sky.
    struct Sky {
        u32 bgcolor = 0; // ARGB
        std::string type;
        std::vector<std::string> params;
    } sky;
};
