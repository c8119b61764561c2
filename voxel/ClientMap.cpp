/*
 * Picks the map blocks the camera can see, holds a reference on each until the next pick, and
 * draws their mesh buffers grouped by material. updateDrawList has to run before the passes,
 * because renderMap walks only the stored list and skips what has since left the view. Both passes
 * walk the whole list and keep just the buffers whose material fits, so animation runs in each of
 * them. The draw host is optional: without it drawing goes on with fixed defaults and no mesh is
 * asked for. Background light and the screen tint are read from the map's nodes instead, not from
 * the draw list.
 */
#include "ClientMap.h"
#include "DrawCalls.h"

#include <irrlicht.h>

#include <cmath>

#include "CNodeDefManager.h"
#include "IGameDef.h"
#include "MapBlock.h"
#include "MapBlockMesh.h"
#include "MapSector.h"
#include "Settings.h"
#include "VxMeshBuffer.h"
#include "light.h"
#include "log.h"

using namespace irr;

namespace {
// Half the diagonal of a block's cube in world units, so a sphere of this radius around the centre
// holds the whole block.
const float kBlockRadius = std::sqrt(3.0f) * MAP_BLOCKSIZE * BS / 2;
const float kFarDistance = 500.0f;
// Quota of far meshes animated in one renderMap call; a frame with a solid and a transparent pass
// spends it twice.
const u32 kFarAnimationsPerPass = 50;
const u32 kFarAnimationsPerPassRangeAll = 200;
const double kPassTimeLimit = 4.0;
// The pass clock is read before lists 51, 102 and so on, not before each one.
const u32 kListsBetweenClockChecks = 51;

// A steady clock keeps a change of the system time from ending a pass early; only differences
// between two readings mean anything.
double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

// Searches the lists in turn for an equal material, so buffers with materials A, B, A end up as
// two lists: A with the first and third, B with the second. The lists hold plain pointers and take
// no reference, so they may not outlive the meshes they came from.
void MeshBufListList::add(scene::IMeshBuffer* buf)
{
    const video::SMaterial& m = buf->getMaterial();
    for (MeshBufList& l : lists) {
        if (l.m == m) {
            l.bufs.push_back(buf);
            return;
        }
    }
    lists.emplace_back();
    MeshBufList& l = lists.back();
    l.m = m;
    l.bufs.reserve(128);
    l.bufs.push_back(buf);
}

ClientMap::ClientMap(IGameDef* gamedef, MapDrawControl& control, scene::ISceneNode* parent,
                     scene::ISceneManager* smgr, s32 id)
    : Map(gamedef, gamedef ? gamedef->getNodeDefManager() : nullptr, gamedef ? gamedef->getItemDefManager() : nullptr),
      scene::ISceneNode(parent, smgr, id), m_control(control), m_parentNode(parent), m_id(id),
      m_clock(steadySeconds)
{
    // The box is practically endless so that the scene manager does not cull the map as a whole;
    // blocks are tested one by one instead.
    m_box = core::aabbox3d<f32>(-10000000, -10000000, -10000000, 10000000, 10000000, 10000000);
    // The filter settings are read only here, so a later change of a setting does not reach this
    // map.
    if (g_settings) {
        m_cache_trilinear_filter = g_settings->getBool("trilinear_filter");
        m_cache_bilinear_filter = g_settings->getBool("bilinear_filter");
        m_cache_anistropic_filter = g_settings->getBool("anisotropic_filter");
    }
}

ClientMap::~ClientMap()
{
    // Gives back the references that the last updateDrawList took.
    for (auto& entry : m_drawlist)
        entry.second->refDrop();
    m_drawlist.clear();
}

// All four values change under one lock, so code that copies several under a single lock gets them
// from the same camera. Calling two getters in a row gives no such promise.
void ClientMap::updateCamera(v3f pos, v3f dir, float fov, v3s16 offset)
{
    std::lock_guard<std::mutex> lock(m_cameraMutex);
    m_cameraPosition = pos;
    m_cameraDirection = dir;
    m_cameraFov = fov;
    m_cameraOffset = offset;
}

v3f ClientMap::getCameraPosition() const
{
    std::lock_guard<std::mutex> lock(m_cameraMutex);
    return m_cameraPosition;
}

v3f ClientMap::getCameraDirection() const
{
    std::lock_guard<std::mutex> lock(m_cameraMutex);
    return m_cameraDirection;
}

float ClientMap::getCameraFov() const
{
    std::lock_guard<std::mutex> lock(m_cameraMutex);
    return m_cameraFov;
}

v3s16 ClientMap::getCameraOffset() const
{
    std::lock_guard<std::mutex> lock(m_cameraMutex);
    return m_cameraOffset;
}

// Tests the block's bounding sphere, not its exact cube, so a block slightly outside the view can
// pass. The distance is stored before any return and is therefore valid for a rejected block too,
// if d is not null.
bool ClientMap::isBlockInSight(v3s16 blockpos, v3f camera_pos, v3f camera_dir, float camera_fov, float range,
                               float* d)
{
    const v3f centre = v3f(blockpos.X, blockpos.Y, blockpos.Z) * (MAP_BLOCKSIZE * BS) +
                       v3f(1, 1, 1) * (MAP_BLOCKSIZE * BS / 2);
    const v3f relative = centre - camera_pos;
    const float dist = relative.getLength();
    if (d)
        *d = dist;
    if (dist > range + kBlockRadius)
        return false;
    // A block around the camera is always in sight.
    if (dist < kBlockRadius)
        return true;
    // Within the cone of view widened by the block's own size.
    v3f dir = camera_dir;
    dir.normalize();
    const float cosangle = dir.dotProduct(relative) / dist;
    // The angle the block's sphere covers as seen from the camera. At twice the radius it is
    // asin(0.5), 30 degrees, so a 72 degree view accepts centres up to 36 + 30 = 66 degrees off
    // the axis.
    const float widen = std::asin(std::min(1.0f, kBlockRadius / dist));
    // Capped at PI because the cosine rises again beyond it, which would make a very wide view
    // reject blocks.
    const float half = std::min(core::PI, camera_fov / 2 + widen);
    return cosangle >= std::cos(half);
}

void ClientMap::updateDrawList(video::IVideoDriver* /*driver*/)
{
    // The old references go first; every block put on the new list below takes its own.
    for (auto& entry : m_drawlist)
        entry.second->refDrop();
    m_drawlist.clear();

    v3f camera_position, camera_direction;
    float camera_fov;
    v3s16 camera_offset;
    {
        std::lock_guard<std::mutex> lock(m_cameraMutex);
        camera_position = m_cameraPosition;
        camera_direction = m_cameraDirection;
        // The list is built with a field of view 20 percent wider than the camera's; renderMap
        // tests again with the real one.
        camera_fov = m_cameraFov * 1.2f;
        camera_offset = m_cameraOffset;
    }
    const v3s16 cam(s16(std::lround(camera_position.X / BS)), s16(std::lround(camera_position.Y / BS)),
                    s16(std::lround(camera_position.Z / BS)));
    const int r = int(m_control.wanted_range);
    // The division rounds toward zero, which for negative positions is one block too high; the
    // margin of 3 covers that. With 16-node blocks, camera at 0 and range 50, the sectors kept run
    // from -6 to 4.
    const int minX = (cam.X - r) / MAP_BLOCKSIZE - 3, maxX = (cam.X + r) / MAP_BLOCKSIZE + 1;
    const int minZ = (cam.Z - r) / MAP_BLOCKSIZE - 3, maxZ = (cam.Z + r) / MAP_BLOCKSIZE + 1;
    const float range = m_control.range_all ? 1000000.0f : m_control.wanted_range * BS;

    u32 blocks_drawn = 0;
    u32 blocks_would_have_drawn = 0;
    float farthest = 0;
    std::vector<MapBlock*> blocks;
    for (const auto& entry : m_sectors) {
        MapSector* sector = entry.second;
        const v2s16 sp = sector->getPos();
        blocks.clear();
        sector->getBlocks(blocks);
        // A cheap test that spares whole sectors the test per block; their blocks still get the
        // chance to drop their meshes.
        if (!m_control.range_all && (sp.X < minX || sp.X > maxX || sp.Y < minZ || sp.Y > maxZ)) {
            for (MapBlock* block : blocks)
                block->checkDeleteMesh();
            continue;
        }
        bool sectorDrawn = false;
        for (MapBlock* block : blocks) {
            if (block->mesh)
                block->mesh->updateCameraOffset(camera_offset);
            float d = 0;
            if (!isBlockInSight(block->getPos(), camera_position, camera_direction, camera_fov, range, &d)) {
                block->checkDeleteMesh();
                continue;
            }
            if (!block->mesh) {
                // Asked for lazily; the world client marks it queued (state 2) when it queues it.
                if (!block->mesh_empty.load() && block->mesh_state.load() != MESHSTATE_BUILD_QUEUED && m_host)
                    m_host->addUpdateMeshTaskWithEdge(block->getPos(), false, false);
                continue;
            }
            // Comes before the block limit, so a block left out only by the limit still counts as
            // used and as one that would have been drawn.
            block->resetUsageTimer();
            ++blocks_would_have_drawn;
            // Past the limit, blocks nearer than the minimum range are still added, so
            // blocks_drawn can exceed wanted_max_blocks. Blocks are taken in sector order, not
            // nearest first.
            if (m_control.wanted_max_blocks > 0 && blocks_drawn >= m_control.wanted_max_blocks &&
                !m_control.range_all && d > m_control.wanted_min_range * BS)
                continue;
            // The old mesh stays on the list while its replacement is built. Marking the block as
            // queued keeps the next frame from asking again.
            if (block->mesh_state.load() == MESHSTATE_NEW_DATA && m_host) {
                m_host->addUpdateMeshTaskWithEdge(block->getPos(), false, false);
                block->mesh_state = MESHSTATE_BUILD_QUEUED;
            }
            block->refGrab();
            m_drawlist[block->getPos()] = block;
            sectorDrawn = true;
            ++blocks_drawn;
            farthest = std::max(farthest, d / BS);
        }
        if (sectorDrawn)
            m_last_drawn_sectors.insert(sp);
    }
    m_control.blocks_drawn = blocks_drawn;
    m_control.blocks_would_have_drawn = blocks_would_have_drawn;
    m_control.farthest_drawn = farthest;
}

void ClientMap::OnRegisterSceneNode()
{
    // Registered for two passes, so the scene manager calls render() once in each.
    if (IsVisible) {
        SceneManager->registerNodeForRendering(this, scene::ESNRP_SOLID);
        SceneManager->registerNodeForRendering(this, scene::ESNRP_TRANSPARENT);
    }
    ISceneNode::OnRegisterSceneNode();
}

void ClientMap::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    renderMap(driver, SceneManager->getSceneNodeRenderPass());
}

