/*
 * Builds the textures and meshes that stand for items in the inventory and in the hand.
 * makeVisuals first tries the item's own image, then works out whether a node item still needs a
 * rendered picture, a wield mesh or both. One mesh from makeNodeMesh serves both uses, and its
 * reference count decides whether it outlives the call.
 */
#include "ItemVisualsMaker.h"

#include <irrlicht.h>

#include "CNodeDefManager.h"
#include "ContentMapBlock.h"
#include "IGameDef.h"
#include "ItemDefinition.h"
#include "MapBlockMesh.h"
#include "MeshMakeData.h"
#include "TextureSource.h"

using namespace irr;

scene::IMesh* ItemVisualsMaker::makeNodeMesh(IGameDef* gamedef, content_t id)
{
    const INodeDefManager* ndef = gamedef->getNodeDefManager();
    const ContentFeatures& f = ndef->get(id);
    VoxelManipulator vmanip;
    MeshMakeData data(gamedef, false, nullptr, &vmanip);
    MapNode n(id, f.param_type == CPT_LIGHT ? 238 : 0, f.param_type_2 == CPT2_WALLMOUNTED ? 1 : 0);
    data.fillSingleNode(&n);
    MapBlockMesh blockMesh(&data, v3s16(0, 0, 0));
    // The block mesh is a local and goes away on return, so the caller gets a clone that can be
    // changed freely.
    scene::IMesh* mesh = cloneStaticMesh(blockMesh.getMesh());
    if (mesh->getMeshBufferCount() == 0) {
        mesh->drop();
        return nullptr;
    }
    const video::SColor white(255, 255, 255, 255);
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
        scene::IMeshBuffer* buf = mesh->getMeshBuffer(b);
        video::S3DVertex* v = static_cast<video::S3DVertex*>(buf->getVertices());
        for (u32 i = 0; i < buf->getVertexCount(); ++i) {
            v[i].Color = white;
            // A cube spanning 5 to 15 on an axis ends at -0.5 to 0.5: 5 * 0.1 - 1 = -0.5.
            v[i].Pos = v[i].Pos * 0.1f - v3f(1, 1, 1);
        }
    }
    // The vertices have moved, so the bounding box must be worked out again.
    recalculateBoundingBox(mesh);
    return mesh;
}

ClientCached ItemVisualsMaker::makeVisuals(const std::string& name, const ItemDefinition& def, IGameDef* gamedef)
{
    ClientCached cc;
    ITextureSource* tsrc = gamedef ? gamedef->getTextureSource() : nullptr;
    // A null gamedef also ends here, which is why the code below uses gamedef without a check.
    if (!tsrc)
        return cc;
    if (!def.inventory_image.empty())
        cc.inventory_texture = tsrc->getTexture(def.inventory_image);
    if (def.type != ITEM_NODE || !gamedef->getNodeDefManager())
        return cc;
    const INodeDefManager* ndef = gamedef->getNodeDefManager();
    content_t id;
    if (!ndef->getId(name, id))
        return cc;
    const ContentFeatures& f = ndef->get(id);
    const bool needWield = f.mesh.empty() && f.drawtype != NDT_NORMAL && f.drawtype != NDT_AIRLIKE &&
                           f.drawtype != NDT_ALLFACES;
    // Also true when the item names an image but the texture source returned null for it.
    const bool needRtt = cc.inventory_texture == nullptr;
    if (!needWield && !needRtt)
        return cc;
    scene::IMesh* mesh = makeNodeMesh(gamedef, id);
    if (needRtt) {
        if (mesh) {
            TextureFromMeshParams params;
            params.mesh = mesh;
            params.dim.set(64, 64);
            params.rtt_texture_name = "INVENTORY_" + name + "_RTT";
            params.delete_texture_on_shutdown = false;
            params.camera_position = v3f(0, -1.0f, -1.5f);
            params.camera_position.rotateXZBy(45);
            params.camera_lookat = v3f(0, 0, 0);
            params.camera_projection_matrix.buildProjectionMatrixOrthoLH(1.65f, 1.65f, 0, 100);
            params.ambient_light.set(1.0f, 0.2f, 0.2f, 0.2f);
            params.light_position = v3f(10, -100, -50);
            params.light_color.set(1.0f, 0.5f, 0.5f, 0.5f);
            params.light_radius = 1000;
            cc.inventory_texture = tsrc->generateTextureFromMesh(params);
        }
        // Reached both when the node draws nothing and when rendering gave no texture; the first
        // tile's picture stands in.
        if (!cc.inventory_texture)
            cc.inventory_texture = tsrc->getTexture(f.tiledef[0].name);
    }
    if (needWield && mesh) {
        // The cache takes its own reference: two are held now, and the drop below gives back the
        // one from makeNodeMesh.
        mesh->grab();
        cc.wield_mesh = mesh;
    }
    if (mesh)
        mesh->drop();
    return cc;
}
