// The generic object's scene nodes: building them from the properties, textures and colour
// under the light, visibility and invisibility, the ground shadow, transforms, items held on
// bones, and taking them down.
#include "GenericCAO.h"

#include <cmath>
#include <cstdlib>

#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "CNodeDefManager.h"
#include "IGameDef.h"
#include "IItemDefManager.h"
#include "IObjectClient.h"
#include "ItemDefinition.h"
#include "ItemWieldSource.h"
#include "LocalPlayer.h"
#include "Settings.h"
#include "TextureSource.h"
#include "light.h"
#include "log.h"
#include "util/serialize.h"

#include "CAssemblyAnimMeshSceneNode.h"
#include "WieldMeshSceneNode.h"

#include <irrlicht.h>

using namespace irr;

namespace {
// Builds one main scene node from the object's properties, plus side nodes for shadow, mount, held
// item and bone models, and keeps them in step with light and visibility. addToScene makes the
// node the visual asks for and then applies textures, shadow, position, animation and attachment
// in that order. A transform puts another node in front, and getSceneNode hides that choice from
// the other methods. Scene lighting is off on these materials, so brightness travels as a vertex
// or node colour derived from m_last_light. The object holds its own reference to its nodes, which
// removeFromScene gives back.
constexpr video::E_MATERIAL_TYPE ALPHA_BLEND = video::EMT_TRANSPARENT_ALPHA_CHANNEL;    // 13
constexpr video::E_MATERIAL_TYPE ALPHA_TEST = video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF; // 14

void setUp(scene::ISceneNode* node, video::E_MATERIAL_TYPE type, bool fog)
{
    // With engine lighting off, the vertex colours decide the brightness, which is why colourMesh
    // and updateLight have to be used with these nodes.
    node->setMaterialFlag(video::EMF_LIGHTING, false);
    node->setMaterialFlag(video::EMF_BILINEAR_FILTER, false);
    node->setMaterialType(type);
    node->setMaterialFlag(video::EMF_FOG_ENABLE, fog);
}

void colourMesh(scene::IMesh* mesh, video::SColor colour)
{
    if (!mesh)
        return;
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
        scene::IMeshBuffer* buf = mesh->getMeshBuffer(i);
        // Vertex types differ in size, so the step comes from the buffer. The cast works for them
        // because Irrlicht's larger vertex types derive from S3DVertex and keep Color at the same
        // offset.
        const u32 stride = video::getVertexPitchFromType(buf->getVertexType());
        u8* v = static_cast<u8*>(buf->getVertices());
        for (u32 j = 0; j < buf->getVertexCount(); ++j)
            reinterpret_cast<video::S3DVertex*>(v + j * stride)->Color = colour;
        // Without the dirty mark, a copy of the vertices held in a hardware buffer would keep the
        // old colour.
        buf->setDirty(scene::EBT_VERTEX);
    }
}

// Numbers of a text split at ",", "(", ")" and "|".
std::vector<float> splitNumbers(const std::string& text)
{
    std::vector<float> out;
    std::string cur;
    // Empty pieces between neighbouring separators are dropped, so "(1,2)|(3)" gives 1, 2 and 3.
    // Text that atof cannot read counts as 0 and still takes up a place in the list.
    auto flush = [&] {
        if (!cur.empty())
            out.push_back(static_cast<float>(std::atof(cur.c_str())));
        cur.clear();
    };
    for (char c : text) {
        if (c == ',' || c == '(' || c == ')' || c == '|')
            flush();
        else
            cur += c;
    }
    flush();
    return out;
}
} // namespace

v3s16 GenericCAO::nodeAt(v3f world)
{
    auto axis = [](float units) {
        // Nodes are centred on multiples of 10 units, so half a node is added before rounding
        // down: 4 gives 0, 5 gives 1, -5 gives 0 and -6 gives -1.
        const float n = std::floor(units / 10.f + 0.5f);
        // Also NaN-safe: a comparison with NaN is false.
        if (!(n > -32768.f))
            return s16(-32768);
        // Casting a float outside the s16 range is undefined in C++, so both ends are clamped
        // before the cast.
        if (!(n < 32767.f))
            return s16(32767);
        return static_cast<s16>(n);
    };
    return v3s16(axis(world.X), axis(world.Y), axis(world.Z));
}

bool GenericCAO::wantsShadow(const std::string& name)
{
    const size_t colon = name.find(':');
    // Only a colon with text on both sides splits off a prefix. "creatures:x" and "my_mob_a:x" get
    // a shadow and "boats:x" does not, while a name without such a colon gets one unless it is
    // empty.
    if (colon != std::string::npos && colon != 0 && colon != name.size() - 1) {
        const std::string prefix = name.substr(0, colon);
        return prefix == "creatures" || prefix.find("animal_") != std::string::npos ||
               prefix.find("mob_") != std::string::npos;
    }
    return !name.empty();
}

