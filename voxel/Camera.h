#pragma once
// The player's camera: it places the view on the local player's eyes every frame and draws the
// first-person hand with the held item or tool.
//
// Scene: a player node (at the player's feet, turned by the yaw), a head node under it (at the
// eyes, pitched, tilted after a hit, lowered by fall bobbing) and the camera node (under the
// root, placed from the head's transform). Modes: 0 first person, 1 third person behind,
// 2 third person in front (the view turned round). A third-person camera is pulled in by
// walls; pass-through nodes (mask 0x2) never pull it in. A third-person camera that ends up
// within half a node of the head falls back to first person for that frame, and the player's
// avatar is shown only in third person. The camera offset is never recentred.
//
// The first-person scene is a second scene manager with its own camera, white ambient light,
// the wield-item node and, once the media are in (initHandNode), the animated hand model
// "first_idle.ms3d" with the held item on its joint "Bone002". Hand animations are media
// meshes whose keys the hand plays ("first_idle.ms3d", "first_move.ms3d", "first_dig.ms3d",
// "first_archer.ms3d"), looped at speed 10. An item whose definition names a `wield_mesh`
// shows that model on the bone instead of the plain wield-item node; `wield_mesh2` is played
// once on use (playToolAnimation) until resetToolAnimation.
//
// A step up on the ground lifts the view at 4 nodes a second rather than at once.
//
// Bobbing (our own plain form): while walking, swimming or climbing, the first-person view
// sways sideways and bounces by `view_bobbing_amount`, at a pace that grows with the speed
// (at most 40 units a second); when the player stops, the sway runs out quickly (pace 60).
// Landing from a fall dips the head by up to `fall_bobbing_amount` (0 turns it off) and
// springs back within half a second. A hit tilts the head sideways by the hurt-tilt strength,
// fading with the hurt-tilt timer.
//
// The viewing range follows the time the frame is busy: each half second the average busy
// time per frame is compared with the frame time that `wanted_fps` allows and the draw range
// moves toward what fits, between "viewing_range_nodes_min" and "viewing_range_nodes_max".
//
// Threads: GL thread only. Deleting the camera drops the first-person scene and the nodes it
// holds; the main scene's nodes are children of the root and go with the scene.
#include <functional>
#include <string>

#include <matrix4.h>

#include "Inventory.h"
#include "irr_v3d.h"

namespace irr {
namespace scene {
class IAnimatedMesh;
class IAnimatedMeshSceneNode;
class ICameraSceneNode;
class ISceneManager;
class ISceneNode;
} // namespace scene
} // namespace irr

class ClientEnvironment;
class IGameDef;
class LocalPlayer;
class WieldMeshSceneNode;
struct MapDrawControl;

class Camera {
public:
    enum Mode { FIRST = 0, THIRD = 1, THIRD_FRONT = 2 };
    // The pitch limit of the head, degrees.
    static constexpr float kPitchLimit = 89.5f;
    // Closer than this (world units) to the head, a third-person view falls back to first
    // person for the frame.
    static constexpr float kMinThirdPersonDistance = 5.0f;
    // How fast the view follows a step up on the ground, world units a second.
    static constexpr float kStepSmoothSpeed = 4.0f * 10.0f;

    Camera(irr::scene::ISceneManager* smgr, MapDrawControl& draw_control, IGameDef* gamedef);
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // ---- What the frame reads ----
    // World units.
    v3f getPosition() const { return m_camera_position; }
    v3f getDirection() const { return m_camera_direction; }
    // Nodes.
    v3s16 getOffset() const { return m_camera_offset; }
    irr::scene::ICameraSceneNode* getCameraNode() const { return m_cameranode; }
    irr::scene::ISceneNode* getPlayerNode() const { return m_playernode; }
    irr::scene::ISceneNode* getHeadNode() const { return m_headnode; }
    // Radians.
    float getFovX() const { return m_fov_x; }
    float getFovY() const { return m_fov_y; }
    float getFovMax() const { return m_fov_x > m_fov_y ? m_fov_x : m_fov_y; }

    // ---- Mode and the offsets set from outside ----
    int getCameraMode() const { return m_camera_mode; }
    // Sets the current and the preferred mode.
    void setCameraMode(int mode);
    int getPreferredCameraMode() const { return m_preferred_camera_mode; }
    void setPreferredCameraMode(int mode) { m_preferred_camera_mode = mode; }
    // The camera's position relative to the head node (world units), with its limits.
    v3f getViewOffset() const { return m_view_offset; }
    void setViewOffset(v3f offset) { m_view_offset = offset; }
    v3f getViewOffsetMax() const { return m_view_offset_max; }
    v3f getViewOffsetMin() const { return m_view_offset_min; }
    // Degrees added to the player's yaw and to the head's pitch.
    float getYawOffset() const { return m_yaw_offset; }
    void setYawOffset(float degrees) { m_yaw_offset = degrees; }
    float getPitchOffset() const { return m_pitch_offset; }
    void setPitchOffset(float degrees) { m_pitch_offset = degrees; }
    // While the player uses an item the view does not bob.
    void setUsingItem(bool using_item) { m_using_item = using_item; }

