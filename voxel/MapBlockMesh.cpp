/*
 * Turns a block's collected faces into merged mesh buffers, then edits those buffers as cracks,
 * texture frames, highlighting, light and camera offset change. The constructor writes one entry
 * in m_records per pre-buffer, and that pre-buffer number is also the key of the crack, animation,
 * highlight and base-colour tables. Later methods go from a table entry through its record to the
 * vertices it covers. animate may move a cracked range into a new buffer and note it in the
 * record, which bufferOf then follows. Without shaders, unblended colours are kept so that
 * updateFakeSunMoonLight can start from them again.
 */
#include "MapBlockMesh.h"

#include <irrlicht.h>

#include <cmath>
#include <random>

#include "CNodeDefManager.h"
#include "ContentMapBlock.h"
#include "CubeFaces.h"
#include "IGameDef.h"
#include "MeshCollector.h"
#include "MeshLight.h"
#include "MeshLightState.h"
#include "MeshMakeData.h"
#include "Settings.h"
#include "TextureSource.h"
#include "VxMeshBuffer.h"
#include "log.h"

using namespace irr;

// For example, t = 1.5 with a rectangle side from 0.2 to 0.4 becomes 0.5 and gives 0.3, while t =
// 1 stays 1 and gives exactly hi. An even value such as 2 reduces to 0 and gives lo.
float atlasCoordinate(float t, float lo, float hi)
{
    if (t < -1.0f || t > 1.0f)
        t = std::fmod(t, 2.0f);
    if (t > 1.0f)
        t -= 1.0f;
    else if (t < -1.0f)
        t += 1.0f;
    // Mirrors negative coordinates, so -0.25 samples the same place as 0.25 and the result cannot
    // fall below lo.
    t = std::fabs(t);
    return lo + t * (hi - lo);
}

// Hashes the position with integer arithmetic, so the same position and seed give the same value
// on every run.
float noise3d(int x, int y, int z, int seed)
{
    // The casts to u32 make negative positions and overflow wrap in a defined way, which signed
    // arithmetic would not.
    u32 h = u32(x) * 1619u + u32(y) * 31337u + u32(z) * 52591u + u32(seed) * 1013u;
    h = (h >> 13) ^ h;
    h = h * (h * h * 60493u + 19990303u) + 1376312589u;
    // The low 31 bits divided by 2^30 lie between 0 and 2, so the result lies between -1 and 1.
    return 1.0f - float(h & 0x7fffffff) / 1073741824.0f;
}

// A time of 0.30 is 0.05 into its twelfth, so it gives 0.30 - 0.05 + 0.0833 = 0.3333. All times
// within one twelfth share a result, which keeps the light direction still between steps.
float MapBlockMesh::fakeLightTime(float timeOfDay)
{
    const float step = 1.0f / 12.0f;
    return timeOfDay - std::fmod(timeOfDay, step) + step;
}

// Moves the light along a half circle in the XY plane: 0.25 gives (1, 0, 0), 0.5 gives (0, 1, 0)
// and 0.75 gives (-1, 0, 0). The other half of the day repeats the same arc, so 1.0 points
// straight up again and Y never goes meaningfully below zero.
v3f MapBlockMesh::fakeLightDirection(float fakeTime)
{
    // Folds the time into a half-day phase from 0 to 0.5; 1.0 becomes 0.75 and then 0.25.
    float c = fakeTime - 0.25f;
    if (c < 0)
        c += 0.5f;
    if (c > 0.5f)
        c -= 0.5f;
    const float a = core::PI - 2 * core::PI * c;
    v3f l(-std::cos(a), std::sin(a), 0);
    l.normalize();
    return l;
}

