/*
 * Places the world camera each frame and runs a separate small scene with the hand and the held
 * item. step() advances the timers: item change, bobbing phase, dig stroke and the fading of the
 * landing dip. update() turns them, with the player's position and angles, into the transforms of
 * a player node, a head node under it and the camera node, then sets field of view and viewing
 * range. wield(), setDigging() and the tool calls only change state or nodes of the hand scene,
 * which drawWieldedTool() draws over the world in first person.
 */
#include "Camera.h"

#include <irrlicht.h>

#include <algorithm>
#include <cmath>

#include "CNodeDefManager.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "ClientActiveObject.h"
#include "EventManager.h"
#include "IGameDef.h"
#include "IItemDefManager.h"
#include "ItemDefinition.h"
#include "LocalPlayer.h"
#include "Settings.h"
#include "TextureSource.h"
#include "WieldMeshSceneNode.h"
#include "WorldPos.h"
#include "log.h"

using namespace irr;

namespace {

// The change timer runs between minus and plus this value; the negative half is the old item going
// away, the positive half the new one coming in.
const float kWieldChangeTime = 0.125f;
// Strokes per second: one stroke lasts 1 / 3.5, about 0.29 seconds.
const float kDigStrokeSpeed = 3.5f;
const float kHandAnimSpeed = 10.0f;
const char* const kHandIdle = "first_idle.ms3d";
const char* const kHandMove = "first_move.ms3d";
const char* const kHandDig = "first_dig.ms3d";
const char* const kHandBone = "Bone002";
const float kEyeHeight = 1.625f * BS;

// What an item looks like in the hand: a node's cube mesh, or the item's picture.
class ItemWieldSource final : public IWieldItemSource {
public:
    explicit ItemWieldSource(IGameDef* gamedef) : m_gamedef(gamedef) {}
    WieldVisual getWieldVisual(const std::string& name) override
    {
        WieldVisual visual;
        // Without a game definition idef is null as well, so the early return below also covers
        // the later uses of m_gamedef.
        IItemDefManager* idef = m_gamedef ? m_gamedef->getItemDefManager() : nullptr;
        if (!idef || name.empty())
            return visual;
        const ItemDefinition& def = idef->get(name);
        visual.scale = def.wield_scale;
        // A node without a mesh falls through to the picture, so it can still show something. The
        // mesh is passed on without a new reference; the item store's cache keeps the one it has.
        if (def.type == ITEM_NODE) {
            if (scene::IMesh* mesh = idef->getWieldMesh(name, m_gamedef)) {
                visual.kind = WieldVisual::Kind::Mesh;
                visual.mesh = mesh;
                return visual;
            }
        }
        ITextureSource* tsrc = m_gamedef->getTextureSource();
        // The picture made for the hand comes first, and the inventory picture fills in when there
        // is none.
        const std::string& image = !def.wield_image.empty() ? def.wield_image : def.inventory_image;
        if (tsrc && !image.empty()) {
            if (video::ITexture* texture = tsrc->getTexture(image)) {
                visual.kind = WieldVisual::Kind::Image;
                visual.texture = texture;
            }
        }
        return visual;
    }

private:
    IGameDef* m_gamedef;
};

} // namespace

Camera::Camera(scene::ISceneManager* smgr, MapDrawControl& draw_control, IGameDef* gamedef)
    : m_smgr(smgr), m_draw_control(draw_control), m_gamedef(gamedef)
{
    m_playernode = smgr->addEmptySceneNode(smgr->getRootSceneNode());
    m_headnode = smgr->addEmptySceneNode(m_playernode);
    // The camera hangs under the root and not under the head, because update() works out its
    // absolute position itself and may move it away from the head.
    m_cameranode = smgr->addCameraSceneNode(smgr->getRootSceneNode());
    m_cameranode->bindTargetAndRotation(true);
    // The camera holds its nodes until it goes, also when the scene is emptied first.
    m_playernode->grab();
    m_headnode->grab();
    m_cameranode->grab();

    // The first-person scene.
    m_wieldmgr = smgr->createNewSceneManager(false);
    m_wieldmgr->setAmbientLight(video::SColorf(1.0f, 1.0f, 1.0f, 1.0f));
    m_wieldcamera = m_wieldmgr->addCameraSceneNode(nullptr, v3f(0, 0, 0), v3f(0, 0, 100));
    // Created with new, so the camera already owns one reference and needs no grab() like the
    // nodes above; the destructor drops it.
    m_wieldnode = new WieldMeshSceneNode(m_wieldmgr->getRootSceneNode(), m_wieldmgr, -1, false);
    m_wieldnode->setPosition(v3f(35, -30, 65));
    m_wieldnode->setVisible(false);

    m_cache_fall_bobbing_amount = g_settings->getFloat("fall_bobbing_amount");
    m_cache_view_bobbing_amount = g_settings->getFloat("view_bobbing_amount");
    m_cache_wanted_fps = g_settings->getFloat("wanted_fps");
    m_cache_fov = g_settings->getFloat("fov");
    m_cache_view_bobbing = g_settings->getBool("view_bobbing");
    // The frame rate is used as a divisor in updateViewingRange(), so zero or less must not get
    // through.
    if (m_cache_wanted_fps <= 0)
        m_cache_wanted_fps = 30;
    if (m_cache_fov <= 0)
        m_cache_fov = 72;
}

