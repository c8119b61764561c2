/*
 * Builds the geometry of nodes that are not plain cubes and offers helpers for static meshes. For
 * a map block, mapblock_mesh_generate_special runs a SpecialMesher, which picks the nodes and
 * passes each to SpecialNodeShapes; its Impl chooses a shape by draw type, asks a reader callback
 * for neighbours and appends quads, cuboids or mesh buffers to the shared collector. Positions are
 * relative to the block. The highlight box is added last. The mesh helpers at the end change
 * meshes in place, except for cloning and node box conversion, which return new ones.
 */
#include "ContentMapBlock.h"

#include <irrlicht.h>

#include <algorithm>
#include <cmath>

#include "CNodeDefManager.h"
#include "CubeFaces.h"
#include "IGameDef.h"
#include "MapBlock.h"
#include "MeshLight.h"
#include "MeshMakeData.h"
#include "Settings.h"
#include "TextureSource.h"
#include "log.h"

using namespace irr;

namespace {

// Two triangles over corners 0-1-2 and 2-3-0, so the four corners must be given in order around
// the quad.
const u16 kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

// The frame of each face direction (as the cube faces use it): u to the right, v downward.
struct FaceFrame {
    v3f d, u, v;
};
// Entry i must describe the same face as g_tileDirs[i], because the shapes use one index for both:
// up, down, right, left, back, front.
const FaceFrame kFrames[6] = {
    {v3f(0, 1, 0), v3f(1, 0, 0), v3f(0, 0, -1)},  {v3f(0, -1, 0), v3f(-1, 0, 0), v3f(0, 0, -1)},
    {v3f(1, 0, 0), v3f(0, 0, 1), v3f(0, -1, 0)},  {v3f(-1, 0, 0), v3f(0, 0, -1), v3f(0, -1, 0)},
    {v3f(0, 0, 1), v3f(-1, 0, 0), v3f(0, -1, 0)}, {v3f(0, 0, -1), v3f(1, 0, 0), v3f(0, -1, 0)},
};
// Corner i lies at u * kCornerU[i] + v * kCornerV[i]. As v points down, the order is bottom left,
// top left, top right, bottom right; kQuadTc and standingQuad follow the same order.
const int kCornerU[4] = {-1, -1, 1, 1};
const int kCornerV[4] = {1, -1, -1, 1};

void appendQuad(MeshCollector& collector, const TileSpec& tile, const v3f pos[4], const v2f tc[4], video::SColor c)
{
    VxVertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = VxVertex(pos[i].X, pos[i].Y, pos[i].Z, c, tc[i].X, tc[i].Y);
    collector.append(tile, v, 4, kQuadIndices, 6);
}

// One vertical quad in the XY plane (x from -s to s, y from y0 to y1), to be turned.
void standingQuad(v3f out[4], float s, float y0, float y1)
{
    out[0] = v3f(-s, y0, 0);
    out[1] = v3f(-s, y1, 0);
    out[2] = v3f(s, y1, 0);
    out[3] = v3f(s, y0, 0);
}

const v2f kQuadTc[4] = {v2f(0, 1), v2f(0, 0), v2f(1, 0), v2f(1, 1)};

// Turns a vector that points toward +X into wall-mounted direction dir.
v3f turnToWall(v3f v, v3s16 dir)
{
    // Rotation is about the node centre, so callers must turn before adding the node's position.
    // Turning by 90 degrees takes (1,0,0) to (0,0,1). A direction that matches none of the cases
    // leaves the vector as it is.
    if (dir == v3s16(1, 0, 0))
        return v;
    if (dir == v3s16(-1, 0, 0)) {
        v.rotateXZBy(180);
    } else if (dir == v3s16(0, 0, 1)) {
        v.rotateXZBy(90);
    } else if (dir == v3s16(0, 0, -1)) {
        v.rotateXZBy(-90);
    } else if (dir == v3s16(0, -1, 0)) {
        v.rotateXYBy(-90);
    } else if (dir == v3s16(0, 1, 0)) {
        v.rotateXYBy(90);
    }
    return v;
}

} // namespace

// Builds one node at a time: node() fills the per node fields, and every shape method reads them
// instead of taking parameters. A shape method must therefore run only from within node().
class SpecialNodeShapes::Impl {
public:
    Impl(const INodeDefManager* ndef, MeshCollector& collector, NodeReader reader, MeshSource meshes,
         const Options& options)
        : m_collector(collector), m_ndef(ndef), m_read(std::move(reader)), m_meshes(std::move(meshes)),
          m_options(options)
    {
    }

    // A given colour replaces the light on all vertices; ghost switches the tiles to the
    // transparent liquid material. Returns false only for a draw type with no case.
    bool node(v3s16 p, const MapNode& n, const video::SColor* colour, bool ghost)
    {
        m_p = p;
        m_n = n;
        m_f = &m_ndef->get(m_n);
        m_pass = ghost;
        m_fixed = colour != nullptr;
        if (colour)
            m_colour = *colour;
        m_pos = v3f(p.X * BS, p.Y * BS, p.Z * BS);
        switch (m_f->drawtype) {
        // These append nothing but count as handled, so the caller gets true.
        case NDT_AIRLIKE:
        case NDT_ALLFACES_OPTIONAL:
        case NDT_GLASSLIKE_FRAMED_OPTIONAL:
            break;
        case NDT_LIQUID: liquid(); break;
        case NDT_FLOWINGLIQUID: flowingLiquid(); break;
        case NDT_GLASSLIKE: glass(); break;
        case NDT_GLASSLIKE_FRAMED: framedGlass(); break;
        case NDT_ALLFACES: allFaces(); break;
        case NDT_TORCHLIKE: torch(); break;
        case NDT_SIGNLIKE: sign(); break;
        case NDT_PLANTLIKE: plant(); break;
        case NDT_FENCELIKE: fence(); break;
        case NDT_RAILLIKE: rail(); break;
        case NDT_FIRELIKE: fire(); break;
        // A normal node is drawn through its node boxes. The block mesher lets one through only as
        // a pass-through ghost, since its solidness is 2.
        case NDT_NORMAL:
        case NDT_NODEBOX: nodeBoxes(); break;
        case NDT_MESH: meshNode(); break;
        case NDT_WALLLIKE: wall(); break;
        default: return false;
        }
        return true;
    }

private:
    // ---- per node state ----
    MapNode m_n;
    const ContentFeatures* m_f = nullptr;
    v3s16 m_p;
    v3f m_pos;
    bool m_pass = false;
    bool m_fixed = false;
    // Holds a meaningful value only while m_fixed is set; otherwise it may be left from an earlier
    // node.
    video::SColor m_colour;

    // Shapes ask for neighbours beyond the block's edge too, such as X = -1, so the reader must
    // answer for positions outside it.
    MapNode nodeAt(v3s16 rel) const { return m_read(rel); }