scene::IAnimatedMesh* GenericCAO::loadMesh(const std::string& name) const
{
    if (name.empty() || !m_gamedef)
        return nullptr;
    // The mesh comes with a reference that belongs to the caller: the callers here drop it once a
    // node has taken the mesh.
    return m_gamedef->getMesh(name);
}

video::ITexture* GenericCAO::texture(const std::string& name) const
{
    ITextureSource* tsrc = m_gamedef ? m_gamedef->getTextureSource() : nullptr;
    if (!tsrc || name.empty())
        return nullptr;
    return tsrc->getTextureForMesh(name);
}

video::SColor GenericCAO::lightColor(u8 alpha) const
{
    return video::SColor(alpha, m_last_light, m_last_light, m_last_light);
}

void GenericCAO::setMeshColor(scene::IAnimatedMeshSceneNode* node, video::SColor colour)
{
    if (!node)
        return;
    // The assembly takes one colour for all its parts through its own setter; other nodes have the
    // colour written into the vertices of their mesh.
    if (node == m_assembly) {
        m_assembly->setColor(colour);
        return;
    }
    if (scene::IAnimatedMesh* mesh = node->getMesh())
        colourMesh(mesh, colour);
}

void GenericCAO::removeNode(scene::ISceneNode*& node)
{
    if (!node)
        return;
    // remove gives up the scene graph's reference and drop gives up the object's own. A node
    // passed in must therefore have been grabbed, or made with new; otherwise the drop would
    // release a reference the object does not hold.
    node->remove();
    node->drop();
    node = nullptr;
}

scene::ISceneNode* GenericCAO::getSceneNode()
{
    // The order decides which node stands for the object. Transform nodes come first, so while a
    // transform is active, position and visibility go to the replacement and not to the base
    // model. The result is null when nothing has been built.
    if (m_transform_model)
        return m_transform_model;
    if (m_transform_item)
        return m_transform_item;
    if (m_meshnode)
        return m_meshnode;
    if (m_animated_meshnode)
        return m_animated_meshnode;
    if (m_wieldnode)
        return m_wieldnode;
    if (m_spritenode)
        return m_spritenode;
    return m_assembly;
}

scene::IAnimatedMeshSceneNode* GenericCAO::getAnimatedMeshSceneNode()
{
    // Only nodes with joints and animation qualify. Under an item transform this still returns the
    // base model, which stays in place but hidden.
    if (m_transform_model)
        return m_transform_model;
    if (m_assembly)
        return m_assembly;
    return m_animated_meshnode;
}

scene::ISceneNode* GenericCAO::getTransformNode() const
{
    if (m_transform_model)
        return m_transform_model;
    return m_transform_item;
}

bool GenericCAO::viewerSeesInvisible() const
{
    // The local player's own object counts as seen, then holders of the "trueeye" privilege, then
    // teammates. updateVisibility draws an invisible object half transparent for such viewers and
    // hides it from others.
    if (m_is_local_player)
        return true;
    if (m_gamedef && m_gamedef->checkLocalPrivilege("trueeye"))
        return true;
    IObjectClient* c = client();
    return c && c->isCAOTeammate(m_object_id);
}