Camera::~Camera()
{
    // Children go before their parents: the tool hangs on the hand, and the wield node may hang
    // there too, but it lives on through the camera's own reference. The scene manager that holds
    // them goes after them.
    removeToolNode();
    if (m_hand_node) {
        m_hand_node->remove();
        m_hand_node->drop();
    }
    if (m_hand_anim_mesh)
        m_hand_anim_mesh->drop();
    m_wieldnode->remove();
    m_wieldnode->drop();
    m_wieldmgr->drop();
    m_cameranode->remove();
    m_cameranode->drop();
    m_headnode->remove();
    m_headnode->drop();
    m_playernode->remove();
    m_playernode->drop();
}

void Camera::setCameraMode(int mode)
{
    // Both are set because update() copies the preferred mode over the current one each frame;
    // setting only the current one would last until then.
    m_camera_mode = mode;
    m_preferred_camera_mode = mode;
}

void Camera::putEvent(const char* name)
{
    if (m_punch_listener)
        m_punch_listener(name);
    if (m_gamedef && m_gamedef->getEventManager())
        m_gamedef->getEventManager()->put(new SimpleTriggerEvent(name));
}

// ---- The frame ---------------------------------------------------------------------------

void Camera::step(float dtime)
{
    if (m_view_bobbing_fall > 0) {
        // A full dip of 1 fades out in half a second.
        m_view_bobbing_fall -= 2.0f * dtime;
        if (m_view_bobbing_fall < 0)
            m_view_bobbing_fall = 0;
    }

    // The wield change: the next item shows when the timer crosses zero.
    const bool was_under_zero = m_wield_change_timer < 0;
    m_wield_change_timer = std::min(m_wield_change_timer + dtime, kWieldChangeTime);
    if (was_under_zero && m_wield_change_timer >= 0) {
        removeToolNode();
        IItemDefManager* idef = m_gamedef ? m_gamedef->getItemDefManager() : nullptr;
        const ItemDefinition* def = idef ? &idef->get(m_wield_item_next.name) : nullptr;
        scene::IAnimatedMesh* mesh = nullptr;
        if (def && m_hand_node && !def->wield_mesh.empty())
            mesh = m_gamedef->getMesh(def->wield_mesh);
        if (mesh) {
            addToolNode(mesh, def->wield_texture);
            // The scene node holds its own reference to the mesh, so the one from getMesh() is
            // given back here.
            mesh->drop();
            m_wieldnode->setVisible(false);
        } else {
            ItemWieldSource source(m_gamedef);
            m_wieldnode->setItem(m_wield_item_next.name, source);
            m_wieldnode->setVisible(true);
        }
    }

    // View bobbing: the sway runs on; while running out it stops at the next half swing.
    if (m_view_bobbing_state != 0) {
        // One full swing is a phase of 1. At a speed of 40 the phase grows by 1.2 per second.
        const float offset = dtime * m_view_bobbing_speed * 0.030f;
        if (m_view_bobbing_state == 2) {
            const float was = m_view_bobbing_anim;
            m_view_bobbing_anim += offset;
            // The sway is a sine of the phase and is zero at each half, so stopping there causes
            // no visible jump. Going from 0.45 to 0.52, the doubled values 0.9 and 1.04 have
            // different whole parts, and the swing ends.
            const bool crossed = std::floor(was * 2.0f) != std::floor(m_view_bobbing_anim * 2.0f);
            if (crossed) {
                m_view_bobbing_anim = 0;
                m_view_bobbing_state = 0;
            }
        } else {
            m_view_bobbing_anim = std::fmod(m_view_bobbing_anim + offset, 1.0f);
        }
    }

    // Dig strokes.
    if (m_digging_button != -1) {
        const float was = m_digging_anim;
        m_digging_anim += kDigStrokeSpeed * dtime;
        if (m_digging_anim >= 1) {
            m_digging_anim = 0;
            m_digging_button = -1;
            playHandAnimation(kHandIdle, true, kHandAnimSpeed);
        }
        const float punch = 0.15f;
        // Comparing the values before and after the frame fires the event once per stroke, about
        // 0.04 seconds after its start, whatever the frame rate.
        if (was < punch && m_digging_anim >= punch) {
            if (m_digging_button == 0)
                putEvent("CameraPunchLeft");
            else if (m_digging_button == 1)
                putEvent("CameraPunchRight");
        }
    }
}

