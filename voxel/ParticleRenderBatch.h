#pragma once
// The frame's particles drawn together: a scene node under the scene's root that
// collects each drawn particle's four vertices into draw buffers by material, at most 500
// vertices (125 particles) a buffer, and draws each buffer with one call, changing the
// material only between buffers that differ. Buffers of one material split only when
// full; the next frame collects its buffers anew (storage is kept).
//
// Threads: GL thread only.
#include <vector>
#include <ISceneNode.h>
#include <S3DVertex.h>
#include <SMaterial.h>
#include "irr_v3d.h"

class Particle;

class ParticleRenderBatch : public irr::scene::ISceneNode {
public:
    static constexpr u32 MAX_BUFFER_VERTICES = 500;

    struct DrawBuffer {
        // The particles' material key (equal keys: equal materials) and the material.
        u32 key = 0;
        irr::video::SMaterial material;
        std::vector<irr::video::S3DVertex> vertices;
        std::vector<u16> indices;
        u32 count = 0;
    };

    ParticleRenderBatch(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager);

    // Adds the particle's vertices to the first buffer of an equal material with room.
    void addParticleDraw(const Particle* particle);

    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return m_box; }

    // The buffers in use this frame (the first getBufferCount() of the storage).
    size_t getBufferCount() const { return m_used; }
    const DrawBuffer& getBuffer(size_t i) const { return m_buffers[i]; }
    // Draw calls of the last render.
    size_t getLastDrawCalls() const { return m_lastDrawCalls; }

private:
    irr::core::aabbox3d<irr::f32> m_box;
    static constexpr size_t kNone = ~size_t(0);
    std::vector<DrawBuffer> m_buffers; // storage; only the first m_used are this frame's
    size_t m_used = 0;
    std::vector<size_t> m_open; // by material key: its buffer with room this frame, or kNone
    size_t m_lastDrawCalls = 0;
};