void GenericCAO::addToScene(scene::ISceneManager* smgr, ITextureSource*, IrrlichtDevice* device)
{
    // The scene manager is stored before the early return, since processTransform puts its data
    // off for as long as m_smgr is null. An object that already has a node is not built twice.
    m_smgr = smgr;
    m_device = device;
    if (!smgr || getSceneNode() != nullptr)
        return;
    m_visuals_expired = false;
    if (!m_prop.is_visible)
        return;
    if (!m_deferred_transform.empty()) {
        // The copy is needed: processTransform takes its data by reference and clears
        // m_deferred_transform before reading, so passing the member itself would leave it nothing
        // to read.
        const std::string deferred = m_deferred_transform;
        processTransform(deferred);
    }

    const std::string& visual = m_prop.visual;
    if (visual == "sprite") {
        m_spritenode = smgr->addBillboardSceneNode(nullptr, core::dimension2df(1, 1));
        m_spritenode->grab();
        // A placeholder until updateTextures, called further down, sets the real sprite texture.
        m_spritenode->setMaterialTexture(0, texture("unknown_node.png"));
        setUp(m_spritenode, ALPHA_TEST, true);
        m_spritenode->setColor(lightColor());
        m_spritenode->setSize(core::dimension2df(m_prop.visual_size.X * 10.f, m_prop.visual_size.Y * 10.f));
    } else if (visual == "upright_sprite") {
        // A first texture starting with "@" asks for a text label instead of a picture. A lone "@"
        // has no text, so no node is built.
        if (!m_prop.textures.empty() && !m_prop.textures[0].empty() && m_prop.textures[0][0] == '@') {
            if (m_prop.textures[0].size() > 1)
                buildLabel();
        } else {
            const float dx = m_prop.visual_size.X * 10.f / 2, dy = m_prop.visual_size.Y * 10.f / 2;
            scene::SMesh* mesh = new scene::SMesh();
            for (int side = 0; side < 2; ++side) {
                scene::SMeshBuffer* buf = new scene::SMeshBuffer();
                const video::SColor c = lightColor();
                // The second quad mirrors X, which reverses its winding, so with backface culling
                // each quad is seen from one side only. A visual_size.X of 1 gives a dx of 5, so
                // the first quad's X runs from -5 to 5 and the second's from 5 to -5.
                const float sx = side == 0 ? 1.f : -1.f;
                buf->Vertices.push_back(video::S3DVertex(-dx * sx, -dy, 0, 0, 0, 0, c, 1, 1));
                buf->Vertices.push_back(video::S3DVertex(dx * sx, -dy, 0, 0, 0, 0, c, 0, 1));
                buf->Vertices.push_back(video::S3DVertex(dx * sx, dy, 0, 0, 0, 0, c, 0, 0));
                buf->Vertices.push_back(video::S3DVertex(-dx * sx, dy, 0, 0, 0, 0, c, 1, 0));
                const u16 idx[] = {0, 1, 2, 2, 3, 0};
                for (u16 i : idx)
                    buf->Indices.push_back(i);
                buf->Material.MaterialType = side == 0 ? ALPHA_BLEND : ALPHA_TEST;
                buf->Material.Lighting = false;
                buf->Material.setFlag(video::EMF_BILINEAR_FILTER, false);
                buf->Material.FogEnable = true;
                buf->recalculateBoundingBox();
                mesh->addMeshBuffer(buf);
                buf->drop();
            }
            mesh->recalculateBoundingBox();
            m_meshnode = smgr->addMeshSceneNode(mesh, nullptr);
            m_meshnode->grab();
            // Read-only materials make the node draw with the mesh's own materials. updateTextures
            // relies on this when it sets the front and back textures on the mesh buffers.
            m_meshnode->setReadOnlyMaterials(true);
            mesh->drop();
        }
    } else if (visual == "cube") {
        m_meshnode = smgr->addCubeSceneNode(10.f, nullptr);
        m_meshnode->grab();
        m_meshnode->setScale(v3f(m_prop.visual_size.X, m_prop.visual_size.Y, m_prop.visual_size.X));
        setUp(m_meshnode, ALPHA_TEST, true);
        colourMesh(m_meshnode->getMesh(), lightColor());
    } else if (visual == "mesh") {
        bool assembled = false;
        if (m_assembled) {
            m_assembly = new scene::CAssemblyAnimMeshSceneNode(nullptr, smgr->getRootSceneNode(), smgr, -1);
            // The callback is set before reloadAssemblyModel, because that call already starts an
            // animation for the local player.
            if (m_is_local_player && m_end_callback)
                m_assembly->setAnimationEndCallback(m_end_callback);
            assembled = reloadAssemblyModel();
        }
        // When part 0 cannot be loaded, reloadAssemblyModel has removed the assembly and left it
        // null, and the single mesh from the properties is used instead.
        if (!assembled) {
            if (scene::IAnimatedMesh* mesh = loadMesh(m_prop.mesh)) {
                m_animated_meshnode = smgr->addAnimatedMeshSceneNode(mesh, nullptr);
                m_animated_meshnode->grab();
                mesh->drop();
                // Joint nodes come when something asks for one (a held item, a rider, a child
                // object on a bone): reading every joint back each frame costs as much again
                // as the skinning.
                m_animated_meshnode->setScale(v3f(m_prop.visual_size.X, m_prop.visual_size.Y, m_prop.visual_size.X));
                colourMesh(m_animated_meshnode->getMesh(), lightColor());
                setUp(m_animated_meshnode, ALPHA_TEST, true);
                if (m_is_player)
                    if (LocalPlayer* player = localPlayer()) {
                        const std::pair<int, int> frames = player->actionFrames["NO_ANIM"];
                        m_animation_range = v2s32(frames.first, frames.second);
                    }
                updateAnimation();
            } else {
                errorstream << "GenericCAO::addToScene(): Could not load mesh " << m_prop.mesh << std::endl;
            }
        }
    } else if (visual == "wielditem") {
        m_wieldnode = new WieldMeshSceneNode(smgr->getRootSceneNode(), smgr, -1, false);
        if (!m_prop.textures.empty()) {
            ItemWieldSource source(m_gamedef);
            m_wieldnode->setItem(m_prop.textures[0], source);
        }
        m_wieldnode->setScale(v3f(m_prop.visual_size.X / 2, m_prop.visual_size.Y / 2, m_prop.visual_size.X / 2));
        m_wieldnode->setColor(lightColor());
    } else {
        // An unknown visual is only logged. No node exists then, and the steps below cope because
        // they test for a null node.
        infostream << "GenericCAO::addToScene(): \"" << visual << "\" not supported" << std::endl;
    }

    const bool shadow = wantsShadow(m_name);
    // Textures come first and the shadow after the node, as buildShadow measures that node's
    // bounding box and does not check it for null.
    updateTextures("");
    if (shadow && getSceneNode())
        buildShadow();

    updateNodePos();
    updateAnimation();
    // A plain mesh takes the keys of the server's animation file now that it exists.
    if (m_animated_meshnode && !m_is_player)
        playServerAction();
    updateBonePosition();
    updateAttachments();
}