void Camera::update(LocalPlayer* player, float frametime, float busytime, float tool_reload_ratio,
                    ClientEnvironment& env, bool keep_mode)
{
    (void)tool_reload_ratio;
    if (!player)
        return;
    // The close-up fallback at the end calls update() again with keep_mode set. That pass must
    // keep the forced first-person mode and must not advance timers or smoothing a second time for
    // the same frame.
    if (!keep_mode)
        m_camera_mode = m_preferred_camera_mode;

    // 2. The player node: at the player's position, turned by the yaw. A step up on the
    // ground is followed over a short moment instead of at once.
    v3f player_position = player->getPosition();
    if (!keep_mode) {
        const float rise = player_position.Y - m_smooth_y;
        // Only a small rise on the ground is smoothed. Falling, jumping, a larger rise and the
        // first frame take the player's height at once, so the view does not trail behind.
        if (m_smooth_set && player->touching_ground && rise > 0 && rise <= LocalPlayer::kStepHeight + 0.01f)
            m_smooth_y = std::min(player_position.Y, m_smooth_y + frametime * kStepSmoothSpeed);
        else
            m_smooth_y = player_position.Y;
        m_smooth_set = true;
    }
    player_position.Y = m_smooth_y;
    m_playernode->setPosition(player_position);
    m_playernode->setRotation(v3f(0, m_yaw_offset - player->getYaw(), 0));
    // The head's absolute transform is built from its parent's, so the player node has to be
    // brought up to date before the head, and the head before its matrix is read below.
    m_playernode->updateAbsolutePosition();

    // Fall bobbing: a landing after a fall of some speed dips the head.
    const float speed_y = player->getSpeed().Y;
    if (!keep_mode) {
        // A landing shows as a fast fall that loses more than half its speed between frames. From
        // -10 BS to -1 BS passes, since -1 is above -5, and gives a dip of 10 / 20 = 0.5.
        if (m_last_speed_y < -6.0f * BS && speed_y > m_last_speed_y * 0.5f && m_cache_fall_bobbing_amount > 0)
            m_view_bobbing_fall = std::min(1.0f, -m_last_speed_y / (20.0f * BS));
        m_last_speed_y = speed_y;
        if (player->hurt_tilt_timer > 0) {
            player->hurt_tilt_timer -= frametime;
            if (player->hurt_tilt_timer < 0)
                player->hurt_tilt_timer = 0;
        }
    }

    // 3. The head: at the eyes, pitched (within the limit), tilted after a hit.
    v3f eye_offset = m_camera_mode == FIRST ? player->eye_offset_first : player->eye_offset_third;
    v3f head_position(0, kEyeHeight, 0);
    head_position += eye_offset;
    // At full dip and an amount of 1 the head sinks by half of BS.
    head_position.Y -= m_view_bobbing_fall * m_cache_fall_bobbing_amount * 0.5f * BS;
    const float tilt = player->hurt_tilt_timer > 0 ? player->hurt_tilt_strength * player->hurt_tilt_timer * 3.0f : 0.0f;
    const float pitch = core::clamp(player->getPitch() + m_pitch_offset, -kPitchLimit, kPitchLimit);
    m_headnode->setPosition(head_position);
    m_headnode->setRotation(v3f(pitch, 0, tilt));
    m_headnode->updateAbsolutePosition();

    // 4. The camera relative to the head; first-person bobbing sways it.
    v3f rel_cam_pos = m_view_offset;
    v3f rel_cam_target(0, 0, 1);
    v3f rel_cam_up(0, 1, 0);
    if (m_camera_mode == FIRST && m_view_bobbing_anim != 0) {
        const float bob = std::sin(m_view_bobbing_anim * core::PI * 2.0f);
        // The absolute value makes the view rise twice per swing while it moves to each side once.
        // At phase 0.25, with an amount of 1, the sway is 0.05 BS sideways and 0.08 BS up; at 0.75
        // the side is reversed and the height the same.
        const float bounce = std::fabs(std::sin(m_view_bobbing_anim * core::PI * 2.0f));
        const float amount = m_cache_view_bobbing_amount;
        const v3f sway(0.05f * BS * bob * amount, 0.08f * BS * bounce * amount, 0);
        rel_cam_pos += sway;
        // Position and target get the same sway, which cancels in the difference below, so bobbing
        // shifts and rolls the view without turning its direction.
        rel_cam_target += sway;
        rel_cam_up.rotateXYBy(-0.5f * bob * amount * 2.0f);
    }
    const core::matrix4& head = m_headnode->getAbsoluteTransformation();
    // The position goes through the full matrix, the direction and the up vector through its
    // rotation only, since these must not pick up the head's position.
    head.transformVect(m_camera_position, rel_cam_pos);
    head.rotateVect(m_camera_direction, rel_cam_target - rel_cam_pos);
    v3f abs_cam_up;
    head.rotateVect(abs_cam_up, rel_cam_up);
    m_camera_direction.normalize();

    // 5. Third person: back from the head until a wall; the wall pulls the camera in.
    v3f my_cp = m_camera_position;
    // With the direction reversed, the steps back below lead out in front of the player, and the
    // camera looks back at them.
    if (m_camera_mode == THIRD_FRONT)
        m_camera_direction *= -1;
    if (m_camera_mode != FIRST) {
        my_cp.Y += 2;
        ClientMap& map = env.getClientMap();
        const INodeDefManager* ndef = map.getNodeDefManager();
        // Tries growing distances and stops at the first walkable node, unless its mask has the
        // bit 0x2. The first steps keep the height a little above the head; from 13 on, the height
        // follows the direction too. With no hit the camera ends up 27 units away.
        for (int i = 10; i <= 27; ++i) {
            my_cp.X = m_camera_position.X - m_camera_direction.X * i;
            my_cp.Z = m_camera_position.Z - m_camera_direction.Z * i;
            if (i > 12)
                my_cp.Y = m_camera_position.Y - m_camera_direction.Y * i;
            const v3s16 p = floatToInt(my_cp);
            const MapNode n = map.getNodeNoEx(p);
            const bool walkable = ndef && ndef->get(n).walkable;
            if (walkable && !(map.getNodeMask(p) & 0x2)) {
                // Moves back towards the head, out of the wall: a hit at 20 leaves the camera
                // about 15 units away. The cap below keeps it from rising more than 20 above the
                // player.
                my_cp += m_camera_direction * 5;
                if (my_cp.Y > player_position.Y + 20)
                    my_cp.Y = player_position.Y + 20;
                break;
            }
        }
    }

    // 6 and 7. The camera node; the offset stays as it is.
    m_cameranode->setPosition(my_cp - intToFloat(m_camera_offset, BS));
    m_cameranode->updateAbsolutePosition();
    m_cameranode->setUpVector(abs_cam_up);
    m_cameranode->setTarget(my_cp - intToFloat(m_camera_offset, BS) + m_camera_direction * 100);
    if (m_camera_mode != FIRST)
        m_camera_position = my_cp;

    // 8. Field of view, aspect ratio and the viewing range.
    m_fov_y = m_cache_fov * core::DEGTORAD;
    if (video::IVideoDriver* driver = m_smgr->getVideoDriver()) {
        const core::dimension2d<u32> size = driver->getCurrentRenderTargetSize();
        // A target without height keeps the last aspect ratio and avoids a division by zero.
        if (size.Height > 0)
            m_aspect = static_cast<float>(size.Width) / static_cast<float>(size.Height);
    }
    // The setting is the vertical angle. With 72 degrees and a 16:9 target the horizontal one
    // comes to about 104.5 degrees.
    m_fov_x = 2.0f * std::atan(m_aspect * std::tan(0.5f * m_fov_y));
    m_cameranode->setAspectRatio(m_aspect);
    m_cameranode->setFOV(m_fov_y);
    if (!keep_mode)
        updateViewingRange(frametime, busytime);

    // 10 and 11. View bobbing follows walking, swimming and climbing.
    const v3f speed = player->getSpeed();
    const float hspeed = v2f(speed.X, speed.Z).getLength();
    const bool moving = hspeed > 0.5f * BS || (player->is_climbing && std::fabs(speed.Y) > 0.5f * BS);
    const bool on_something = player->touching_ground || player->in_liquid || player->is_climbing;
    const bool free_flight = g_settings->getBool("free_move") && m_gamedef && m_gamedef->checkLocalPrivilege("fly");
    if (moving && on_something && m_cache_view_bobbing && !free_flight && !m_using_item) {
        // The walking animation is started on the change of state only, not on each frame of
        // walking.
        if (m_view_bobbing_state != 1)
            playHandAnimation(kHandMove, true, kHandAnimSpeed);
        m_view_bobbing_state = 1;
        m_view_bobbing_speed = std::min(hspeed, 40.0f);
    } else if (m_view_bobbing_state == 1) {
        // The sway is not cut off; step() lets it run to the next half swing, at a faster speed so
        // that it ends soon.
        m_view_bobbing_state = 2;
        m_view_bobbing_speed = 60;
        playHandAnimation(kHandIdle, true, kHandAnimSpeed);
    }

    // 12. A third-person view too close to the head is drawn in first person.
    if (m_preferred_camera_mode > FIRST) {
        const float d = m_camera_position.getDistanceFrom(m_headnode->getAbsolutePosition());
        if (m_camera_mode > FIRST && d < kMinThirdPersonDistance) {
            // The nested call goes one level deep only, because the mode is now FIRST and the
            // distance test cannot pass again. The preferred mode is untouched, so the next frame
            // tries third person anew.
            m_camera_mode = FIRST;
            update(player, frametime, busytime, tool_reload_ratio, env, true);
        }
        player->avatarShown = m_camera_mode > FIRST;
    }
}

