#include "Sky.h"

#include <irrlicht.h>

#include "ClientMap.h"

#include <algorithm>
#include <cmath>
#include <string>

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
    // Texels as they are: the ramps are fine enough for nearest sampling, and filtering
    // would mix the ramps' columns.
    video::SMaterialLayer& layer = m_material.TextureLayer[0];
    layer.BilinearFilter = false;
    layer.TrilinearFilter = false;
    layer.AnisotropicFilter = 0;
    layer.TextureWrapU = video::ETC_CLAMP_TO_EDGE;
    layer.TextureWrapV = video::ETC_CLAMP_TO_EDGE;
}

Sky::~Sky()
{
    if (m_texture && m_textureDriver)
        m_textureDriver->removeTexture(m_texture);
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

namespace {
// The sky texture: columns of kSkyColumnWidth texels (the upper band's ramp from the horizon up,
// the lower band's from below up to the horizon, the sun, the moon), kSkyRows rows, the first
// row a copy of the second so that no sample reaches past a ramp's end.
constexpr u32 kSkyColumnWidth = 4;
constexpr u32 kSkyColumns = 4;
constexpr u32 kSkyRows = 256;
constexpr int kUpperColumn = 0, kLowerColumn = 1, kSunColumn = 2, kMoonColumn = 3;
const video::SColor kSunColour(255, 255, 235, 160), kMoonColour(255, 220, 225, 240);

// Texture coordinates of a ramp's point t (0 its start, 1 its end) in a column: the middle of
// the column, and from the bottom row's top edge (t = 0) to row 1's top edge (t = 1), so that
// rounding to the nearest texel row and taking the row the point is in both stay on the ramp.
v2f skyTexel(int column, float t)
{
    const float u = (float(column) * kSkyColumnWidth + kSkyColumnWidth * 0.5f) / float(kSkyColumns * kSkyColumnWidth);
    const float v = 1.0f - (1.0f + t * float(kSkyRows - 2)) / float(kSkyRows);
    return v2f(u, v);
}
} // namespace

void Sky::refreshTexture(video::IVideoDriver* driver, video::SColor top, video::SColor horizon, video::SColor below)
{
    if (m_texture && (m_textureDriver != driver || (top == m_textureTop && horizon == m_textureHorizon &&
                                                    below == m_textureBelow)))
        return;
    const u32 width = kSkyColumns * kSkyColumnWidth;
    if (!m_texture) {
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(width, kSkyRows));
        if (!image)
            return;
        image->fill(video::SColor(255, 0, 0, 0));
        const bool mipmaps = driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
        const bool bits32 = driver->getTextureCreationFlag(video::ETCF_ALWAYS_32_BIT);
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
        driver->setTextureCreationFlag(video::ETCF_ALWAYS_32_BIT, true);
        static u32 serial = 0;
        m_texture = driver->addTexture(("vx-sky-" + std::to_string(++serial)).c_str(), image);
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipmaps);
        driver->setTextureCreationFlag(video::ETCF_ALWAYS_32_BIT, bits32);
        image->drop();
        if (!m_texture)
            return;
        m_textureDriver = driver;
        m_material.setTexture(0, m_texture);
    }
    u8* texels = static_cast<u8*>(m_texture->lock(video::ETLM_WRITE_ONLY));
    if (!texels)
        return;
    const video::ECOLOR_FORMAT format = m_texture->getColorFormat();
    const u32 bytes = video::IImage::getBitsPerPixelFromFormat(format) / 8;
    const u32 pitch = m_texture->getPitch();
    // Row 0 is the top of the picture: a ramp starts (t = 0) in the bottom row and ends in
    // row 1; row 0 repeats row 1.
    for (u32 y = 0; y < kSkyRows; ++y) {
        const float t = float(std::min(kSkyRows - 1 - y, kSkyRows - 2)) / float(kSkyRows - 2);
        video::SColor colours[kSkyColumns] = {top.getInterpolated(horizon, t), horizon.getInterpolated(below, t),
                                              kSunColour, kMoonColour};
        u8* row = texels + y * pitch;
        for (u32 x = 0; x < width; ++x)
            colours[x / kSkyColumnWidth].getData(row + x * bytes, format);
    }
    m_texture->unlock();
    m_textureTop = top;
    m_textureHorizon = horizon;
    m_textureBelow = below;
}

void Sky::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    scene::ICameraSceneNode* camera = SceneManager->getActiveCamera();
    if (!driver || !camera)
        return;
    // A box far out: sky colour on top, a band from the horizon up, darker below. The colours
    // come from a texture of ramps, not from the corners: the software driver fills untextured
    // triangles several times slower than textured ones drawn without the depth buffer, and
    // the sky covers every pixel of the frame.
    const video::SColor top = m_skycolor, horizon = m_bgcolor;
    const video::SColor below(255, horizon.getRed() * 3 / 4, horizon.getGreen() * 3 / 4, horizon.getBlue() * 3 / 4);
    refreshTexture(driver, top, horizon, below);
    if (!m_texture)
        return;
    core::matrix4 transform;
    transform.setTranslation(camera->getAbsolutePosition());
    driver->setTransform(video::ETS_WORLD, transform);
    driver->setMaterial(m_material);

    const float r = std::max(10.0f, camera->getFarValue() * 0.5f);
    const video::SColor white(255, 255, 255, 255);
    video::S3DVertex v[4];
    const u16 idx[6] = {0, 1, 2, 2, 3, 0};
    auto quad = [&](v3f a, v3f b, v3f c, v3f d, v2f ta, v2f tb, v2f tc, v2f td) {
        v[0] = video::S3DVertex(a, v3f(0, 1, 0), white, ta);
        v[1] = video::S3DVertex(b, v3f(0, 1, 0), white, tb);
        v[2] = video::S3DVertex(c, v3f(0, 1, 0), white, tc);
        v[3] = video::S3DVertex(d, v3f(0, 1, 0), white, td);
        driver->drawIndexedTriangleList(v, 4, idx, 2);
    };
    const v2f topTexel = skyTexel(kUpperColumn, 1), horizonTexel = skyTexel(kUpperColumn, 0);
    const v2f belowTexel = skyTexel(kLowerColumn, 0), lowHorizonTexel = skyTexel(kLowerColumn, 1);
    quad(v3f(-r, r, -r), v3f(-r, r, r), v3f(r, r, r), v3f(r, r, -r), topTexel, topTexel, topTexel, topTexel);
    quad(v3f(-r, -r, -r), v3f(r, -r, -r), v3f(r, -r, r), v3f(-r, -r, r), belowTexel, belowTexel, belowTexel,
         belowTexel);
    const v3f corners[5] = {v3f(-r, 0, -r), v3f(r, 0, -r), v3f(r, 0, r), v3f(-r, 0, r), v3f(-r, 0, -r)};
    for (int i = 0; i < 4; ++i) {
        const v3f a = corners[i], b = corners[i + 1];
        quad(a, a + v3f(0, r, 0), b + v3f(0, r, 0), b, horizonTexel, topTexel, topTexel, horizonTexel);
        quad(a + v3f(0, -r, 0), a, b, b + v3f(0, -r, 0), belowTexel, lowHorizonTexel, lowHorizonTexel, belowTexel);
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
        const v2f t = skyTexel(body ? kMoonColumn : kSunColumn, 0.5f);
        quad(centre - side * size - up * size, centre - side * size + up * size, centre + side * size + up * size,
             centre + side * size - up * size, t, t, t, t);
    }
}