void GenericCAO::buildShadow()
{
    scene::SMesh* mesh = new scene::SMesh();
    scene::SMeshBuffer* buf = new scene::SMeshBuffer();
    const video::SColor c(255, 255, 255, 255);
    buf->Vertices.push_back(video::S3DVertex(-10, -10, 0, 0, 0, -1, c, 0, 1));
    buf->Vertices.push_back(video::S3DVertex(10, -10, 0, 0, 0, -1, c, 1, 1));
    buf->Vertices.push_back(video::S3DVertex(10, 10, 0, 0, 0, -1, c, 1, 0));
    buf->Vertices.push_back(video::S3DVertex(-10, 10, 0, 0, 0, -1, c, 0, 0));
    const u16 idx[] = {0, 2, 1, 0, 3, 2};
    for (u16 i : idx)
        buf->Indices.push_back(i);
    // The shadow neither writes depth, so it cannot hide what is drawn later, nor is culled, so
    // the flat quad shows whichever way its winding faces.
    buf->Material.setTexture(0, texture("shadow.png"));
    buf->Material.Lighting = false;
    buf->Material.ZWriteEnable = false;
    buf->Material.FogEnable = false;
    buf->Material.BackfaceCulling = false;
    buf->Material.MaterialType = ALPHA_BLEND;
    buf->recalculateBoundingBox();
    mesh->addMeshBuffer(buf);
    buf->drop();
    mesh->recalculateBoundingBox();
    m_shadownode = m_smgr->addMeshSceneNode(mesh, nullptr);
    m_shadownode->grab();
    mesh->drop();
    m_shadownode->setRotation(v3f(-90, 0, 0));
    const core::aabbox3d<f32> box = getSceneNode()->getBoundingBox();
    const v3f extent = box.getExtent();
    // The quad is 20 units wide, so the 0.5 makes the shadow as wide as the box's longer
    // horizontal side times visual_size.X. An extent of 10 by 6 with size 1 gives a scale of 0.5
    // and a width of 10.
    const float scale = std::max(extent.X, extent.Z) / 10.f * 0.5f * m_prop.visual_size.X;
    m_shadownode->setScale(v3f(scale, scale, scale));
}

void GenericCAO::updateShadow()
{
    scene::ISceneNode* node = getSceneNode();
    if (!m_shadownode || !node)
        return;
    v3f from = node->getAbsolutePosition();
    if (m_is_player)
        from.Y -= 10.f;
    // Ground: the top of the first walkable node at or below the point, within 1.25 nodes.
    bool found = false;
    v3f ground = from;
    if (m_env && node->isVisible() && m_gamedef && m_gamedef->getNodeDefManager()) {
        // Scene positions leave out the camera offset, so it is added for the map lookup and taken
        // off again from the height found.
        const v3f world = from + v3f(m_camera_offset.X, m_camera_offset.Y, m_camera_offset.Z) * 10.f;
        INodeDefManager* ndef = m_gamedef->getNodeDefManager();
        // Steps of 2.5 are a quarter of a node, so no node in the column is skipped. The first
        // probe is at the point itself and the last 12.5 units below it.
        for (float d = 0; d <= 12.5f && !found; d += 2.5f) {
            const v3f probe(world.X, world.Y - d, world.Z);
            const v3s16 np = nodeAt(probe);
            bool valid = false;
            const MapNode n = m_env->getClientMap().getNodeNoEx(np, &valid);
            if (valid && ndef->get(n).walkable) {
                const float top = (np.Y + 0.5f) * 10.f - m_camera_offset.Y * 10.f;
                // The lower of the two heights keeps the shadow from rising above a point that is
                // inside a node. With no offset, a point at 8 finds node 0 with its top at 5,
                // while a point at 3 stays at 3.
                ground.Y = std::min(top, from.Y);
                found = true;
            }
        }
    }
    if (found) {
        // The small lift keeps the quad from lying in the same plane as the ground, where the two
        // would flicker.
        m_shadownode->setPosition(v3f(from.X, ground.Y + 0.35f, from.Z));
        m_shadownode->setVisible(true);
    } else {
        m_shadownode->setVisible(false);
    }
}

