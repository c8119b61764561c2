/*
 * Simulates and draws camera-facing particles, and spawns them at random over time. Each step
 * moves a particle, looks up the light at its new place and rebuilds its four corners from the
 * view kept by the manager, so that view must be current before particles are made or stepped. A
 * visible particle is then either handed to the manager for drawing or registered with the scene
 * and drawn by its own render(). A spawner draws by chance how many particles are due in a step
 * and passes the new ones to the same manager.
 */
#include "Particle.h"
#include "DrawCalls.h"

#include <algorithm>
#include <cmath>
#include <ISceneManager.h>
#include <IVideoDriver.h>
#include "IParticleEnvironment.h"
#include "Map.h"
#include "ParticleManager.h"
#include "WorldPos.h"
#include "constants.h"
#include "light.h"

using irr::video::S3DVertex;

namespace {
// Two triangles that share the diagonal from corner 0 to corner 2, in the corner order
// updateVertices() fills.
const u16 kQuadIndices[6] = {0, 1, 2, 2, 3, 0};
}

Particle::Particle(ParticleManager* manager, IParticleEnvironment* env, v3f pos, v3f velocity, v3f acceleration,
                   float expirationtime, float size, bool collisiondetection, bool vertical,
                   irr::video::ITexture* texture, v2f texpos, v2f texsize)
    : irr::scene::ISceneNode(env->getSceneManager()->getRootSceneNode(), env->getSceneManager(), -1),
      m_manager(manager), m_env(env), m_expiration(expirationtime), m_pos(pos), m_velocity(velocity),
      m_acceleration(acceleration), m_size(size), m_collisiondetection(collisiondetection), m_vertical(vertical),
      m_texpos(texpos), m_texsize(texsize)
{
    m_material.Lighting = false;
    m_material.BackfaceCulling = false;
    m_material.TextureLayer[0].BilinearFilter = false;
    m_material.FogEnable = true;
    m_material.MaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    m_material.setTexture(0, texture);
    // Taken once the material is complete; a setting changed after this would not be in the key.
    m_materialKey = manager->materialKey(m_material);
    setAutomaticCulling(irr::scene::EAC_OFF);
    updateLight();
    updateVertices();
}

void Particle::step(float dtime)
{
    m_time += dtime;
    // Through nodes: the collision flag does not change the motion.
    m_velocity += m_acceleration * dtime;
    // Uses the velocity just changed: from rest, an acceleration of -10 and a dtime of 0.1 give a
    // velocity of -1 and a move of -0.1 in the first step.
    m_pos += m_velocity * dtime;
    updateLight();
    updateVertices();
}

void Particle::updateLight()
{
    // Each coordinate rounded to a whole node (far ones give the ends of the node range).
    const v3s16 p = floatToInt(m_pos, 1.0f);
    const u32 ratio = m_env->getDayNightRatio();
    u32 light;
    const Map* map = m_env->getMap();
    bool valid = false;
    MapNode n;
    if (map)
        n = map->getNodeNoEx(p, &valid);
    if (valid) {
        light = n.getLightBlend(ratio, map->getNodeDefManager());
    } else {
        // Without a node the light follows the day-night ratio in whole steps: 500 gives 7, and
        // 1000 gives 15, which is lowered to 14 below.
        light = ratio * 15 / 1000;
    }
    if (light > 15)
        light = 15;
    if (light == 15)
        light = 14;
    const u8 decoded = decode_light(u8(light));
    m_light = decoded < 16 ? 16 : decoded;
}

void Particle::updateVertices()
{
    const irr::video::SColor c(255, m_light, m_light, m_light);
    const float tx0 = m_texpos.X, tx1 = m_texpos.X + m_texsize.X;
    const float ty0 = m_texpos.Y, ty1 = m_texpos.Y + m_texsize.Y;
    const float h = m_size / 2;
    // The corners (-h, -h, 0) .. (h, h, 0), turned as the camera is: the turned unit axes
    // scaled, the same for every particle of the frame.
    const ParticleManager::View& view = m_manager->getView();
    const v3f r = (m_vertical ? view.verticalRight : view.right) * h;
    const v3f u = (m_vertical ? view.verticalUp : view.up) * h;
    // m_pos is in nodes and is scaled by BS here, while m_size is used unscaled above, so a size
    // is in world units.
    const v3f at = m_pos * BS - view.offset;
    const v3f normal(0, 0, 0);
    // The lower corners take ty1, since texture rows count downwards from the top.
    m_vertices[0] = S3DVertex(at - r - u, normal, c, v2f(tx0, ty1));
    m_vertices[1] = S3DVertex(at + r - u, normal, c, v2f(tx1, ty1));
    m_vertices[2] = S3DVertex(at + r + u, normal, c, v2f(tx1, ty0));
    m_vertices[3] = S3DVertex(at - r + u, normal, c, v2f(tx0, ty0));
    m_box.reset(m_vertices[0].Pos);
    for (int i = 1; i < 4; i++)
        m_box.addInternalPoint(m_vertices[i].Pos);
}

