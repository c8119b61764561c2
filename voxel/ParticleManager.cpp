/*
 * Keeps the world's particles, spawners and effect nodes and advances them step by step. Server
 * events and emitter lists become particles or spawners here, and what the spawners make in one
 * step is bounded by an allowance they share. An effect is an empty scene node carrying a loaded
 * scene or a script effect, found again by its id. Spawners, effects and lifetimes sit behind a
 * recursive lock, so their methods may call one another while holding it; the particle queue has a
 * plain lock that one thread must not take twice. The view is refreshed first in a step, before
 * any particle moves.
 */
#include "ParticleManager.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <ISceneManager.h>
#include <ISceneNode.h>
#include "CheckedMeshLoader.h"
#include "ClientParticleEnvironment.h"
#include "IParticleEnvironment.h"
#include "Particle.h"
#include "ParticleRenderBatch.h"
#include "VxPUSystem.h"
#include "constants.h"
#include "util/numeric.h"
#include "log.h"
#include "platform/FileUtils.h"
#include "render/CappedImageLoader.h"

namespace {

// A list value as a float: absent or not finite reads as 0.
float plistFloat(const e2d::ValueMap& map, const char* key)
{
    auto it = map.find(key);
    if (it == map.end())
        return 0;
    const double d = it->second.asDouble();
    return std::isfinite(d) ? float(d) : 0;
}

// emissionRate cut to an unsigned integer and then to 16 bits; below 0 gives 0 and past
// the unsigned range the largest (a float beyond it has no defined conversion).
u16 plistAmount(float rate)
{
    // Written as a negation so that a rate that is not a number also gives 0.
    if (!(rate > 0))
        return 0;
    // The literal rounds to 4294967296 as a float, so this catches exactly the positive floats
    // that do not fit 32 bits; the largest float below it is 4294967040. The result here is 65535.
    if (rate >= 4294967295.0f)
        return u16(0xFFFFFFFFu & 0xFFFF);
    // The low 16 bits are kept, so large rates wrap instead of stopping at the top: 70000.5 is cut
    // to 70000 and gives 70000 - 65536 = 4464.
    return u16(u32(rate) & 0xFFFF);
}

float uniform(std::mt19937& random, float lo, float hi)
{
    // 24 bits fill a float's precision, and one 32-bit draw of the generator supplies them. A draw
    // of 0.75 between -1.5 and 1.5 gives -1.5 + 3 * 0.75 = 0.75; equal limits give that limit.
    return lo + (hi - lo) * std::generate_canonical<float, 24>(random);
}

bool allFinite(std::initializer_list<v3f> vectors, std::initializer_list<float> values)
{
    for (const v3f& v : vectors)
        if (!isFinite(v))
            return false;
    for (float f : values)
        if (!std::isfinite(f))
            return false;
    return true;
}

// What the server's particles and spawners must hold for the step and the drawing to be
// defined; expiration times are left out (one that is not a number expires at once).
bool checkedValues(const ParticleEvent& e)
{
    // The type decides which fields count: the other fields of an event keep their defaults and
    // are not looked at. A delete event carries just an id, so it passes, as do unknown types,
    // which the handler then ignores.
    if (e.type == PARTICLE_EVENT_SPAWN_PARTICLE)
        return allFinite({e.pos, e.vel, e.acc}, {e.size});
    if (e.type == PARTICLE_EVENT_ADD_SPAWNER)
        return allFinite({e.minpos, e.maxpos, e.minvel, e.maxvel, e.minacc, e.maxacc},
                         {e.minsize, e.maxsize, e.spawntime});
    return true;
}

} // namespace

ParticleManager::ParticleManager(IParticleEnvironment* env, u32 seed)
    : m_env(env), m_random(seed), m_pu(std::make_unique<VxPUSystem>())
{
    // The view is set at once, so a particle made before the first step does not work with the
    // default axes and a zero offset.
    updateView();
}

