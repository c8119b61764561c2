#pragma once
// One particle of the world, and a spawner that makes them.
//
// A particle is a scene node under the scene's root, never culled automatically. It moves
// without collisions (positions in nodes, speeds in nodes a second): each step its age
// grows, its velocity takes the acceleration and its position the new velocity; then its
// light is taken from the map node it is in (day and night light by the day-night ratio,
// never darker than 16 of 255) and its four vertices are rebuilt: a square of its size (in
// world units) facing the camera, or only turned about the vertical when it is vertical,
// at its position x 10 minus the camera offset x 10. When drawn it goes to the manager's
// batch when batching is on, else draws its own two triangles; when the particle switch
// is off it is not drawn, but it still moves and expires.
//
// A spawner makes `amount` particles spread over its spawn time (0: endless, amount + 1
// chances a step), each with its values drawn between the spawner's limits. Its amount + 1
// spawn times lie uniformly over the spawn time; a step spawns those its age has passed.
// Neither the times nor the chances are drawn one by one: a step draws how many fall due
// (a binomial count), so a spawner's memory is fixed and a step costs what it spawns, not
// what its amount is. It expires once all are made, or once more real time than its spawn
// time has passed since it was made, however little the game stepped.
//
// Threads: GL thread only.
#include <cstdint>
#include <random>
#include <ISceneNode.h>
#include <S3DVertex.h>
#include <SMaterial.h>
#include "irr_v3d.h"

class IParticleEnvironment;
class ParticleManager;

class Particle : public irr::scene::ISceneNode {
public:
    Particle(ParticleManager* manager, IParticleEnvironment* env, v3f pos, v3f velocity, v3f acceleration,
             float expirationtime, float size, bool collisiondetection, bool vertical, irr::video::ITexture* texture,
             v2f texpos, v2f texsize);

    void step(float dtime);
    // Expired once its age passes its expiration time; an expiration time that is not a
    // number is passed at once.
    bool isExpired() const { return !(m_time <= m_expiration); }

    // A particle stays where its vertices put it: nothing to animate, no transformation.
    void OnAnimate(irr::u32 timeMs) override {}
    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return m_box; }

    const irr::video::S3DVertex* getVertices() const { return m_vertices; }
    // Fixed when the particle is made (it is not handed out for changes), so the manager
    // files it once: particles of equal materials share one material key.
    const irr::video::SMaterial& getParticleMaterial() const { return m_material; }
    u32 getMaterialKey() const { return m_materialKey; }
    v3f getPos() const { return m_pos; }
    v3f getVelocity() const { return m_velocity; }
    float getAge() const { return m_time; }
    // Kept as the server sent it; particles pass through nodes either way.
    bool getCollisionDetection() const { return m_collisiondetection; }
    u8 getLight() const { return m_light; }

private:
    void updateLight();
    void updateVertices();

    ParticleManager* m_manager;
    IParticleEnvironment* m_env;
    float m_time = 0;
    float m_expiration;
    v3f m_pos, m_velocity, m_acceleration;
    float m_size;
    bool m_collisiondetection;
    bool m_vertical;
    v2f m_texpos, m_texsize;
    u8 m_light = 0;
    irr::video::SMaterial m_material;
    u32 m_materialKey = 0;
    irr::video::S3DVertex m_vertices[4];
    irr::core::aabbox3d<irr::f32> m_box;
};

class ParticleSpawner {
public:
    ParticleSpawner(ParticleManager* manager, IParticleEnvironment* env, u16 amount, float time, v3f minpos,
                    v3f maxpos, v3f minvel, v3f maxvel, v3f minacc, v3f maxacc, float minexptime, float maxexptime,
                    float minsize, float maxsize, bool collisiondetection, bool vertical,
                    irr::video::ITexture* texture, std::mt19937& random);

    // Spawns what falls due in dtime, making at most `room` particles (the rest of what is
    // due is dropped); returns how many it made.
    size_t step(float dtime, size_t room = SIZE_MAX);
    // now: the game controller's real time in milliseconds.
    bool isExpired(u32 now) const;

    u16 getAmount() const { return m_amount; }
    float getSpawnTime() const { return m_spawntime; }
    v3f getMinPos() const { return m_minpos; }
    v3f getMaxPos() const { return m_maxpos; }
    v3f getMinVel() const { return m_minvel; }
    v3f getMaxVel() const { return m_maxvel; }
    v3f getMinAcc() const { return m_minacc; }
    v3f getMaxAcc() const { return m_maxacc; }
    float getMinExpTime() const { return m_minexptime; }
    float getMaxExpTime() const { return m_maxexptime; }
    float getMinSize() const { return m_minsize; }
    float getMaxSize() const { return m_maxsize; }
    bool getCollisionDetection() const { return m_collisiondetection; }
    bool getVertical() const { return m_vertical; }
    irr::video::ITexture* getTexture() const { return m_texture; }
    // How many of its particles have fallen due so far (made, or dropped for want of room).
    size_t getSpawnedCount() const { return m_spawned; }

private:
    void spawn();
    float uniform(float lo, float hi);

    ParticleManager* m_manager;
    IParticleEnvironment* m_env;
    u16 m_amount;
    float m_spawntime;
    v3f m_minpos, m_maxpos, m_minvel, m_maxvel, m_minacc, m_maxacc;
    float m_minexptime, m_maxexptime, m_minsize, m_maxsize;
    bool m_collisiondetection, m_vertical;
    irr::video::ITexture* m_texture;
    float m_time = 0;
    // The spawn times after the age `m_drawnTo` not yet due, of the amount + 1.
    u32 m_timesLeft;
    float m_drawnTo = 0;
    size_t m_spawned = 0;
    u32 m_startTime;
    std::mt19937& m_random;
};
