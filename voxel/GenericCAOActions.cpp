// The generic object's actions by name: the server's action table (through the world
// client), main and half actions on the assembled model, mount actions, the local player's
// choice of actions each step and its reports to the server, and tool use.
#include "GenericCAO.h"

#include <cstdlib>

#include "IGameDef.h"
#include "IItemDefManager.h"
#include "IObjectClient.h"
#include "ItemDefinition.h"
#include "LocalPlayer.h"
#include "Settings.h"
#include "TextureSource.h"

#include "CAssemblyAnimMeshSceneNode.h"
#include "WieldMeshSceneNode.h"

#include <irrlicht.h>

using namespace irr;

namespace {
// The index is the action code used in stepLocalPlayerActions, m_body_code and m_upper_code, so
// the order must stay as it is: code 2 is WALK_ANIM, codes 6 to 8 are the three attacks.
const char* const kActionNames[] = {"",         "NO_ANIM",       "WALK_ANIM",     "DIG_ANIM",
                                    "WD_ANIM",  "SWIM_ANIM",     "ATTACK_1_ANIM", "ATTACK_2_ANIM",
                                    "ATTACK_3_ANIM", "DIE_ANIM", "FLY_ANIM",      "WF_ANIM"};

// Codes outside 1 to 11 give an empty name instead of reading past the table; 11 gives WF_ANIM, 12
// gives nothing.
std::string actionNameOfCode(int code)
{
    return code >= 1 && code <= 11 ? kActionNames[code] : "";
}

bool isAttack(const std::string& name)
{
    return name == "ATTACK_1_ANIM" || name == "ATTACK_2_ANIM" || name == "ATTACK_3_ANIM";
}
} // namespace

// Looks the name up through the client, plays the mesh found on the assembled model as a main or
// half action, and reports the state when this is the local player. A speed of 0 or less keeps the
// speed already stored for that half of the body; a positive one replaces it. The result tells
// whether the action was a half action.
bool GenericCAO::playActionByName(const std::string& name, float speed)
{
    IObjectClient* c = client();
    if (!c)
        return false;
    std::string mesh, endname, mountaction, action;
    unsigned actid = 0, fps = 30;
    bool loop = true, half = false;
    if (m_riding) {
        mesh = c->getRidingActionName(name, m_mount_id, m_seat, actid, loop, fps, mountaction);
        // The mount starts before the second lookup below, because that lookup is handed the same
        // loop and fps variables.
        if (!mountaction.empty())
            playMountAction(mountaction + ".ms3d", loop, static_cast<float>(fps));
        // With no riding mesh for this action, the ordinary one is used, but only if it is a half
        // action: a full-body action would replace the rider's pose, so its mesh name is cleared
        // and nothing plays.
        if (mesh.empty()) {
            mesh = c->getActionName(name, actid, loop, fps, half, endname);
            if (!half)
                mesh.clear();
        }
    } else {
        mesh = c->getActionName(name, actid, loop, fps, half, endname);
    }
    if (!mesh.empty())
        mesh += ".ms3d";

    if (m_assembly && !mesh.empty()) {
        if (scene::IAnimatedMesh* m = loadMesh(mesh)) {
            scene::IAnimatedMesh* next = endname.empty() ? nullptr : loadMesh(endname + ".ms3d");
            const std::string nextName = endname.empty() ? "" : endname + ".ms3d";
            if (half) {
                if (speed <= 0)
                    speed = m_sub_speed;
                m_sub_speed = speed;
                m_assembly->playSubAction(m, mesh.c_str(), next, nextName.c_str(), loop);
                // The table's rate is multiplied by the stored speed: 30 frames at speed 1.5 run
                // at 45.
                m_assembly->setSubAnimationSpeed(fps * m_sub_speed);
                m_assembly->setSubLoopMode(loop);
                m_sub_actid = actid;
            } else {
                if (speed <= 0)
                    speed = m_main_speed;
                m_main_speed = speed;
                m_assembly->playAction(m, mesh.c_str(), next, nextName.c_str(), loop);
                m_assembly->setAnimationSpeed(fps * m_main_speed);
                m_assembly->setLoopMode(loop);
                m_main_actid = actid;
                // Kept so that isPlayAttackAnimation can tell whether the model still plays this
                // mesh or has moved on to the next one.
                m_last_main_mesh = mesh;
            }
            // loadMesh hands over a reference, which is given back once the model has been told to
            // play; the same holds for the follow-up mesh.
            m->drop();
            if (next)
                next->drop();
            m_last_action_name = name;
        }
    }
    // Speeds travel as whole thousandths, so 1.5 is sent as 1500. Both halves are sent together,
    // whichever of them has just changed.
    if (m_is_local_player)
        c->sendChangeAction(static_cast<int>(m_main_actid), name.c_str(), static_cast<int>(m_sub_actid),
                            static_cast<int>(m_main_speed * 1000), static_cast<int>(m_sub_speed * 1000));
    return half;
}

