#include "ParticleRenderBatch.h"
#include "DrawCalls.h"

#include <ISceneManager.h>
#include <IVideoDriver.h>
#include "Particle.h"

ParticleRenderBatch::ParticleRenderBatch(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager)
    : irr::scene::ISceneNode(parent, manager, -1), m_box(-1, -1, -1, 1, 1, 1)
{
    setAutomaticCulling(irr::scene::EAC_OFF);
}

void ParticleRenderBatch::addParticleDraw(const Particle* particle)
{
    // A hidden batch is not drawn, so it would never give its buffers back.
    if (!IsVisible)
        return;
    const u32 key = particle->getMaterialKey();
    // A key has at most one buffer with room (a new one opens only when none has), and it
    // is the first such: remembered per key instead of searched.
    if (key >= m_open.size())
        m_open.resize(size_t(key) + 1, kNone);
    size_t& open = m_open[key];
    if (open == kNone || m_buffers[open].count >= MAX_BUFFER_VERTICES) {
        if (m_used == m_buffers.size())
            m_buffers.emplace_back();
        open = m_used++;
        DrawBuffer& b = m_buffers[open];
        b.key = key;
        b.material = particle->getParticleMaterial();
        b.vertices.clear();
        b.indices.clear();
        b.count = 0;
    }
    DrawBuffer* target = &m_buffers[open];
    const irr::video::S3DVertex* v = particle->getVertices();
    const u16 base = u16(target->count);
    target->vertices.insert(target->vertices.end(), v, v + 4);
    const u16 idx[6] = {base, u16(base + 1), u16(base + 2), u16(base + 2), u16(base + 3), base};
    target->indices.insert(target->indices.end(), idx, idx + 6);
    target->count += 4;
}

void ParticleRenderBatch::OnRegisterSceneNode()
{
    if (IsVisible)
        SceneManager->registerNodeForRendering(this, irr::scene::ESNRP_TRANSPARENT_EFFECT);
    ISceneNode::OnRegisterSceneNode();
}

void ParticleRenderBatch::render()
{
    irr::video::IVideoDriver* driver = SceneManager->getVideoDriver();
    driver->setTransform(irr::video::ETS_WORLD, AbsoluteTransformation);
    const irr::video::SMaterial* current = nullptr;
    m_lastDrawCalls = 0;
    for (size_t i = 0; i < m_used; i++) {
        const DrawBuffer& b = m_buffers[i];
        if (b.count == 0)
            continue;
        // The first buffer always sets its material: the driver's may be any other.
        if (!current || !(*current == b.material)) {
            driver->setMaterial(b.material);
            current = &b.material;
        }
        irrext::countDrawCall();
        driver->drawVertexPrimitiveList(b.vertices.data(), b.count, b.indices.data(), b.count / 2,
                                        irr::video::EVT_STANDARD, irr::scene::EPT_TRIANGLES, irr::video::EIT_16BIT);
        m_lastDrawCalls++;
    }
    m_used = 0;
    m_open.assign(m_open.size(), kNone);
}