void Camera::updateViewingRange(float frametime, float busytime)
{
    (void)frametime;
    if (m_draw_control.range_all)
        return;
    m_added_busytime += busytime;
    m_added_frametime += frametime;
    ++m_added_frames;
    // The range is changed about twice a second from an average, so that a single slow frame does
    // not make it jump.
    if (m_added_frametime < 0.5f)
        return;
    const float busy_per_frame = m_added_busytime / static_cast<float>(m_added_frames);
    m_added_busytime = 0;
    m_added_frametime = 0;
    m_added_frames = 0;

    float range_min = g_settings->getFloat("viewing_range_nodes_min");
    float range_max = g_settings->getFloat("viewing_range_nodes_max");
    if (range_min <= 0)
        range_min = 10;
    // Keeps the bounds in order for the clamp at the end.
    if (range_max < range_min)
        range_max = range_min;
    const float wanted = 1.0f / m_cache_wanted_fps;
    float range = m_draw_control.wanted_range;
    // No measured work gives nothing to divide by, so the range goes straight to its maximum.
    if (busy_per_frame <= 0) {
        range = range_max;
    } else {
        // The drawing cost grows about with the square of the range.
        const float factor = std::sqrt(wanted / busy_per_frame);
        // At 60 wanted frames, 25 ms of work per frame gives sqrt(16.7 / 25), about 0.82, so a
        // range of 100 becomes 82. With 50 ms the root is 0.58, and the limit of 0.8 applies.
        range *= core::clamp(factor, 0.8f, 1.25f);
    }
    m_draw_control.wanted_range = core::clamp(range, range_min, range_max);
}