// m_ownedEnv is declared before m_env and so is built first; swapping the two members would make
// m_env take its pointer from a member not yet constructed.
ParticleManager::ParticleManager(ClientEnvironment* env, u32 seed)
    : m_ownedEnv(std::make_unique<ClientParticleEnvironment>(env)), m_env(m_ownedEnv.get()), m_random(seed),
      m_pu(std::make_unique<VxPUSystem>())
{
    updateView();
}

void ParticleManager::updateView()
{
    const float pitch = m_env->getPlayerPitch(), yaw = m_env->getPlayerYaw();
    m_view.right = v3f(1, 0, 0);
    m_view.up = v3f(0, 1, 0);
    // Pitch has to come before yaw: the turn about x is done while the axes are still unturned,
    // and the turn about y then carries the tilted axes round. The other order would roll the
    // squares. With pitch 0 and yaw 90 degrees, right goes from (1, 0, 0) to (0, 0, 1) and up
    // stays (0, 1, 0).
    m_view.right.rotateYZBy(pitch);
    m_view.up.rotateYZBy(pitch);
    m_view.right.rotateXZBy(yaw);
    m_view.up.rotateXZBy(yaw);
    m_view.verticalRight = v3f(1, 0, 0);
    m_view.verticalRight.rotateXZBy(yaw);
    m_view.verticalUp = v3f(0, 1, 0);
    const v3s16 o = m_env->getCameraOffset();
    m_view.offset = v3f(o.X, o.Y, o.Z) * BS;
}

// A key is the material's index in m_materials. Entries are appended and never moved, so a key
// handed out stays good until clearAll empties the list. The search is linear, which suits a small
// number of different materials.
u32 ParticleManager::materialKey(const irr::video::SMaterial& material)
{
    for (size_t i = 0; i < m_materials.size(); i++)
        if (m_materials[i] == material)
            return u32(i);
    m_materials.push_back(material);
    return u32(m_materials.size() - 1);
}

ParticleManager::~ParticleManager()
{
    // The effects must go while m_pu still exists, because removeEffect calls into it for each
    // one.
    clearAll();
    m_pu.reset();
}

// ----- particles -----

void ParticleManager::addParticle(Particle* particle)
{
    if (!particle)
        return;
    std::lock_guard<std::mutex> lock(m_particleLock);
    if (m_particles.size() >= MAX_PARTICLES) {
        // The flag is not reset, not even by clearAll, so the line is logged once in the manager's
        // life and not for each particle past the limit.
        if (!m_particlesCapped)
            infostream << "ParticleManager: more than " << MAX_PARTICLES
                       << " particles at once; the oldest make way for new ones" << std::endl;
        m_particlesCapped = true;
        Particle* oldest = m_particles.front();
        m_particles.pop_front();
        // remove() takes the node out of the scene, which releases the parent's reference, and
        // drop() gives up the reference that came with new. Both are needed for the particle to be
        // freed; the same pair is used wherever a particle leaves the queue.
        oldest->remove();
        oldest->drop();
    }
    m_particles.push_back(particle);
}

size_t ParticleManager::getParticleCount() const
{
    std::lock_guard<std::mutex> lock(m_particleLock);
    return m_particles.size();
}

void ParticleManager::addNodeParticle(v3s16 pos, const TileSpec tiles[6])
{
    if (!tiles)
        return;
    // A chip: a quarter of one of the node's tiles, flung from within the node.
    const TileSpec& tile = tiles[std::uniform_int_distribution<int>(0, 5)(m_random)];
    const v2f texsize(0.25f, 0.25f);
    // The corner goes up to 0.75 and the chip is 0.25 wide, so the piece stays within the tile's 0
    // to 1 range.
    const v2f texpos(uniform(m_random, 0, 0.75f), uniform(m_random, 0, 0.75f));
    const v3f at = v3f(pos.X, pos.Y, pos.Z) +
                   v3f(uniform(m_random, -0.5f, 0.5f), uniform(m_random, -0.5f, 0.5f), uniform(m_random, -0.5f, 0.5f));
    const v3f velocity(uniform(m_random, -1.5f, 1.5f), uniform(m_random, 0, 3), uniform(m_random, -1.5f, 1.5f));
    const v3f acceleration(0, -9.8f, 0);
    const float exptime = uniform(m_random, 0.5f, 1.5f);
    const float size = uniform(m_random, 0.5f, 1.75f);
    addParticle(new Particle(this, m_env, at, velocity, acceleration, exptime, size, true, false, tile.texture,
                             texpos, texsize));
}

