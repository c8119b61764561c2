/*
 * Builds the visible faces of a block's cube-like nodes and appends them to the mesh collector.
 * CubeFaceBuilder first gathers the block with its one-node border into a flat array, then sweeps
 * it along +Y, +X and +Z. For each pair of neighbours choose() decides which node shows a face,
 * and emit() picks the tile, lights the corners and appends the quad. The face number k is shared
 * by the tile order, the texture frames and the direction table, so these must be changed
 * together. The tile and quad helpers are also callable on their own and share the same geometry
 * code.
 */
#include "CubeFaces.h"

#include <cmath>

#include "CNodeDefManager.h"
#include "IGameDef.h"
#include "MeshLight.h"
#include "MeshMakeData.h"
#include "light.h"

#include <algorithm>

const v3s16 g_tileDirs[6] = {v3s16(0, 1, 0), v3s16(0, -1, 0), v3s16(1, 0, 0),
                             v3s16(-1, 0, 0), v3s16(0, 0, 1), v3s16(0, 0, -1)};

namespace {

// The texture frame of each face as seen from outside: u to the right, v downward.
const v3s16 kFaceU[6] = {v3s16(1, 0, 0), v3s16(-1, 0, 0), v3s16(0, 0, 1),
                         v3s16(0, 0, -1), v3s16(-1, 0, 0), v3s16(1, 0, 0)};
// V is scaled by kCornerV, so corner 0 of the +Y face has u = -1 and v = 1, which gives the offset
// (-1, 0, 0) + (0, 0, -1) = (-1, 0, -1).
const v3s16 kFaceV[6] = {v3s16(0, 0, -1), v3s16(0, 0, -1), v3s16(0, -1, 0),
                         v3s16(0, -1, 0), v3s16(0, -1, 0), v3s16(0, -1, 0)};
// Vertex order: bottom left, top left, top right, bottom right (clockwise from outside).
const int kCornerU[4] = {-1, -1, 1, 1};
const int kCornerV[4] = {1, -1, -1, 1};

// Both index lists keep the same winding. This one splits the quad between corners 0 and 2, the
// other between 1 and 3.
const u16 kIndices[6] = {0, 1, 2, 2, 3, 0};
const u16 kIndicesOther[6] = {0, 1, 3, 2, 3, 1};

int dot(v3s16 a, v3s16 b)
{
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

// Must stay paired with rotatedV: for each r the two results form one turned frame. For r = 1 u
// becomes V and v becomes -U, so the frame turns without being mirrored.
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

// A turned direction can come back as 0.9999 instead of 1, and a plain cast would cut that to 0.
// Rounding restores the exact unit vector that the comparisons with g_tileDirs need.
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
    return roundVec(facedir_rotate(v3f(dir.X, dir.Y, dir.Z), facedir));
}

TileSpec getNodeTileN(MapNode mn, v3s16 p, u8 tileindex, const INodeDefManager* ndef, v3s16 crack)
{
    TileSpec spec = ndef->get(mn).tiles[tileindex % 6];
    if (p == crack)
        spec.material_flags |= MATERIAL_FLAG_CRACK;
    return spec;
}

// Works backwards from the world direction: it looks for the node's own face that its facedir
// turns toward dir and takes that face's tile.
TileSpec getNodeTile(MapNode mn, v3s16 p, v3s16 dir, const INodeDefManager* ndef, v3s16 crack)
{
    const u8 facedir = mn.getFaceDir(ndef);
    if (facedir == 0 || dir == v3s16(0, 0, 0))
        return getNodeTileN(mn, p, u8(dirToTileIndex(dir)), ndef, crack);
    const int k = dirToTileIndex(dir);
    for (int local = 0; local < 6; ++local) {
        if (facedirRotate(g_tileDirs[local], facedir) != dir)
            continue;
        TileSpec spec = getNodeTileN(mn, p, u8(local), ndef, crack);
        // The turned u axis of the tile is matched with the four quarter turns of the world face's
        // frame. If it equals kFaceV[k], for instance, rotation becomes 1, and faceVertices turns
        // the texture coordinates accordingly.
        const v3s16 u = facedirRotate(kFaceU[local], facedir);
        for (int r = 0; r < 4; ++r)
            if (rotatedU(k, r) == u)
                spec.rotation = u8(r);
        return spec;
    }
    return getNodeTileN(mn, p, u8(k), ndef, crack);
}

TileSpec getNodeTileN(MapNode mn, v3s16 p, u8 tileindex, MeshMakeData* data)
{
    return getNodeTileN(mn, p, tileindex, data->m_gamedef->getNodeDefManager(), data->m_crack_pos_relative);
}

TileSpec getNodeTile(MapNode mn, v3s16 p, v3s16 dir, MeshMakeData* data)
{
    return getNodeTile(mn, p, dir, data->m_gamedef->getNodeDefManager(), data->m_crack_pos_relative);
}

namespace {

// What the face rule reads of one node, gathered once per node of the block copy.
struct NodeFaceInfo {
    MapNode n;
    const ContentFeatures* f = nullptr;
    u8 mask = 0;
    u8 solidness = 0; // effective: 0 for a pass-through node
    u8 weight = 0;
    bool ignore = true;
};

// Written field by field in place: the gathering loop runs for every node of the copy.
void fillFaceInfo(NodeFaceInfo& info, const MapNode& n, u8 mask, const ContentFeatures& f)
{
    info.n = n;
    info.mask = mask;
    info.ignore = n.getContent() == CONTENT_IGNORE;
    // Only a pointer is kept, so the definitions must stay in place until the build has finished.
    info.f = &f;
    const bool pass = (mask & 0x2) != 0;
    info.solidness = pass ? 0 : f.solidness;
    // A node with no effective solidness still competes by its visual solidness, so it can win a
    // face against a node whose weight is lower.
    info.weight = info.solidness ? info.solidness : f.visual_solidness;
}

NodeFaceInfo faceInfo(const MapNode& n, u8 mask, const INodeDefManager* ndef)
{
    NodeFaceInfo info;
    fillFaceInfo(info, n, mask, ndef->get(n));
    return info;
}

// Example: an opaque node of solidness 2 beside a node whose solidness and visual solidness are
// both 0 gives weights 2 and 0, so one face comes from the first node. Swapping a and b flips
// fromA here, but not always when the weights are equal.
FaceChoice choose(const NodeFaceInfo& a, const NodeFaceInfo& b)
{
    FaceChoice out;
    if (a.ignore || b.ignore)
        return out;
    const bool passA = (a.mask & 0x2) != 0;
    const bool passB = (b.mask & 0x2) != 0;
    const ContentFeatures& fa = *a.f;
    const ContentFeatures& fb = *b.f;
    bool contentsDiffer = a.n.getContent() != b.n.getContent() || passA || passB;
    // This comes after the pass-through test and overrides it: two liquids of one flowing form get
    // no face between them even when one is pass-through.
    if (contentsDiffer && fa.isLiquid() && fb.isLiquid() &&
        fa.liquid_alternative_flowing == fb.liquid_alternative_flowing)
        contentsDiffer = false;
    if (!contentsDiffer)
        return out;
    const u8 sa = a.solidness, sb = b.solidness;
    const bool solidnessDiffers = sa != sb || (sa == 2 && sb == 2 && (fa.alpha != 255 || fb.alpha != 255));
    if (!solidnessDiffers)
        return out;
    // Example: two nodes of solidness 2, A with alpha 255 and B with 160, tie at weight 2. B is
    // not opaque, so A's face is the one made, and it can be seen through B.
    if (a.weight == b.weight) {
        out.equivalent = true;
        out.fromA = fa.isLiquid() || fb.alpha != 255;
    } else {
        out.fromA = a.weight > b.weight;
    }
    out.kind = (fa.alpha != 255 && fb.alpha != 255) ? 2 : 1;
    return out;
}

} // namespace

FaceChoice chooseFace(const MapNode& a, u8 maskA, const MapNode& b, u8 maskB, const INodeDefManager* ndef)
{
    return choose(faceInfo(a, maskA, ndef), faceInfo(b, maskB, ndef));
}

// Each component of a result is -1 or 1. Toward +Y the corners are (-1, 1, -1), (-1, 1, 1), (1, 1,
// 1) and (1, 1, -1).
void faceCornerDirs(v3s16 dir, v3s16 corners[4])
{
    const int k = dirToTileIndex(dir);
    for (int i = 0; i < 4; ++i)
        corners[i] = dir + kFaceU[k] * kCornerU[i] + kFaceV[k] * kCornerV[i];
}

namespace {

// The four vertices of the face of the node at p toward direction k (tile order); whether
// the quad is split along its other diagonal.
bool faceVertices(VxVertex v[4], const TileSpec& tile, const u16 lights[4], v3s16 p, int k, u8 light_source)
{
    // A rotation outside 0..3 is treated as no turn. The turn affects only the texture
    // coordinates; positions and lights keep the unturned corner order.
    const int r = tile.rotation < 4 ? tile.rotation : 0;
    const v3s16 ur = rotatedU(k, r), vr = rotatedV(k, r);
    const v3s16 dir = g_tileDirs[k];
    const v3f centre(p.X * BS, p.Y * BS, p.Z * BS);
    for (int i = 0; i < 4; ++i) {
        const v3s16 offset = kFaceU[k] * kCornerU[i] + kFaceV[k] * kCornerV[i];
        const v3s16 corner = dir + offset;
        v[i].Pos = centre + v3f(corner.X, corner.Y, corner.Z) * (BS / 2);
        v[i].Color = MapBlock_LightColor(tile.alpha, lights[i], light_source);
        // The dot products are -1 or 1 and map to 0 or 1. Corner 0 has u = -1 and v = 1, so
        // unturned it gets (0, 1), and with rotation 1 it gets (1, 1).
        v[i].TCoords = v2f((dot(offset, ur) + 1) * 0.5f, (dot(offset, vr) + 1) * 0.5f);
    }
    const u8 red0 = lights[0] & 0xFF, red1 = lights[1] & 0xFF, red2 = lights[2] & 0xFF, red3 = lights[3] & 0xFF;
    // Compares the low bytes of the light words at opposite corners. The 0-2 split is kept only
    // when corners 0 and 2 match and 1 and 3 do not: 100, 80, 100, 60 keeps it, while an evenly
    // lit face takes the other split.
    return red0 != red2 || red1 == red3;
}

} // namespace

void fillFastFace(FastFace& face, const TileSpec& tile, const u16 lights[4], v3s16 p, v3s16 dir, u8 light_source)
{
    face.tile = tile;
    face.otherDiagonal = faceVertices(face.vertices, tile, lights, p, dirToTileIndex(dir), light_source);
}

void makeFastFace(const TileSpec& tile, const u16 lights[4], v3s16 p, v3s16 dir, u8 light_source,
                  std::vector<FastFace>& dest)
{
    // The new element is filled in place. Since the vector may reallocate here, tile must not
    // refer to an element of dest.
    dest.emplace_back();
    fillFastFace(dest.back(), tile, lights, p, dir, light_source);
}

namespace {

constexpr int kSide = MapBlock18Cache::kSide;
constexpr int kCount = MapBlock18Cache::kCount;

// The copy index of a block-relative position (-1..16 on each axis).
inline int copyIndex(int x, int y, int z)
{
    // x runs fastest, then y, then z. With a side of 18 the node (0, 0, 0) lies at 1 + 18 + 324 =
    // 343.
    return (x + 1) + kSide * (y + 1) + kSide * kSide * (z + 1);
}

// The faces of one build, read from per-node information gathered once.
class CubeFaceBuilder {
public:
    CubeFaceBuilder(MeshMakeData* data, MeshCollector& collector)
        : m_data(data), m_collector(collector), m_ndef(data->m_gamedef->getNodeDefManager()),
          m_base(data->m_blockpos * MAP_BLOCKSIZE)
    {
        // The buffers are reused by later builds on the same thread, so two builders must not be
        // in use on one thread at once. infos needs no clearing because the loop below writes
        // every entry, but the light memo must start empty.
        static thread_local std::vector<NodeFaceInfo> infos;
        static thread_local std::vector<u16> lights;
        static thread_local std::vector<u8> known;
        infos.resize(kCount);
        lights.assign(kCount, 0);
        known.assign(kCount, 0);
        m_infos = infos.data();
        m_lights = lights.data();
        m_known = known.data();
        // The cache is read only when the build has no vmanip. On the other path every mask is 0,
        // so no node counts as pass-through.
        const MapBlock18Cache* cache = (data->m_cache && !data->m_vmanip) ? data->m_cache : nullptr;
        // Runs of one content are common (stone, air): their definition is looked up once.
        content_t lastContent = CONTENT_IGNORE;
        const ContentFeatures* lastFeatures = &m_ndef->get(lastContent);
        int i = 0;
        // The nesting order must match copyIndex, since i simply counts up and also indexes the
        // cache.
        for (int z = -1; z <= 16; ++z)
            for (int y = -1; y <= 16; ++y)
                for (int x = -1; x <= 16; ++x, ++i) {
                    const MapNode n = cache ? cache->nodeAt(i) : data->getNode(m_base + v3s16(x, y, z));
                    if (n.getContent() != lastContent) {
                        lastContent = n.getContent();
                        lastFeatures = &m_ndef->get(lastContent);
                    }
                    fillFaceInfo(m_infos[i], n, cache ? cache->maskAt(i) : 0, *lastFeatures);
                }
    }