    // The node's tile toward dir, or number i, ghosted when asked.
    TileSpec tile(v3s16 dir) const
    {
        // The material is replaced after the lookup, so a ghost keeps its own texture and only the
        // way it is blended changes.
        TileSpec t = getNodeTile(m_n, m_p, dir, m_ndef, m_options.crack);
        if (m_pass)
            t.material_type = TILE_MATERIAL_LIQUID_TRANSPARENT;
        return t;
    }
    TileSpec tileN(u8 i) const
    {
        TileSpec t = getNodeTileN(m_n, m_p, i, m_ndef, m_options.crack);
        if (m_pass)
            t.material_type = TILE_MATERIAL_LIQUID_TRANSPARENT;
        return t;
    }

    // The colour of the node's vertices: the one asked for, or the light's with the
    // definition's alpha (255 for 0 but on liquids).
    video::SColor color(u16 light, bool liquid) const
    {
        if (m_fixed)
            return m_colour;
        u8 a = m_f->alpha;
        if (!liquid && a == 0)
            a = 255;
        return MapBlock_LightColor(a, light, m_f->light_source);
    }

    // ---- liquids ----
    bool sameLiquid(const MapNode& other) const
    {
        const ContentFeatures& o = m_ndef->get(other);
        // The shared flowing alternative joins a source with its flowing form, so no wall is drawn
        // between them inside one body of liquid.
        return other.getContent() == m_n.getContent() ||
               (o.isLiquid() && m_f->isLiquid() && o.liquid_alternative_flowing == m_f->liquid_alternative_flowing);
    }
    bool hidesLiquidSide(const MapNode& other) const
    {
        return sameLiquid(other) || m_ndef->get(other).drawtype == NDT_NORMAL || other.getContent() == CONTENT_IGNORE;
    }

    // A quad on the side of the node toward a horizontal dir, from the floor to the two
    // heights (at the dir's left and right ends as seen from outside), node-relative.
    void liquidSide(const TileSpec& t, v3s16 dir, float hLeft, float hRight, video::SColor c)
    {
        const FaceFrame& fr = kFrames[dirToTileIndex(dir)];
        const float a = BS / 2;
        v3f pos[4] = {
            fr.d * a - fr.u * a + v3f(0, -a, 0), fr.d * a - fr.u * a + v3f(0, hLeft, 0),
            fr.d * a + fr.u * a + v3f(0, hRight, 0), fr.d * a + fr.u * a + v3f(0, -a, 0),
        };
        // The texture is cut at the surface, not squeezed: with BS 10 a height of 3.5 starts at V
        // = 0.15 and a height of 5 at V = 0.
        v2f tc[4] = {v2f(0, 1), v2f(0, 0.5f - hLeft / BS), v2f(1, 0.5f - hRight / BS), v2f(1, 1)};
        for (v3f& v : pos)
            v += m_pos;
        appendQuad(m_collector, t, pos, tc, c);
    }

    // Draws a liquid with a level surface: up to four sides and a top, never a bottom. The sides
    // go toward neighbours that do not hide them, and the top is left out when the same liquid
    // lies above.
    void liquid()
    {
        TileSpec surface = m_f->special_tiles[0];
        TileSpec sides = getNodeTile(m_n, m_p, v3s16(0, 0, 0), m_ndef, m_options.crack);
        sides.material_flags |= MATERIAL_FLAG_BACKFACE_CULLING;
        // Without a texture on the first special tile the surface takes the one used for the
        // sides.
        if (!surface.texture)
            surface = sides;
        const video::SColor c = color(getInteriorLight(m_n, 0, m_ndef), true);
        const bool topLiquid = sameLiquid(nodeAt(m_p + v3s16(0, 1, 0)));
        // Under more of the same liquid the node is full, which closes the column. Otherwise a
        // liquid level of 0.85 puts the surface at -5 + 8.5 = 3.5.
        const float h = topLiquid ? BS / 2 : -BS / 2 + m_options.liquidLevel * BS;
        for (int i = 2; i < 6; ++i) {
            const v3s16 dir = g_tileDirs[i];
            if (!hidesLiquidSide(nodeAt(m_p + dir)))
                liquidSide(sides, dir, h, h, c);
        }
        if (!topLiquid) {
            const float a = BS / 2;
            v3f pos[4] = {v3f(-a, h, -a), v3f(-a, h, a), v3f(a, h, a), v3f(a, h, -a)};
            for (v3f& v : pos)
                v += m_pos;
            appendQuad(m_collector, surface, pos, kQuadTc, c);
        }
    }

    // Height of the liquid surface of a node (node-relative), or -BS for none.
    float liquidHeight(const MapNode& other) const
    {
        // -BS lies below every real height, the lowest of which is above -BS / 2, so it can mark a
        // node without this liquid.
        if (!sameLiquid(other))
            return -BS;
        const ContentFeatures& o = m_ndef->get(other);
        if (o.liquid_type == LIQUID_SOURCE || o.drawtype == NDT_LIQUID)
            return -BS / 2 + m_options.liquidLevel * BS;
        const int level = other.param2 & 7;
        // The low three bits of param2 hold the level. Level 3 at a liquid level of 1 gives -5 +
        // 4/8 * 10 = 0, and level 7 reaches the height of a source.
        return -BS / 2 + (level + 1) / 8.0f * m_options.liquidLevel * BS;
    }