void ParticleManager::addDiggingParticles(v3s16 pos, const TileSpec tiles[6])
{
    for (int i = 0; i < DIGGING_PARTICLES; i++)
        addNodeParticle(pos, tiles);
}

void ParticleManager::addPunchingParticles(v3s16 pos, const TileSpec tiles[6])
{
    for (int i = 0; i < PUNCHING_PARTICLES; i++)
        addNodeParticle(pos, tiles);
}

// ----- spawners -----

u32 ParticleManager::fileSpawner(SpawnerKey key, ParticleSpawner* spawner)
{
    // addServerSpawner calls this with the lock already held, which works because the mutex is
    // recursive. The counter is raised before use, so the first id is 1 and 0 stays free to mean
    // that no spawner was made.
    std::lock_guard<std::recursive_mutex> lock(m_spawnerLock);
    const u32 id = ++m_nextId;
    m_spawners[key][id] = spawner;
    return id;
}

u32 ParticleManager::addSpawner(u32 key, ParticleSpawner* spawner)
{
    return fileSpawner(SpawnerKey{false, key}, spawner);
}

u32 ParticleManager::addServerSpawner(u32 serverId, ParticleSpawner* spawner)
{
    std::lock_guard<std::recursive_mutex> lock(m_spawnerLock);
    // Room is made before the new spawner is filed, so the total does not pass the limit. At least
    // one server spawner exists whenever the body runs, so the search below finds an entry.
    while (getServerSpawnerTotal() >= MAX_SERVER_SPAWNERS) {
        if (!m_spawnersCapped)
            infostream << "ParticleManager: more than " << MAX_SERVER_SPAWNERS
                       << " server particle spawners at once; the oldest make way for new ones" << std::endl;
        m_spawnersCapped = true;
        // The oldest has the lowest id; the server's keys come after the local ones.
        SpawnerTable::iterator oldestKey = m_spawners.end();
        u32 oldestId = 0;
        // False sorts before true in the key's order, so lower_bound with {true, 0} lands on the
        // first server key and the walk to the end meets no local spawner. Ids rise with filing,
        // so the lowest one is the oldest, whatever server id it is under.
        for (auto key = m_spawners.lower_bound(SpawnerKey{true, 0}); key != m_spawners.end(); ++key)
            for (const auto& entry : key->second)
                if (oldestKey == m_spawners.end() || entry.first < oldestId) {
                    oldestKey = key;
                    oldestId = entry.first;
                }
        delete oldestKey->second[oldestId];
        oldestKey->second.erase(oldestId);
        // A key whose last spawner is gone is taken out as well, so the table holds no empty
        // entries.
        if (oldestKey->second.empty())
            m_spawners.erase(oldestKey);
    }
    return fileSpawner(SpawnerKey{true, serverId}, spawner);
}

size_t ParticleManager::getServerSpawnerTotal() const
{
    std::lock_guard<std::recursive_mutex> lock(m_spawnerLock);
    size_t n = 0;
    for (auto key = m_spawners.lower_bound(SpawnerKey{true, 0}); key != m_spawners.end(); ++key)
        n += key->second.size();
    return n;
}

void ParticleManager::deleteKey(SpawnerKey key)
{
    std::lock_guard<std::recursive_mutex> lock(m_spawnerLock);
    auto it = m_spawners.find(key);
    if (it == m_spawners.end())
        return;
    for (auto& [id, spawner] : it->second)
        delete spawner;
    m_spawners.erase(it);
}

