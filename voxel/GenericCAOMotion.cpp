// The generic object's place in the world: attachment to a parent, riding a mount, the
// local player's own object following the player, physical and free movement with the
// smoothed shown position, and the sprite-sheet frames.
#include "GenericCAO.h"

#include <cmath>

#include "CNodeDefManager.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "IGameDef.h"
#include "IObjectClient.h"
#include "LocalPlayer.h"
#include "TextureSource.h"

#include "CAssemblyAnimMeshSceneNode.h"

#include <irrlicht.h>

using namespace irr;

// Moves the object on each stepMotion call and places its scene node relative to the camera
// offset. The local player's object copies the player, an attached object reads its position back
// from its node, and a free one integrates velocity and acceleration and may land on ground.
// Unattached objects are shown at the position held in m_pos_translator, which updateNodePos
// writes to the node. updateAttachments and updateRidingState choose the node's parent in the
// scene graph, so updateNodePos leaves attached objects alone. Sprite frames are picked by
// shifting the texture matrix.
GenericCAO* GenericCAO::getParent()
{
    // Id 0 means no parent. The object's own id is refused too, since updateAttachments would
    // otherwise hang a node under itself.
    if (m_parent_id == 0 || m_parent_id == static_cast<s16>(getId()) || !m_env)
        return nullptr;
    return dynamic_cast<GenericCAO*>(m_env->getActiveObject(static_cast<u16>(m_parent_id)));
}

void GenericCAO::updateNodePos()
{
    // An attached node's position is relative to its parent, so writing a world position here
    // would overwrite the offset set by updateAttachments.
    if (getParent() != nullptr)
        return;
    scene::ISceneNode* node = (m_riding && m_mountnode) ? static_cast<scene::ISceneNode*>(m_mountnode) : getSceneNode();
    if (!node)
        return;
    // The camera offset is counted in nodes of 10 units. With an offset of 100 nodes, a shown X of
    // 1003 becomes a scene X of 3.
    v3f pos = m_pos_translator.vect_show - v3f(m_camera_offset.X, m_camera_offset.Y, m_camera_offset.Z) * 10.f;
    if (m_riding && m_mountnode)
        pos.Y -= 10.f;
    node->setPosition(pos);
    if (node != m_spritenode) {
        v3f rot = node->getRotation();
        rot.Y = -m_yaw;
        node->setRotation(rot);
    }
}

void GenericCAO::updateAttachments()
{
    // A rider's model hangs on the mount's seat joint; reparenting it here would pull it off the
    // seat.
    if (m_riding)
        return;
    scene::ISceneNode* node = getSceneNode();
    GenericCAO* parent = getParent();
    if (parent && parent->isLocalPlayer()) {
        if (node)
            node->setVisible(false);
    }
    if (!node || !m_smgr)
        return;
    if (!parent) {
        // The absolute position is taken before the parent changes. A node keeps its relative
        // position through setParent, so without this a detached object would jump towards the
        // scene origin.
        const v3f absPos = node->getAbsolutePosition();
        node->setParent(m_smgr->getRootSceneNode());
        node->setPosition(absPos);
        node->updateAbsolutePosition();
        return;
    }
    scene::ISceneNode* parentNode = parent->getSceneNode();
    scene::IAnimatedMeshSceneNode* parentAnimated = parent->getAnimatedMeshSceneNode();
    // A bone name that yields no joint falls back to the parent's own node, so the object still
    // follows the parent.
    if (parentAnimated && !m_attachment_bone.empty())
        if (scene::IBoneSceneNode* bone = parentAnimated->getJointNode(m_attachment_bone.c_str()))
            parentNode = bone;
    if (parentNode) {
        node->setParent(parentNode);
        node->setPosition(m_attachment_position);
        node->setRotation(m_attachment_rotation);
        node->updateAbsolutePosition();
    }
}

