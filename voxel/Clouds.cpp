/*
 * Decides cloud cells from seeded noise and draws them as one flat sheet of quads around the
 * camera. step() advances the time, update() and updateCameraOffset() store the view, and render()
 * turns these into triangles, so they should run before the frame is drawn. No cloud is stored:
 * cellHasCloud() recomputes a cell from its coordinates, the seed and the time.
 */
#include "Clouds.h"

#include <irrlicht.h>

#include <cmath>
#include <vector>

#include "ClientMap.h"
#include "Settings.h"

using namespace irr;

namespace {
const int kRadius = 20; // cells drawn on each side of the camera

float hashNoise(int x, int z, u32 seed)
{
    // Negative cells wrap to large unsigned values, which is well defined; the low 16 bits become
    // a number from 0 to 1.
    u32 h = u32(x) * 73856093u ^ u32(z) * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xFFFF) / 65535.0f;
}

float smoothNoise(float x, float z, u32 seed)
{
    // floor, not truncation, keeps the fractions in 0 to 1 for negative input: -0.5 gives x0 = -1
    // and fx = 0.5.
    const int x0 = int(std::floor(x)), z0 = int(std::floor(z));
    const float fx = x - x0, fz = z - z0;
    const float a = hashNoise(x0, z0, seed), b = hashNoise(x0 + 1, z0, seed);
    const float c = hashNoise(x0, z0 + 1, seed), d = hashNoise(x0 + 1, z0 + 1, seed);
    const float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return top + (bottom - top) * fz;
}
} // namespace

Clouds::Clouds(scene::ISceneNode* parent, scene::ISceneManager* mgr, s32 id, u32 seed, s16 cloudheight)
    : scene::ISceneNode(parent, mgr, id), m_seed(seed)
{
    const s16 height = cloudheight ? cloudheight : (g_settings ? g_settings->getS16("cloud_height") : 120);
    m_cloud_y = BS * height;
    m_box = core::aabbox3d<f32>(-1e6f, m_cloud_y - BS, -1e6f, 1e6f, m_cloud_y + BS, 1e6f);
    // The transform set in render() moves the layer by the camera offset, which m_box does not
    // follow, so the box must not decide visibility.
    setAutomaticCulling(scene::EAC_OFF);
    m_material.Lighting = false;
    m_material.BackfaceCulling = false;
    m_material.FogEnable = true;
    m_material.MaterialType = video::EMT_TRANSPARENT_VERTEX_ALPHA;
}

void Clouds::OnRegisterSceneNode()
{
    if (IsVisible && (!m_switches || m_switches->getCloudsRenderOnOff()))
        SceneManager->registerNodeForRendering(this, scene::ESNRP_SKY_BOX);
    ISceneNode::OnRegisterSceneNode();
}

void Clouds::update(v2f camera_p, video::SColorf color)
{
    m_camera_pos = camera_p;
    m_color = color;
}

bool Clouds::cellHasCloud(int x, int z) const
{
    // The pattern drifts toward +X at about one cell every 25 seconds.
    const float drift = m_time / 25.0f;
    // After 50 seconds the drift is 2, so cell 5 shows what cell 3 showed at time 0.
    return smoothNoise((x - drift) * 0.35f, z * 0.35f, m_seed) > 0.55f;
}

void Clouds::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!driver)
        return;
    ++m_renders;
    core::matrix4 transform;
    transform.setTranslation(v3f(-m_camera_offset.X, -m_camera_offset.Y, -m_camera_offset.Z) * (MAP_BLOCKSIZE * BS));
    driver->setTransform(video::ETS_WORLD, transform);
    driver->setMaterial(m_material);

    // The Y of the 2D camera position is world Z. X = -30 lies in cell floor(-30 / 120) = -1.
    const int cx = int(std::floor(m_camera_pos.X / kCellSize)), cz = int(std::floor(m_camera_pos.Y / kCellSize));
    const video::SColor c = m_color.toSColor();
    std::vector<video::S3DVertex> vertices;
    std::vector<u16> indices;
    auto flush = [&]() {
        if (!indices.empty())
            driver->drawIndexedTriangleList(vertices.data(), u32(vertices.size()), indices.data(),
                                            u32(indices.size() / 3));
        vertices.clear();
        indices.clear();
    };
    for (int z = cz - kRadius; z <= cz + kRadius; ++z) {
        for (int x = cx - kRadius; x <= cx + kRadius; ++x) {
            if (!cellHasCloud(x, z))
                continue;
            // Indices are 16 bit, so a batch must end before they overflow; 41 x 41 cells need at
            // most 6724 vertices.
            if (vertices.size() + 4 > 65535)
                flush();
            const float x0 = x * kCellSize, z0 = z * kCellSize;
            const u16 base = u16(vertices.size());
            vertices.emplace_back(x0, m_cloud_y, z0, 0, -1, 0, c, 0, 0);
            vertices.emplace_back(x0, m_cloud_y, z0 + kCellSize, 0, -1, 0, c, 0, 1);
            vertices.emplace_back(x0 + kCellSize, m_cloud_y, z0 + kCellSize, 0, -1, 0, c, 1, 1);
            vertices.emplace_back(x0 + kCellSize, m_cloud_y, z0, 0, -1, 0, c, 1, 0);
            for (u16 i : {0, 1, 2, 2, 3, 0})
                indices.push_back(u16(base + i));
        }
    }
    flush();
}