void ParticleManager::deleteServerSpawners(u32 serverId)
{
    deleteKey(SpawnerKey{true, serverId});
}

// The spawner is looked up among the local keys, so a server spawner is not reached even if its
// filing id is passed. The effect is removed whether or not the key was found; since both kinds
// draw from one counter, an id names one or the other.
void ParticleManager::removeSpawner(u32 key, u32 id)
{
    std::lock_guard<std::recursive_mutex> lock(m_spawnerLock);
    auto it = m_spawners.find(SpawnerKey{false, key});
    if (it != m_spawners.end()) {
        auto s = it->second.find(id);
        if (s != it->second.end()) {
            delete s->second;
            it->second.erase(s);
            if (it->second.empty())
                m_spawners.erase(it);
        }
    }
    removeEffect(id);
}

size_t ParticleManager::getSpawnerCount(u32 key) const
{
    std::lock_guard<std::recursive_mutex> lock(m_spawnerLock);
    auto it = m_spawners.find(SpawnerKey{false, key});
    return it == m_spawners.end() ? 0 : it->second.size();
}

size_t ParticleManager::getServerSpawnerCount(u32 serverId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_spawnerLock);
    auto it = m_spawners.find(SpawnerKey{true, serverId});
    return it == m_spawners.end() ? 0 : it->second.size();
}

// The pointer stays the manager's. The lock is released on return, so it must not be kept across a
// step or a removal, either of which may delete the spawner.
ParticleSpawner* ParticleManager::getSpawner(u32 key, u32 id) const
{
    std::lock_guard<std::recursive_mutex> lock(m_spawnerLock);
    auto it = m_spawners.find(SpawnerKey{false, key});
    if (it == m_spawners.end())
        return nullptr;
    auto s = it->second.find(id);
    return s == it->second.end() ? nullptr : s->second;
}

ParticleSpawner* ParticleManager::getServerSpawner(u32 serverId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_spawnerLock);
    auto it = m_spawners.find(SpawnerKey{true, serverId});
    // When several spawners share the server id, this is the one filed first, as the inner map is
    // ordered by id.
    return it == m_spawners.end() || it->second.empty() ? nullptr : it->second.begin()->second;
}

void ParticleManager::handleParticleEvent(const ParticleEvent& event)
{
    // The check comes before the switch, so a refused add event leaves the spawners already filed
    // under its id running.
    if (!checkedValues(event)) {
        if (!m_eventsRefused)
            infostream << "ParticleManager: a particle or spawner with values that are not finite; dropped"
                       << std::endl;
        m_eventsRefused = true;
        return;
    }
    switch (event.type) {
    case PARTICLE_EVENT_DELETE_SPAWNER:
        deleteServerSpawners(event.id);
        break;
    case PARTICLE_EVENT_ADD_SPAWNER: {
        // The old spawners of the id go first. A replacement therefore frees its own place and
        // does not push out another id's spawner when the table is full.
        deleteServerSpawners(event.id);
        irr::video::ITexture* texture = m_env->getTextureForMesh(event.texture);
        addServerSpawner(event.id, new ParticleSpawner(this, m_env, event.amount, event.spawntime, event.minpos,
                                                       event.maxpos, event.minvel, event.maxvel, event.minacc,
                                                       event.maxacc, event.minexptime, event.maxexptime,
                                                       event.minsize, event.maxsize, event.collisiondetection,
                                                       event.vertical, texture, m_random));
        break;
    }
    case PARTICLE_EVENT_SPAWN_PARTICLE: {
        irr::video::ITexture* texture = m_env->getTextureForMesh(event.texture);
        addParticle(new Particle(this, m_env, event.pos, event.vel, event.acc, event.expirationtime, event.size,
                                 event.collisiondetection, event.vertical, texture, v2f(0, 0), v2f(1, 1)));
        break;
    }
    default:
        break;
    }
}