void GenericCAO::updateRidingState()
{
    if (!m_assembly || !m_smgr)
        return;
    const v3f size(m_prop.visual_size.X, m_prop.visual_size.Y, m_prop.visual_size.X);
    if (!m_riding) {
        // The model moves to the root before the mount goes, because it may still hang on one of
        // the mount's joints and would leave the scene with it.
        m_assembly->setParent(m_smgr->getRootSceneNode());
        m_assembly->setScale(size);
        removeNodeT(m_mountnode);
        updateNodePos();
        return;
    }
    IObjectClient* c = client();
    std::string file, tex, bone;
    float scale = 1000;
    if (!c || !c->getMountInfo(static_cast<int>(m_mount_id), m_seat, file, tex, bone, scale))
        return;
    scene::IAnimatedMesh* mesh = loadMesh(file + ".ms3d");
    if (!mesh)
        return;
    removeNodeT(m_mountnode);
    m_mountnode = m_smgr->addAnimatedMeshSceneNode(mesh, nullptr, -1);
    m_mountnode->grab();
    mesh->drop();
    const float k = scale / 1000.f;
    m_mountnode->setScale(v3f(k, k, k));
    m_mountnode->setMaterialFlag(video::EMF_LIGHTING, false);
    m_mountnode->setMaterialFlag(video::EMF_BILINEAR_FILTER, false);
    m_mountnode->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
    m_mountnode->setMaterialFlag(video::EMF_FOG_ENABLE, true);
    if (video::ITexture* t = texture(tex))
        m_mountnode->setMaterialTexture(0, t);
    if (scene::IBoneSceneNode* seat = m_mountnode->getJointNode(bone.c_str())) {
        m_assembly->setParent(seat);
        m_assembly->setPosition(v3f(0, 0, 0));
        m_assembly->setRotation(v3f(0, 0, 0));
        // Dividing by the mount's scale cancels what the seat passes down. With a scale of 2000, k
        // is 2 and a size of 1 is set to 0.5, which shows as 1 again. A k of 0 skips the division.
        m_assembly->setScale(k != 0 ? size / k : size);
    }
    updateNodePos();
    m_mountnode->updateAbsolutePosition();
    m_assembly->updateAbsolutePosition();
}