void Particle::OnRegisterSceneNode()
{
    if (IsVisible && m_env->getParticleOnOff()) {
        if (m_env->getParticlesOnOff())
            m_manager->addParticleDraw(this, SceneManager);
        else
            SceneManager->registerNodeForRendering(this, irr::scene::ESNRP_TRANSPARENT_EFFECT);
    }
    ISceneNode::OnRegisterSceneNode();
}

void Particle::render()
{
    irr::video::IVideoDriver* driver = SceneManager->getVideoDriver();
    driver->setMaterial(m_material);
    driver->setTransform(irr::video::ETS_WORLD, AbsoluteTransformation);
    irrext::countDrawCall();
    driver->drawVertexPrimitiveList(m_vertices, 4, kQuadIndices, 2, irr::video::EVT_STANDARD,
                                    irr::scene::EPT_TRIANGLES, irr::video::EIT_16BIT);
}

// ----- spawner -----

ParticleSpawner::ParticleSpawner(ParticleManager* manager, IParticleEnvironment* env, u16 amount, float time,
                                 v3f minpos, v3f maxpos, v3f minvel, v3f maxvel, v3f minacc, v3f maxacc,
                                 float minexptime, float maxexptime, float minsize, float maxsize,
                                 bool collisiondetection, bool vertical, irr::video::ITexture* texture,
                                 std::mt19937& random)
    : m_manager(manager), m_env(env), m_amount(amount), m_spawntime(time), m_minpos(minpos), m_maxpos(maxpos),
      m_minvel(minvel), m_maxvel(maxvel), m_minacc(minacc), m_maxacc(maxacc), m_minexptime(minexptime),
      m_maxexptime(maxexptime), m_minsize(minsize), m_maxsize(maxsize), m_collisiondetection(collisiondetection),
      m_vertical(vertical), m_texture(texture), m_timesLeft(u32(amount) + 1), m_startTime(env->getRealTime()),
      m_random(random)
{
}

float ParticleSpawner::uniform(float lo, float hi)
{
    const float t = std::generate_canonical<float, 24>(m_random);
    // The ends may come in either order: from 4 to 2, a t of 0.25 gives 3.5.
    return lo + (hi - lo) * t;
}

void ParticleSpawner::spawn()
{
    auto between = [&](v3f a, v3f b) { return v3f(uniform(a.X, b.X), uniform(a.Y, b.Y), uniform(a.Z, b.Z)); };
    const v3f pos = between(m_minpos, m_maxpos);
    const v3f vel = between(m_minvel, m_maxvel);
    const v3f acc = between(m_minacc, m_maxacc);
    const float exptime = uniform(m_minexptime, m_maxexptime);
    const float size = uniform(m_minsize, m_maxsize);
    m_manager->addParticle(new Particle(m_manager, m_env, pos, vel, acc, exptime, size, m_collisiondetection,
                                        m_vertical, m_texture, v2f(0, 0), v2f(1, 1)));
}

size_t ParticleSpawner::step(float dtime, size_t room)
{
    m_time += dtime;
    u32 due = 0;
    if (m_spawntime != 0) {
        // The spawn times not yet due lie uniformly between the age they were last counted at
        // and the spawn time (all of them at or below 0 when it is negative): of those, the
        // ones the age has now reached are a binomial count. A spawn time or age that is not
        // a number makes nothing due.
        if (m_timesLeft > 0 && (m_spawntime < 0 || m_time >= m_spawntime)) {
            due = m_timesLeft;
        } else if (m_timesLeft > 0 && m_time > m_drawnTo && m_time < m_spawntime) {
            // With times counted up to age 0.5 and a spawn time of 2, an age of 1 gives 0.5 / 1.5,
            // so each time left is due with a chance of one third. The condition above keeps the
            // divisor positive and the share between 0 and 1.
            const double share = (double(m_time) - m_drawnTo) / (double(m_spawntime) - m_drawnTo);
            due = std::binomial_distribution<u32>(m_timesLeft, share)(m_random);
            m_drawnTo = m_time;
        }
        // Taken off before the cut below, so the extra time is used up too: an amount of 9 has 10
        // times, and if all come due at once, 10 are taken off and 9 spawn.
        m_timesLeft -= due;
        // One time more than the amount is drawn; no more than the amount spawns.
        due = std::min<u32>(due, m_amount);
        m_amount = u16(m_amount - due);
    } else if (dtime >= 1) {
        // A probability cannot exceed 1, so from a dtime of 1 on every chance spawns.
        due = u32(m_amount) + 1;
    } else if (dtime > 0) {
        // Endless: each of amount + 1 chances spawns with the probability dtime.
        due = std::binomial_distribution<u32>(u32(m_amount) + 1, dtime)(m_random);
    }
    m_spawned += due;
    // Particles beyond the room are dropped, not put off to a later step, though m_spawned counts
    // them.
    const size_t made = std::min<size_t>(due, room);
    for (size_t i = 0; i < made; i++)
        spawn();
    return made;
}

bool ParticleSpawner::isExpired(u32 now) const
{
    if (m_spawntime == 0)
        return false;
    if (m_amount == 0)
        return true;
    // Real milliseconds since construction, apart from the age that step() adds up. The unsigned
    // difference stays right when the clock wraps: from 4294967290 to 10 is 16 ms.
    return float(u32(now - m_startTime)) > m_spawntime * 1000;
}