    // Draws a sloping surface: each corner gets a height of its own, and the sides end at the
    // heights of their two corners so that they meet the top without a gap.
    void flowingLiquid()
    {
        TileSpec top = m_f->special_tiles[0];
        TileSpec side = m_f->special_tiles[1];
        if (!top.texture)
            top = getNodeTile(m_n, m_p, v3s16(0, 1, 0), m_ndef, m_options.crack);
        if (!side.texture)
            side = top;
        const video::SColor c = color(getInteriorLight(m_n, 0, m_ndef), true);
        const bool topLiquid = sameLiquid(nodeAt(m_p + v3s16(0, 1, 0)));
        // Heights of the 3 x 3 nodes around, for the corners.
        float h[3][3];
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx)
                h[dz + 1][dx + 1] = liquidHeight(nodeAt(m_p + v3s16(dx, 0, dz)));
        auto corner = [&](int cx, int cz) {
            // The corner between this node and the three around it toward (cx, cz).
            float sum = 0;
            int count = 0;
            for (int iz = 0; iz <= 1; ++iz)
                for (int ix = 0; ix <= 1; ++ix) {
                    const MapNode above = nodeAt(m_p + v3s16(ix * cx, 1, iz * cz));
                    // One column at this corner that continues upward lifts the corner to the full
                    // node height, so the slope joins the falling liquid.
                    if (sameLiquid(above) && sameLiquid(nodeAt(m_p + v3s16(ix * cx, 0, iz * cz))))
                        return BS / 2;
                    const float v = h[iz * cz + 1][ix * cx + 1];
                    // Only nodes with this liquid count: heights 5 and 0 with two dry neighbours
                    // average to 2.5. Flowing nodes of one liquid around a corner average the same
                    // four heights, so their surfaces meet.
                    if (v > -BS) {
                        sum += v;
                        ++count;
                    }
                }
            return count ? sum / count : -BS / 2;
        };
        const float a = BS / 2;
        // Corners: (-x,-z), (-x,+z), (+x,+z), (+x,-z).
        const float c00 = corner(-1, -1), c01 = corner(-1, 1), c11 = corner(1, 1), c10 = corner(1, -1);
        auto heightAt = [&](v3f v) {
            // The points passed in are the vertical edges of a side, so the signs of X and Z are
            // enough to name the corner.
            if (v.X < 0)
                return v.Z < 0 ? c00 : c01;
            return v.Z < 0 ? c10 : c11;
        };
        for (int i = 2; i < 6; ++i) {
            const v3s16 dir = g_tileDirs[i];
            if (hidesLiquidSide(nodeAt(m_p + dir)))
                continue;
            const FaceFrame& fr = kFrames[i];
            liquidSide(side, dir, heightAt(fr.d * a - fr.u * a), heightAt(fr.d * a + fr.u * a), c);
        }
        // The sides are done by now; a surface under the same liquid would not be seen.
        if (topLiquid)
            return;
        v3f pos[4] = {v3f(-a, c00, -a), v3f(-a, c01, a), v3f(a, c11, a), v3f(a, c10, -a)};
        // The texture turns to run down the slope.
        const float dx = (c00 + c01) - (c10 + c11);
        const float dz = (c00 + c10) - (c01 + c11);
        const float angle = (dx == 0 && dz == 0) ? 0.f : std::atan2(dz, dx);
        v2f tc[4];
        for (int i = 0; i < 4; ++i) {
            // Shifted by half a tile so that the texture turns about its middle and not about a
            // corner. rotateBy expects degrees, atan2 returns radians.
            v2f t = kQuadTc[i] - v2f(0.5f, 0.5f);
            t.rotateBy(angle * core::RADTODEG64);
            tc[i] = t + v2f(0.5f, 0.5f);
        }
        for (v3f& v : pos)
            v += m_pos;
        appendQuad(m_collector, top, pos, tc, c);
    }

    // ---- glass ----
    // The full face of the node toward dir, moved inward by `inset`.
    void nodeFace(const TileSpec& t, int dirIndex, float inset, video::SColor c)
    {
        const FaceFrame& fr = kFrames[dirIndex];
        const float a = BS / 2;
        v3f pos[4];
        for (int i = 0; i < 4; ++i)
            pos[i] = m_pos + fr.d * (a - inset) + fr.u * (a * kCornerU[i]) + fr.v * (a * kCornerV[i]);
        appendQuad(m_collector, t, pos, kQuadTc, c);
    }

    void glass()
    {
        const video::SColor c = color(getInteriorLight(m_n, 1, m_ndef), false);
        for (int i = 0; i < 6; ++i) {
            const MapNode other = nodeAt(m_p + g_tileDirs[i]);
            // Faces between two nodes of the same kind are left out, so a mass of glass shows only
            // its outside. Faces toward CONTENT_IGNORE follow the option.
            if (other.getContent() == m_n.getContent() ||
                (other.getContent() == CONTENT_IGNORE && !m_options.glassFacesTowardIgnore))
                continue;
            nodeFace(tile(g_tileDirs[i]), i, 0, c);
        }
    }

    void framedGlass()
    {
        const video::SColor c = color(getInteriorLight(m_n, 1, m_ndef), false);
        const TileSpec frame = tileN(0);
        TileSpec pane = tileN(1);
        if (!pane.texture)
            pane = frame;
        // param2 packs three things: 0x80 stops merging sideways, 0x40 stops it vertically, and
        // the low six bits are the fill level. 0xBF merges only up and down and is filled to 63.
        const bool hMerge = (m_n.param2 & 0x80) == 0;
        const bool vMerge = (m_n.param2 & 0x40) == 0;
        bool nb[6];
        for (int i = 0; i < 6; ++i) {
            const bool vertical = i < 2;
            // True where the frame runs on into the neighbour. It needs the same content and a
            // merge bit that allows the direction.
            nb[i] = nodeAt(m_p + g_tileDirs[i]).getContent() == m_n.getContent() && (vertical ? vMerge : hMerge);
        }
        // The frame bars fill the space from 4.38 to 5 along an edge.
        const float a = BS / 2, b = 0.876f * (BS / 2);
        // Each edge lies between two faces; it is drawn unless both of them merge on.
        for (int i = 0; i < 6; ++i)
            for (int j = i + 1; j < 6; ++j) {
                // Opposite faces have the indices 0 and 1, 2 and 3, 4 and 5.
                if ((i ^ j) == 1 && i / 2 == j / 2)
                    continue; // opposite faces share no edge
                // With both neighbours merged, a bar is needed only when the diagonal node is of
                // another kind, which makes an inner corner. With one merged, the surface runs on
                // flat and needs no bar. With none merged, the bar is an outer edge.
                if (nb[i] && nb[j]) {
                    const MapNode diag = nodeAt(m_p + g_tileDirs[i] + g_tileDirs[j]);
                    if (diag.getContent() == m_n.getContent())
                        continue;
                } else if (nb[i] || nb[j]) {
                    continue;
                }
                const v3f di(g_tileDirs[i].X, g_tileDirs[i].Y, g_tileDirs[i].Z);
                const v3f dj(g_tileDirs[j].X, g_tileDirs[j].Y, g_tileDirs[j].Z);
                aabb3f box(-a, -a, -a, a, a, a);
                // Each direction narrows the node's cube on one axis. Up and right together leave
                // X and Y from 4.38 to 5 and Z from -5 to 5, a bar along the shared edge.
                auto clampAxis = [&](const v3f& d) {
                    if (d.X > 0) box.MinEdge.X = b;
                    if (d.X < 0) box.MaxEdge.X = -b;
                    if (d.Y > 0) box.MinEdge.Y = b;
                    if (d.Y < 0) box.MaxEdge.Y = -b;
                    if (d.Z > 0) box.MinEdge.Z = b;
                    if (d.Z < 0) box.MaxEdge.Z = -b;
                };
                clampAxis(di);
                clampAxis(dj);
                box.MinEdge += m_pos;
                box.MaxEdge += m_pos;
                float txc[24];
                // Texture coordinates come from the box relative to the node, so m_pos is taken
                // off again.
                boxTextureCoords(aabb3f(box.MinEdge - m_pos, box.MaxEdge - m_pos), txc);
                makeCuboid(&m_collector, box, &frame, 1, c, txc);
            }
        // Panes cover the faces that do not merge. The small inset keeps them off the plane of the
        // bars' outer faces, where equal depths would flicker.
        for (int i = 0; i < 6; ++i)
            if (!nb[i])
                nodeFace(pane, i, 0.003f, c);
        // The liquid inside, filled to param2 & 63 of 63.
        const int level = m_n.param2 & 63;
        if (level > 0 && m_f->special_tiles[0].texture) {
            const video::SColor lc = m_fixed ? m_colour
                                             : MapBlock_LightColor(m_f->alpha, getInteriorLight(m_n, 1, m_ndef),
                                                                   m_f->light_source);
            // Level 21 puts the top at -5 + 10 * 21/63 = -1.67. Level 63 would reach 5 and is cut
            // to 4.997, so the liquid stays within the node's faces.
            const float top = -a + (2 * a) * level / 63.0f;
            const float g = a - 0.003f;
            aabb3f box(-g, -g, -g, g, std::min(top, g), g);
            float txc[24];
            boxTextureCoords(box, txc);
            box.MinEdge += m_pos;
            box.MaxEdge += m_pos;
            makeCuboid(&m_collector, box, &m_f->special_tiles[0], 1, lc, txc);
        }
    }

    void allFaces()
    {
        const TileSpec t = tileN(0);
        const float a = BS / 2;
        const aabb3f box(m_pos - v3f(a, a, a), m_pos + v3f(a, a, a));
        // All six faces are drawn whatever the neighbours are, with one tile for the whole cube.
        makeCuboid(&m_collector, box, &t, 1, color(getInteriorLight(m_n, 1, m_ndef), false), nullptr);
    }

    // ---- torches, signs, plants ----
    void torch()
    {
        const v3s16 dir = wallmounted_to_dir(m_n.getWallMounted(m_ndef));
        // The mounting direction points at the surface that holds the torch: tile 0 for the floor,
        // 1 for the ceiling, 2 for a wall.
        TileSpec t = dir == v3s16(0, -1, 0) ? tileN(0) : (dir == v3s16(0, 1, 0) ? tileN(1) : tileN(2));
        // A single quad has to be visible from both sides.
        t.material_flags &= ~MATERIAL_FLAG_BACKFACE_CULLING;
        t.material_flags |= MATERIAL_FLAG_CRACK_OVERLAY;
        const float s = BS / 2 * m_f->visual_scale;
        v3f pos[4];
        standingQuad(pos, s, -s, s);
        for (v3f& v : pos) {
            if (dir == v3s16(0, 1, 0) || dir == v3s16(0, -1, 0)) {
                v.rotateXZBy(45);
            } else {
                // Leaning on the wall: turned to face out of it, moved toward it.
                v.rotateXZBy(-90);
                // The first turn brings the quad into the plane facing +X, the orientation
                // turnToWall expects. The shift then puts it 3.75 from the centre, and m_pos comes
                // last since the turns are about the node centre.
                v = turnToWall(v, dir);
                const v3f toward(dir.X, dir.Y, dir.Z);
                v += toward * (BS / 2 - BS / 8);
            }
            v += m_pos;
        }
        appendQuad(m_collector, t, pos, kQuadTc, color(getInteriorLight(m_n, 1, m_ndef), false));
    }

    void sign()
    {
        TileSpec t = tileN(0);
        t.material_flags &= ~MATERIAL_FLAG_BACKFACE_CULLING;
        t.material_flags |= MATERIAL_FLAG_CRACK_OVERLAY;
        const v3s16 dir = wallmounted_to_dir(m_n.getWallMounted(m_ndef));
        // The sign hangs this far off the wall, 0.625 with BS 10, so that it does not share a
        // plane with the node behind it.
        const float d = BS / 16;
        const float s = BS / 2 * m_f->visual_scale;
        // On the +X wall, then turned to the wall it hangs on.
        v3f pos[4] = {v3f(BS / 2 - d, s, s), v3f(BS / 2 - d, s, -s), v3f(BS / 2 - d, -s, -s),
                      v3f(BS / 2 - d, -s, s)};
        const v2f tc[4] = {v2f(0, 0), v2f(1, 0), v2f(1, 1), v2f(0, 1)};
        // A zero direction falls back to the +X wall.
        for (v3f& v : pos)
            v = turnToWall(v, dir == v3s16(0, 0, 0) ? v3s16(1, 0, 0) : dir) + m_pos;
        appendQuad(m_collector, t, pos, tc, color(getInteriorLight(m_n, 1, m_ndef), false));
    }

    void plant()
    {
        const TileSpec t = tileN(0);
        const float s = BS / 2 * m_f->visual_scale;
        const video::SColor c = color(getInteriorLight(m_n, 1, m_ndef), false);
        // Two quads at right angles, turned by 2 degrees per step of param2: a value of 10 gives
        // 66 and -24 degrees.
        for (float angle : {46.0f + 2 * m_n.param2, -44.0f + 2 * m_n.param2}) {
            v3f pos[4];
            // The lower edge stays on the floor and scaling grows the plant upward: a visual scale
            // of 2 spans -5 to 15.
            standingQuad(pos, s, -BS / 2, -BS / 2 + 2 * s);
            for (v3f& v : pos) {
                v.rotateXZBy(angle);
                v += m_pos;
            }
            appendQuad(m_collector, t, pos, kQuadTc, c);
        }
    }

    void fire()
    {
        const TileSpec t = tileN(0);
        const video::SColor c = color(getInteriorLight(m_n, 1, m_ndef), false);
        auto burns = [&](v3s16 dir) {
            // Any neighbour but air, an unknown node or the same fire counts as burning; no group
            // or flammability is looked at.
            const content_t id = nodeAt(m_p + dir).getContent();
            return id != CONTENT_AIR && id != CONTENT_IGNORE && id != m_n.getContent();
        };
        const bool below = burns(v3s16(0, -1, 0)), above = burns(v3s16(0, 1, 0));
        bool anySide = false;
        const float a = BS / 2;
        for (int i = 2; i < 6; ++i) {
            const v3s16 dir = g_tileDirs[i];
            if (!burns(dir))
                continue;
            anySide = true;
            // A flame standing against the burning side, leaning in.
            v3f pos[4];
            standingQuad(pos, a, -a, a);
            for (v3f& v : pos) {
                v.rotateXZBy(-90);
                v = turnToWall(v, dir);
                v += v3f(dir.X, dir.Y, dir.Z) * (a - BS / 16);
                v += m_pos;
            }
            appendQuad(m_collector, t, pos, kQuadTc, c);
        }
        if (above) {
            const float y = a - BS / 16;
            v3f pos[4] = {v3f(-a, y, -a), v3f(-a, y, a), v3f(a, y, a), v3f(a, y, -a)};
            for (v3f& v : pos)
                v += m_pos;
            appendQuad(m_collector, t, pos, kQuadTc, c);
        }
        // Also reached when only the node above burns, and when nothing around does, so a fire is
        // never without flames.
        if (below || !anySide) {
            // Free-standing flames: two crossed quads on the floor.
            for (float angle : {45.0f, -45.0f}) {
                v3f pos[4];
                standingQuad(pos, a, -a, a);
                for (v3f& v : pos) {
                    v.rotateXZBy(angle);
                    v += m_pos;
                }
                appendQuad(m_collector, t, pos, kQuadTc, c);
            }
        }
    }

    // ---- boxes ----
    void fence()
    {
        const TileSpec t = tileN(0);
        const video::SColor c = color(getInteriorLight(m_n, 1, m_ndef), false);
        const float post = BS / 8, bar = BS / 16;
        const aabb3f postBox(m_pos + v3f(-post, -BS / 2, -post), m_pos + v3f(post, BS / 2, post));
        float txc[24];
        boxTextureCoords(aabb3f(postBox.MinEdge - m_pos, postBox.MaxEdge - m_pos), txc);
        makeCuboid(&m_collector, postBox, &t, 1, c, txc);
        static const v3s16 railDirs[2] = {v3s16(1, 0, 0), v3s16(0, 0, 1)};
        // Bars go only toward +X and +Z; the neighbours on the other two sides draw theirs toward
        // this node. Each joint is thus drawn once, and a change to one fence can alter the mesh
        // of its neighbour.
        for (const v3s16& dir : railDirs) {
            if (m_ndef->get(nodeAt(m_p + dir)).drawtype != NDT_FENCELIKE)
                continue;
            for (float y : {BS / 4, -BS / 4}) {
                // The bar runs from the side of this post at 1.25 to the near side of the next one
                // at 8.75, so neither end is inside a post.
                aabb3f box = dir.X ? aabb3f(post, y - bar, -bar, BS - post, y + bar, bar)
                                   : aabb3f(-bar, y - bar, post, bar, y + bar, BS - post);
                boxTextureCoords(box, txc);
                box.MinEdge += m_pos;
                box.MaxEdge += m_pos;
                makeCuboid(&m_collector, box, &t, 1, c, txc);
            }
        }
    }

    bool railConnects(v3s16 rel) const
    {
        const MapNode other = nodeAt(rel);
        if (other.getContent() == CONTENT_IGNORE)
            return false;
        const ContentFeatures& o = m_ndef->get(other);
        if (o.drawtype != NDT_RAILLIKE)
            return false;
        // Rails in a group connect to rails with the same rating, whatever their content; without
        // a group only the same content connects.
        const int group = itemgroup_get(m_f->groups, "connect_to_raillike");
        if (group == 0)
            return other.getContent() == m_n.getContent();
        return itemgroup_get(o.groups, "connect_to_raillike") == group;
    }

    void rail()
    {
        // Neighbours -X, +X, -Z, +Z, on the same level or one up (a slope).
        static const v3s16 dirs[4] = {v3s16(-1, 0, 0), v3s16(1, 0, 0), v3s16(0, 0, -1), v3s16(0, 0, 1)};
        bool conn[4], up[4];
        int count = 0;
        for (int i = 0; i < 4; ++i) {
            up[i] = railConnects(m_p + dirs[i] + v3s16(0, 1, 0));
            // A neighbour one lower connects as well but does not tilt this rail: the lower one
            // rises toward this one.
            conn[i] = up[i] || railConnects(m_p + dirs[i]) || railConnects(m_p + dirs[i] - v3s16(0, 1, 0));
            count += conn[i] ? 1 : 0;
        }
        int tileIndex = 0;
        float angle = 0;
        bool slopeX = false, slopeZ = false;
        const bool xAxis = conn[0] || conn[1];
        const bool zAxis = conn[2] || conn[3];
        // No or one connection, or two opposite ones, make a straight rail, the one form that can
        // slope. A rail without connections lies along Z. The other cases pick tile 1 for a curve,
        // 2 for a junction of three and 3 for a crossing.
        if (count <= 1 || (count == 2 && ((conn[0] && conn[1]) || (conn[2] && conn[3])))) {
            tileIndex = 0;
            angle = xAxis && !zAxis ? 90 : 0;
            slopeX = xAxis && !zAxis && (up[0] || up[1]);
            slopeZ = !(xAxis && !zAxis) && (up[2] || up[3]);
        } else if (count == 2) {
            tileIndex = 1;
            if (conn[1] && conn[3]) angle = 0;
            else if (conn[1] && conn[2]) angle = 90;
            else if (conn[0] && conn[2]) angle = 180;
            else angle = 270;
        } else if (count == 3) {
            tileIndex = 2;
            if (!conn[2]) angle = 0;
            else if (!conn[0]) angle = 90;
            else if (!conn[3]) angle = 180;
            else angle = 270;
        } else {
            tileIndex = 3;
        }
        TileSpec t = tileN(u8(tileIndex));
        t.material_flags &= ~MATERIAL_FLAG_BACKFACE_CULLING;
        // Slightly above the floor, at -4.84 with BS 10, so that the rail does not flicker against
        // the top of the node below.
        const float a = BS / 2, y = -a + BS / 64;
        v3f pos[4] = {v3f(-a, y, -a), v3f(-a, y, a), v3f(a, y, a), v3f(a, y, -a)};
        for (v3f& v : pos) {
            // Turned first, because the tests below pick the raised side by the final X and Z.
            // Raising before turning would lift the wrong corners.
            v.rotateXZBy(angle);
            // A slope rises toward the higher neighbour.
            if (slopeX && ((up[1] && v.X > 0) || (up[0] && v.X < 0)))
                v.Y += BS;
            if (slopeZ && ((up[3] && v.Z > 0) || (up[2] && v.Z < 0)))
                v.Y += BS;
            v += m_pos;
        }
        appendQuad(m_collector, t, pos, kQuadTc, color(getInteriorLight(m_n, 1, m_ndef), false));
    }

    void nodeBoxes()
    {
        TileSpec tiles[6];
        for (int i = 0; i < 6; ++i)
            tiles[i] = tile(g_tileDirs[i]);
        const video::SColor c = color(getInteriorLight(m_n, 1, m_ndef), false);
        std::vector<aabb3f> boxes;
        m_n.getNodeBoxes(m_ndef, boxes);
        for (aabb3f box : boxes) {
            // repair() swaps edges given in the wrong order; the texture coordinates and the
            // cuboid need the minimum below the maximum.
            box.repair();
            float txc[24];
            boxTextureCoords(box, txc);
            box.MinEdge += m_pos;
            box.MaxEdge += m_pos;
            makeCuboid(&m_collector, box, tiles, 6, c, txc);
        }
    }

    // ---- walls ----
    void wall()
    {
        const TileSpec t = tile(v3s16(0, 0, 0));
        TileSpec arm = t;
        // The arms carry no crack, while the post tile keeps the flag when it is set.
        arm.material_flags &= ~MATERIAL_FLAG_CRACK;
        TileSpec postTile = t;
        postTile.rotation = 1;
        const video::SColor c = color(getInteriorLight(m_n, 1, m_ndef), false);
        auto drawtypeAt = [&](v3s16 dir) { return m_ndef->get(nodeAt(m_p + dir)).drawtype; };
        const NodeDrawType w = drawtypeAt(v3s16(-1, 0, 0)), e = drawtypeAt(v3s16(1, 0, 0));
        const NodeDrawType n = drawtypeAt(v3s16(0, 0, 1)), s = drawtypeAt(v3s16(0, 0, -1));
        const NodeDrawType u = drawtypeAt(v3s16(0, 1, 0));
        auto isWall = [](NodeDrawType d) { return d == NDT_WALLLIKE; };
        // Walls on all four sides are a crossing, so neither direction counts as straight and the
        // post stays.
        const bool straightX = isWall(w) && isWall(e) && !(isWall(n) && isWall(s));
        const bool straightZ = isWall(n) && isWall(s) && !(isWall(w) && isWall(e));
        const bool hasPost = isWall(u) || !(straightX || straightZ);
        // Measured about the boundary at 5: r = 5 makes an arm from this centre to the next one at
        // 10, while r = 2.5 starts at the post's side at 2.5 and ends at 7.5. One value serves all
        // arms of the node.
        const float r = (!hasPost || isWall(e) || isWall(n)) ? 5.0f : 2.5f;
        static const float postTxc[24] = {0.25f, 0.25f, 0.75f, 0.75f, 0.25f, 0.25f, 0.75f, 0.75f,
                                          0, 0, 0.25f, 1, 0.25f, 0, 0.5f, 1, 0.5f, 0, 0.75f, 1, 0.75f, 0, 1, 1};
        static const float xArmTxc[24] = {0, 0, 1, 0.25f, 0, 0.25f, 1, 0.5f, 0.375f, 0.375f, 0.5f, 0.5f,
                                          0.625f, 0.625f, 0.75f, 0.75f, 0, 0, 1, 0.75f, 0, 0.25f, 1, 1};
        static const float zArmTxc[24] = {0.1875f, 0.0625f, 0.3125f, 0.3125f, 0.25f, 0.0625f, 0.375f, 0.3125f,
                                          0, 0, 1, 0.75f, 0, 0.25f, 1, 1, 0.375f, 0.125f, 0.5f, 0.875f,
                                          0.625f, 0.625f, 0.75f, 0.75f};
        if (hasPost) {
            const aabb3f box(m_pos + v3f(-2.5f, -5, -2.5f), m_pos + v3f(2.5f, 5, 2.5f));
            makeCuboid(&m_collector, box, &postTile, 1, c, postTxc);
        }
        // An arm along an axis toward a side: from 5 - r to 5 + r, measured from the centre.
        auto armBox = [&](v3s16 dir) {
            const float from = 5 - r, to = 5 + r;
            aabb3f box;
            if (dir.X != 0) {
                const float x0 = from * dir.X, x1 = to * dir.X;
                box = aabb3f(std::min(x0, x1), -5, -1.25f, std::max(x0, x1), 3.75f, 1.25f);
            } else {
                const float z0 = from * dir.Z, z1 = to * dir.Z;
                box = aabb3f(-1.25f, -5, std::min(z0, z1), 1.25f, 3.75f, std::max(z0, z1));
            }
            box.MinEdge += m_pos;
            box.MaxEdge += m_pos;
            return box;
        };
        // Toward -X and -Z only normal nodes get an arm here. A wall on those sides draws the
        // joint itself with its own +X or +Z arm, so the two never overlap.
        if (w == NDT_NORMAL)
            makeCuboid(&m_collector, armBox(v3s16(-1, 0, 0)), &arm, 1, c, xArmTxc);
        if (s == NDT_NORMAL)
            makeCuboid(&m_collector, armBox(v3s16(0, 0, -1)), &arm, 1, c, zArmTxc);
        if (isWall(e) || e == NDT_NORMAL)
            makeCuboid(&m_collector, armBox(v3s16(1, 0, 0)), &arm, 1, c, xArmTxc);
        if (isWall(n) || n == NDT_NORMAL)
            makeCuboid(&m_collector, armBox(v3s16(0, 0, 1)), &arm, 1, c, zArmTxc);
    }

    // ---- mesh nodes ----
    void meshNode()
    {
        const video::SColor c = color(getInteriorLight(m_n, 1, m_ndef), false);
        // Translates a wall-mounted value into a face direction; value 1 becomes 0 and needs no
        // turn.
        static const u8 wallmountedToFacedir[6] = {20, 0, 17, 15, 8, 6};
        int facedir = 0;
        if (m_f->param_type_2 == CPT2_FACEDIR) {
            facedir = m_n.getFaceDir(m_ndef);
        } else if (m_f->param_type_2 == CPT2_WALLMOUNTED) {
            facedir = m_n.getWallMounted(m_ndef);
            if (!m_options.meshCache)
                facedir = wallmountedToFacedir[facedir];
        }
        scene::IMesh* base = nullptr;
        if (m_f->mesh_from_nodebox) {
            base = convertNodeboxNodeToMesh(*m_f);
            // The converted boxes are already in world units, so only the visual scale applies. A
            // loaded mesh is also multiplied by BS: a coordinate of 0.5 becomes 5.
            if (base)
                scaleMesh(base, v3f(m_f->visual_scale, m_f->visual_scale, m_f->visual_scale));
        } else if (!m_f->mesh.empty()) {
            // The mesh is scaled in place and dropped below, so the source must hand over a
            // reference to a mesh that nobody else relies on.
            base = m_meshes ? m_meshes(m_f->mesh) : nullptr;
            if (base)
                scaleMesh(base, v3f(BS, BS, BS) * m_f->visual_scale);
        }
        if (!base)
            return;
        recalculateBoundingBox(base);
        // With the mesh cache, wall-mounted values index the copies turned by the table.
        int rotation = facedir;
        // Both settings end at the same turn: wall-mounted value 2 becomes 17 either here or
        // above.
        if (m_options.meshCache && m_f->param_type_2 == CPT2_WALLMOUNTED)
            rotation = wallmountedToFacedir[facedir % 6];
        scene::IMesh* turned = base;
        if (rotation != 0) {
            // Rotation works in place, so it is done on a copy and base stays unturned.
            turned = cloneStaticMesh(base);
            rotateMeshBy6dFacedir(turned, rotation);
            recalculateBoundingBox(turned);
        }
        const u32 buffers = base->getMeshBufferCount();
        for (u32 j = 0; j < buffers && j < turned->getMeshBufferCount(); ++j) {
            scene::IMeshBuffer* buf = turned->getMeshBuffer(j);
            // The cast and the index pointer below hold only for standard vertices with 16-bit
            // indices; other buffers are skipped.
            if (buf->getVertexType() != video::EVT_STANDARD || buf->getIndexType() != video::EIT_16BIT)
                continue;
            // The buffer number selects the tile, so the order of buffers in a mesh decides which
            // texture each part gets.
            const TileSpec t = tileN(u8(j));
            m_collector.append(t, static_cast<const video::S3DVertex*>(buf->getVertices()), buf->getVertexCount(),
                               buf->getIndices(), buf->getIndexCount(), m_pos, c);
        }
        // Without a turn both pointers name one mesh, which must be released just once.
        if (turned != base)
            turned->drop();
        base->drop();
    }

    MeshCollector& m_collector;
    const INodeDefManager* m_ndef;
    NodeReader m_read;
    MeshSource m_meshes;
    Options m_options;
};