// ---- Hand and tool -----------------------------------------------------------------------

void Camera::wield(const ItemStack& item)
{
    if (item.name != m_wield_item_next.name) {
        m_wield_item_next = item;
        // Turning the sign round keeps the progress: an item only 0.05 seconds into view needs
        // 0.05 seconds to leave. A timer already below zero runs on, and the latest item is the
        // one shown. Exactly zero is nudged below, or step() would see no crossing.
        if (m_wield_change_timer > 0)
            m_wield_change_timer = -m_wield_change_timer;
        else if (m_wield_change_timer == 0)
            m_wield_change_timer = -0.001f;
    } else {
        m_wield_item_next = item;
    }
}

void Camera::setDigging(int button)
{
    // A stroke under way keeps its button; a new one is taken only after step() has ended the
    // stroke.
    if (m_digging_button == -1)
        m_digging_button = button;
    playHandAnimation(kHandDig, true, kHandAnimSpeed);
}

scene::ISceneNode* Camera::handBone() const
{
    return m_hand_node ? m_hand_node->getJointNode(kHandBone) : nullptr;
}

void Camera::initHandNode()
{
    scene::IAnimatedMesh* mesh = m_gamedef ? m_gamedef->getMesh(kHandIdle) : nullptr;
    if (mesh && !m_hand_node) {
        m_hand_node = m_wieldmgr->addAnimatedMeshSceneNode(mesh, m_wieldmgr->getRootSceneNode(), -1, v3f(0, 0, 0),
                                                           v3f(0, 0, 0), v3f(1, 1, 1));
        m_hand_node->grab();
        m_hand_node->setMaterialFlag(video::EMF_LIGHTING, false);
        if (scene::ISceneNode* bone = handBone()) {
            // The extra reference spans the moment between leaving the old parent and joining the
            // bone. The position set in the constructor was relative to the scene root, so it is
            // reset for the bone.
            m_wieldnode->grab();
            m_wieldnode->remove();
            bone->addChild(m_wieldnode);
            m_wieldnode->drop();
            m_wieldnode->setPosition(v3f(0, 0, 0));
            m_wieldnode->setRotation(v3f(0, 0, -45));
        } else {
            errorstream << "Camera: the hand model has no joint \"" << kHandBone << "\"" << std::endl;
        }
    }
    if (mesh)
        mesh->drop();
    playHandAnimation(kHandIdle, true, kHandAnimSpeed);
}