void ClientMap::renderMap(video::IVideoDriver* driver, s32 pass)
{
    const bool isTransparentPass = pass == scene::ESNRP_TRANSPARENT;
    if (pass == scene::ESNRP_SOLID)
        m_last_drawn_sectors.clear();

    const float animation_time = m_host ? m_host->getAnimationTime() : 0.0f;
    const int crack = m_host ? m_host->getCrackLevel() : -1;
    const u32 daynight_ratio = m_host ? m_host->getDayNightRatio() : 1000;
    v3f camera_position, camera_direction;
    {
        std::lock_guard<std::mutex> lock(m_cameraMutex);
        camera_position = m_cameraPosition;
        camera_direction = m_cameraDirection;
    }
    const bool lightScene = m_host && m_host->getShowLightSceneOnOff();
    const bool lightSceneChanged = lightScene != m_lastLightScene;
    // Stored at once, so only the first pass after a switch sees the change.
    m_lastLightScene = lightScene;

    MeshBufListList drawbufs;
    u32 farAnimated = 0;
    const u32 farLimit = m_control.range_all ? kFarAnimationsPerPassRangeAll : kFarAnimationsPerPass;
    for (auto& entry : m_drawlist) {
        MapBlock* block = entry.second;
        MapBlockMesh* mesh = block->mesh;
        if (!mesh)
            continue;
        // Done before the sight test, since blocks out of view would otherwise miss the one pass
        // that reports the change.
        if (lightSceneChanged)
            mesh->setFakeLightTime(-1.0f);
        float d = 0;
        // The huge range leaves only the view cone to decide here; the wanted range was already
        // applied when the list was built.
        if (!isBlockInSight(block->getPos(), camera_position, camera_direction, m_cameraFov, 1000000.0f, &d))
            continue;
        const bool far = d >= kFarDistance;
        // A far mesh over the quota waits, and its positive timer counts down once per pass. With
        // the quota full and a timer of 3 it is passed over three times, then animated at 0
        // whatever the quota. A negative timer is not counted down, so such a mesh waits for room
        // in the quota.
        if (mesh->m_animation_force_timer != 0 && far && farAnimated >= farLimit) {
            if (mesh->m_animation_force_timer > 0)
                --mesh->m_animation_force_timer;
        } else {
            const bool animated = mesh->animate(far, animation_time, crack, daynight_ratio);
            if (far && animated)
                ++farAnimated;
        }
        // Only idle blocks are put on the rebuild list, so one already queued or holding new data
        // is not added again.
        if (mesh->checkFakeLightIfNeedUpdate() && block->mesh_state.load() == MESHSTATE_IDLE && m_host)
            m_host->addBlockForUpdateMesh(block->getPos());

        scene::SMesh* smesh = mesh->getMesh();
        for (u32 i = 0; i < smesh->getMeshBufferCount(); ++i) {
            scene::IMeshBuffer* buf = smesh->getMeshBuffer(i);
            video::SMaterial& m = buf->getMaterial();
            // The filters must be set before the buffer is grouped, because add() compares and
            // copies the whole material.
            for (u32 layer = 0; layer < 4; ++layer) {
                m.TextureLayer[layer].TrilinearFilter = m_cache_trilinear_filter;
                m.TextureLayer[layer].BilinearFilter = m_cache_bilinear_filter;
                m.TextureLayer[layer].AnisotropicFilter = m_cache_anistropic_filter ? 0xFF : 0;
            }
            video::IMaterialRenderer* renderer = driver->getMaterialRenderer(m.MaterialType);
            // A material without a renderer counts as solid, so its buffer is drawn in the solid
            // pass and not lost to both.
            const bool transparent = renderer && renderer->isTransparent();
            if (transparent != isTransparentPass)
                continue;
            if (buf->getVertexCount() == 0) {
                const v3s16 bp = block->getPos();
                errorstream << "Block [(" << bp.X << "," << bp.Y << "," << bp.Z << ")] contains an empty meshbuf"
                            << std::endl;
            }
            drawbufs.add(buf);
        }
    }

    // The counts cover a whole frame: its solid pass starts them.
    if (!isTransparentPass) {
        m_lastDrawCalls = 0;
        m_lastListCount = 0;
    }
    // Leaves only after the loop above, so meshes keep animating and asking for rebuilds while the
    // map is hidden, and the counts read zero.
    if (m_host && !m_host->getMapRenderOnOff())
        return;
    const double started = m_clock();
    for (size_t i = 0; i < drawbufs.lists.size(); ++i) {
        // When the time is up, the remaining lists are dropped for this pass only. The time spent
        // animating and grouping is not included, as the clock starts after it.
        if (i > 0 && i % kListsBetweenClockChecks == 0 && m_clock() - started > kPassTimeLimit) {
            infostream << "ClientMap::renderMap(): Rendering takes ages, returning." << std::endl;
            break;
        }
        MeshBufList& list = drawbufs.lists[i];
        driver->setMaterial(list.m);
        ++m_lastListCount;
        for (scene::IMeshBuffer* buf : list.bufs) {
            irrext::countDrawCall();
            driver->drawMeshBuffer(buf);
            ++m_lastDrawCalls;
            if (!irrext::usesHardwareBuffer(buf) && irrext::isHardwareBufferRecommend(driver, buf))
                irrext::useHardwareBuffer(buf, true);
        }
    }
}