// The collector is kept by reference and the definitions by pointer, so both must outlive this
// object.
SpecialNodeShapes::SpecialNodeShapes(const INodeDefManager* ndef, MeshCollector& collector, NodeReader reader,
                                     MeshSource meshes, const Options& options)
    : m_impl(std::make_unique<Impl>(ndef, collector, std::move(reader), std::move(meshes), options))
{
}

// Defaulted here and not in the class, because unique_ptr can delete Impl only where the type is
// complete.
SpecialNodeShapes::~SpecialNodeShapes() = default;

bool SpecialNodeShapes::node(v3s16 p, const MapNode& n, const video::SColor* colour, bool ghost)
{
    return m_impl->node(p, n, colour, ghost);
}

namespace {

// The world's special-node mesher over one build input: which nodes of the block are
// meshed here and how they look, and the highlighted node.
class SpecialMesher {
public:
    SpecialMesher(MeshMakeData* data, MeshCollector& collector)
        : m_data(data), m_collector(collector), m_ndef(data->m_gamedef->getNodeDefManager()),
          m_base(data->m_blockpos * MAP_BLOCKSIZE), m_shapes(m_ndef, collector, reader(), meshes(), options())
    {
    }

    // Visits the whole block in Z, Y, X order and meshes nodes of solidness 0 plus pass-through
    // nodes of any solidness. A shape that reports false is logged with its draw type and leaves
    // no geometry.
    void run()
    {
        const video::SColor ghost(kPassThroughColor);
        for (s16 z = 0; z < MAP_BLOCKSIZE; ++z)
            for (s16 y = 0; y < MAP_BLOCKSIZE; ++y)
                for (s16 x = 0; x < MAP_BLOCKSIZE; ++x) {
                    const v3s16 p(x, y, z);
                    const MapNode n = nodeAt(p);
                    const ContentFeatures& f = m_ndef->get(n);
                    // A pass-through node is always meshed here, as a white ghost.
                    const bool pass = (m_data->getNodeMask(p) & 0x2) != 0;
                    if (!pass && f.solidness != 0)
                        continue;
                    if (!m_shapes.node(p, n, pass ? &ghost : nullptr, pass))
                        infostream << "Got " << int(f.drawtype) << std::endl;
                }
        highlight();
    }

private:
    MapNode nodeAt(v3s16 rel) const { return m_data->getNode(m_base + rel); }

