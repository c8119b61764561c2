#pragma once
// Everything that sparkles in the world: single particles, particle spawners, and effects
// hung on scene nodes (scene files and particle-universe effects). One per world
// connection, stepped every playing frame.
//
// Ids: spawners and effects take their ids from one counter (1, 2, 3, ...; never reset),
// so removeSpawner(0, id) removes whichever has that id. Local spawners (node and object
// effects, key 0, or any key a caller chooses) are filed under (key, id). The server's
// spawners are filed under the server's spawner id in a key space of their own, so no
// server id (0 included, or one whose low bits are 0) can reach the local spawners, and
// adding (event 6) and deleting (event 7) key them by the same whole 32-bit id.
//
// Effects: a scene effect loads an Irrlicht scene file (".irr") under a new empty node; a
// particle-universe effect plays a script under one (VxPUSystem). Both can have a
// lifetime (removed by the first step after it has strictly passed) and can be shown or
// hidden.
//
// Drawing: particles go to one batch (ParticleRenderBatch) made on first use, unless the
// batching switch is off; with the particle switch off none is drawn.
//
// Threads: GL thread. The particle lock guards the particles; the spawner lock the
// spawners, effects and lifetimes; the spawner lock is taken first when both are needed.
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>
#include <SMaterial.h>
#include "ParticleEvent.h"
#include "Tile.h"
#include "irr_v3d.h"

class ClientEnvironment;
class ClientParticleEnvironment;
class IParticleEnvironment;
class Particle;
class ParticleRenderBatch;
class ParticleSpawner;
class VxPUSystem;
namespace irr {
namespace scene {
class ICameraSceneNode;
class ISceneManager;
class ISceneNode;
} // namespace scene
} // namespace irr

class ParticleManager {
public:
    // Node chips: how many digging and punching make.
    static constexpr int DIGGING_PARTICLES = 32;
    static constexpr int PUNCHING_PARTICLES = 1;
    // Particles alive at once: a new one past this many takes the place of the oldest. The
    // spawners of one step make no more than this many in all (what they have due beyond it
    // is dropped: it could not all live).
    static constexpr size_t MAX_PARTICLES = 4096;
    // The server's spawners kept at once: a new one past this many takes the place of the
    // oldest (the one filed first).
    static constexpr size_t MAX_SERVER_SPAWNERS = 1024;

    explicit ParticleManager(IParticleEnvironment* env, u32 seed = 1);
    // On a world connection's environment, through a ClientParticleEnvironment it owns
    // (getClientEnvironment() sets its texture getter and switches).
    explicit ParticleManager(ClientEnvironment* env, u32 seed = 1);
    ~ParticleManager();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    IParticleEnvironment* getEnvironment() const { return m_env; }
    // The environment made by the second constructor, else null.
    ClientParticleEnvironment* getClientEnvironment() const { return m_ownedEnv.get(); }

    // Particles, then spawners, then effect lifetimes.
    void step(float dtime);
    // Events 5 (spawn a particle), 6 (add a server spawner, replacing those of its id) and
    // 7 (delete the server spawners of an id); other types are not handled here. A particle
    // or spawner whose positions, speeds, accelerations, sizes or spawn time are not all
    // finite is dropped (and logged once); an expiration time that is not a number makes
    // particles that expire at the next step.
    void handleParticleEvent(const ParticleEvent& event);

    // Takes ownership. With MAX_PARTICLES alive the oldest goes first (logged once).
    void addParticle(Particle* particle);
    // One chip of a random tile of the node at pos.
    void addNodeParticle(v3s16 pos, const TileSpec tiles[6]);
    void addDiggingParticles(v3s16 pos, const TileSpec tiles[6]);
    void addPunchingParticles(v3s16 pos, const TileSpec tiles[6]);

    // Files a local spawner (taking ownership) under (key, next id) and returns the id.
    u32 addSpawner(u32 key, ParticleSpawner* spawner);
    // Removes the local spawner (key, id) and the effect with that id.
    void removeSpawner(u32 key, u32 id);
    // The server's spawners (events 6 and 7). With MAX_SERVER_SPAWNERS filed the oldest goes
    // first (logged once).
    u32 addServerSpawner(u32 serverId, ParticleSpawner* spawner);
    void deleteServerSpawners(u32 serverId);