// The counterpart of playActionByName for ids: it uses the stored speeds unchanged and sends no
// report, so playing a received action does not echo it. Id 0 means no action and returns at once,
// leaving whatever plays untouched.
void GenericCAO::playActionById(unsigned int id)
{
    IObjectClient* c = client();
    if (!c || id == 0)
        return;
    std::string mesh, endname, mountaction, action;
    unsigned fps = 30;
    bool loop = true, half = false;
    if (m_riding) {
        mesh = c->getRidingActionName(id, m_mount_id, m_seat, action, loop, fps, mountaction);
        if (!mountaction.empty())
            playMountAction(mountaction + ".ms3d", loop, static_cast<float>(fps));
        if (mesh.empty()) {
            mesh = c->getActionName(id, action, loop, fps, half, endname);
            if (!half)
                mesh.clear();
        }
    } else {
        mesh = c->getActionName(id, action, loop, fps, half, endname);
    }
    if (!m_assembly || mesh.empty())
        return;
    mesh += ".ms3d";
    scene::IAnimatedMesh* m = loadMesh(mesh);
    if (!m)
        return;
    scene::IAnimatedMesh* next = endname.empty() ? nullptr : loadMesh(endname + ".ms3d");
    const std::string nextName = endname.empty() ? "" : endname + ".ms3d";
    if (half) {
        m_assembly->playSubAction(m, mesh.c_str(), next, nextName.c_str(), loop);
        m_assembly->setSubAnimationSpeed(fps * m_sub_speed);
        m_assembly->setSubLoopMode(loop);
        m_sub_actid = id;
    } else {
        m_assembly->playAction(m, mesh.c_str(), next, nextName.c_str(), loop);
        m_assembly->setAnimationSpeed(fps * m_main_speed);
        m_assembly->setLoopMode(loop);
        m_main_actid = id;
    }
    m->drop();
    if (next)
        next->drop();
    m_last_action_name = action;
}

// Players are driven by their two action ids on the assembled model; other objects borrow the keys
// of m_animation_file for their own mesh.
void GenericCAO::playServerAction()
{
    if (!getSceneNode())
        return;
    if (m_is_player) {
        // Both ids are copied first, because playActionById writes m_main_actid or m_sub_actid
        // depending on what the lookup says about the action, not on which id was passed.
        const unsigned mainId = m_main_actid, subId = m_sub_actid;
        playActionById(mainId);
        playActionById(subId);
        // playActionById ignores id 0, so an ended half action has to be cancelled explicitly.
        if (subId == 0)
            cancelHalfAction();
        return;
    }
    scene::IAnimatedMeshSceneNode* node = getAnimatedMeshSceneNode();
    if (m_animation_file.empty() || !node)
        return;
    scene::IAnimatedMesh* keys = loadMesh(m_animation_file);
    if (!keys)
        return;
    auto* skinned = dynamic_cast<scene::ISkinnedMesh*>(node->getMesh());
    auto* source = dynamic_cast<scene::ISkinnedMesh*>(keys);
    // Keys can be borrowed only between two skinned meshes, and the assembled model is left out
    // because it plays its actions through its own calls.
    if (skinned && source && node != m_assembly) {
        skinned->useAnimationFrom(source);
        node->setFrameLoop(0, static_cast<s32>(keys->getFrameCount()));
    }
    // useAnimationFrom makes the joints refer to the source mesh's keys without copying them, so
    // the source must stay alive while it is in use. The old one is dropped only after the joints
    // have been pointed at the new one.
    if (m_server_anim_mesh)
        m_server_anim_mesh->drop();
    m_server_anim_mesh = keys;
}