    SpecialNodeShapes::NodeReader reader() const
    {
        const MeshMakeData* data = m_data;
        const v3s16 base = m_base;
        // Captures the data pointer and the base by value, so the callback does not depend on this
        // object's address.
        return [data, base](v3s16 rel) { return data->getNode(base + rel); };
    }
    SpecialNodeShapes::MeshSource meshes() const
    {
        IGameDef* gamedef = m_data->m_gamedef;
        return [gamedef](const std::string& name) { return gamedef->getNodeMesh(name); };
    }
    SpecialNodeShapes::Options options() const
    {
        SpecialNodeShapes::Options o;
        // Without settings the mesh cache is off and liquids fill their node.
        o.meshCache = g_settings && g_settings->getBool("enable_mesh_cache");
        const bool newWater = g_settings && g_settings->getBool("new_style_water");
        o.liquidLevel = newWater ? 0.85f : 1.0f;
        o.crack = m_data->m_crack_pos_relative;
        return o;
    }

    // ---- the highlighted node ----
    void highlight()
    {
        const v3s16 hp = m_data->m_highlighted_pos_relative;
        if (!m_data->m_show_hud || !MapBlock::isValidPosition(hp))
            return;
        const MapNode n = nodeAt(hp);
        if (n.getContent() == CONTENT_AIR || n.getContent() == CONTENT_IGNORE)
            return;
        // Takes the brightest of the node and its six neighbours, judged by the low byte alone.
        // The inside of a solid node may be dark while its faces are lit.
        u16 best = getInteriorLight(n, -4, m_ndef);
        for (const v3s16& dir : g_tileDirs) {
            const u16 l = getInteriorLight(nodeAt(hp + dir), -4, m_ndef);
            if ((l & 0xFF) > (best & 0xFF))
                best = l;
        }
        const video::SColor c = MapBlock_LightColor(255, best, 0);
        // Handed back through the build input as well, so its owner can read the colour after
        // meshing.
        m_data->m_highlight_mesh_color = c;
        TileSpec t;
        ITextureSource* tsrc = m_data->m_gamedef->getTextureSource();
        if (tsrc)
            t.texture = tsrc->getTextureForMesh("halo.png", &t.texture_id);
        t.material_flags |= MATERIAL_FLAG_HIGHLIGHTED;
        std::vector<aabb3f> boxes;
        n.getSelectionBoxes(m_ndef, boxes);
        const v3f pos(hp.X * BS, hp.Y * BS, hp.Z * BS);
        for (aabb3f box : boxes) {
            box.repair();
            // Half a unit on each side puts the faces of a full node at 5.5, outside its own at 5.
            // The box must be repaired first, or swapped edges would shrink instead of grow.
            box.MinEdge -= v3f(0.5f, 0.5f, 0.5f);
            box.MaxEdge += v3f(0.5f, 0.5f, 0.5f);
            box.MinEdge += pos;
            box.MaxEdge += pos;
            makeCuboid(&m_collector, box, &t, 1, c, nullptr);
        }
    }

