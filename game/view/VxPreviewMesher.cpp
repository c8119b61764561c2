#include "view/VxPreviewMesher.h"

#include <SMeshBuffer.h>
#include "ContentMapBlock.h"
#include "PreviewMapBlock.h"
#include "view/VxBlueprint.h"
#include "view/VxPreviewScene.h"

using irr::video::S3DVertex;
using irr::video::SColor;

namespace {

// The world draws a tile without back-face culling from both sides; the preview's buffers
// always cull, so such a tile's triangles get their back sides as well (the same vertices,
// wound the other way) while the buffer has room for them.
void addBackSides(PreMeshBuffer& p)
{
    if ((p.tile.material_flags & MATERIAL_FLAG_BACKFACE_CULLING) ||
        p.indices.size() * 2 > MeshCollector::MAX_BUFFER_INDICES)
        return;
    const size_t front = p.indices.size();
    p.indices.reserve(front * 2);
    for (size_t i = 0; i + 2 < front; i += 3) {
        p.indices.push_back(p.indices[i]);
        p.indices.push_back(p.indices[i + 2]);
        p.indices.push_back(p.indices[i + 1]);
    }
}

} // namespace

void VxPreviewScene::makeCuboid(MeshCollector* collector, const aabb3f& box, const TileSpec* tiles, int tilecount,
                                const SColor& c, const float* txc)
{
    ::makeCuboid(collector, box, tiles, tilecount, c, txc);
}

void VxPreviewScene::mapblockMeshGenerateSpecial(PreviewMapBlock* block, MeshCollector& collector,
                                                 const INodeDefManager* ndef, short sx, short sy, short sz,
                                                 const VxPreviewMesher::MeshSource& meshes)
{
    if (!block || !ndef)
        return;
    // No setting is read: a liquid source fills its node, wall-mounted mesh nodes use their
    // turned copies, and glass shows its faces toward the cells no record filled.
    SpecialNodeShapes::Options options;
    options.liquidLevel = 1.0f;
    options.meshCache = true;
    options.glassFacesTowardIgnore = true;
    SpecialNodeShapes shapes(
        ndef, collector, [block](v3s16 rel) { return block->getNodeNoEx(rel); }, meshes, options);
    // Every node by its draw type, without masks or solidness, opaque white.
    const SColor white(255, 255, 255, 255);
    for (short z = 0; z < sz; z++)
        for (short y = 0; y < sy; y++)
            for (short x = 0; x < sx; x++) {
                const v3s16 p(x, y, z);
                shapes.node(p, block->getNodeNoEx(p), &white, false);
            }
}

bool VxPreviewMesher::buildPreviewMesh(const std::string& blueprintString, IGameDef* gamedef,
                                       const INodeDefManager* ndef, VxBlueprint& blueprint,
                                       std::vector<irr::scene::IMeshBuffer*>& out, const MeshSource& meshes)
{
    if (blueprint.parse(blueprintString) != VxBlueprint::Status::Built || !ndef)
        return false;
    std::unique_ptr<PreviewMapBlock> block = blueprint.makeBlock(gamedef, ndef);
    MeshCollector collector;
    VxPreviewScene::mapblockMeshGenerateSpecial(block.get(), collector, ndef, short(blueprint.size(0)),
                                                short(blueprint.size(1)), short(blueprint.size(2)), meshes);

    const v3f centre = blueprint.centreOffset();
    for (PreMeshBuffer& p : collector.prebuffers) {
        addBackSides(p);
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