MapBlockMesh::MapBlockMesh(MeshMakeData* data, v3s16 camera_offset)
    : m_gamedef(data->m_gamedef), m_light(data->m_light), m_camera_offset(camera_offset)
{
    m_mesh = new scene::SMesh();
    m_use_shaders = data->m_use_shaders;
    m_enable_highlighting = g_settings && g_settings->getBool("enable_node_highlighting");
    // Without a scene manager m_driver stays null, and the destructor then has no hardware buffers
    // to release.
    if (scene::ISceneManager* smgr = m_gamedef->getSceneManager())
        m_driver = smgr->getVideoDriver();
    ITextureSource* tsrc = m_gamedef->getTextureSource();

    MeshCollector collector;
    collector.reserveFaces(512);
    // Both generators append to the same collector, so the pre-buffer numbers are settled only
    // after the second call.
    collectCubeFaces(data, collector);
    mapblock_mesh_generate_special(data, collector);

    const bool desync = g_settings && g_settings->getBool("desynchronize_mapblock_texture_animation");
    std::vector<irrext::VxMeshBuffer*> buffers;
    // Each pass pushes exactly one record, so m_records[i] belongs to pre-buffer i. Skipping a
    // pass would shift every later record away from its table keys.
    for (u32 i = 0; i < collector.prebuffers.size(); ++i) {
        PreMeshBuffer& p = collector.prebuffers[i];
        // Read before the crack step below, which replaces texture_id with the id of the cracked
        // texture.
        const std::string textureName = tsrc ? tsrc->getTextureName(p.tile.texture_id) : std::string();
        // An animated tile changes its buffer's texture, so it never shares the atlas.
        const bool animated = (p.tile.material_flags & MATERIAL_FLAG_ANIMATION_VERTICAL_FRAMES) != 0;
        video::ITexture* atlas = (tsrc && !animated) ? tsrc->getTextureInPack(textureName) : nullptr;
        if (atlas) {
            const AtlasRect& r = p.tile.atlas;
            for (video::S3DVertex& v : p.vertices) {
                v.TCoords.X = atlasCoordinate(v.TCoords.X, r[0], r[2]);
                v.TCoords.Y = atlasCoordinate(v.TCoords.Y, r[1], r[3]);
            }
        }
        // Stores the texture name up to its last colon, so animate only has to append the crack
        // level. A tile named "stone.png" with one frame gives "stone.png^[crack:1:", to which
        // level 3 adds "3".
        if (p.tile.material_flags & MATERIAL_FLAG_CRACK) {
            std::string base = textureName + "^[crack";
            if (p.tile.material_flags & MATERIAL_FLAG_CRACK_OVERLAY)
                base += "o";
            base += ":" + std::to_string(p.tile.animation_frame_count) + ":";
            m_crack_materials[i] = base;
            if (tsrc)
                p.tile.texture = tsrc->getTextureForMesh(base + "0", &p.tile.texture_id);
        }
        // Comes after the crack step so that the copy in a.tile carries the cracked texture's id,
        // while the buffer itself starts on frame 0, matching AnimatedTile::frame.
        if (animated && !p.tile.frames.empty()) {
            AnimatedTile a;
            a.tile = p.tile;
            if (desync) {
                const v3s16 bp = data->m_blockpos;
                // The noise plus 2 lies between 1 and 3, so the offset is between 100000 and
                // 300000. Being positive, it does not push the frame remainder in animate below
                // zero.
                a.frameOffset = int((noise3d(bp.X, bp.Y, bp.Z, 0) + 2.0f) * 100000.0f);
            }
            p.tile.texture = p.tile.frames[0].texture;
            p.tile.texture_id = p.tile.frames[0].texture_id;
            m_animation_tiles[i] = a;
        }
        const bool highlighted = m_enable_highlighting && (p.tile.material_flags & MATERIAL_FLAG_HIGHLIGHTED);
        if (highlighted)
            m_highlighted.push_back(i);
        // Red holds the day light and green the night light at this point. The raw colours are
        // saved first because the blend overwrites them; 1000 means full day.
        if (!m_use_shaders) {
            std::vector<video::SColor>& base = m_base_colors[i];
            base.reserve(p.vertices.size());
            for (video::S3DVertex& v : p.vertices) {
                base.push_back(v.Color);
                finalColorBlend(v.Color, u8(v.Color.getRed()), u8(v.Color.getGreen()), 1000);
            }
        }

        video::SMaterial material;
        material.setFlag(video::EMF_LIGHTING, false);
        material.setFlag(video::EMF_BILINEAR_FILTER, false);
        material.setFlag(video::EMF_FOG_ENABLE, true);
        material.setTexture(0, atlas ? atlas : p.tile.texture);
        // The additive type sets a highlighted material apart, so its faces do not merge with
        // ordinary ones using the same texture.
        if (highlighted)
            material.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
        else
            p.tile.applyMaterialOptions(material);
        material.BackfaceCulling = (p.tile.material_flags & MATERIAL_FLAG_BACKFACE_CULLING) != 0;

        MeshBuffVertIndex rec;
        irrext::VxMeshBuffer* target = nullptr;
        // Takes the first buffer with an equal material and room for the whole pre-buffer, because
        // a record can describe only one contiguous range. The vertex bound of 65536 keeps the
        // highest index at 65535, the largest a u16 holds.
        for (u32 b = 0; b < buffers.size(); ++b) {
            if (buffers[b]->Material == material &&
                buffers[b]->Indices.size() + p.indices.size() < kSharedIndexLimit &&
                buffers[b]->Vertices.size() + p.vertices.size() <= 65536) {
                target = buffers[b];
                rec.buffer = u16(b);
                break;
            }
        }
        // A pre-buffer that fits nowhere gets a new buffer even when it exceeds the shared index
        // limit by itself; the test above then lets nothing with indices join it.
        if (!target) {
            target = new irrext::VxMeshBuffer();
            target->Material = material;
            rec.buffer = u16(buffers.size());
            buffers.push_back(target);
        }
        // Both offsets must be taken before the appends below, since they are the target's sizes
        // at this moment.
        rec.firstVertex = u16(target->Vertices.size());
        rec.firstIndex = u16(std::min<size_t>(target->Indices.size(), 0xFFFF));
        rec.vertexCount = u16(p.vertices.size());
        rec.indexCount = u16(p.indices.size());
        for (const video::S3DVertex& v : p.vertices)
            target->Vertices.push_back(v);
        // Pre-buffer indices count from its own first vertex. With firstVertex = 100, index 3
        // becomes 103.
        for (u16 idx : p.indices)
            target->Indices.push_back(u16(idx + rec.firstVertex));
        m_records.push_back(rec);
    }

    // Places the block relative to the camera offset, both counted in blocks: block 5 with offset
    // 3 lies 2 * MAP_BLOCKSIZE * BS from the origin. Smaller coordinates lose less float
    // precision.
    const v3f shift = v3f(data->m_blockpos.X, data->m_blockpos.Y, data->m_blockpos.Z) * (MAP_BLOCKSIZE * BS) -
                      v3f(camera_offset.X, camera_offset.Y, camera_offset.Z) * (MAP_BLOCKSIZE * BS);
    for (irrext::VxMeshBuffer* buf : buffers) {
        for (u32 i = 0; i < buf->Vertices.size(); ++i)
            buf->Vertices[i].Pos += shift;
        buf->recalculateBoundingBox();
        m_mesh->addMeshBuffer(buf);
        // addMeshBuffer takes its own reference, so dropping this one leaves the mesh as the
        // owner.
        buf->drop();
    }
    // The mesh box is made from the buffers' boxes, so it must follow the loop that updates them.
    m_mesh->recalculateBoundingBox();

    // Stored base colours count too, so a mesh built without shaders that has any pre-buffers does
    // not take the early return in animate.
    m_has_animation = !m_crack_materials.empty() || !m_animation_tiles.empty() || !m_highlighted.empty() ||
                      !m_base_colors.empty();

    // Nodes that carry an effect.
    if (const INodeDefManager* ndef = m_gamedef->getNodeDefManager()) {
        const v3s16 base = data->m_blockpos * MAP_BLOCKSIZE;
        for (s16 z = 0; z < MAP_BLOCKSIZE; ++z)
            for (s16 y = 0; y < MAP_BLOCKSIZE; ++y)
                for (s16 x = 0; x < MAP_BLOCKSIZE; ++x) {
                    const v3s16 p = base + v3s16(x, y, z);
                    const ContentFeatures& f = ndef->get(data->getNode(p));
                    if (!f.effectfile.empty())
                        m_node_effects[p] = std::make_pair(f.effectfile, -1);
                }
    }
}