// Plays an action on the mount by lending its mesh the keys of another file. The reference from
// loadMesh is kept in m_server_anim_mesh instead of being dropped, since the mount's joints go on
// reading those keys.
void GenericCAO::playMountAction(const std::string& meshFile, bool loop, float fps)
{
    if (!m_mountnode)
        return;
    scene::IAnimatedMesh* keys = loadMesh(meshFile);
    if (!keys)
        return;
    auto* skinned = dynamic_cast<scene::ISkinnedMesh*>(m_mountnode->getMesh());
    auto* source = dynamic_cast<scene::ISkinnedMesh*>(keys);
    if (skinned && source)
        skinned->useAnimationFrom(source);
    m_mountnode->setFrameLoop(0, static_cast<s32>(keys->getFrameCount()));
    m_mountnode->setLoopMode(loop);
    // The mount follows the rider's main speed: 20 frames at 0.5 run at 10.
    m_mountnode->setAnimationSpeed(fps * m_main_speed);
    if (m_server_anim_mesh)
        m_server_anim_mesh->drop();
    m_server_anim_mesh = keys;
}

// Stops the upper-body action by playing a null mesh, and leaves the main action alone. The local
// player also reports it, as sub id 0 with no name.
void GenericCAO::cancelHalfAction()
{
    if (m_assembly)
        m_assembly->playSubAction(nullptr, "", nullptr, "", true);
    m_sub_actid = 0;
    if (m_is_local_player)
        if (IObjectClient* c = client())
            c->sendChangeAction(static_cast<int>(m_main_actid), "", 0, static_cast<int>(m_main_speed * 1000),
                                static_cast<int>(m_sub_speed * 1000));
}

void GenericCAO::playPlayerAction(int code, bool loop)
{
    const std::string name = actionNameOfCode(code);
    std::pair<int, int> frames(0, 0);
    if (!name.empty())
        if (LocalPlayer* player = localPlayer())
            frames = player->actionFrames[name];
    playActionByName(name, 0);
    // A range of 0 to 0 means no frames are set for this action, or there is no local player to
    // ask; the node then keeps the range it has.
    if (frames.first == 0 && frames.second == 0)
        return;
    scene::IAnimatedMeshSceneNode* node = m_transform_model ? m_transform_model : m_animated_meshnode;
    if (!node)
        return;
    node->setFrameLoop(frames.first, frames.second);
    node->setAnimationSpeed(static_cast<f32>(m_animation_speed));
    node->setTransitionTime(static_cast<f32>(m_animation_blend));
    node->setLoopMode(loop);
}

void GenericCAO::updateAnimation()
{
    scene::IAnimatedMeshSceneNode* node = m_transform_model ? m_transform_model : m_animated_meshnode;
    if (!node)
        return;
    // Irrlicht's setFrameLoop jumps back to the start frame, so it is called only when the range
    // differs; otherwise each call would restart the animation.
    if (node->getStartFrame() != m_animation_range.X || node->getEndFrame() != m_animation_range.Y)
        node->setFrameLoop(m_animation_range.X, m_animation_range.Y);
    if (node->getAnimationSpeed() != m_animation_speed)
        node->setAnimationSpeed(static_cast<f32>(m_animation_speed));
    node->setTransitionTime(static_cast<f32>(m_animation_blend));
}

void GenericCAO::updateBonePosition()
{
    if (m_bone_position.empty() || !m_animated_meshnode)
        return;
    // In control mode the joint nodes drive the skin; without it the positions set below would not
    // shape the mesh.
    m_animated_meshnode->setJointMode(scene::EJUOR_CONTROL);
    for (const auto& entry : m_bone_position) {
        scene::IBoneSceneNode* bone = m_animated_meshnode->getJointNode(entry.first.c_str());
        if (!bone)
            continue;
        bone->setPosition(entry.second.first);
        // Stored angles are degrees, while the quaternion takes radians and setRotation wants
        // degrees again: 90 becomes about 1.571 and is converted back through the matrix.
        const v3f r = entry.second.second * core::DEGTORAD;
        bone->setRotation(core::quaternion(r.X, r.Y, r.Z).getMatrix().getRotationDegrees());
    }
}