    MeshMakeData* m_data;
    MeshCollector& m_collector;
    const INodeDefManager* m_ndef;
    v3s16 m_base;
    // Must stay declared after the members above: they are initialised in this order, and
    // reader(), meshes() and options() read m_data and m_base while this one is built.
    SpecialNodeShapes m_shapes;
};

} // namespace

// Appends nothing when the input, its game definition or the node definitions are missing, since
// the mesher uses them unchecked.
void mapblock_mesh_generate_special(MeshMakeData* data, MeshCollector& collector)
{
    if (!data || !data->m_gamedef || !data->m_gamedef->getNodeDefManager())
        return;
    SpecialMesher(data, collector).run();
}

// Returns a new mesh the caller has to drop. It has six buffers, one per face direction in kFrames
// order, even when there are no boxes, so buffer k can take tile k.
scene::IMesh* convertNodeboxNodeToMesh(const ContentFeatures& f)
{
    scene::SMesh* mesh = new scene::SMesh();
    for (int k = 0; k < 6; ++k) {
        scene::SMeshBuffer* buf = new scene::SMeshBuffer();
        buf->Material.Lighting = false;
        mesh->addMeshBuffer(buf);
        // The mesh took its own reference when the buffer was added, so the creating one is given
        // up.
        buf->drop();
    }
    std::vector<aabb3f> boxes = f.node_box.fixed;
    // Only a regular box with an empty list becomes a full cube; other types use just their fixed
    // boxes.
    if (f.node_box.type == NODEBOX_REGULAR && boxes.empty())
        boxes.emplace_back(-BS / 2, -BS / 2, -BS / 2, BS / 2, BS / 2, BS / 2);
    const video::SColor white(255, 255, 255, 255);
    for (aabb3f box : boxes) {
        box.repair();
        float txc[24];
        boxTextureCoords(box, txc);
        // One quad per face into that face's buffer, in world units around the node centre.
        const v3f centre = box.getCenter();
        const v3f half = box.getExtent() / 2;
        for (int k = 0; k < 6; ++k) {
            const FaceFrame& fr = kFrames[k];
            scene::SMeshBuffer* buf = static_cast<scene::SMeshBuffer*>(mesh->getMeshBuffer(k));
            // Several boxes share a face buffer, so indices start at the vertices already there:
            // the second box uses 4 to 7.
            const u16 first = u16(buf->Vertices.size());
            for (int i = 0; i < 4; ++i) {
                const v3f dir = fr.d + fr.u * float(kCornerU[i]) + fr.v * float(kCornerV[i]);
                // For a slab from -5 to 0 in Y the centre is -2.5 and half the height 2.5, so its
                // top face lies at 0.
                const v3f pos = centre + v3f(dir.X * half.X, dir.Y * half.Y, dir.Z * half.Z);
                // Each face has four values in txc: left, top, right and bottom.
                const v2f tc((kCornerU[i] < 0) ? txc[k * 4] : txc[k * 4 + 2],
                             (kCornerV[i] < 0) ? txc[k * 4 + 1] : txc[k * 4 + 3]);
                buf->Vertices.push_back(video::S3DVertex(pos, fr.d, white, tc));
            }
            for (u16 idx : kQuadIndices)
                buf->Indices.push_back(u16(first + idx));
        }
    }
    recalculateBoundingBox(mesh);
    return mesh;
}