    // A spawner at a node from a particle list file (the 2D engine's emitter property
    // list); 0 when the file gives none.
    u32 addSpawnerWithPlist(const std::string& file, v3s16 nodePos);
    // Effects under a new empty node of parent (null: the scene's root) at position with
    // scale (world units); lifetime in seconds, none when 0 or less. A null scene manager
    // means the environment's. The id is filed even when the file gives nothing.
    u32 addIrrParticleSystem(irr::scene::ISceneManager* smgr, const std::string& file, float lifetime,
                             irr::scene::ISceneNode* parent, v3f position, v3f scale);
    u32 addPuParticleSystem(irr::scene::ISceneManager* smgr, const std::string& file, float lifetime,
                            irr::scene::ISceneNode* parent, v3f position, v3f scale);
    // Shows or hides the effect with that id; the key is not used.
    void setSfxVisible(u32 key, u32 id, bool visible);

    // The camera's turn and offset for this frame's particles: the unit axes x and y turned
    // by the player's pitch about x and then yaw about y (vertical particles: by yaw only),
    // and the camera offset in world units. Taken at each step (and when made).
    struct View {
        v3f right{1, 0, 0}, up{0, 1, 0};
        v3f verticalRight{1, 0, 0}, verticalUp{0, 1, 0};
        v3f offset;
    };
    const View& getView() const { return m_view; }
    void updateView();
    // The key of a particle material: equal materials (every field) get one key.
    u32 materialKey(const irr::video::SMaterial& material);

    // This frame's batch takes the particle; the batch is made first when there is none.
    void addParticleDraw(Particle* particle, irr::scene::ISceneManager* smgr);
    // Removes every spawner, effect and particle and the batch. The id counter stays.
    void clearAll();

    // Once a playing frame after the world camera moved: the particle-universe effects
    // follow their nodes.
    void stepEffects(irr::scene::ICameraSceneNode* worldCamera);

    // What is filed.
    size_t getParticleCount() const;
    size_t getServerSpawnerTotal() const;
    size_t getSpawnerCount(u32 key) const;
    size_t getServerSpawnerCount(u32 serverId) const;
    ParticleSpawner* getSpawner(u32 key, u32 id) const;
    ParticleSpawner* getServerSpawner(u32 serverId) const;
    irr::scene::ISceneNode* getEffectNode(u32 id) const;
    bool hasLifetime(u32 id) const;
    ParticleRenderBatch* getBatch() const { return m_batch; }
    VxPUSystem* getPUSystem() const { return m_pu.get(); }
    std::mt19937& getRandom() { return m_random; }

private:
    // A spawner's filing key: local keys and the server's ids apart.
    struct SpawnerKey {
        bool server;
        u32 key;
        bool operator<(const SpawnerKey& o) const { return server != o.server ? !server : key < o.key; }
    };
    using SpawnerTable = std::map<SpawnerKey, std::map<u32, ParticleSpawner*>>;

    u32 fileSpawner(SpawnerKey key, ParticleSpawner* spawner);
    void deleteKey(SpawnerKey key);
    // Takes the effect out: its lifetime, its particle-universe effect, its node. Under
    // the spawner lock.
    void removeEffect(u32 id);
    u32 fileEffect(irr::scene::ISceneNode* node, float lifetime);
    irr::scene::ISceneNode* newCarrier(irr::scene::ISceneManager* smgr, irr::scene::ISceneNode* parent);
    void placeCarrier(irr::scene::ISceneNode* node, v3f position, v3f scale);

    std::unique_ptr<ClientParticleEnvironment> m_ownedEnv;
    IParticleEnvironment* m_env;
    std::mt19937 m_random;
    u32 m_nextId = 0;

    mutable std::mutex m_particleLock;
    std::deque<Particle*> m_particles; // oldest first
    bool m_particlesCapped = false;
    bool m_spawnersCapped = false;
    bool m_eventsRefused = false;

    mutable std::recursive_mutex m_spawnerLock;
    SpawnerTable m_spawners;
    std::map<u32, irr::scene::ISceneNode*> m_effects;
    std::map<u32, std::pair<float, float>> m_lifetimes; // id -> (lifetime, age)

    View m_view;
    std::vector<irr::video::SMaterial> m_materials; // by key

    ParticleRenderBatch* m_batch = nullptr;
    std::unique_ptr<VxPUSystem> m_pu;
};