u32 ParticleManager::addSpawnerWithPlist(const std::string& file, v3s16 nodePos)
{
    const e2d::ValueMap list = e2d::FileUtils::getInstance()->getValueMapFromFile(file);
    if (list.empty())
        return 0;
    // Only lists of emitter type 0 are taken; a list without the key reads as 0 and is accepted
    // too.
    if (plistFloat(list, "emitterType") != 0)
        return 0;
    const v3f node(nodePos.X, nodePos.Y, nodePos.Z);
    const v3f source(plistFloat(list, "sourcePositionx"), plistFloat(list, "sourcePositiony"),
                     plistFloat(list, "sourcePositionz"));
    // The variance is a full width, halved to reach to either side and then scaled by a tenth: 20
    // gives 1, so the spawn range is 2 nodes wide. The y variance serves for z as well.
    const float hx = plistFloat(list, "sourcePositionVariancex") * 0.5f * 0.1f;
    const float hy = plistFloat(list, "sourcePositionVariancey") * 0.5f * 0.1f;
    const v3f minpos = source + node - v3f(hx, hy, hy);
    const v3f maxpos = source + node + v3f(hx, hy, hy);
    const float speed = plistFloat(list, "speed"), speedVar = plistFloat(list, "speedVariance");
    // Speed is treated the same way and points straight up: speed 60 with variance 20 gives 5 to 7
    // nodes a second. Lifespan and size take their variance whole on each side instead: size 30
    // with variance 10 gives (30 - 10) / 10 = 2 up to 4.
    const v3f minvel(0, (speed - speedVar * 0.5f) * 0.1f, 0);
    const v3f maxvel(0, (speed + speedVar * 0.5f) * 0.1f, 0);
    const v3f acc(0, plistFloat(list, "gravityy") * 0.1f, 0);
    const float life = plistFloat(list, "particleLifespan"), lifeVar = plistFloat(list, "particleLifespanVariance");
    const float size = plistFloat(list, "startParticleSize"), sizeVar = plistFloat(list, "startParticleSizeVariance");
    const float duration = plistFloat(list, "duration");
    // The list marks an endless emitter with -1, the spawner with 0.
    const float spawntime = duration == -1 ? 0 : duration;
    irr::video::ITexture* texture = m_env->getTextureForMesh("unknown_object.png");
    auto* spawner = new ParticleSpawner(this, m_env, plistAmount(plistFloat(list, "emissionRate")), spawntime, minpos,
                                        maxpos, minvel, maxvel, acc, acc, life - lifeVar, life + lifeVar,
                                        (size - sizeVar) / 10, (size + sizeVar) / 10, false, true, texture, m_random);
    return addSpawner(0, spawner);
}

// ----- effects -----

irr::scene::ISceneNode* ParticleManager::newCarrier(irr::scene::ISceneManager* smgr, irr::scene::ISceneNode* parent)
{
    if (!smgr)
        smgr = m_env->getSceneManager();
    if (!parent)
        parent = smgr->getRootSceneNode();
    // The new node belongs to its parent alone; the manager has no reference of its own until
    // fileEffect grabs it.
    return smgr->addEmptySceneNode(parent, -1);
}

void ParticleManager::placeCarrier(irr::scene::ISceneNode* node, v3f position, v3f scale)
{
    node->setPosition(position);
    node->setRotation(v3f(0, 0, 0));
    node->setScale(scale);
    // The absolute transformation is worked out now and not at the next scene animation, so code
    // that reads it straight after sees the new place. The parent's absolute transformation is
    // used as it stands.
    node->updateAbsolutePosition();
}

u32 ParticleManager::fileEffect(irr::scene::ISceneNode* node, float lifetime)
{
    const u32 id = ++m_nextId;
    // The grab keeps the node valid for later lookups and removal even if its parent is taken out
    // of the scene meanwhile; removeEffect gives it back. Callers hold the spawner lock.
    node->grab();
    m_effects[id] = node;
    // A lifetime of 0, below 0 or not a number gets no entry, so such an effect stays until it is
    // removed by id or by clearAll.
    if (lifetime > 0)
        m_lifetimes[id] = std::make_pair(lifetime, 0.0f);
    return id;
}

