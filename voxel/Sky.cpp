#include "Sky.h"

#include <irrlicht.h>

#include "ClientMap.h"

#include <algorithm>
#include <cmath>

using namespace irr;

namespace {
// a * t + b * (1 - t).
video::SColor mix(video::SColor a, video::SColor b, float t)
{
    t = std::max(0.0f, std::min(1.0f, t));
    return a.getInterpolated(b, t);
}

// Day and night colours of the horizon and the sky above, and the dawn's glow.
const video::SColor kDayBg(255, 155, 193, 240), kDaySky(255, 140, 186, 250);
const video::SColor kNightBg(255, 12, 16, 28), kNightSky(255, 6, 8, 20);
const video::SColor kDawn(255, 230, 150, 90);
} // namespace

Sky::Sky(scene::ISceneNode* parent, scene::ISceneManager* mgr, s32 id, ITextureSource* /*tsrc*/)
    : scene::ISceneNode(parent, mgr, id)
{
    m_box = core::aabbox3d<f32>(-1e6f, -1e6f, -1e6f, 1e6f, 1e6f, 1e6f);
    setAutomaticCulling(scene::EAC_OFF);
    m_material.Lighting = false;
    m_material.ZBuffer = video::ECFN_NEVER;
    m_material.ZWriteEnable = false;
    m_material.FogEnable = false;
    m_material.BackfaceCulling = false;
    m_material.MaterialType = video::EMT_SOLID;
}

void Sky::OnRegisterSceneNode()
{
    if (IsVisible && (!m_switches || m_switches->getSkyRenderOnOff()))
        SceneManager->registerNodeForRendering(this, scene::ESNRP_SKY_BOX);
    ISceneNode::OnRegisterSceneNode();
}

void Sky::update(float time_of_day, float time_brightness, float direct_brightness, bool sunlight_seen,
                 int /*cam_mode*/, float /*yaw*/, float /*pitch*/)
{
    m_timeOfDay = time_of_day;
    // Underground the sky follows the light seen; in the open, the hour.
    const float target = sunlight_seen ? time_brightness : std::min(time_brightness, direct_brightness);
    if (m_firstUpdate) {
        m_brightness = target;
        m_firstUpdate = false;
    } else {
        m_brightness += (target - m_brightness) * 0.1f;
    }
    m_bgcolor = mix(kDayBg, kNightBg, m_brightness);
    m_skycolor = mix(kDaySky, kNightSky, m_brightness);
    // Sunrise and sunset warm the horizon.
    const float hours = time_of_day * 24.0f;
    const float dawn = std::max(0.0f, 1.0f - std::min(std::fabs(hours - 6.0f), std::fabs(hours - 18.0f)) / 1.5f);
    m_bgcolor = mix(kDawn, m_bgcolor, dawn * 0.6f);
    const float c = 0.3f + 0.7f * m_brightness;
    m_cloudcolor = video::SColorf(c, c, c * 1.02f > 1.0f ? 1.0f : c * 1.02f, 0.9f);
    m_cloudsVisible = true;
}

void Sky::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    scene::ICameraSceneNode* camera = SceneManager->getActiveCamera();
    if (!driver || !camera)
        return;
    core::matrix4 transform;
    transform.setTranslation(camera->getAbsolutePosition());
    driver->setTransform(video::ETS_WORLD, transform);
    driver->setMaterial(m_material);

    // A box far out: sky colour on top, a band from the horizon up, darker below.
    const float r = std::max(10.0f, camera->getFarValue() * 0.5f);
    const video::SColor top = m_skycolor, horizon = m_bgcolor;
    const video::SColor below(255, horizon.getRed() * 3 / 4, horizon.getGreen() * 3 / 4, horizon.getBlue() * 3 / 4);
    video::S3DVertex v[4];
    const u16 idx[6] = {0, 1, 2, 2, 3, 0};
    auto quad = [&](v3f a, v3f b, v3f c, v3f d, video::SColor ca, video::SColor cb, video::SColor cc,
                    video::SColor cd) {
        v[0] = video::S3DVertex(a, v3f(0, 1, 0), ca, v2f(0, 0));
        v[1] = video::S3DVertex(b, v3f(0, 1, 0), cb, v2f(0, 0));
        v[2] = video::S3DVertex(c, v3f(0, 1, 0), cc, v2f(0, 0));
        v[3] = video::S3DVertex(d, v3f(0, 1, 0), cd, v2f(0, 0));
        driver->drawIndexedTriangleList(v, 4, idx, 2);
    };
    quad(v3f(-r, r, -r), v3f(-r, r, r), v3f(r, r, r), v3f(r, r, -r), top, top, top, top);
    quad(v3f(-r, -r, -r), v3f(r, -r, -r), v3f(r, -r, r), v3f(-r, -r, r), below, below, below, below);
    const v3f corners[5] = {v3f(-r, 0, -r), v3f(r, 0, -r), v3f(r, 0, r), v3f(-r, 0, r), v3f(-r, 0, -r)};
    for (int i = 0; i < 4; ++i) {
        const v3f a = corners[i], b = corners[i + 1];
        quad(a, a + v3f(0, r, 0), b + v3f(0, r, 0), b, horizon, top, top, horizon);
        quad(a + v3f(0, -r, 0), a, b, b + v3f(0, -r, 0), below, horizon, horizon, below);
    }

    // The sun rises in the east (+X) at 6:00; the moon is opposite.
    const float angle = (m_timeOfDay * 360.0f - 90.0f);
    for (int body = 0; body < 2; ++body) {
        v3f dir(1, 0, 0);
        dir.rotateXYBy(angle + (body ? 180.0f : 0.0f));
        if (dir.Y < -0.2f)
            continue;
        const float size = r * (body ? 0.06f : 0.08f);
        const v3f centre = dir * (r * 0.9f);
        v3f side = dir.crossProduct(v3f(0, 0, 1));
        side.normalize();
        const v3f up(0, 0, 1);
        const video::SColor c = body ? video::SColor(255, 220, 225, 240) : video::SColor(255, 255, 235, 160);
        quad(centre - side * size - up * size, centre - side * size + up * size, centre + side * size + up * size,
             centre + side * size - up * size, c, c, c, c);
    }
}
