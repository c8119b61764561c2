#include "view/VxPreviewMesher.h"

#include <algorithm>
#include <cmath>
#include <IMesh.h>
#include <IMeshBuffer.h>
#include <SMeshBuffer.h>
#include "CNodeDefManager.h"
#include "PreviewMapBlock.h"
#include "constants.h"
#include "view/VxBlueprint.h"

using irr::video::S3DVertex;
using irr::video::SColor;

namespace {

const SColor kWhite(255, 255, 255, 255);

// Faces in makeCuboid's order: their outward normals, and the directions in which the
// texture's u grows (right) and its top points (up) when a face is not turned.
const v3s16 kFaceNormal[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
const v3s16 kFaceRight[6] = {{1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};
const v3s16 kFaceUp[6] = {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};

int faceOf(v3s16 dir)
{
    for (int i = 0; i < 6; i++)
        if (kFaceNormal[i] == dir)
            return i;
    return 0;
}

v3s16 roundDir(v3f v)
{
    return v3s16(s16(std::lround(v.X)), s16(std::lround(v.Y)), s16(std::lround(v.Z)));
}

v3f toF(v3s16 v)
{
    return v3f(v.X, v.Y, v.Z);
}

struct FaceTile {
    u8 index = 0;
    u8 rotation = 0;
};

// For each facedir and world face: which of the node's own faces lands there, and which
// texture turn (0..3) keeps that face's texture upright the way the node was turned.
struct FacedirTable {
    FaceTile t[24][6];
    FacedirTable()
    {
        for (int f = 0; f < 24; f++) {
            for (int local = 0; local < 6; local++) {
                const int world = faceOf(roundDir(facedir_rotate(toF(kFaceNormal[local]), u8(f))));
                const v3s16 wantUp = roundDir(facedir_rotate(toF(kFaceUp[local]), u8(f)));
                FaceTile ft;
                ft.index = u8(local);
                for (u8 k = 0; k < 4; k++) {
                    // Where the texture's top ends up on the world face under turn k:
                    // against the growth of v along the face's right and down edges.
                    S3DVertex v[4];
                    v[0].TCoords.set(0, 0);
                    v[1].TCoords.set(1, 0);
                    v[3].TCoords.set(0, 1);
                    rotateTextureCoords(v, 4, k);
                    const float dvRight = v[1].TCoords.Y - v[0].TCoords.Y;
                    const float dvDown = v[3].TCoords.Y - v[0].TCoords.Y;
                    const v3f up = toF(kFaceRight[world]) * -dvRight + toF(kFaceUp[world]) * dvDown;
                    if (roundDir(up) == wantUp) {
                        ft.rotation = k;
                        break;
                    }
                }
                t[f][world] = ft;
            }
        }
    }
};

const FacedirTable& facedirTable()
{
    static const FacedirTable table;
    return table;
}

// One quad on the plane through c with unit normal n and unit up u (perpendicular to n),
// half width hw and half height hh, drawn on the side n points to; both sides when asked.
void addQuad(MeshCollector& collector, const TileSpec& tile, v3f c, v3f n, v3f u, float hw, float hh,
             bool bothSides)
{
    static const u16 kIndices[6] = {0, 1, 2, 2, 3, 0};
    for (int side = 0; side < (bothSides ? 2 : 1); side++) {
        const v3f nn = side == 0 ? n : -n;
        const v3f r = nn.crossProduct(u);
        S3DVertex v[4] = {
            S3DVertex(c - r * hw + u * hh, nn, kWhite, irr::core::vector2df(0, 0)),
            S3DVertex(c + r * hw + u * hh, nn, kWhite, irr::core::vector2df(1, 0)),
            S3DVertex(c + r * hw - u * hh, nn, kWhite, irr::core::vector2df(1, 1)),
            S3DVertex(c - r * hw - u * hh, nn, kWhite, irr::core::vector2df(0, 1)),
        };
        rotateTextureCoords(v, 4, tile.rotation);
        collector.append(tile, v, 4, kIndices, 6);
    }
}

aabb3f nodeBox(v3f centre)
{
    const float h = BS / 2;
    return aabb3f(centre.X - h, centre.Y - h, centre.Z - h, centre.X + h, centre.Y + h, centre.Z + h);
}

aabb3f boxAt(const aabb3f& local, v3f centre)
{
    aabb3f b(local.MinEdge + centre, local.MaxEdge + centre);
    b.repair();
    return b;
}

TileSpec tileOr(const TileSpec& special, const TileSpec& fallback)
{
    return special.texture ? special : fallback;
}

class Mesher {
public:
    Mesher(PreviewMapBlock* block, MeshCollector& collector, const INodeDefManager* ndef,
           const VxPreviewMesher::MeshSource& meshes)
        : m_block(block), m_collector(collector), m_ndef(ndef), m_meshes(meshes)
    {
    }

    void node(v3s16 p)
    {
        const MapNode n = m_block->getNodeNoEx(p);
        const ContentFeatures& f = m_ndef->get(n);
        const v3f centre(p.X * BS, p.Y * BS, p.Z * BS);
        switch (f.drawtype) {
        case NDT_NORMAL:
        case NDT_NODEBOX: nodeboxes(n, centre); break;
        case NDT_LIQUID: liquid(n, f, p, centre, BS / 2); break;
        case NDT_FLOWINGLIQUID: {
            const float level = float((n.param2 & 7) + 1) / 8.0f;
            liquid(n, f, p, centre, -BS / 2 + BS * level);
            break;
        }
        case NDT_GLASSLIKE:
        case NDT_GLASSLIKE_FRAMED: glass(n, p, centre); break;
        case NDT_ALLFACES: {
            const TileSpec t = VxPreviewMesher::getNodeTileN(n, 0, m_ndef);
            VxPreviewMesher::makeCuboid(&m_collector, nodeBox(centre), &t, 1, kWhite, nullptr);
            break;
        }
        case NDT_TORCHLIKE: torch(n, f, centre); break;
        case NDT_SIGNLIKE: sign(n, f, centre); break;
        case NDT_PLANTLIKE: plant(n, f, centre, 46 + 2.0f * n.param2, -44 + 2.0f * n.param2); break;
        case NDT_FIRELIKE: plant(n, f, centre, 45, -45); break;
        case NDT_FENCELIKE: fence(n, p, centre); break;
        case NDT_RAILLIKE: rail(n, f, p, centre); break;
        case NDT_MESH: mesh(n, f, centre); break;
        case NDT_WALLLIKE: wall(n, p, centre); break;
        default: break; // airlike, the optional drawtypes (converted beforehand), unknown ones
        }
    }

private:
    MapNode at(v3s16 p) const { return m_block->getNodeNoEx(p); }
    const ContentFeatures& featuresAt(v3s16 p) const { return m_ndef->get(at(p)); }

    void nodeboxes(const MapNode& n, v3f centre)
    {
        std::vector<aabb3f> boxes;
        n.getNodeBoxes(m_ndef, boxes);
        TileSpec tiles[6];
        for (int i = 0; i < 6; i++)
            tiles[i] = VxPreviewMesher::getNodeTile(n, kFaceNormal[i], m_ndef);
        for (aabb3f box : boxes) {
            box.repair();
            float txc[24];
            boxTextureCoords(box, txc);
            VxPreviewMesher::makeCuboid(&m_collector, boxAt(box, centre), tiles, 6, kWhite, txc);
        }
    }

    bool sameLiquid(const ContentFeatures& f, const MapNode& n, const MapNode& other) const
    {
        if (other.getContent() == n.getContent())
            return true;
        const std::string& name = m_ndef->get(other).name;
        return !name.empty() && (name == f.liquid_alternative_flowing || name == f.liquid_alternative_source);
    }

    void liquid(const MapNode& n, const ContentFeatures& f, v3s16 p, v3f centre, float surface)
    {
        const TileSpec own = VxPreviewMesher::getNodeTile(n, v3s16(0, 0, 0), m_ndef);
        const TileSpec top = tileOr(f.special_tiles[0], own);
        const TileSpec side = f.drawtype == NDT_FLOWINGLIQUID ? tileOr(f.special_tiles[1], top) : top;
        aabb3f box = nodeBox(centre);
        box.MaxEdge.Y = centre.Y + surface;
        for (int face = 2; face < 6; face++) {
            const MapNode other = at(p + kFaceNormal[face]);
            if (other.getContent() == CONTENT_IGNORE || sameLiquid(f, n, other))
                continue;
            if (m_ndef->get(other).solidness == 2)
                continue;
            makeCuboidFace(&m_collector, box, face, side, kWhite, nullptr);
        }
        if (!sameLiquid(f, n, at(p + v3s16(0, 1, 0))))
            makeCuboidFace(&m_collector, box, 0, top, kWhite, nullptr);
    }

    void glass(const MapNode& n, v3s16 p, v3f centre)
    {
        for (int face = 0; face < 6; face++) {
            if (at(p + kFaceNormal[face]).getContent() == n.getContent())
                continue;
            makeCuboidFace(&m_collector, nodeBox(centre), face, VxPreviewMesher::getNodeTile(n, kFaceNormal[face], m_ndef),
                           kWhite, nullptr);
        }
    }

    void torch(const MapNode& n, const ContentFeatures& f, v3f centre)
    {
        const v3s16 dir = wallmounted_to_dir(n.getWallMounted(m_ndef));
        const int index = dir.Y < 0 ? 0 : dir.Y > 0 ? 1 : 2;
        const TileSpec t = VxPreviewMesher::getNodeTileN(n, index, m_ndef);
        const float h = BS / 2 * f.visual_scale;
        if (dir.Y != 0) {
            // Standing on the floor or hanging from the ceiling: across the node's diagonal.
            v3f normal(1, 0, -1);
            normal.normalize();
            addQuad(m_collector, t, centre, normal, v3f(0, 1, 0), h, h, true);
        } else {
            addQuad(m_collector, t, centre, -toF(dir), v3f(0, 1, 0), h, h, true);
        }
    }

    void sign(const MapNode& n, const ContentFeatures& f, v3f centre)
    {
        const v3s16 dir = wallmounted_to_dir(n.getWallMounted(m_ndef));
        const TileSpec t = VxPreviewMesher::getNodeTileN(n, 0, m_ndef);
        const float h = BS / 2 * f.visual_scale;
        const v3f d = toF(dir == v3s16(0, 0, 0) ? v3s16(0, -1, 0) : dir);
        const v3f c = centre + d * (BS / 2 - BS / 16);
        const v3f up = dir.Y != 0 ? v3f(0, 0, 1) : v3f(0, 1, 0);
        addQuad(m_collector, t, c, -d, up, h, h, false);
    }

    void plant(const MapNode& n, const ContentFeatures& f, v3f centre, float angle1, float angle2)
    {
        const TileSpec t = VxPreviewMesher::getNodeTileN(n, 0, m_ndef);
        const float s = BS * f.visual_scale;
        const v3f c = centre + v3f(0, -BS / 2 + s / 2, 0);
        for (float angle : {angle1, angle2}) {
            v3f normal(0, 0, -1);
            normal.rotateXZBy(angle);
            addQuad(m_collector, t, c, normal, v3f(0, 1, 0), s / 2, s / 2, true);
        }
    }

    void fence(const MapNode& n, v3s16 p, v3f centre)
    {
        const TileSpec t = VxPreviewMesher::getNodeTileN(n, 0, m_ndef);
        const float post = 1.25f;
        auto cuboid = [&](const aabb3f& local) {
            float txc[24];
            boxTextureCoords(local, txc);
            VxPreviewMesher::makeCuboid(&m_collector, boxAt(local, centre), &t, 1, kWhite, txc);
        };
        cuboid(aabb3f(-post, -BS / 2, -post, post, BS / 2, post));
        // Two rails toward each fence at +X and +Z, from this post to the next.
        const float thick = BS / 16;
        for (float y : {BS / 4, -BS / 4}) {
            if (featuresAt(p + v3s16(1, 0, 0)).drawtype == NDT_FENCELIKE)
                cuboid(aabb3f(post, y - thick, -thick, BS - post, y + thick, thick));
            if (featuresAt(p + v3s16(0, 0, 1)).drawtype == NDT_FENCELIKE)
                cuboid(aabb3f(-thick, y - thick, post, thick, y + thick, BS - post));
        }
    }

    void rail(const MapNode& n, const ContentFeatures& f, v3s16 p, v3f centre)
    {
        const int group = itemgroup_get(f.groups, "connect_to_raillike");
        auto connects = [&](v3s16 d) {
            const MapNode other = at(p + d);
            const ContentFeatures& of = m_ndef->get(other);
            if (of.drawtype != NDT_RAILLIKE)
                return false;
            return group != 0 ? itemgroup_get(of.groups, "connect_to_raillike") == group
                              : other.getContent() == n.getContent();
        };
        const bool xm = connects(v3s16(-1, 0, 0)), xp = connects(v3s16(1, 0, 0));
        const bool zm = connects(v3s16(0, 0, -1)), zp = connects(v3s16(0, 0, 1));
        const int count = xm + xp + zm + zp;
        // Tiles: 0 straight, 1 curved, 2 T junction, 3 crossing. A straight rail runs
        // along z unless it only meets rails on x; a curve joins -z and +x when not
        // turned; a T misses -z when not turned.
        int tile = 0;
        float angle = 0;
        if (count <= 1 || (count == 2 && ((xm && xp) || (zm && zp)))) {
            angle = (xm || xp) && !(zm || zp) ? 90 : 0;
        } else if (count == 2) {
            tile = 1;
            angle = (zm && xp) ? 0 : (xp && zp) ? 90 : (zp && xm) ? 180 : 270;
        } else if (count == 3) {
            tile = 2;
            angle = !zm ? 0 : !xm ? 90 : !zp ? 180 : 270;
        } else {
            tile = 3;
        }
        TileSpec t = VxPreviewMesher::getNodeTileN(n, tile, m_ndef);
        t.rotation = angle == 90 ? 1 : angle == 180 ? 2 : angle == 270 ? 3 : 0;
        addQuad(m_collector, t, centre + v3f(0, -BS / 2 + BS / 64, 0), v3f(0, 1, 0), v3f(0, 0, 1), BS / 2, BS / 2,
                false);
    }

    void mesh(const MapNode& n, const ContentFeatures& f, v3f centre)
    {
        u8 facedir = 0;
        if (f.param_type_2 == CPT2_FACEDIR)
            facedir = n.getFaceDir(m_ndef);
        else if (f.param_type_2 == CPT2_WALLMOUNTED)
            facedir = n.getWallMounted(m_ndef);
        if (f.mesh_from_nodebox) {
            // The node box drawn box by box is the mesh it would be converted to.
            nodeboxes(n, centre);
            return;
        }
        if (f.mesh.empty() || !m_meshes)
            return;
        irr::scene::IMesh* m = m_meshes(f.mesh);
        if (!m)
            return;
        const float scale = BS * f.visual_scale;
        for (irr::u32 j = 0; j < m->getMeshBufferCount(); j++) {
            irr::scene::IMeshBuffer* buf = m->getMeshBuffer(j);
            std::vector<S3DVertex> vertices(buf->getVertexCount());
            for (irr::u32 i = 0; i < buf->getVertexCount(); i++) {
                vertices[i].Pos = facedir_rotate(buf->getPosition(i) * scale, facedir);
                vertices[i].TCoords = buf->getTCoords(i);
            }
            if (buf->getIndexType() != irr::video::EIT_16BIT)
                continue;
            m_collector.append(VxPreviewMesher::getNodeTileN(n, int(j), m_ndef), vertices.data(),
                               irr::u32(vertices.size()), buf->getIndices(), buf->getIndexCount(), centre, kWhite);
        }
        m->drop();
    }

    void wall(const MapNode& n, v3s16 p, v3f centre)
    {
        const TileSpec t = VxPreviewMesher::getNodeTile(n, v3s16(0, 0, 0), m_ndef);
        TileSpec arm = t;
        arm.material_flags &= ~MATERIAL_FLAG_CRACK;
        TileSpec post = t;
        post.rotation = 1;

        auto type = [&](v3s16 d) { return featuresAt(p + d).drawtype; };
        const NodeDrawType W = type(v3s16(-1, 0, 0)), E = type(v3s16(1, 0, 0));
        const NodeDrawType N = type(v3s16(0, 0, 1)), S = type(v3s16(0, 0, -1));
        const NodeDrawType U = type(v3s16(0, 1, 0));
        auto isWall = [](NodeDrawType d) { return d == NDT_WALLLIKE; };
        const bool straightX = isWall(W) && isWall(E) && !(isWall(N) && isWall(S));
        const bool straightZ = isWall(N) && isWall(S) && !(isWall(W) && isWall(E));
        const bool hasPost = isWall(U) || !(straightX || straightZ);
        const float r = !hasPost ? 5.0f : (isWall(E) || isWall(N)) ? 5.0f : 2.5f;

        static const float kPostTxc[24] = {0.25f, 0.25f, 0.75f, 0.75f, 0.25f, 0.25f, 0.75f, 0.75f,
                                           0, 0, 0.25f, 1, 0.25f, 0, 0.5f, 1, 0.5f, 0, 0.75f, 1, 0.75f, 0, 1, 1};
        static const float kArmXTxc[24] = {0, 0, 1, 0.25f, 0, 0.25f, 1, 0.5f, 0.375f, 0.375f, 0.5f, 0.5f,
                                           0.625f, 0.625f, 0.75f, 0.75f, 0, 0, 1, 0.75f, 0, 0.25f, 1, 1};
        static const float kArmZTxc[24] = {0.1875f, 0.0625f, 0.3125f, 0.3125f, 0.25f, 0.0625f, 0.375f, 0.3125f,
                                           0, 0, 1, 0.75f, 0, 0.25f, 1, 1, 0.375f, 0.125f, 0.5f, 0.875f,
                                           0.625f, 0.625f, 0.75f, 0.75f};
        auto cuboid = [&](const aabb3f& local, const TileSpec& tile, const float* txc) {
            VxPreviewMesher::makeCuboid(&m_collector, boxAt(local, centre), &tile, 1, kWhite, txc);
        };
        if (hasPost)
            cuboid(aabb3f(-2.5f, -5, -2.5f, 2.5f, 5, 2.5f), post, kPostTxc);
        const float nearEnd = 5 - r, farEnd = 5 + r;
        if (W == NDT_NORMAL)
            cuboid(aabb3f(-farEnd, -5, -1.25f, -nearEnd, 3.75f, 1.25f), arm, kArmXTxc);
        if (S == NDT_NORMAL)
            cuboid(aabb3f(-1.25f, -5, -farEnd, 1.25f, 3.75f, -nearEnd), arm, kArmZTxc);
        if (isWall(E) || E == NDT_NORMAL)
            cuboid(aabb3f(nearEnd, -5, -1.25f, farEnd, 3.75f, 1.25f), arm, kArmXTxc);
        if (isWall(N) || N == NDT_NORMAL)
            cuboid(aabb3f(-1.25f, -5, nearEnd, 1.25f, 3.75f, farEnd), arm, kArmZTxc);
    }

    PreviewMapBlock* m_block;
    MeshCollector& m_collector;
    const INodeDefManager* m_ndef;
    const VxPreviewMesher::MeshSource& m_meshes;
};

} // namespace

TileSpec VxPreviewMesher::getNodeTile(const MapNode& n, v3s16 dir, const INodeDefManager* ndef)
{
    const ContentFeatures& f = ndef->get(n);
    const int world = faceOf(dir);
    if (f.param_type_2 != CPT2_FACEDIR)
        return f.tiles[world];
    const FaceTile ft = facedirTable().t[n.getFaceDir(ndef)][world];
    TileSpec t = f.tiles[ft.index];
    // A turn the node gives adds to the tile's own turn when the tile has a plain one.
    if (t.rotation <= 3)
        t.rotation = u8((t.rotation + ft.rotation) % 4);
    return t;
}

TileSpec VxPreviewMesher::getNodeTileN(const MapNode& n, int index, const INodeDefManager* ndef)
{
    const ContentFeatures& f = ndef->get(n);
    return f.tiles[std::clamp(index, 0, CF_TILES - 1)];
}

void VxPreviewMesher::makeCuboid(MeshCollector* collector, const aabb3f& box, const TileSpec* tiles, int tilecount,
                                 const SColor& c, const float* txc)
{
    ::makeCuboid(collector, box, tiles, tilecount, c, txc);
}

void VxPreviewMesher::mapblockMeshGenerateSpecial(PreviewMapBlock* block, MeshCollector& collector,
                                                  const INodeDefManager* ndef, short sx, short sy, short sz,
                                                  const MeshSource& meshes)
{
    if (!block || !ndef)
        return;
    Mesher mesher(block, collector, ndef, meshes);
    for (short z = 0; z < sz; z++)
        for (short y = 0; y < sy; y++)
            for (short x = 0; x < sx; x++)
                mesher.node(v3s16(x, y, z));
}

bool VxPreviewMesher::buildPreviewMesh(const std::string& blueprintString, IGameDef* gamedef,
                                       const INodeDefManager* ndef, VxBlueprint& blueprint,
                                       std::vector<irr::scene::IMeshBuffer*>& out, const MeshSource& meshes)
{
    if (blueprint.parse(blueprintString) != VxBlueprint::Status::Built || !ndef)
        return false;
    std::unique_ptr<PreviewMapBlock> block = blueprint.makeBlock(gamedef, ndef);
    MeshCollector collector;
    mapblockMeshGenerateSpecial(block.get(), collector, ndef, short(blueprint.size(0)), short(blueprint.size(1)),
                                short(blueprint.size(2)), meshes);

    const v3f centre = blueprint.centreOffset();
    for (PreMeshBuffer& p : collector.prebuffers) {
        for (S3DVertex& v : p.vertices)
            v.Pos -= centre;
        auto* buffer = new irr::scene::SMeshBuffer();
        irr::video::SMaterial& m = buffer->Material;
        m.Lighting = false;
        for (irr::u32 i = 0; i < irr::video::MATERIAL_MAX_TEXTURES; i++)
            m.TextureLayer[i].BilinearFilter = false;
        m.BackfaceCulling = true;
        m.MaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
        m.setTexture(0, p.tile.texture);
        buffer->append(p.vertices.data(), irr::u32(p.vertices.size()), p.indices.data(), irr::u32(p.indices.size()));
        out.push_back(buffer);
    }
    return true;
}