bool GenericCAO::reloadAssemblyModel()
{
    if (!m_assembly)
        return false;
    scene::IAnimatedMesh* part0 = loadMesh(m_part_mesh[0]);
    // Part 0 is required. Without it the assembly is taken down, and the false result lets
    // addToScene fall back to the plain mesh.
    if (!part0) {
        m_assembly->remove();
        m_assembly->drop();
        m_assembly = nullptr;
        return false;
    }
    const video::SColor colour = lightColor();
    colourMesh(part0, colour);
    m_assembly->setMesh(part0, 0);
    part0->drop();
    if (scene::IAnimatedMesh* part1 = loadMesh(m_part_mesh[1])) {
        colourMesh(part1, colour);
        m_assembly->setMesh(part1, 1);
        part1->drop();
    }
    scene::IAnimatedMesh* part2 = loadMesh(m_part_mesh[2]);
    if (part2)
        colourMesh(part2, colour);
    // Part 2 is handed over even when it is null, whereas a part 1 that does not load leaves its
    // slot as it was.
    m_assembly->setMesh(part2, 2);
    if (part2)
        part2->drop();
    m_assembly->setScale(v3f(m_prop.visual_size.X, m_prop.visual_size.Y, m_prop.visual_size.X));
    setUp(m_assembly, ALPHA_TEST, true);
    // This follows setUp, which switches bilinear filtering off; updateTextures then applies the
    // filter settings to the textured parts.
    updateTextures("");
    updateRidingState();
    if (m_is_local_player)
        playActionByName("NO_ANIM", 0);
    else
        playServerAction();
    // The held item is put back last, since its joint is looked up on the meshes set above.
    changeBodyPart(m_bone_item_bone, m_bone_item);
    return true;
}

void GenericCAO::updateTextures(const std::string& mod)
{
    // Without settings the three filters stay off.
    const bool trilinear = g_settings ? g_settings->getBool("trilinear_filter") : false;
    const bool bilinear = g_settings ? g_settings->getBool("bilinear_filter") : false;
    const bool anisotropic = g_settings ? g_settings->getBool("anisotropic_filter") : false;
    auto filters = [&](video::SMaterial& m) {
        m.Lighting = false;
        m.setFlag(video::EMF_BILINEAR_FILTER, bilinear);
        m.setFlag(video::EMF_TRILINEAR_FILTER, trilinear);
        m.setFlag(video::EMF_ANISOTROPIC_FILTER, anisotropic);
    };
    const std::vector<std::string>& textures = m_prop.textures;
    if (m_spritenode) {
        std::string name = textures.empty() ? "unknown_node.png" : textures[0];
        m_spritenode->setMaterialTexture(0, texture(name + mod));
        updateTexturePos();
    }
    if (m_animated_meshnode) {
        for (u32 i = 0; i < m_animated_meshnode->getMaterialCount(); ++i) {
            if (textures.empty())
                break;
            // A material beyond the end of the list takes the first texture. Two textures on three
            // materials give textures 0, 1 and 0. The mod text is appended to the name, so it
            // alters the picture asked for and not the stored property.
            const std::string name = (i < textures.size() ? textures[i] : textures[0]) + mod;
            video::ITexture* t = texture(name);
            if (!t)
                errorstream << "GenericCAO::updateTextures(): Could not load texture " << name << std::endl;
            video::SMaterial& m = m_animated_meshnode->getMaterial(i);
            m.setTexture(0, t);
            filters(m);
        }
    }
    if (m_meshnode && m_prop.visual == "cube") {
        for (u32 i = 0; i < m_meshnode->getMaterialCount(); ++i) {
            if (textures.empty())
                break;
            const std::string name = (i < textures.size() ? textures[i] : textures[0]) + mod;
            m_meshnode->getMaterial(i).setTexture(0, texture(name));
            filters(m_meshnode->getMaterial(i));
        }
    } else if (m_meshnode && m_prop.visual == "upright_sprite" && !m_label_texture) {
        scene::IMesh* mesh = m_meshnode->getMesh();
        const std::string front = (textures.empty() ? "unknown_object.png" : textures[0]) + mod;
        // The back side uses the second texture, then the first, then the placeholder. Labels do
        // not reach this branch, so their generated texture is not replaced.
        const std::string back = (textures.size() > 1 ? textures[1] : textures.empty() ? "unknown_object.png"
                                                                                         : textures[0]) +
                                 mod;
        if (mesh && mesh->getMeshBufferCount() >= 2) {
            mesh->getMeshBuffer(0)->getMaterial().setTexture(0, texture(front));
            mesh->getMeshBuffer(1)->getMaterial().setTexture(0, texture(back));
        }
    }
    if (m_assembly) {
        for (u16 part = 0; part < scene::CAssemblyAnimMeshSceneNode::PART_COUNT; ++part) {
            // A part without a texture name, or whose texture does not load, keeps the texture it
            // already has.
            if (m_part_texture[part].empty())
                continue;
            if (video::ITexture* t = texture(m_part_texture[part] + mod)) {
                video::SMaterial& m = m_assembly->getMaterial(part, 0);
                m.setTexture(0, t);
                filters(m);
            }
        }
    }
    updateHPBar();
}