// Both ends are excluded: with a range of 0 to 30, frame 15 counts as playing, but frames 0 and 30
// do not.
bool GenericCAO::isPlayLocalAnimation()
{
    if (!m_is_local_player || !m_assembly)
        return false;
    const f32 frame = m_assembly->getFrameNr();
    return frame > m_assembly->getStartFrame() && frame < m_assembly->getEndFrame();
}

// The first test also guarantees that m_assembly is set before the last one uses it, so their
// order matters.
bool GenericCAO::isPlayAttackAnimation()
{
    // Once the attack has ended the model goes on by itself to what it interrupted: the
    // attack no longer plays although it was the last action played by name.
    return isPlayLocalAnimation() && isAttack(m_last_action_name) && m_assembly->getActionName() == m_last_main_mesh;
}

// Works out one code for the body and one for the upper body on each call, then compares them with
// m_body_code and m_upper_code, so that a held key does not restart its action every step.
void GenericCAO::stepLocalPlayerActions(float)
{
    LocalPlayer* player = localPlayer();
    if (!player)
        return;
    // Seen only in the third-person views (the camera says which).
    m_is_visible = player->avatarShown;
    const PlayerControl& control = player->control;
    const bool walking = control.up || control.down || control.left || control.right || control.stick_move;
    // Speed: fast with the "fast" privilege and setting, or with the joystick pushed past half.
    bool fast = player->movement_strength > 0.5f;
    if (g_settings && g_settings->getBool("fast_move") && m_gamedef && m_gamedef->checkLocalPrivilege("fast"))
        fast = true;
    int fps = fast ? 30 : 20;
    // The speeds are written straight into the fields because the body actions below are played
    // with speed 0, which keeps the stored value.
    m_main_speed = fast ? 1.5f : 1.f;
    if (control.sneak && walking) {
        // Sneaking halves the frame rate, 30 to 15 or 20 to 10, but sets the speed to 0.5 even
        // when fast.
        fps /= 2;
        m_main_speed = 0.5f;
    }
    m_sub_speed = 1.f;

    // Body.
    const bool flying = g_settings && g_settings->getBool("free_move") && m_gamedef &&
                        m_gamedef->checkLocalPrivilege("fly");
    int body = 1;
    if (player->hp == 0)
        body = 9;
    else if (flying)
        body = walking && !m_riding ? 11 : 10;
    else if (player->in_liquid && (walking || control.jump) && player->head_under_water)
        body = 5;
    if (walking && !flying)
        body = 2;
    std::pair<int, int> frames = player->actionFrames[actionNameOfCode(body)];

    // Upper body.
    int upper = 1;
    bool attackDrawn = false;
    if (player->hp != 0 && (control.LMB || control.RMB || control.dig || control.attack_held)) {
        if (player->isAttacking && getParent() == nullptr) {
            if (!isPlayAttackAnimation()) {
                // The remainder is 0, 1 or 2, which picks one of codes 6 to 8 at random; a
                // remainder of 1 gives ATTACK_2_ANIM.
                upper = 6 + std::rand() % 3;
                attackDrawn = true;
                frames = player->actionFrames[actionNameOfCode(upper)];
            }
        } else if (!player->pointedKind.empty()) {
            upper = 3;
            frames = player->actionFrames["DIG_ANIM"];
        }
    }

    if (body != 1) {
        // By now frames may hold an attack or dig range chosen above, which then takes the place
        // of the body's own.
        m_animation_range = v2s32(frames.first, frames.second);
        m_animation_speed = fps;
        player->local_animation_speed = static_cast<float>(fps);
    } else if (m_body_code != 1) {
        m_body_code = 1;
        const std::pair<int, int> idle = player->actionFrames["NO_ANIM"];
        m_animation_range = v2s32(idle.first, idle.second);
        updateAnimation();
        playActionByName("NO_ANIM", 0);
    }
    if (upper == 1 && m_upper_code != 1) {
        cancelHalfAction();
        m_upper_code = 1;
    }
    if (body != 1 && (body != m_body_code || attackDrawn)) {
        m_body_code = body;
        if (body == 2 || body == 5 || body == 9 || body == 10 || body == 11) {
            updateAnimation();
            playActionByName(actionNameOfCode(body), 0);
        }
    }
    if (upper != m_upper_code || attackDrawn) {
        m_upper_code = upper;
        // Reached only when the upper code changes to 3, so digging on with the button held does
        // not start the action again.
        if (upper == 3)
            playActionByName("DIG_ANIM", 1);
    }
}