// Turns positions and normals in place; direction 0 means no turn. Bounding boxes are not updated,
// so the caller has to run recalculateBoundingBox afterwards.
void rotateMeshBy6dFacedir(scene::IMesh* mesh, int facedir)
{
    if (!mesh || facedir <= 0)
        return;
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
        scene::IMeshBuffer* buf = mesh->getMeshBuffer(b);
        for (u32 i = 0; i < buf->getVertexCount(); ++i) {
            v3f& pos = buf->getPosition(i);
            pos = facedir_rotate(pos, u8(facedir));
            v3f& normal = buf->getNormal(i);
            normal = facedir_rotate(normal, u8(facedir));
        }
    }
}

// Returns a mesh the caller has to drop, an empty one for null. Vertices are copied, so changing
// the copy leaves the source alone.
scene::IMesh* cloneStaticMesh(scene::IMesh* mesh)
{
    scene::SMesh* out = new scene::SMesh();
    if (!mesh)
        return out;
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
        scene::IMeshBuffer* src = mesh->getMeshBuffer(b);
        scene::SMeshBuffer* buf = new scene::SMeshBuffer();
        buf->Material = src->getMaterial();
        if (src->getVertexType() == video::EVT_STANDARD) {
            const video::S3DVertex* v = static_cast<const video::S3DVertex*>(src->getVertices());
            buf->Vertices.reallocate(src->getVertexCount());
            for (u32 i = 0; i < src->getVertexCount(); ++i)
                buf->Vertices.push_back(v[i]);
        } else {
            // Other vertex types are reduced to position, normal and texture coordinates, with
            // white as the colour.
            for (u32 i = 0; i < src->getVertexCount(); ++i)
                buf->Vertices.push_back(video::S3DVertex(src->getPosition(i), src->getNormal(i),
                                                         video::SColor(255, 255, 255, 255), src->getTCoords(i)));
        }
        if (src->getIndexType() == video::EIT_16BIT) {
            const u16* idx = src->getIndices();
            buf->Indices.reallocate(src->getIndexCount());
            for (u32 i = 0; i < src->getIndexCount(); ++i)
                buf->Indices.push_back(idx[i]);
        }
        buf->recalculateBoundingBox();
        out->addMeshBuffer(buf);
        buf->drop();
    }
    out->recalculateBoundingBox();
    return out;
}