void GenericCAO::processTransform(const std::string& data)
{
    // A transform can arrive before the object is in a scene. The raw data is kept and addToScene
    // replays it; a later one overwrites an earlier one.
    if (!m_smgr) {
        m_deferred_transform = data;
        return;
    }
    m_deferred_transform.clear();
    BufReader r(data);
    // The reads must follow the order of the data: a leading byte that is skipped, the scale, then
    // mesh, texture and item names.
    r.getU8();
    float s = r.getF1000();
    const std::string meshName = r.getString();
    const std::string textureName = r.getString();
    const std::string item = r.getString();

    removeNodeT(m_transform_model);
    removeNodeT(m_transform_item);
    scene::ISceneNode* base = (m_assembled && m_assembly) ? static_cast<scene::ISceneNode*>(m_assembly)
                                                          : static_cast<scene::ISceneNode*>(m_animated_meshnode);
    // The base model may have been hidden by an earlier transform, so it is shown again first and
    // hidden only if a new replacement is built.
    if (base)
        base->setVisible(true);
    // A scale of 0 would shrink the model to nothing, so it is taken as 1.
    if (s == 0)
        s = 1;
    const v3f size(m_prop.visual_size.X, m_prop.visual_size.Y, m_prop.visual_size.X);
    // A mesh that loads wins over an item. When the mesh name is empty or does not load, the item
    // is tried next.
    if (scene::IAnimatedMesh* mesh = loadMesh(meshName)) {
        m_transform_model = m_smgr->addAnimatedMeshSceneNode(mesh, nullptr);
        m_transform_model->grab();
        mesh->drop();
        m_transform_model->setScale(size * s);
        colourMesh(m_transform_model->getMesh(), lightColor());
        setUp(m_transform_model, ALPHA_TEST, true);
        if (m_is_local_player && m_end_callback)
            m_transform_model->setAnimationEndCallback(m_end_callback);
        if (!textureName.empty())
            m_transform_model->setMaterialTexture(0, texture(textureName));
        if (base)
            base->setVisible(false);
        updateAnimation();
    } else if (!item.empty()) {
        m_transform_item = new WieldMeshSceneNode(m_smgr->getRootSceneNode(), m_smgr, -1, false);
        ItemWieldSource source(m_gamedef);
        m_transform_item->setItem(item, source);
        m_transform_item->setSubNodePos(v3f(0, -15, 0));
        // Item transforms use this fixed scale; neither s nor visual_size enters into it.
        m_transform_item->setScale(v3f(1.f / 3, 1.f / 3, 1.f / 3));
        m_transform_item->setColor(lightColor());
        if (base)
            base->setVisible(false);
    } else if (base) {
        base->setScale(size * s);
    }
    updateRidingState();
    updateNodePos();
}

