#include "CubeFaces.h"

#include <cmath>

#include "CNodeDefManager.h"
#include "IGameDef.h"
#include "MeshLight.h"
#include "MeshMakeData.h"

const v3s16 g_tileDirs[6] = {v3s16(0, 1, 0), v3s16(0, -1, 0), v3s16(1, 0, 0),
                             v3s16(-1, 0, 0), v3s16(0, 0, 1), v3s16(0, 0, -1)};

namespace {

// The texture frame of each face as seen from outside: u to the right, v downward.
const v3s16 kFaceU[6] = {v3s16(1, 0, 0), v3s16(-1, 0, 0), v3s16(0, 0, 1),
                         v3s16(0, 0, -1), v3s16(-1, 0, 0), v3s16(1, 0, 0)};
const v3s16 kFaceV[6] = {v3s16(0, 0, -1), v3s16(0, 0, -1), v3s16(0, -1, 0),
                         v3s16(0, -1, 0), v3s16(0, -1, 0), v3s16(0, -1, 0)};
// Vertex order: bottom left, top left, top right, bottom right (clockwise from outside).
const int kCornerU[4] = {-1, -1, 1, 1};
const int kCornerV[4] = {1, -1, -1, 1};

const u16 kIndices[6] = {0, 1, 2, 2, 3, 0};
const u16 kIndicesOther[6] = {0, 1, 3, 2, 3, 1};

int dot(v3s16 a, v3s16 b)
{
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

v3s16 rotatedU(int k, int r)
{
    switch (r & 3) {
    case 1: return kFaceV[k];
    case 2: return kFaceU[k] * -1;
    case 3: return kFaceV[k] * -1;
    default: return kFaceU[k];
    }
}

v3s16 rotatedV(int k, int r)
{
    switch (r & 3) {
    case 1: return kFaceU[k] * -1;
    case 2: return kFaceV[k] * -1;
    case 3: return kFaceU[k];
    default: return kFaceV[k];
    }
}

v3s16 roundVec(v3f v)
{
    return v3s16(s16(std::lround(v.X)), s16(std::lround(v.Y)), s16(std::lround(v.Z)));
}

} // namespace

int dirToTileIndex(v3s16 dir)
{
    for (int i = 0; i < 6; ++i)
        if (g_tileDirs[i] == dir)
            return i;
    return 0;
}

v3s16 facedirRotate(v3s16 dir, u8 facedir)
{
    if (facedir == 0)
        return dir;
    v3f v(dir.X, dir.Y, dir.Z);
    const u8 axis = (facedir >> 2) % 6;
    const u8 rot = facedir & 3;
    for (u8 i = 0; i < rot; ++i)
        v.rotateXZBy(-90);
    switch (axis) {
    case 1: v.rotateYZBy(90); break;
    case 2: v.rotateYZBy(-90); break;
    case 3: v.rotateXYBy(-90); break;
    case 4: v.rotateXYBy(90); break;
    case 5: v.rotateXYBy(180); break;
    default: break;
    }
    return roundVec(v);
}

TileSpec getNodeTileN(MapNode mn, v3s16 p, u8 tileindex, MeshMakeData* data)
{
    const INodeDefManager* ndef = data->m_gamedef->getNodeDefManager();
    TileSpec spec = ndef->get(mn).tiles[tileindex % 6];
    if (p == data->m_crack_pos_relative)
        spec.material_flags |= MATERIAL_FLAG_CRACK;
    return spec;
}

TileSpec getNodeTile(MapNode mn, v3s16 p, v3s16 dir, MeshMakeData* data)
{
    const INodeDefManager* ndef = data->m_gamedef->getNodeDefManager();
    const u8 facedir = mn.getFaceDir(ndef);
    if (facedir == 0 || dir == v3s16(0, 0, 0))
        return getNodeTileN(mn, p, u8(dirToTileIndex(dir)), data);
    const int k = dirToTileIndex(dir);
    for (int local = 0; local < 6; ++local) {
        if (facedirRotate(g_tileDirs[local], facedir) != dir)
            continue;
        TileSpec spec = getNodeTileN(mn, p, u8(local), data);
        const v3s16 u = facedirRotate(kFaceU[local], facedir);
        for (int r = 0; r < 4; ++r)
            if (rotatedU(k, r) == u)
                spec.rotation = u8(r);
        return spec;
    }
    return getNodeTileN(mn, p, u8(k), data);
}

FaceChoice chooseFace(const MapNode& a, u8 maskA, const MapNode& b, u8 maskB, const INodeDefManager* ndef)
{
    FaceChoice out;
    if (a.getContent() == CONTENT_IGNORE || b.getContent() == CONTENT_IGNORE)
        return out;
    const bool passA = (maskA & 0x2) != 0;
    const bool passB = (maskB & 0x2) != 0;
    const ContentFeatures& fa = ndef->get(a);
    const ContentFeatures& fb = ndef->get(b);
    bool contentsDiffer = a.getContent() != b.getContent() || passA || passB;
    if (fa.isLiquid() && fb.isLiquid() && fa.liquid_alternative_flowing == fb.liquid_alternative_flowing)
        contentsDiffer = false;
    const u8 sa = passA ? 0 : fa.solidness;
    const u8 sb = passB ? 0 : fb.solidness;
    const bool solidnessDiffers = sa != sb || (sa == 2 && sb == 2 && (fa.alpha != 255 || fb.alpha != 255));
    if (!contentsDiffer || !solidnessDiffers)
        return out;
    const u8 wa = sa ? sa : fa.visual_solidness;
    const u8 wb = sb ? sb : fb.visual_solidness;
    if (wa == wb) {
        out.equivalent = true;
        out.fromA = fa.isLiquid() || fb.alpha != 255;
    } else {
        out.fromA = wa > wb;
    }
    out.kind = (fa.alpha != 255 && fb.alpha != 255) ? 2 : 1;
    return out;
}

void faceCornerDirs(v3s16 dir, v3s16 corners[4])
{
    const int k = dirToTileIndex(dir);
    for (int i = 0; i < 4; ++i)
        corners[i] = dir + kFaceU[k] * kCornerU[i] + kFaceV[k] * kCornerV[i];
}

void makeFastFace(const TileSpec& tile, const u16 lights[4], v3s16 p, v3s16 dir, u8 light_source,
                  std::vector<FastFace>& dest)
{
    const int k = dirToTileIndex(dir);
    const int r = tile.rotation < 4 ? tile.rotation : 0;
    const v3s16 ur = rotatedU(k, r), vr = rotatedV(k, r);
    dest.emplace_back();
    FastFace& face = dest.back();
    face.tile = tile;
    const v3f centre(p.X * BS, p.Y * BS, p.Z * BS);
    for (int i = 0; i < 4; ++i) {
        const v3s16 offset = kFaceU[k] * kCornerU[i] + kFaceV[k] * kCornerV[i];
        const v3s16 corner = dir + offset;
        VxVertex& v = face.vertices[i];
        v.Pos = centre + v3f(corner.X, corner.Y, corner.Z) * (BS / 2);
        v.Color = MapBlock_LightColor(tile.alpha, lights[i], light_source);
        v.TCoords = v2f((dot(offset, ur) + 1) * 0.5f, (dot(offset, vr) + 1) * 0.5f);
    }
    const u8 red0 = lights[0] & 0xFF, red1 = lights[1] & 0xFF, red2 = lights[2] & 0xFF, red3 = lights[3] & 0xFF;
    face.otherDiagonal = red0 != red2 || red1 == red3;
}

namespace {

// Smooth light by vertex: every corner is shared by up to twelve faces, so each is computed
// once per build. Vertex coordinates run 0..17 relative to the block.
class VertexLightCache {
public:
    explicit VertexLightCache(MeshMakeData* data) : m_data(data)
    {
        static thread_local std::vector<u16> lights;
        static thread_local std::vector<u8> known;
        lights.assign(kCount, 0);
        known.assign(kCount, 0);
        m_lights = &lights;
        m_known = &known;
        m_base = data->m_blockpos * MAP_BLOCKSIZE;
    }
    u16 get(v3s16 vertex)
    {
        const int i = vertex.X + kSide * (vertex.Y + kSide * vertex.Z);
        if (vertex.X < 0 || vertex.Y < 0 || vertex.Z < 0 || vertex.X >= kSide || vertex.Y >= kSide ||
            vertex.Z >= kSide)
            return getSmoothLight(m_base + vertex - v3s16(1, 1, 1), v3s16(1, 1, 1), m_data);
        if (!(*m_known)[i]) {
            (*m_lights)[i] = getSmoothLight(m_base + vertex - v3s16(1, 1, 1), v3s16(1, 1, 1), m_data);
            (*m_known)[i] = 1;
        }
        return (*m_lights)[i];
    }

private:
    static constexpr int kSide = 18;
    static constexpr int kCount = kSide * kSide * kSide;
    MeshMakeData* m_data;
    std::vector<u16>* m_lights;
    std::vector<u8>* m_known;
    v3s16 m_base;
};

} // namespace

void collectCubeFaces(MeshMakeData* data, MeshCollector& collector)
{
    const INodeDefManager* ndef = data->m_gamedef->getNodeDefManager();
    const v3s16 base = data->m_blockpos * MAP_BLOCKSIZE;
    VertexLightCache vertexLights(data);
    std::vector<FastFace> faces;
    faces.reserve(512);

    auto emit = [&](const MapNode& n, const MapNode& other, v3s16 pos, v3s16 dir, bool equivalent) {
        TileSpec tile = getNodeTile(n, pos, dir, data);
        if (!tile.texture)
            return;
        if (equivalent)
            tile.material_flags |= MATERIAL_FLAG_BACKFACE_CULLING;
        u16 lights[4];
        if (data->m_smooth_lighting) {
            v3s16 corners[4];
            faceCornerDirs(dir, corners);
            for (int i = 0; i < 4; ++i) {
                const v3s16 c = corners[i];
                const v3s16 vertex(pos.X + (c.X > 0 ? 1 : 0), pos.Y + (c.Y > 0 ? 1 : 0), pos.Z + (c.Z > 0 ? 1 : 0));
                lights[i] = vertexLights.get(vertex);
            }
        } else {
            const u16 l = getFaceLight(n, other, dir, ndef);
            lights[0] = lights[1] = lights[2] = lights[3] = l;
        }
        makeFastFace(tile, lights, pos, dir, ndef->get(n).light_source, faces);
    };

    static const v3s16 sweepDirs[3] = {v3s16(0, 1, 0), v3s16(1, 0, 0), v3s16(0, 0, 1)};
    for (const v3s16& d : sweepDirs) {
        for (s16 z = 0; z < MAP_BLOCKSIZE; ++z)
            for (s16 y = 0; y < MAP_BLOCKSIZE; ++y)
                for (s16 x = 0; x < MAP_BLOCKSIZE; ++x) {
                    const v3s16 p(x, y, z);
                    const MapNode a = data->getNode(base + p);
                    const MapNode b = data->getNode(base + p + d);
                    const FaceChoice choice = chooseFace(a, data->getNodeMask(p), b, data->getNodeMask(p + d), ndef);
                    if (choice.kind == 0)
                        continue;
                    if (choice.fromA)
                        emit(a, b, p, d, choice.equivalent);
                    else
                        emit(b, a, p + d, d * -1, choice.equivalent);
                    if (choice.kind == 2) {
                        if (choice.fromA)
                            emit(b, a, p + d, d * -1, choice.equivalent);
                        else
                            emit(a, b, p, d, choice.equivalent);
                    }
                }
    }

    for (const FastFace& f : faces)
        collector.append(f.tile, f.vertices, 4, f.otherDiagonal ? kIndicesOther : kIndices, 6);
}