MapBlockMesh::~MapBlockMesh()
{
    if (m_mesh) {
        // The driver finds its hardware copy by the buffer pointer, so the copies are released
        // while the buffers still exist.
        if (m_driver)
            for (u32 i = 0; i < m_mesh->getMeshBufferCount(); ++i)
                m_driver->removeHardwareBuffer(m_mesh->getMeshBuffer(i));
        m_mesh->drop();
    }
}

// Gives the buffer that holds a pre-buffer's faces now, preferring the split one. Zero cannot be a
// split number, because the shared buffer being split already occupies a place in the mesh.
// Callers must handle the null result.
scene::IMeshBuffer* MapBlockMesh::bufferOf(u32 prebuffer) const
{
    const MeshBuffVertIndex& rec = m_records[prebuffer];
    const u32 number = rec.splitBuffer >= 1 ? u32(rec.splitBuffer) : rec.buffer;
    return number < m_mesh->getMeshBufferCount() ? m_mesh->getMeshBuffer(number) : nullptr;
}

bool MapBlockMesh::animate(bool faraway, float time, int crack, u32 daynight_ratio)
{
    if (!m_has_animation) {
        // Nothing here will change, so the long timer puts off forced updates of this mesh.
        m_animation_force_timer = 100000;
        return false;
    }
    static thread_local std::minstd_rand rng(12345);
    // The random delay of 5 to 100 spreads the forced updates of different blocks, so they do not
    // all fall together.
    m_animation_force_timer = std::uniform_int_distribution<int>(5, 100)(rng);
    ITextureSource* tsrc = m_gamedef->getTextureSource();

    if (crack != m_last_crack && tsrc) {
        for (const auto& entry : m_crack_materials) {
            const u32 i = entry.first;
            MeshBuffVertIndex& rec = m_records[i];
            scene::IMeshBuffer* buf = bufferOf(i);
            if (!buf)
                continue;
            video::ITexture* crackTexture = tsrc->getTextureForMesh(entry.second + std::to_string(crack));
            video::ITexture* atlas = tsrc->getTexture(TextureSource::kAtlasTextureId);
            // Only a face still drawn from the atlas needs splitting, since changing the texture
            // of its shared buffer would alter every other tile in it.
            if (rec.splitBuffer < 1 && atlas && buf->getMaterial().getTexture(0) == atlas) {
                // The cracked faces leave the shared buffer for one of their own.
                scene::SMeshBuffer* shared = static_cast<scene::SMeshBuffer*>(buf);
                // Cutting the stored name at "^[crack" gives back the plain tile name under which
                // the atlas rectangle is looked up.
                const AtlasRect r = tsrc->getTextureCoords(entry.second.substr(0, entry.second.find("^[crack")));
                irrext::VxMeshBuffer* split = new irrext::VxMeshBuffer();
                split->Material = shared->Material;
                const float du = r[2] - r[0], dv = r[3] - r[1];
                for (u32 v = 0; v < rec.vertexCount; ++v) {
                    video::S3DVertex vert = shared->Vertices[rec.firstVertex + v];
                    // Undoes atlasCoordinate: with a rectangle from 0.25 to 0.5, a stored 0.375
                    // becomes 0.5. A side of zero length keeps its coordinate instead of dividing
                    // by zero.
                    vert.TCoords.X = du != 0 ? (vert.TCoords.X - r[0]) / du : vert.TCoords.X;
                    vert.TCoords.Y = dv != 0 ? (vert.TCoords.Y - r[1]) / dv : vert.TCoords.Y;
                    split->Vertices.push_back(vert);
                    // Collapsing the old vertices to one point makes their triangles cover no
                    // area. Erasing them would move the vertices and indices that other records
                    // point at.
                    shared->Vertices[rec.firstVertex + v].Pos = v3f(0, 0, 0);
                }
                // The split buffer starts at vertex 0, so the shared buffer's offset is taken off
                // again: index 103 with firstVertex = 100 becomes 3.
                for (u32 k = 0; k < rec.indexCount; ++k)
                    split->Indices.push_back(u16(shared->Indices[rec.firstIndex + k] - rec.firstVertex));
                split->recalculateBoundingBox();
                shared->setDirty(scene::EBT_VERTEX);
                // The count before addMeshBuffer is the number the new buffer will get, so it must
                // be read first.
                rec.splitBuffer = s16(m_mesh->getMeshBufferCount());
                split->Material.setTexture(0, crackTexture);
                m_mesh->addMeshBuffer(split);
                split->drop();
            } else {
                // A split-out face keeps its buffer until the block is rebuilt; at level -1
                // it shows the tile without a crack.
                buf->getMaterial().setTexture(0, crackTexture);
            }
            auto anim = m_animation_tiles.find(i);
            if (anim != m_animation_tiles.end()) {
                anim->second.tile.texture = tsrc->getTextureForMesh(entry.second + std::to_string(crack),
                                                                    &anim->second.tile.texture_id);
                anim->second.cracked = true;
                // No real frame equals -1, so the loop below picks a texture again for the current
                // frame, replacing the whole crack texture just set on the buffer.
                anim->second.frame = -1;
            }
        }
        m_last_crack = crack;
    }

    for (auto& entry : m_animation_tiles) {
        AnimatedTile& a = entry.second;
        const TileSpec& tile = a.tile;
        // Guards the division and the remainder below against zero.
        if (tile.animation_frame_length_ms <= 0 || tile.animation_frame_count <= 0)
            continue;
        // With 4 frames of 250 ms and no offset, 1.3 s gives 5.2, cut to 5, and so frame 1.
        const int frame = int(time * 1000.0f / tile.animation_frame_length_ms + a.frameOffset) %
                          tile.animation_frame_count;
        if (frame == a.frame)
            continue;
        a.frame = frame;
        scene::IMeshBuffer* buf = bufferOf(entry.first);
        if (!buf)
            continue;
        video::ITexture* texture = nullptr;
        if (a.cracked && tsrc)
            texture = tsrc->getTextureForMesh(tsrc->getTextureName(tile.texture_id) + "^[verticalframe:" +
                                              std::to_string(tile.animation_frame_count) + ":" +
                                              std::to_string(frame));
        else if (size_t(frame) < tile.frames.size())
            texture = tile.frames[frame].texture;
        buf->getMaterial().setTexture(0, texture);
    }

    if (m_enable_highlighting && !m_highlighted.empty()) {
        // A slow pulse between dim and full, blended for the light of the hour.
        const float pulse = 0.5f + 0.5f * std::sin(time * 2.0f * core::PI);
        // The pulse repeats once per unit of time and the level runs from 96 to 255; at time 0 it
        // is 175. The blend below takes half the level as night light, so the highlight is dimmer
        // at night.
        const u8 level = u8(96 + pulse * 159);
        video::SColor c(255, level, level, level);
        finalColorBlend(c, level, u8(level / 2), daynight_ratio);
        m_highlight_color = c;
        for (u32 i : m_highlighted) {
            scene::IMeshBuffer* buf = bufferOf(i);
            if (!buf || buf->getVertexType() != video::EVT_STANDARD)
                continue;
            const MeshBuffVertIndex& rec = m_records[i];
            video::S3DVertex* v = static_cast<video::S3DVertex*>(buf->getVertices());
            // A split buffer holds only this pre-buffer's vertices, starting at 0; in a shared one
            // the range starts at firstVertex, and the neighbours' colours must stay untouched.
            const u32 first = rec.splitBuffer >= 1 ? 0 : rec.firstVertex;
            const u32 end = std::min<u32>(first + rec.vertexCount, buf->getVertexCount());
            for (u32 k = first; k < end; ++k)
                v[k].Color = c;
            buf->setDirty(scene::EBT_VERTEX);
        }
    }
    (void)faraway;
    return true;
}