void GenericCAO::changeBodyPart(const std::string& bone, const std::string& item)
{
    // An empty item means an empty hand: the wield node is only hidden, to be used again, while a
    // held model is removed.
    if (item.empty()) {
        if (m_held_wieldnode)
            m_held_wieldnode->setVisible(false);
        removeNodeT(m_held_model);
        return;
    }
    scene::IAnimatedMeshSceneNode* animated = getAnimatedMeshSceneNode();
    scene::IBoneSceneNode* joint = animated ? animated->getJointNode(bone.c_str()) : nullptr;
    // Without a joint for the bone nothing changes, and an item already held stays as it is.
    if (!joint || !m_smgr)
        return;
    if (!m_held_wieldnode)
        m_held_wieldnode = new WieldMeshSceneNode(joint, m_smgr, -1, false);
    IItemDefManager* idef = m_gamedef ? m_gamedef->getItemDefManager() : nullptr;
    if (!idef)
        return;
    const ItemDefinition& def = idef->get(item);
    // An item with its own wield mesh is shown as a model on the joint; other items go through the
    // wield node below. At most one of the two is shown, so each branch hides or removes the
    // other.
    if (scene::IAnimatedMesh* mesh = loadMesh(def.wield_mesh)) {
        removeNodeT(m_held_model);
        m_held_wieldnode->setVisible(false);
        m_held_model = m_smgr->addAnimatedMeshSceneNode(mesh, joint);
        m_held_model->grab();
        mesh->drop();
        m_held_model->setMaterialTexture(0, texture(def.wield_texture));
        setUp(m_held_model, ALPHA_BLEND, true);
        if (bone == "Bip001 L Finger1") {
            m_held_model->setPosition(v3f(0, 0.05f, 0));
            m_held_model->setRotation(v3f(90, 180, -50));
        } else {
            m_held_model->setPosition(v3f(0.05f, 0, 0));
            m_held_model->setRotation(v3f(0, 180, -90));
        }
        // The loop is pinned to frame 0, so the held model does not play its animation by itself.
        m_held_model->setFrameLoop(0, 0);
        m_held_model->setCurrentFrame(0);
        colourMesh(m_held_model->getMesh(), lightColor());
        m_tool_bone = bone;
        m_tool_item = item;
        return;
    }
    ItemWieldSource source(m_gamedef);
    m_held_wieldnode->setItem(item, source);
    // The wield node is kept between items and may have been made on another bone's joint, so it
    // is moved to the current one.
    m_held_wieldnode->setParent(joint);
    v3f pos(0.25f, 0, 0), rot(0, 0, -45), scale(0.0125f, 0.0125f, 0.0125f);
    const std::vector<float> n = splitNumbers(def.handoffset);
    // handoffset overrides the defaults in groups of three: position, rotation, scale.
    // "(0.1,0,0)|(0,0,-90)" has six numbers, so position and rotation change and the scale stays
    // at 0.0125. An incomplete group is ignored.
    if (n.size() >= 3)
        pos = v3f(n[0], n[1], n[2]);
    if (n.size() >= 6)
        rot = v3f(n[3], n[4], n[5]);
    if (n.size() >= 9)
        scale = v3f(n[6], n[7], n[8]);
    m_held_wieldnode->setPosition(pos);
    m_held_wieldnode->setRotation(rot);
    m_held_wieldnode->setScale(scale);
    m_held_wieldnode->setColor(lightColor());
    m_held_wieldnode->setVisible(true);
    removeNodeT(m_held_model);
}

void GenericCAO::updateLight(u8 lightLevel)
{
    // Levels above 14 are read as 14, and the decoded brightness is kept at 16 or more, so objects
    // in full darkness do not turn quite black.
    u8 li = decode_light(lightLevel > 14 ? 14 : lightLevel);
    if (li < 16)
        li = 16;
    // Recolouring touches every vertex of the meshes, so unchanged light ends here.
    if (li == m_last_light)
        return;
    // This must be stored before the colour is made, because lightColor reads m_last_light.
    m_last_light = li;
    const u8 alpha = ((m_visualdata & 1) && (m_is_local_player || (m_gamedef && m_gamedef->checkLocalPrivilege("trueeye"))))
                         ? 127
                         : 255;
    const video::SColor colour = lightColor(alpha);
    // A label keeps its own colours and is not darkened with the light.
    if (m_meshnode && !m_label_texture)
        colourMesh(m_meshnode->getMesh(), colour);
    if (m_animated_meshnode)
        colourMesh(m_animated_meshnode->getMesh(), colour);
    if (m_wieldnode)
        m_wieldnode->setColor(colour);
    if (m_spritenode)
        m_spritenode->setColor(colour);
    if (m_held_wieldnode)
        m_held_wieldnode->setColor(colour);
    if (m_held_model)
        colourMesh(m_held_model->getMesh(), colour);
    if (m_assembly)
        m_assembly->setColor(colour);
    if (m_mountnode)
        colourMesh(m_mountnode->getMesh(), colour);
}