u32 ParticleManager::addIrrParticleSystem(irr::scene::ISceneManager* smgr, const std::string& file, float lifetime,
                                          irr::scene::ISceneNode* parent, v3f position, v3f scale)
{
    std::lock_guard<std::recursive_mutex> lock(m_spawnerLock);
    irr::scene::ISceneNode* node = newCarrier(smgr, parent);
    irr::scene::ISceneManager* owner = node->getSceneManager();
    // The file's scene is loaded by a scene manager of its own and its nodes are moved
    // under the carrier: what a scene file sets on its root (Irrlicht applies it to the node
    // it loads into: name, position, visibility) and on its scene stays with the loader
    // instead of changing the carrier or the world's scene.
    irr::scene::ISceneManager* loader = owner->createNewSceneManager(false);
    // Scene files come from the server: the models and pictures they name are read by the
    // checked readers, never by the 3D library's own loaders.
    e2d::CappedImageLoader::install(loader->getVideoDriver());
    irr::scene::addCheckedMeshLoader(loader, [](const std::string& line) {
        errorstream << "ParticleManager: " << line << std::endl;
    });
    if (loader->loadScene(file.c_str())) {
        // The list is copied because addChild takes each node off its old parent, which would
        // change the list being walked. addChild also grabs the node for its new parent, so the
        // moved nodes outlive the loader's drop below.
        const irr::core::list<irr::scene::ISceneNode*> loaded = loader->getRootSceneNode()->getChildren();
        for (irr::scene::ISceneNode* child : loaded)
            node->addChild(child);
    } else {
        infostream << "ParticleManager: scene effect \"" << file << "\" could not be loaded" << std::endl;
    }
    loader->drop();
    placeCarrier(node, position, scale);
    return fileEffect(node, lifetime);
}

u32 ParticleManager::addPuParticleSystem(irr::scene::ISceneManager* smgr, const std::string& file, float lifetime,
                                         irr::scene::ISceneNode* parent, v3f position, v3f scale)
{
    std::lock_guard<std::recursive_mutex> lock(m_spawnerLock);
    irr::scene::ISceneNode* node = newCarrier(smgr, parent);
    // The carrier is placed before the effect is made, so the effect starts on a node that already
    // has its position and scale.
    placeCarrier(node, position, scale);
    if (!m_pu->addPuEffect(file, node, position))
        infostream << "ParticleManager: particle effect \"" << file << "\" could not be made" << std::endl;
    return fileEffect(node, lifetime);
}

void ParticleManager::removeEffect(u32 id)
{
    auto it = m_effects.find(id);
    if (it == m_effects.end())
        return;
    m_lifetimes.erase(id);
    irr::scene::ISceneNode* node = it->second;
    // The particle-universe effect is taken off while its node is still alive; after the two calls
    // below the node may be freed. The call is made for scene effects as well, since m_effects
    // does not record which kind an entry is.
    m_pu->removePuEffect(node);
    node->remove();
    node->drop();
    m_effects.erase(it);
}

void ParticleManager::setSfxVisible(u32 /*key*/, u32 id, bool visible)
{
    std::lock_guard<std::recursive_mutex> lock(m_spawnerLock);
    auto it = m_effects.find(id);
    // An id that belongs to a spawner or to nothing is ignored. A hidden effect goes on ageing and
    // still ends with its lifetime.
    if (it != m_effects.end())
        it->second->setVisible(visible);
}

irr::scene::ISceneNode* ParticleManager::getEffectNode(u32 id) const
{
    std::lock_guard<std::recursive_mutex> lock(m_spawnerLock);
    auto it = m_effects.find(id);
    return it == m_effects.end() ? nullptr : it->second;
}

bool ParticleManager::hasLifetime(u32 id) const
{
    std::lock_guard<std::recursive_mutex> lock(m_spawnerLock);
    return m_lifetimes.count(id) != 0;
}