void Camera::playHandAnimation(const std::string& name, bool loop, float speed)
{
    // A repeated request for the running animation is ignored, so callers such as setDigging() can
    // ask again and again without restarting it.
    if (!m_hand_node || name == m_hand_anim_name || !m_gamedef)
        return;
    scene::IAnimatedMesh* anim = m_gamedef->getMesh(name);
    if (!anim)
        return;
    auto* own = dynamic_cast<scene::ISkinnedMesh*>(m_hand_node->getMesh());
    auto* keys = dynamic_cast<scene::ISkinnedMesh*>(anim);
    // The hand keeps its own mesh and only borrows the movement of the other one, joint by joint.
    if (own && keys && own != keys)
        own->useAnimationFrom(keys);
    const s32 frames = static_cast<s32>(m_hand_node->getMesh()->getFrameCount());
    m_hand_node->setFrameLoop(0, frames);
    m_hand_node->setLoopMode(loop);
    m_hand_node->setAnimationSpeed(speed);
    if (m_hand_anim_mesh)
        m_hand_anim_mesh->drop();
    // The reference from getMesh() is kept while this animation is current, because the joints
    // read the keys from that mesh.
    m_hand_anim_mesh = anim;
    m_hand_anim_name = name;
}

void Camera::addToolNode(scene::IAnimatedMesh* mesh, const std::string& texture)
{
    // Callers must have removed the previous tool and checked that there is a hand, since
    // m_tool_node is overwritten here. They also keep their own reference to the mesh and drop it
    // themselves.
    scene::ISceneNode* bone = handBone();
    if (!bone)
        bone = m_hand_node;
    m_tool_node = m_wieldmgr->addAnimatedMeshSceneNode(mesh, bone, -1, v3f(0, 0, 0), v3f(0, 0, 0), v3f(1, 1, 1));
    m_tool_node->grab();
    m_tool_node->setRotation(v3f(0, 0, -90));
    m_tool_node->setScale(v3f(80, 80, 80));
    m_tool_node->setMaterialFlag(video::EMF_LIGHTING, false);
    m_tool_node->setMaterialFlag(video::EMF_BILINEAR_FILTER, false);
    m_tool_node->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
    m_tool_node->setMaterialFlag(video::EMF_FOG_ENABLE, false);
    ITextureSource* tsrc = m_gamedef ? m_gamedef->getTextureSource() : nullptr;
    if (tsrc && !texture.empty())
        m_tool_node->setMaterialTexture(0, tsrc->getTexture(texture));
    m_tool_node->setVisible(true);
}