// Moves the existing vertices by the difference, so no rebuild is needed. Going from offset 3 to 4
// shifts everything by -1 block. The stored offset must change together with the vertices, or the
// next difference would be wrong.
void MapBlockMesh::updateCameraOffset(v3s16 camera_offset)
{
    if (camera_offset == m_camera_offset)
        return;
    const v3s16 d = m_camera_offset - camera_offset;
    const v3f shift = v3f(d.X, d.Y, d.Z) * (MAP_BLOCKSIZE * BS);
    for (u32 b = 0; b < m_mesh->getMeshBufferCount(); ++b) {
        scene::IMeshBuffer* buf = m_mesh->getMeshBuffer(b);
        for (u32 i = 0; i < buf->getVertexCount(); ++i)
            buf->getPosition(i) += shift;
        buf->recalculateBoundingBox();
        buf->setDirty(scene::EBT_VERTEX);
    }
    m_mesh->recalculateBoundingBox();
    m_camera_offset = camera_offset;
}

// Works in two passes: the first writes colours blended from the saved base colours, the second
// darkens them by triangle direction. The initial m_last_daynight_ratio matches no real ratio, so
// the first call goes through; later calls with the same ratio change nothing.
void MapBlockMesh::updateFakeSunMoonLight()
{
    const u32 ratio = m_light ? m_light->getDayNightRatio() : 1000;
    if (ratio == m_last_daynight_ratio)
        return;
    // Vertex numbers across the whole mesh: each buffer starts after the ones before it.
    std::vector<u32> bufferStart(m_mesh->getMeshBufferCount() + 1, 0);
    for (u32 b = 0; b < m_mesh->getMeshBufferCount(); ++b)
        bufferStart[b + 1] = bufferStart[b] + m_mesh->getMeshBuffer(b)->getVertexCount();
    // One flag per vertex keeps a vertex shared by several triangles from being darkened more than
    // once; the first triangle reaching it decides its shade.
    std::vector<bool> finished(bufferStart.back(), false);

    for (const auto& entry : m_base_colors) {
        const MeshBuffVertIndex& rec = m_records[entry.first];
        scene::IMeshBuffer* buf = m_mesh->getMeshBuffer(rec.buffer);
        video::S3DVertex* v = static_cast<video::S3DVertex*>(buf->getVertices());
        for (u32 j = 0; j < entry.second.size() && rec.firstVertex + j < buf->getVertexCount(); ++j) {
            const video::SColor base = entry.second[j];
            // A nonzero blue in the base colour marks the vertex as finished, which exempts it
            // from the directional shading below.
            if (base.getBlue() != 0)
                finished[bufferStart[rec.buffer] + rec.firstVertex + j] = true;
            video::SColor c = base;
            finalColorBlend(c, u8(base.getRed()), u8(base.getGreen()), ratio);
            v[rec.firstVertex + j].Color = c;
        }
        buf->setDirty(scene::EBT_VERTEX);
    }
    m_last_daynight_ratio = ratio;

    if (!m_light || !m_light->getShowLightScene()) {
        // The value -2 records that the fake light is off, so checkFakeLightIfNeedUpdate then
        // looks only at the ratio.
        m_fake_light_time = -2.0f;
        return;
    }
    m_fake_light_time = fakeLightTime(m_light->getTimeOfDayF());
    const v3f light = fakeLightDirection(m_fake_light_time);
    for (u32 b = 0; b < m_mesh->getMeshBufferCount(); ++b) {
        scene::IMeshBuffer* buf = m_mesh->getMeshBuffer(b);
        if (buf->getVertexType() != video::EVT_STANDARD || buf->getIndexType() != video::EIT_16BIT)
            continue;
        video::S3DVertex* v = static_cast<video::S3DVertex*>(buf->getVertices());
        const u16* idx = buf->getIndices();
        for (u32 t = 0; t + 2 < buf->getIndexCount(); t += 3) {
            const v3f p1 = v[idx[t]].Pos, p2 = v[idx[t + 1]].Pos, p3 = v[idx[t + 2]].Pos;
            v3f n = (p2 - p1).normalize().crossProduct((p3 - p1).normalize());
            n.normalize();
            // The factor runs from 0.25 for a face turned away, through 0.625 side-on, to 1 facing
            // the light. A red of 200 becomes 50, 125 or 200, and no shaded channel ends below 5.
            const float factor = 0.625f + 0.375f * n.dotProduct(light);
            for (u32 k = 0; k < 3; ++k) {
                const u32 vi = idx[t + k];
                const u32 global = bufferStart[b] + vi;
                if (global >= finished.size() || finished[global])
                    continue;
                video::SColor& c = v[vi].Color;
                auto shade = [factor](u32 ch) { return std::max<u32>(5, u32(float(ch) * factor)); };
                c.setRed(shade(c.getRed()));
                c.setGreen(shade(c.getGreen()));
                c.setBlue(shade(c.getBlue()));
                finished[global] = true;
            }
        }
        buf->setDirty(scene::EBT_VERTEX);
    }
}