// Swaps the held model for the item's second mesh and texture, then plays its use action, or
// SHOOT_ANIM if it names none. resetToolAnimation undoes both.
void GenericCAO::playToolAnimation()
{
    IItemDefManager* idef = m_gamedef ? m_gamedef->getItemDefManager() : nullptr;
    if (!idef || m_tool_item.empty())
        return;
    const ItemDefinition& def = idef->get(m_tool_item);
    playSpecialAction(def.wield_mesh2, def.wield_texture2);
    playActionByName(def.use_action.empty() ? "SHOOT_ANIM" : def.use_action, 0);
}

void GenericCAO::resetToolAnimation()
{
    IItemDefManager* idef = m_gamedef ? m_gamedef->getItemDefManager() : nullptr;
    if (idef && !m_tool_item.empty()) {
        const ItemDefinition& def = idef->get(m_tool_item);
        playSpecialAction(def.wield_mesh, def.wield_texture);
    }
    cancelHalfAction();
    // Matches the cancelled half action, so the next step does not cancel and report it a second
    // time.
    m_upper_code = 1;
    playPlayerAction(1, true);
}

// Puts a mesh on the tool bone as the held model and plays it once. It needs m_gamedef to be set,
// which both callers in these methods check first.
void GenericCAO::playSpecialAction(const std::string& meshName, const std::string& tex)
{
    scene::IAnimatedMeshSceneNode* animated = getAnimatedMeshSceneNode();
    scene::IBoneSceneNode* joint = animated ? animated->getJointNode(m_tool_bone.c_str()) : nullptr;
    if (!joint || !m_smgr)
        return;
    scene::IAnimatedMesh* mesh = loadMesh(meshName);
    if (!mesh)
        return;
    // The old model goes only after the new mesh has loaded, so a failed load leaves the hand as
    // it was.
    removeNodeT(m_held_model);
    m_held_model = m_smgr->addAnimatedMeshSceneNode(mesh, joint);
    // The scene manager owns the node; this extra reference keeps the member pointer valid even if
    // the node is removed from the scene.
    m_held_model->grab();
    m_held_model->setMaterialFlag(video::EMF_LIGHTING, false);
    m_held_model->setMaterialFlag(video::EMF_BILINEAR_FILTER, false);
    m_held_model->setMaterialFlag(video::EMF_FOG_ENABLE, false);
    m_held_model->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
    if (ITextureSource* tsrc = m_gamedef->getTextureSource())
        m_held_model->setMaterialTexture(0, tsrc->getTextureForMesh(tex));
    m_held_model->setVisible(true);
    if (m_held_wieldnode)
        m_held_wieldnode->setVisible(false);
    m_held_model->setCurrentFrame(0);
    m_held_model->setFrameLoop(0, static_cast<s32>(mesh->getFrameCount()));
    m_held_model->setLoopMode(false);
    // The offsets are relative to the joint, and this bone needs a different pose from any other
    // tool bone.
    if (m_tool_bone == "Bip001 L Finger1") {
        m_held_model->setPosition(v3f(0, 0.05f, 0));
        m_held_model->setRotation(v3f(90, 180, -50));
    } else {
        m_held_model->setPosition(v3f(0.05f, 0, 0));
        m_held_model->setRotation(v3f(0, 180, -90));
    }
    mesh->drop();
}