// Scales positions in place about the origin and leaves the normals alone, then refreshes the
// bounding boxes.
void scaleMesh(scene::IMesh* mesh, v3f scale)
{
    if (!mesh)
        return;
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
        scene::IMeshBuffer* buf = mesh->getMeshBuffer(b);
        for (u32 i = 0; i < buf->getVertexCount(); ++i) {
            v3f& p = buf->getPosition(i);
            p = v3f(p.X * scale.X, p.Y * scale.Y, p.Z * scale.Z);
        }
    }
    recalculateBoundingBox(mesh);
}

void recalculateBoundingBox(scene::IMesh* mesh)
{
    if (!mesh)
        return;
    core::aabbox3df box;
    bool first = true;
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
        scene::IMeshBuffer* buf = mesh->getMeshBuffer(b);
        buf->recalculateBoundingBox();
        // An empty buffer has a box at the origin, which would stretch the union for a mesh that
        // lies elsewhere.
        if (buf->getVertexCount() == 0)
            continue;
        // A default box spans -1 to 1, so the first real one replaces it instead of being added; a
        // mesh without vertices keeps the default.
        if (first)
            box = buf->getBoundingBox();
        else
            box.addInternalBox(buf->getBoundingBox());
        first = false;
    }
    mesh->setBoundingBox(box);
}