// Each of five rays gives at most one sample, taken at the first loaded node it meets; if that
// node does not carry light, the ray gives none. The result is the average of the samples, or
// oldvalue when there are none. daylight_factor must lie in 0..1000, as 1000 minus it is unsigned
// and would wrap.
int ClientMap::getBackgroundBrightness(float max_d, u32 daylight_factor, int oldvalue, bool* sunlight_seen_result)
{
    // Samples the light along a few rays around the view direction.
    v3f pos, dir;
    {
        std::lock_guard<std::mutex> lock(m_cameraMutex);
        pos = m_cameraPosition;
        dir = m_cameraDirection;
    }
    dir.normalize();
    const INodeDefManager* ndef = getNodeDefManager();
    if (!ndef) {
        if (sunlight_seen_result)
            *sunlight_seen_result = false;
        return oldvalue;
    }
    static const v3f offsets[] = {v3f(0, 0, 0), v3f(0.3f, 0, 0), v3f(-0.3f, 0, 0), v3f(0, 0.3f, 0), v3f(0, -0.3f, 0)};
    u32 sum = 0, count = 0;
    bool sunlight = false;
    for (const v3f& off : offsets) {
        v3f ray = dir + off;
        ray.normalize();
        for (float t = BS; t <= max_d; t += BS * 2) {
            const v3f p = pos + ray * t;
            // Nodes are centred on whole positions, so adding a half before the floor finds the
            // nearest one on both sides of zero: 1.6 gives 2 and -0.6 gives -1.
            const v3s16 np(s16(std::floor(p.X / BS + 0.5f)), s16(std::floor(p.Y / BS + 0.5f)),
                           s16(std::floor(p.Z / BS + 0.5f)));
            bool valid = false;
            const MapNode n = getNodeNoEx(np, &valid);
            // A position that is not loaded does not end the ray; it goes on two nodes further.
            if (!valid)
                continue;
            if (ndef->get(n).param_type != CPT_LIGHT)
                break;
            const u8 day = n.getLightRaw(LIGHTBANK_DAY, ndef), night = n.getLightRaw(LIGHTBANK_NIGHT, ndef);
            if (day == LIGHT_SUN)
                sunlight = true;
            // Day and night light are mixed by the factor in thousandths: decoded values 200 and
            // 40 at factor 150 give (30000 + 34000) / 1000 = 64.
            const u32 blended = (decode_light(day) * daylight_factor + decode_light(night) * (1000 - daylight_factor)) /
                                1000;
            sum += blended;
            ++count;
            break;
        }
    }
    if (sunlight_seen_result)
        *sunlight_seen_result = sunlight;
    if (count == 0)
        return oldvalue;
    return int(sum / count);
}

// Covers the whole render target, so it has to be called after the scene is drawn for the tint to
// lie over it.
void ClientMap::renderPostFx(int cameraMode)
{
    const v3f pos = getCameraPosition();
    const v3s16 np(s16(std::floor(pos.X / BS + 0.5f)), s16(std::floor(pos.Y / BS + 0.5f)),
                   s16(std::floor(pos.Z / BS + 0.5f)));
    const INodeDefManager* ndef = getNodeDefManager();
    if (!ndef || !SceneManager)
        return;
    const MapNode n = getNodeNoEx(np);
    const video::SColor tint(ndef->get(n).post_effect_color);
    // A fully transparent tint would change nothing, so the rectangle is spared.
    if (tint.getAlpha() == 0 || cameraMode != 0)
        return;
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    const core::dimension2d<u32> size = driver->getCurrentRenderTargetSize();
    driver->draw2DRectangle(tint, core::rect<s32>(0, 0, s32(size.Width), s32(size.Height)));
}