void ParticleManager::stepEffects(irr::scene::ICameraSceneNode* worldCamera)
{
    m_pu->step(worldCamera);
}

// ----- stepping, drawing, clearing -----

void ParticleManager::step(float dtime)
{
    updateView();
    {
        std::lock_guard<std::mutex> lock(m_particleLock);
        size_t kept = 0;
        // Survivors are moved down over the expired ones in the same pass, so the queue stays
        // oldest first, as addParticle needs. The write place never overtakes the read place: with
        // B expired, A B C becomes A C and the queue is cut to 2. Expiry is tested before moving,
        // so a particle whose age passes its limit in this step is removed in the next.
        for (Particle* p : m_particles) {
            if (p->isExpired()) {
                p->remove();
                p->drop();
                continue;
            }
            p->step(dtime);
            m_particles[kept++] = p;
        }
        m_particles.resize(kept);
    }

    // The particle lock has been released by the end of the block above. That keeps the lock
    // order, and lets new particles come in through addParticle, which takes the particle lock
    // itself.
    std::lock_guard<std::recursive_mutex> lock(m_spawnerLock);
    const u32 now = m_env->getRealTime();
    size_t room = MAX_PARTICLES;
    for (auto key = m_spawners.begin(); key != m_spawners.end();) {
        for (auto s = key->second.begin(); s != key->second.end();) {
            if (s->second->isExpired(now)) {
                delete s->second;
                s = key->second.erase(s);
            } else {
                // The allowance is shared in table order, local spawners before the server's: if
                // the first makes 4000, the others have 96 left. A spawner must not return more
                // than it was given, or the unsigned subtraction would wrap. Particles already
                // alive are not counted; addParticle pushes those out.
                room -= s->second->step(dtime, room);
                ++s;
            }
        }
        key = key->second.empty() ? m_spawners.erase(key) : std::next(key);
    }

    for (auto it = m_lifetimes.begin(); it != m_lifetimes.end();) {
        it->second.second += dtime;
        // The comparison is strict: a lifetime of 1 with steps of 0.5 survives the second step at
        // age 1.0 and is removed in the third.
        if (it->second.second > it->second.first) {
            const u32 id = it->first;
            // The iterator moves on first because removeEffect erases this entry from m_lifetimes;
            // other iterators of a map stay valid through that.
            ++it;
            removeEffect(id); // erases the entry just passed
        } else {
            ++it;
        }
    }
}

void ParticleManager::addParticleDraw(Particle* particle, irr::scene::ISceneManager* smgr)
{
    if (!m_batch) {
        if (!smgr)
            smgr = m_env->getSceneManager();
        // The scene manager of the first particle drawn decides where the batch hangs; later calls
        // reuse it and ignore smgr. The manager keeps the reference from new until clearAll, after
        // which the next draw makes another batch.
        m_batch = new ParticleRenderBatch(smgr->getRootSceneNode(), smgr);
    }
    m_batch->addParticleDraw(particle);
}

void ParticleManager::clearAll()
{
    std::lock_guard<std::recursive_mutex> spawnerLock(m_spawnerLock);
    for (auto& [key, spawners] : m_spawners)
        for (auto& [id, spawner] : spawners)
            delete spawner;
    m_spawners.clear();
    // Each call erases the entry it is given, so the loop ends; taking the first entry afresh
    // avoids holding an iterator to an erased one.
    while (!m_effects.empty())
        removeEffect(m_effects.begin()->first);

    // Taken second, after the spawner lock, to keep the one order in which both may be held.
    std::lock_guard<std::mutex> particleLock(m_particleLock);
    for (Particle* p : m_particles) {
        p->remove();
        p->drop();
    }
    m_particles.clear();
    if (m_batch) {
        m_batch->remove();
        m_batch->drop();
        m_batch = nullptr;
    }
    m_lifetimes.clear();
    m_materials.clear(); // no particle holds a key any more
}