void GenericCAO::updateVisibility()
{
    bool v = m_is_visible;
    if (IObjectClient* c = client())
        v = v && c->getModelsOnOff();
    // Bit 0 of m_visualdata marks the object invisible. It hides the node unless
    // viewerSeesInvisible allows it, and a viewer so allowed still cannot see an object that is
    // hidden for another reason.
    const bool invisible = (m_visualdata & 1) != 0;
    const bool seer = invisible && viewerSeesInvisible();
    if (invisible && !seer)
        v = false;
    if (scene::ISceneNode* node = getSceneNode())
        node->setVisible(v);
    if (m_mountnode)
        m_mountnode->setVisible(v);

    if (scene::IAnimatedMeshSceneNode* animated = getAnimatedMeshSceneNode()) {
        // Half transparency needs both the blending material and alpha 127, since the alpha test
        // material does not blend. While it lasts the colour is written again on each call, which
        // restores alpha 127 after updateLight has written another value.
        const bool half = invisible && seer;
        const video::E_MATERIAL_TYPE type = half ? ALPHA_BLEND : ALPHA_TEST;
        const video::SColor colour = lightColor(half ? 127 : 255);
        // Only on a change: recolouring every vertex each frame costs more than the check.
        if (animated->getMaterialCount() > 0 && (animated->getMaterial(0).MaterialType != type || half)) {
            animated->setMaterialType(type);
            setMeshColor(animated, colour);
        }
        if (m_riding && m_mountnode &&
            (m_mountnode->getMaterialCount() == 0 || m_mountnode->getMaterial(0).MaterialType != type)) {
            m_mountnode->setMaterialType(type);
            colourMesh(m_mountnode->getMesh(), colour);
        }
    }
}

void GenericCAO::removeFromScene(bool permanent)
{
    // Links between objects are cut only on a permanent removal; otherwise children and parent
    // keep their ids and can be attached again later.
    if (permanent && m_env) {
        for (u16 id : m_children)
            if (auto* child = dynamic_cast<GenericCAO*>(m_env->getActiveObject(id)))
                if (child->m_parent_id == static_cast<s16>(getId())) {
                    // The children move to the scene root before this object's nodes go, or their
                    // nodes would leave the scene along with the parent's. The id check skips a
                    // listed child that has since been given another parent.
                    child->m_parent_id = 0;
                    child->updateAttachments();
                }
        m_children.clear();
        if (GenericCAO* parent = getParent())
            parent->m_children.erase(std::remove(parent->m_children.begin(), parent->m_children.end(), getId()),
                                     parent->m_children.end());
        // Cleared only now, because getParent above needs the id to find the parent's list.
        m_parent_id = 0;
    }
    removeNodeT(m_meshnode);
    removeNodeT(m_shadownode);
    removeNodeT(m_animated_meshnode);
    removeNodeT(m_wieldnode);
    removeNodeT(m_spritenode);
    removeNodeT(m_transform_model);
    removeNodeT(m_transform_item);
    // The held item's node hangs on a joint of the model that goes: keep it out of the scene.
    if (m_held_wieldnode) {
        m_held_wieldnode->remove();
        m_held_wieldnode->drop();
        m_held_wieldnode = nullptr;
    }
    removeNodeT(m_held_model);
    removeNodeT(m_assembly);
    removeNodeT(m_mountnode);
    removeNodeT(m_quest_arrow);
    // The texture is released after the label's mesh node is gone, so no node of this object still
    // draws with it.
    if (m_label_texture) {
        if (m_smgr && m_smgr->getVideoDriver())
            m_smgr->getVideoDriver()->removeTexture(m_label_texture);
        m_label_texture = nullptr;
    }
    m_bone_effects.clear();
    clearBoneModels();
}

void GenericCAO::clearBoneModels()
{
    // The nodes are released before the map is emptied, since the map holds the only record of
    // these references.
    for (auto& entry : m_bone_models)
        removeNodeT(entry.second);
    m_bone_models.clear();
}

void GenericCAO::attachSFXToBone(const std::string&, const std::string&)
{
    // Particle effects on bones belong to the particle manager, which keeps their ids.
}

void GenericCAO::attachModelToBone(const std::string& bone, const std::string& meshName, const std::string& tex)
{
    scene::IAnimatedMeshSceneNode* animated = getAnimatedMeshSceneNode();
    scene::IBoneSceneNode* joint = animated ? animated->getJointNode(bone.c_str()) : nullptr;
    if (!joint || !m_smgr)
        return;
    scene::IAnimatedMesh* mesh = loadMesh(meshName);
    if (!mesh)
        return;
    auto it = m_bone_models.find(bone);
    // There is one model per bone. The old one is removed only once the new mesh has loaded, so a
    // failed load leaves it in place.
    if (it != m_bone_models.end())
        removeNodeT(it->second);
    scene::IAnimatedMeshSceneNode* node = m_smgr->addAnimatedMeshSceneNode(mesh, joint);
    // The grab is the map's reference. It keeps the node valid even when the joint above it is
    // removed first, until clearBoneModels or a replacement lets it go.
    node->grab();
    mesh->drop();
    setUp(node, ALPHA_BLEND, true);
    node->setMaterialTexture(0, texture(tex));
    m_bone_models[bone] = node;
}