bool MapBlockMesh::checkFakeLightIfNeedUpdate() const
{
    const u32 ratio = m_light ? m_light->getDayNightRatio() : 1000;
    if (ratio != m_last_daynight_ratio)
        return true;
    if (m_fake_light_time == -2.0f)
        return false;
    const float now = fakeLightTime(m_light ? m_light->getTimeOfDayF() : 0.5f);
    // The limit is a little under one step of 1/12 (0.0833), so a move to the next step counts
    // while rounding noise does not.
    return std::fabs(now - m_fake_light_time) > 0.0733333f;
}

// Ids of matching entries move into this table, so the previous mesh must not stop them
// afterwards. With a null effects object ids are still taken over, but nothing is stopped or
// started.
void MapBlockMesh::initMapBlockMeshSFX(INodeEffects* effects, const NodeEffectTable& previous)
{
    for (const auto& old : previous) {
        if (old.second.second <= 0)
            continue;
        auto it = m_node_effects.find(old.first);
        if (it != m_node_effects.end() && it->second.first == old.second.first)
            it->second.second = old.second.second;
        else if (effects)
            effects->stopNodeEffect(old.second.second);
    }
    if (!effects)
        return;
    for (auto& entry : m_node_effects) {
        const std::string& file = entry.second.first;
        if (entry.second.second >= 0)
            continue;
        const size_t dot = file.rfind('.');
        // A name without a dot has no kind to pass on, and kinds other than the three below are
        // skipped as well; both keep the id -1.
        if (dot == std::string::npos)
            continue;
        const std::string kind = file.substr(dot + 1);
        if (kind != "plist" && kind != "irr" && kind != "pu")
            continue;
        const int id = effects->startNodeEffect(kind, file, entry.first);
        // A failed start leaves -1 in the table, so a later call tries this node again.
        if (id != 0)
            entry.second.second = id;
    }
}

void MapBlockMesh::removeAllSFX(INodeEffects* effects)
{
    for (auto& entry : m_node_effects) {
        if (entry.second.second > 0 && effects)
            effects->stopNodeEffect(entry.second.second);
        // Clearing the id keeps a second call from stopping the same effect twice.
        entry.second.second = -1;
    }
}