void GenericCAO::stepMotion(float dtime, ClientEnvironment*)
{
    LocalPlayer* player = localPlayer();
    if (m_is_local_player && player) {
        scene::ISceneNode* node = getSceneNode();
        const float lift = (m_riding || !node) ? 10.f : node->getScale().X;
        m_position = player->getPosition() + v3f(0, lift, 0);
        m_yaw = player->getYaw();
        m_velocity = m_acceleration = v3f(0, 0, 0);
        m_pos_translator.init(m_position);
        updateNodePos();
        return;
    }
    GenericCAO* parent = getParent();
    if (parent) {
        if (scene::ISceneNode* node = getSceneNode()) {
            node->updateAbsolutePosition();
            // This reverses the camera shift of updateNodePos, turning scene coordinates back into
            // world ones, so that motion after detaching starts from where the object was seen.
            m_position = node->getAbsolutePosition() +
                         v3f(m_camera_offset.X, m_camera_offset.Y, m_camera_offset.Z) * 10.f;
            m_pos_translator.init(m_position);
        }
        m_velocity = m_acceleration = v3f(0, 0, 0);
        return;
    }
    const v3f before = m_position;
    // The position uses the velocity from before this step, so it must come first. With velocity
    // 10, acceleration -20 and dtime 0.5 the move is 5 - 2.5 = 2.5, and the velocity then becomes
    // 0.
    m_position += m_velocity * dtime + m_acceleration * (dtime * dtime * 0.5f);
    m_velocity += m_acceleration * dtime;
    bool landed = false;
    if (m_prop.physical && m_env && m_gamedef && m_gamedef->getNodeDefManager()) {
        // Ground under the box: the box's bottom stops on the top of a walkable node.
        const float bottom = m_position.Y + m_prop.collisionbox.MinEdge.Y * 10.f;
        const v3s16 np = nodeAt(v3f(m_position.X, bottom, m_position.Z));
        bool valid = false;
        const MapNode n = m_env->getClientMap().getNodeNoEx(np, &valid);
        if (valid && m_gamedef->getNodeDefManager()->get(n).walkable && m_velocity.Y <= 0) {
            // With a MinEdge.Y of -0.5 and a height of 9, the bottom is at 4, inside node 0. That
            // node's top is at 5, so the height becomes 5 + 5 = 10. Rising objects are exempt, or
            // they could not leave the ground.
            m_position.Y = (np.Y + 0.5f) * 10.f - m_prop.collisionbox.MinEdge.Y * 10.f;
            m_velocity.Y = 0;
            landed = true;
        }
    }
    if (m_prop.physical)
        m_pos_translator.update(m_position, landed, dtime);
    else
        m_pos_translator.update(m_position, m_pos_translator.aim_is_end, m_pos_translator.anim_time);
    m_pos_translator.translate(dtime);
    updateNodePos();

    if (!m_is_local_player && m_prop.makes_footstep_sound) {
        m_step_distance_counter += before.getDistanceFrom(m_position);
        if (m_step_distance_counter > 15.f) {
            m_step_distance_counter = 0;
            // The footstep sound of the node under the feet.
            IObjectClient* c = client();
            INodeDefManager* ndef = m_gamedef ? m_gamedef->getNodeDefManager() : nullptr;
            if (c && ndef && m_env) {
                // One unit below the box's bottom, so that an object resting exactly on a node's
                // top, where nodeAt already gives the node above, finds the node it stands on.
                const v3f feet = m_position + v3f(0, m_prop.collisionbox.MinEdge.Y * 10.f - 1.f, 0);
                bool valid = false;
                const MapNode n = m_env->getClientMap().getNodeNoEx(nodeAt(feet), &valid);
                const SimpleSoundSpec& spec = ndef->get(n).sound_footstep;
                if (valid && spec.exists())
                    c->playSound(spec.name, false, spec.gain);
            }
        }
    }
}

void GenericCAO::stepSpriteAnimation(float dtime)
{
    if (!m_spritenode || m_anim_num_frames <= 1 || m_anim_framelength <= 0)
        return;
    m_anim_timer += dtime;
    if (m_anim_timer >= m_anim_framelength) {
        // Whole frame lengths are taken off and the remainder kept. With a length of 0.2 and a
        // timer of 0.5, 0.1 stays, and the frame moves on by one.
        m_anim_timer -= m_anim_framelength * std::floor(m_anim_timer / m_anim_framelength);
        m_anim_frame = (m_anim_frame + 1) % m_anim_num_frames;
        updateTexturePos();
    }
}

void GenericCAO::updateTexturePos()
{
    if (!m_spritenode)
        return;
    int row = m_tx_basepos.Y;
    int col = m_tx_basepos.X + m_anim_frame;
    if (m_anim_by_yaw && m_smgr && m_smgr->getActiveCamera()) {
        // One row per quarter turn of the camera around the object, front first.
        const v3f toCamera = m_smgr->getActiveCamera()->getAbsolutePosition() - m_spritenode->getAbsolutePosition();
        const float cameraYaw = std::atan2(toCamera.Z, toCamera.X) * 180.f / core::PI;
        // The extra 45 degrees centre the quarters on the four directions. A camera yaw of 90 with
        // an object yaw of 0 gives 495, then 135 after the modulo, so row offset 1. fmod keeps the
        // sign of its input, hence the correction below.
        float angle = std::fmod(cameraYaw - m_yaw + 360.f + 45.f, 360.f);
        if (angle < 0)
            angle += 360.f;
        row += static_cast<int>(angle / 90.f) % 4;
    }
    video::SMaterial& m = m_spritenode->getMaterial(0);
    m.getTextureMatrix(0).setTextureTranslate(col * m_tx_size.X, row * m_tx_size.Y);
    m.getTextureMatrix(0).setTextureScale(m_tx_size.X, m_tx_size.Y);
}