    void run()
    {
        // +Y, +X and +Z faces of positions 0..15; their neighbours may lie in the border.
        static const v3s16 sweepDirs[3] = {v3s16(0, 1, 0), v3s16(1, 0, 0), v3s16(0, 0, 1)};
        // Index steps to the neighbour in each sweep direction, in the order of sweepDirs: 18, 1
        // and 324 for a side of 18.
        static const int strides[3] = {kSide, 1, kSide * kSide};
        for (int s = 0; s < 3; ++s) {
            const v3s16 d = sweepDirs[s];
            for (s16 z = 0; z < MAP_BLOCKSIZE; ++z)
                for (s16 y = 0; y < MAP_BLOCKSIZE; ++y) {
                    int ia = copyIndex(0, y, z);
                    for (s16 x = 0; x < MAP_BLOCKSIZE; ++x, ++ia) {
                        const NodeFaceInfo& a = m_infos[ia];
                        const NodeFaceInfo& b = m_infos[ia + strides[s]];
                        // Most pairs are two nodes of one content, neither pass-through: no face.
                        if (a.n.getContent() == b.n.getContent() && ((a.mask | b.mask) & 0x2) == 0)
                            continue;
                        const FaceChoice choice = choose(a, b);
                        if (choice.kind == 0)
                            continue;
                        const v3s16 p(x, y, z);
                        // B's face belongs to the node at p + d and looks back at A, so both its
                        // position and direction change. That position can be 16, in the border.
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
        }
    }

private:
    // Smooth light at a vertex (0..17 on each axis): the eight nodes around it.
    u16 vertexLight(v3s16 v)
    {
        const int key = v.X + kSide * (v.Y + kSide * v.Z);
        if (v.X < 0 || v.Y < 0 || v.Z < 0 || v.X >= kSide || v.Y >= kSide || v.Z >= kSide)
            return getSmoothLight(m_base + v - v3s16(1, 1, 1), v3s16(1, 1, 1), m_data);
        // A separate flag marks finished vertices because 0 can be a real light word. Neighbouring
        // faces share corners, so each sum is made once per build.
        if (m_known[key])
            return m_lights[key];
        SmoothLightSum sum;
        // The bits of k pick the lower or upper node on each axis. k = 5 gives (v.X, v.Y - 1,
        // v.Z).
        for (int k = 0; k < 8; ++k) {
            const int x = v.X - 1 + (k & 1), y = v.Y - 1 + ((k >> 1) & 1), z = v.Z - 1 + ((k >> 2) & 1);
            if (x > 16 || y > 16 || z > 16)
                continue; // outside the copy: unloaded
            const NodeFaceInfo& info = m_infos[copyIndex(x, y, z)];
            if (!info.ignore)
                sum.add(info.n, *info.f);
        }
        const u16 l = sum.word();
        m_lights[key] = l;
        m_known[key] = 1;
        return l;
    }

    // The face of `node` at pos toward the sweep's dir (index k) or against it.
    void emit(const NodeFaceInfo& node, const NodeFaceInfo& other, v3s16 pos, v3s16 dir, bool equivalent)
    {
        const ContentFeatures& f = *node.f;
        const int k = dirToTileIndex(dir);
        // The definition's tile as it is, copied only when this face changes it.
        const TileSpec* tile = &f.tiles[k];
        TileSpec changed;
        const bool cracked = pos == m_data->m_crack_pos_relative;
        // getNodeTile already sets the crack flag, so the branch below handles it only for nodes
        // without a facedir.
        if (f.param_type_2 == CPT2_FACEDIR) {
            changed = getNodeTile(node.n, pos, dir, m_data);
            tile = &changed;
        } else if (cracked || equivalent) {
            changed = *tile;
            if (cracked)
                changed.material_flags |= MATERIAL_FLAG_CRACK;
            tile = &changed;
        }
        if (!tile->texture)
            return;
        // Whenever equivalent is set, tile already points at changed, so the flag reaches the
        // collector and the shared definition stays untouched.
        if (equivalent)
            changed.material_flags |= MATERIAL_FLAG_BACKFACE_CULLING;
        u16 lights[4];
        if (m_data->m_smooth_lighting) {
            for (int i = 0; i < 4; ++i) {
                const v3s16 c = dir + kFaceU[k] * kCornerU[i] + kFaceV[k] * kCornerV[i];
                // Vertex v is the lower corner of node v. For a node at (3, 4, 5) facing +Y,
                // corner 0 is (-1, 1, -1) and gives vertex (3, 5, 5). The order must match
                // faceVertices.
                lights[i] = vertexLight(v3s16(pos.X + (c.X > 0 ? 1 : 0), pos.Y + (c.Y > 0 ? 1 : 0),
                                              pos.Z + (c.Z > 0 ? 1 : 0)));
            }
        } else {
            const u16 l = getFaceLight(node.n, other.n, dir, m_ndef);
            lights[0] = lights[1] = lights[2] = lights[3] = l;
        }
        VxVertex vertices[4];
        const bool otherDiagonal = faceVertices(vertices, *tile, lights, pos, k, f.light_source);
        m_collector.append(*tile, vertices, 4, otherDiagonal ? kIndicesOther : kIndices, 6);
    }

    MeshMakeData* m_data;
    MeshCollector& m_collector;
    const INodeDefManager* m_ndef;
    // Node position of the block's (0, 0, 0) corner, added to relative positions when nodes are
    // read from the input.
    v3s16 m_base;
    // This and the next two point into the constructor's thread-local vectors and are not owned.
    NodeFaceInfo* m_infos;
    u16* m_lights;
    u8* m_known;
};

} // namespace

void collectCubeFaces(MeshMakeData* data, MeshCollector& collector)
{
    CubeFaceBuilder(data, collector).run();
}
