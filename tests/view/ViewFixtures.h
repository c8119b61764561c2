#pragma once
// Node definitions for the preview tests: a handful of drawtypes whose tiles carry
// distinct texture ids (face f of node n has id n * 10 + f), so a test can tell which tile
// a face took without a driver; and blueprint strings built as the server sends them.
#include <string>

#include "CNodeDefManager.h"
#include "MeshCollector.h"
#include "util/serialize.h"

namespace viewtest {

struct PreviewNodes {
    CNodeDefManager ndef;
    content_t stone, water, glass, wall, furnace, plant;

    explicit PreviewNodes(irr::video::ITexture* texture = nullptr)
    {
        stone = add("stone", NDT_NORMAL, 1, texture);
        water = add("water", NDT_LIQUID, 2, texture);
        glass = add("glass", NDT_GLASSLIKE, 3, texture);
        wall = add("wall", NDT_WALLLIKE, 4, texture);
        furnace = add("furnace", NDT_NORMAL, 5, texture, CPT2_FACEDIR);
        plant = add("plant", NDT_PLANTLIKE, 6, texture);
    }

    content_t add(const std::string& name, NodeDrawType drawtype, u32 n, irr::video::ITexture* texture,
                  ContentParamType2 p2 = CPT2_NONE)
    {
        ContentFeatures f;
        f.name = name;
        f.drawtype = drawtype;
        f.param_type_2 = p2;
        for (u32 i = 0; i < CF_TILES; i++) {
            f.tiles[i].texture_id = n * 10 + i;
            f.tiles[i].texture = texture;
        }
        f.special_tiles[0] = f.tiles[0];
        f.updateSolidness();
        return ndef.set(name, f);
    }
};

// A blueprint string around a middle part: "head&" + records + "&tail", deflated.
inline std::string blueprint(const std::string& records)
{
    return compressZlib("head&" + records + "&tail");
}

// Every triangle turns toward the outward normal its vertices carry: (v1 - v0) x (v2 - v0)
// points the same way, as Irrlicht's back-face culling wants.
inline bool facesWoundOutward(const PreMeshBuffer& p)
{
    for (size_t i = 0; i + 2 < p.indices.size(); i += 3) {
        const auto& a = p.vertices[p.indices[i]];
        const v3f n = (p.vertices[p.indices[i + 1]].Pos - a.Pos).crossProduct(p.vertices[p.indices[i + 2]].Pos - a.Pos);
        if (n.dotProduct(a.Normal) <= 0)
            return false;
    }
    return true;
}

} // namespace viewtest