    // ---- The frame ----
    // Places the camera for the player (see the class comment). busytime feeds the viewing
    // range; tool_reload_ratio is unused (the hand shows no reload). Unless keep_mode is set
    // the mode becomes the preferred one first.
    void update(LocalPlayer* player, float frametime, float busytime, float tool_reload_ratio,
                ClientEnvironment& env, bool keep_mode = false);
    // Bobbing, dig strokes and the wield change.
    void step(float dtime);
    void updateViewingRange(float frametime, float busytime);

    // ---- Hand and tool ----
    // The item shown next (after the 0.125 s wield change).
    void wield(const ItemStack& item);
    // Starts a dig stroke with the button (0 left, 1 right) unless one is recorded; plays the
    // dig animation.
    void setDigging(int button);
    void initHandNode();
    void playHandAnimation(const std::string& name, bool loop, float speed);
    void playToolAnimation();
    void resetToolAnimation();
    // Draws the first-person scene over the world (first person only), the depth cleared.
    // With a translation the first-person camera moves by it.
    void drawWieldedTool(irr::core::matrix4* translation = nullptr);
    // The held item's top point projected into `other`'s view, relative to the camera
    // position: the ray's direction times the top point's distance times 0.025.
    v3f getCameraWieldNodePosProject(irr::scene::ISceneManager* other);

    // ---- For the frame's tests ----
    irr::scene::ISceneManager* getWieldSceneManager() const { return m_wieldmgr; }
    irr::scene::ICameraSceneNode* getWieldCamera() const { return m_wieldcamera; }
    WieldMeshSceneNode* getWieldNode() const { return m_wieldnode; }
    irr::scene::IAnimatedMeshSceneNode* getHandNode() const { return m_hand_node; }
    irr::scene::IAnimatedMeshSceneNode* getToolNode() const { return m_tool_node; }
    const std::string& getHandAnimName() const { return m_hand_anim_name; }
    bool isViewBobbing() const { return m_view_bobbing_state != 0; }
    int getDiggingButton() const { return m_digging_button; }
    // Called with the name of each punch event ("CameraPunchLeft", "CameraPunchRight") as
    // well as putting it on the game's event bus.
    void setPunchListener(std::function<void(const char*)> listener) { m_punch_listener = std::move(listener); }

private:
    void addToolNode(irr::scene::IAnimatedMesh* mesh, const std::string& texture);
    // The next item's tool model (its use model with `use`) on the bone, at frame 0, the
    // wield-item node hidden; false (no tool node) without a hand or that model.
    bool showToolModel(bool use);
    void removeToolNode();
    irr::scene::ISceneNode* handBone() const;
    void putEvent(const char* name);

    irr::scene::ISceneManager* m_smgr;
    MapDrawControl& m_draw_control;
    IGameDef* m_gamedef;

    v3f m_view_offset{0, 0, 0};
    v3f m_view_offset_max{0, 0, 0.8f};
    v3f m_view_offset_min{0, 0, -4.0f};
    float m_yaw_offset = 0;
    float m_pitch_offset = 0;

    irr::scene::ISceneNode* m_playernode = nullptr;
    irr::scene::ISceneNode* m_headnode = nullptr;
    irr::scene::ICameraSceneNode* m_cameranode = nullptr;

    irr::scene::ISceneManager* m_wieldmgr = nullptr;
    irr::scene::ICameraSceneNode* m_wieldcamera = nullptr;
    WieldMeshSceneNode* m_wieldnode = nullptr;

    int m_camera_mode = FIRST;
    int m_preferred_camera_mode = THIRD;

    irr::scene::IAnimatedMeshSceneNode* m_hand_node = nullptr;
    irr::scene::IAnimatedMesh* m_hand_anim_mesh = nullptr;
    std::string m_hand_anim_name;
    irr::scene::IAnimatedMeshSceneNode* m_tool_node = nullptr;

    v3f m_camera_position;
    v3f m_camera_direction{0, 0, 1};
    // The player's height the view follows (smoothed after a step up).
    float m_smooth_y = 0;
    bool m_smooth_set = false;
    v3s16 m_camera_offset;

    float m_aspect = 1.0f;
    float m_fov_x = 1.0f;
    float m_fov_y = 1.0f;

    // Viewing range.
    float m_added_busytime = 0;
    float m_added_frametime = 0;
    int m_added_frames = 0;

    // View bobbing: 0 off, 1 on, 2 running out.
    int m_view_bobbing_state = 0;
    float m_view_bobbing_anim = 0;
    float m_view_bobbing_speed = 0;
    // Fall bobbing: the dip left (0..1) and the player's vertical speed last frame.
    float m_view_bobbing_fall = 0;
    float m_last_speed_y = 0;
    bool m_using_item = false;

    // Dig strokes.
    float m_digging_anim = 0;
    int m_digging_button = -1;

    // Wield change.
    float m_wield_change_timer = 0.125f;
    ItemStack m_wield_item_next;

    // Cached settings.
    float m_cache_fall_bobbing_amount;
    float m_cache_view_bobbing_amount;
    float m_cache_wanted_fps;
    float m_cache_fov;
    bool m_cache_view_bobbing;

    std::function<void(const char*)> m_punch_listener;
};