void Camera::removeToolNode()
{
    if (!m_tool_node)
        return;
    m_tool_node->remove();
    m_tool_node->drop();
    // Clearing the pointer lets the function be called again with no tool present.
    m_tool_node = nullptr;
}

bool Camera::showToolModel(bool use)
{
    // The old tool goes first in all cases, so after a false result m_tool_node is null; the two
    // callers below touch it only after true.
    removeToolNode();
    IItemDefManager* idef = m_gamedef ? m_gamedef->getItemDefManager() : nullptr;
    if (!idef || !m_hand_node)
        return false;
    const ItemDefinition& def = idef->get(m_wield_item_next.name);
    const std::string& name = use ? def.wield_mesh2 : def.wield_mesh;
    scene::IAnimatedMesh* mesh = name.empty() ? nullptr : m_gamedef->getMesh(name);
    if (!mesh)
        return false;
    addToolNode(mesh, use ? def.wield_texture2 : def.wield_texture);
    mesh->drop();
    m_wieldnode->setVisible(false);
    m_tool_node->setCurrentFrame(0);
    return true;
}

void Camera::playToolAnimation()
{
    if (!showToolModel(true))
        return;
    // Plays through the frames once and then stops, as looping is off.
    m_tool_node->setFrameLoop(0, static_cast<s32>(m_tool_node->getMesh()->getFrameCount()));
    m_tool_node->setLoopMode(false);
}

void Camera::resetToolAnimation()
{
    if (showToolModel(false))
        m_tool_node->setFrameLoop(0, 0);
}

void Camera::drawWieldedTool(core::matrix4* translation)
{
    if (m_camera_mode != FIRST)
        return;
    video::IVideoDriver* driver = m_smgr->getVideoDriver();
    if (!driver)
        return;
    // Forgets the depth of the world already drawn, so that near walls do not cut into the hand.
    // This call therefore belongs after the world has been drawn.
    driver->clearZBuffer();
    m_wieldcamera->setAspectRatio(m_cameranode->getAspectRatio());
    // The hand has a fixed angle of its own, so the fov setting does not stretch it.
    m_wieldcamera->setFOV(72.0f * core::DEGTORAD);
    m_wieldcamera->setNearValue(0.1f);
    m_wieldcamera->setFarValue(1000.0f);
    if (translation) {
        m_wieldcamera->updateAbsolutePosition();
        const core::matrix4 start = m_wieldcamera->getAbsoluteTransformation();
        const v3f before = m_wieldcamera->getAbsolutePosition();
        v3f ahead = m_wieldcamera->getTarget() - before;
        ahead.normalize();
        const core::matrix4 moved = start * (*translation);
        m_wieldcamera->setPosition(moved.getTranslation());
        m_wieldcamera->updateAbsolutePosition();
        m_wieldcamera->setTarget(before + ahead);
    }
    m_wieldmgr->drawAll();
}

v3f Camera::getCameraWieldNodePosProject(scene::ISceneManager* other)
{
    scene::ISceneCollisionManager* own = m_wieldmgr->getSceneCollisionManager();
    scene::ISceneCollisionManager* theirs = other ? other->getSceneCollisionManager() : nullptr;
    if (!own || !theirs)
        return v3f(0, 0, 0);
    // Brings the node transforms up to date before the top point is read from them.
    m_wieldmgr->getRootSceneNode()->OnAnimate(0);
    const v3f top = m_wieldnode->getTopPointWorldPos();
    const core::position2di screen = own->getScreenCoordinatesFrom3DPosition(top, m_wieldcamera);
    // Carries the point from one scene to the other through the screen: the pixel where the item's
    // top appears gives a ray in the other scene.
    const core::line3df ray = theirs->getRayFromScreenCoordinates(screen);
    v3f dir = ray.getVector();
    dir.normalize();
    // The result is an offset along that ray, not a position: a top point 40 units from the hand
    // camera gives a vector of length 1.
    return dir * top.getDistanceFrom(m_wieldcamera->getAbsolutePosition()) * 0.025f;
}
