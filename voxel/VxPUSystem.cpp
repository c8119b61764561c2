/*
 * Ties particle effects to Irrlicht nodes through a map from node to effect. The constructor makes
 * the camera and attaches it to the running scene, adding an effect files it under its node, and
 * step copies camera and node positions across, mirroring z on the way. Node references taken when
 * filing are given back on removal.
 */
#include "VxPUSystem.h"

#include <ICameraSceneNode.h>
#include <ISceneNode.h>
#include "base/Director.h"
#include "render/GLView.h"
#include "scene3d/Camera.h"
#include "scene3d/PUSystem3D.h"

namespace {
v3f negZ(v3f v)
{
    return v3f(v.X, v.Y, -v.Z);
}
} // namespace

VxPUSystem::VxPUSystem()
{
    e2d::Director* director = e2d::Director::getInstance();
    float aspect = 1334.f / 750.f;
    // The 1334 by 750 ratio stays when neither the view nor the window gives a usable size; a view
    // with an empty frame does not fall through to the window size.
    if (const e2d::GLView* view = director->getOpenGLView()) {
        const e2d::Size frame = view->getFrameSize();
        if (frame.width > 0 && frame.height > 0)
            aspect = frame.width / frame.height;
    } else if (director->getWinSize().width > 0 && director->getWinSize().height > 0) {
        aspect = director->getWinSize().width / director->getWinSize().height;
    }
    m_camera = e2d::Camera::createPerspective(72, aspect, 1, 20000);
    m_camera->setPosition3D(v3f(0, 0, 0));
    m_camera->lookAt(v3f(0, 0, 0), v3f(0, 1, 0));
    m_camera->setCameraFlag(e2d::CameraFlag::USER1);
    if (e2d::Scene* scene = director->getRunningScene()) {
        // Held weakly, so this object does not keep the scene alive; once the scene is gone
        // addPuEffect returns false.
        m_scene = scene->shared_from_this();
        scene->addChild(m_camera);
    }
}

VxPUSystem::~VxPUSystem()
{
    // Each call erases the entry it is given, which is what ends the loop.
    while (!m_effects.empty())
        removePuEffect(m_effects.begin()->first);
    m_camera->removeFromParent();
}

bool VxPUSystem::addPuEffect(const std::string& file, irr::scene::ISceneNode* node, v3f /*position*/)
{
    std::shared_ptr<e2d::Node> scene = m_scene.lock();
    if (!node || !scene)
        return false;
    std::shared_ptr<e2d::PUSystem3D> effect = e2d::PUSystem3D::create(file, MATERIAL_LIST);
    if (!effect)
        return false;
    // Done after the new effect exists, so a failed creation leaves the node's old effect running.
    removePuEffect(node);
    effect->setCameraMask(static_cast<unsigned>(e2d::CameraFlag::USER1), true);
    effect->startParticleSystem();
    node->updateAbsolutePosition();
    effect->setPosition3D(negZ(node->getAbsolutePosition()));
    scene->addChild(effect);
    node->grab();
    m_effects[node] = effect;
    return true;
}

void VxPUSystem::removePuEffect(irr::scene::ISceneNode* node)
{
    auto it = m_effects.find(node);
    if (it == m_effects.end())
        return;
    it->second->removeFromParent();
    m_effects.erase(it);
    // Comes last because it may free the node, whose pointer is the map key until the erase.
    node->drop();
}

void VxPUSystem::step(irr::scene::ICameraSceneNode* worldCamera)
{
    if (worldCamera) {
        m_camera->setPosition3D(negZ(worldCamera->getAbsolutePosition()));
        m_camera->lookAt(negZ(worldCamera->getTarget()), negZ(worldCamera->getUpVector()));
    }
    for (auto& [node, effect] : m_effects) {
        if (node->isVisible()) {
            node->updateAbsolutePosition();
            effect->setVisible(true);
            effect->setPosition3D(negZ(node->getAbsolutePosition()));
        } else {
            effect->setVisible(false);
        }
    }
}

e2d::PUSystem3D* VxPUSystem::getEffect(irr::scene::ISceneNode* node) const
{
    auto it = m_effects.find(node);
    return it == m_effects.end() ? nullptr : it->second.get();
}
