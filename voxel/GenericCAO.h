#pragma once
// The one object type the game server uses for everything it shows in the world (type 101):
// players, animals and monsters, mounts, thrown and dropped things.
//
// State comes from the init data (versions 0 to 2) and from command messages 0 to 21 (the
// first byte of each); every count and length is checked against the data: a message cut
// short throws SerializationError before it changes anything, except the properties (0),
// the condition (4) and the held item (10), whose later fields may be missing and keep
// their defaults. Unknown commands are ignored.
//
// Visuals (GenericCAOVisuals.cpp): sprites, upright sprites and text labels, cubes, plain and
// assembled meshes, items, transforms, items and models on bones, a ground shadow, colour
// under the light and invisibility. Each mesh is an instance of its own (IGameDef::getMesh),
// so animation and colour never pass from one object to another. Actions by name
// (GenericCAOActions.cpp), labels, bars and hits (GenericCAOLabels.cpp), attachment, riding
// and movement (GenericCAOMotion.cpp). Scene nodes are held by reference; removing one asks
// it to leave the scene and drops the reference. Main thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "ClientActiveObject.h"
#include "ObjectProperties.h"
#include "ObjectRoles.h"
#include "SmoothTranslator.h"
#include "irr_v3d.h"

#include <IAnimatedMeshSceneNode.h>
#include <SColor.h>

class IObjectClient;
class LocalPlayer;
class BufReader;
namespace irr {
namespace scene {
class CAssemblyAnimMeshSceneNode;
class IAnimatedMesh;
class IMeshSceneNode;
} // namespace scene
namespace video {
class ITexture;
}
} // namespace irr

// The end-of-animation callback of the local player's model: named calls run once, in name
// order, when an animation ends.
class VxAnimalEndCallBack : public irr::scene::IAnimationEndCallBack {
public:
    void OnAnimationEnd(irr::scene::IAnimatedMeshSceneNode* node) override;
    std::map<std::string, std::function<void()>> calls;
};

class GenericCAO : public ClientActiveObject, public VxAvatarAnimations, public VxPunchable, public VxAngler {
public:
    GenericCAO(IGameDef* gamedef, ClientEnvironment* env);
    ~GenericCAO() override;

    static std::unique_ptr<ClientActiveObject> create(IGameDef* gamedef, ClientEnvironment* env)
    {
        return std::make_unique<GenericCAO>(gamedef, env);
    }

    // ClientActiveObject
    u16 getType() const override { return ACTIVEOBJECT_TYPE_GENERIC; }
    bool getCollisionBox(aabb3f* box) const override;
    bool collideWithObjects() const override { return m_prop.collideWithObjects; }
    void initialize(const std::string& data) override;
    void processMessage(const std::string& data) override;
    void addToScene(irr::scene::ISceneManager* smgr, ITextureSource* tsrc, irr::IrrlichtDevice* device) override;
    void removeFromScene(bool permanent) override;
    void updateLight(u8 lightLevel) override;
    v3s16 getLightPosition() override;
    const aabb3f* getSelectionBox() const override;
    v3f getPosition() const override;
    irr::scene::ISceneNode* getSceneNode() override;
    irr::scene::IMeshSceneNode* getMeshSceneNode() override { return m_meshnode; }
    irr::scene::IAnimatedMeshSceneNode* getAnimatedMeshSceneNode() override;
    WieldMeshSceneNode* getWieldMeshSceneNode() override { return m_wieldnode; }
    irr::scene::IBillboardSceneNode* getSpriteSceneNode() override { return m_spritenode; }
    bool isPlayer() const override { return m_is_player; }
    bool isLocalPlayer() const override { return m_is_local_player; }
    void setAttachments() override { updateAttachments(); }
    void updateCameraOffset(v3s16 cameraOffset) override;
    void step(float dtime, ClientEnvironment* env) override;
    std::string debugInfoText() override;
    bool directReportPunch(v3f dir, const ItemStack* punchitem, float timeFromLastPunch) override;
    u32 getVisualdata() const override { return m_visualdata; }

    // Actions and animations by name.
    bool playActionByName(const std::string& name, float speed);
    void playActionById(unsigned int id);
    void playServerAction();
    void playMountAction(const std::string& meshFile, bool loop, float fps);
    void cancelHalfAction();
    void playPlayerAction(int code, bool loop);
    void updateAnimation();
    void updateBonePosition();
    bool isPlayLocalAnimation();
    bool isPlayAttackAnimation();
    void playToolAnimation() override;
    void resetToolAnimation() override;
    void playSpecialAction(const std::string& mesh, const std::string& texture);

    // Visuals.
    void updateTextures(const std::string& mod);
    bool reloadAssemblyModel();
    void changeBodyPart(const std::string& bone, const std::string& item);
    void updateNodePos();
    void updateAttachments();
    void updateRidingState();
    GenericCAO* getParent();

    // Labels, bars and hits.
    // Draws text into a power-of-two texture named "$label"; the used share of its width
    // and height come back in usedW and usedH. Null when the text cannot be drawn.
    static irr::video::ITexture* constructLabelTexture(const std::string& text, float factor, float widthUnit,
                                                       irr::scene::ISceneManager* smgr, float& usedW, float& usedH,
                                                       u32 colour, int fontSize, u32* pixelW = nullptr,
                                                       u32* pixelH = nullptr);
    int getHpBar() const;
    int getEatFullBar() const;
    int getEatloveBar() const;
    v2s32 getHeadHungPointScreenPos();
    v3f getWieldMeshTopWorldPos();
    void playHpChangeEff();
    void updateHPBar();
    bool isNearLocalPlayer(float distance);
    // The local player's own object: the arrow toward the tracked task's target.
    void updateQuestArrow();
    irr::scene::IAnimatedMeshSceneNode* getQuestArrowNode() const { return m_quest_arrow; }
    const std::map<std::string, u32>& getBoneEffects() const { return m_bone_effects; }
    int getSex();

    // Values the overlay screens read.
    const std::string& getName() const { return m_name; }
    s16 getObjectId() const { return m_object_id; }
    u32 getPlayerId() const { return m_player_id; }
    s16 getHp() const { return m_hp; }
    s16 getLastDamage() const { return m_damage; }
    s16 getEatFull() const { return m_eatfull; }
    s16 getLove() const { return m_love; }
    const ObjectProperties& getProperties() const { return m_prop; }
    const std::map<std::string, int>& getArmorGroups() const { return m_armor_groups; }
    const std::string& getFamilyName() const { return m_family_name; }
    u32 getTitleColor() const { return m_title_color; }
    const std::string& getTitle() const { return m_title; }
    u32 getNameColor() const { return m_name_color; }
    bool getNameBlink() const { return m_name_blink; }
    const std::string& getDisplayName() const { return m_display_name; }
    u8 getLevel() const { return m_level; }
    int getTitleOffset() const { return m_title_offset; }
    bool isFishing() const override { return m_fishing; }
    v3f getFishingPos() const { return m_fishing_pos; }
    bool isRiding() const { return m_riding; }
    u32 getMountId() const { return m_mount_id; }
    u8 getSeat() const { return m_seat; }
    float getYaw() const { return m_yaw; }
    v3f getVelocity() const { return m_velocity; }
    const SmoothTranslator& getTranslator() const { return m_pos_translator; }
    const std::string& getLastActionName() const { return m_last_action_name; }
    unsigned getMainActionId() const { return m_main_actid; }
    unsigned getSubActionId() const { return m_sub_actid; }
    float getMainSpeed() const { return m_main_speed; }
    float getSubSpeed() const { return m_sub_speed; }
    v2s32 getFrameRange() const { return m_animation_range; }
    int getFramesPerSecond() const { return m_animation_speed; }
    const std::string& getHeldItem() const { return m_bone_item; }
    const std::string& getHeldItemBone() const { return m_bone_item_bone; }
    const std::string& getAttachmentBone() const { return m_attachment_bone; }
    s16 getAttachmentParentId() const { return m_parent_id; }
    bool isVisible() const { return m_is_visible; }
    void setVisible(bool visible) { m_is_visible = visible; }
    v2s16 getSpriteFrame() const { return m_tx_basepos; }
    float getResetTexturesTimer() const { return m_reset_textures_timer; }
    // The bar height written by the bar overlay and read by the name tag.
    int bar_height = 0;

    // The game controller's view of the avatar, the punch and the fishing line.
    bool isPlayingAttack() const override { return const_cast<GenericCAO*>(this)->isPlayAttackAnimation(); }
    void playAction(const std::string& action, float speed) override { playActionByName(action, speed); }
    bool directReportPunch(v3f direction, const ItemStack& punchItem, float timeFromLastPunch) override
    {
        return !directReportPunch(direction, &punchItem, timeFromLastPunch);
    }
    v3f getRodTipWorldPos() const override { return const_cast<GenericCAO*>(this)->getWieldMeshTopWorldPos(); }
    v3f getFishingLineEnd() const override { return m_fishing_pos; }

    // Nodes, for the overlays and tests.
    irr::scene::CAssemblyAnimMeshSceneNode* getAssemblyNode() const { return m_assembly; }
    irr::scene::IAnimatedMeshSceneNode* getPlainAnimatedNode() const { return m_animated_meshnode; }
    irr::scene::IMeshSceneNode* getShadowNode() const { return m_shadownode; }
    irr::scene::IAnimatedMeshSceneNode* getMountNode() const { return m_mountnode; }
    WieldMeshSceneNode* getHeldItemNode() const { return m_held_wieldnode; }
    irr::scene::ISceneNode* getTransformNode() const;
    irr::video::ITexture* getLabelTexture() const { return m_label_texture; }
    VxAnimalEndCallBack* getEndCallback() const { return m_end_callback; }
    u8 getLastLight() const { return m_last_light; }
    // The node holding a world position; positions beyond the map's range give its edge.
    static v3s16 nodeAt(v3f world);
    // Whether the name gives the object a ground shadow: names "prefix:name" get one only
    // for the prefixes "creatures", or holding "animal_" or "mob_"; other non-empty names do.
    static bool wantsShadow(const std::string& name);

private:
    IObjectClient* client() const;
    LocalPlayer* localPlayer() const;
    bool viewerSeesInvisible() const;
    // A fresh instance of a media mesh (one reference for the caller), or null.
    irr::scene::IAnimatedMesh* loadMesh(const std::string& name) const;
    irr::video::ITexture* texture(const std::string& name) const;
    irr::video::SColor lightColor(u8 alpha = 255) const;
    void setMeshColor(irr::scene::IAnimatedMeshSceneNode* node, irr::video::SColor colour);
    void processTransform(const std::string& data);
    // The readers of processMessage, one a command, each after the command byte.
    void readProperties(BufReader& r);
    void readPosition(BufReader& r);
    void readTextureModifier(BufReader& r);
    void readSpriteAnimation(BufReader& r);
    void readCondition(BufReader& r);
    void readArmorGroups(BufReader& r);
    void readServerAnimation(BufReader& r);
    void readBonePosition(BufReader& r);
    void readAttachment(BufReader& r);
    void readPhysicsOverride(BufReader& r);
    void readBoneItem(BufReader& r);
    void readTitle(BufReader& r);
    // The whole message: it is checked whole before the transform applies it.
    void readTransform(const std::string& data);
    void readAssembledModel(BufReader& r);
    void readFishing(BufReader& r);
    void readNameColour(BufReader& r);
    void readRiding(BufReader& r);
    void readBoneEffects(BufReader& r);
    void readBoneModels(BufReader& r);
    void readLevel(BufReader& r);
    void buildLabel();
    void buildShadow();
    void updateShadow();
    void updateVisibility();
    void stepLocalPlayerActions(float dtime);
    void stepMotion(float dtime, ClientEnvironment* env);
    void stepSpriteAnimation(float dtime);
    void updateTexturePos();
    void attachSFXToBone(const std::string& bone, const std::string& file);
    void attachModelToBone(const std::string& bone, const std::string& mesh, const std::string& texture);
    void clearBoneModels();
    void clearBoneEffects();
    void removeNode(irr::scene::ISceneNode*& node);
    template <typename T>
    void removeNodeT(T*& node)
    {
        irr::scene::ISceneNode* n = node;
        removeNode(n);
        node = nullptr;
    }

    // Identity and condition.
    std::string m_name;
    bool m_is_player = false;
    bool m_is_local_player = false;
    s16 m_object_id = 0;
    u32 m_player_id = 0;
    s16 m_hp = 1;
    s16 m_damage = 0;
    s16 m_eatfull = 0;
    s16 m_love = 0;
    s16 m_last_hp = 0;
    u32 m_visualdata = 0;
    std::map<std::string, int> m_armor_groups;

    // Display data.
    std::string m_family_name;
    u32 m_title_color = 0;
    std::string m_title;
    u32 m_name_color = 0;
    bool m_name_blink = false;
    std::string m_display_name;
    u8 m_level = 0;
    int m_title_offset = 25;

    ObjectProperties m_prop;
    aabb3f m_selection_box{-3.f, -3.f, -3.f, 3.f, 3.f, 3.f};
    v2f m_tx_size{1, 1};
    v2s16 m_tx_basepos{0, 0};
    bool m_initial_tx_basepos_set = false;

    // Motion.
    v3f m_position{0, 100, 0};
    v3f m_velocity;
    v3f m_acceleration;
    float m_yaw = 0;
    SmoothTranslator m_pos_translator;
    float m_step_distance_counter = 0;
    v3s16 m_camera_offset;

    // Assembled model.
    bool m_assembled = false;
    std::string m_part_mesh[3];
    std::string m_part_texture[3];

    // Animation.
    v2s32 m_animation_range{0, 0};
    int m_animation_speed = 15;
    int m_animation_blend = 0;
    unsigned m_main_actid = 0;
    unsigned m_sub_actid = 0;
    std::string m_animation_file;
    float m_main_speed = 1.f;
    float m_sub_speed = 1.f;
    std::string m_last_action_name;
    std::string m_last_main_mesh; // the mesh of the last whole action played by name
    int m_body_code = -1;
    int m_upper_code = -1;
    std::map<std::string, std::pair<v3f, v3f>> m_bone_position;
    VxAnimalEndCallBack* m_end_callback = nullptr;
    irr::scene::IAnimatedMesh* m_server_anim_mesh = nullptr; // keys borrowed for server or mount actions

    // Held item and tool.
    std::string m_bone_item;
    std::string m_bone_item_bone = "Bone030";
    std::string m_tool_bone;
    std::string m_tool_item;

    // Riding and attachment.
    bool m_riding = false;
    u32 m_mount_id = 0;
    u8 m_seat = 0;
    s16 m_parent_id = 0;
    std::string m_attachment_bone;
    v3f m_attachment_position;
    v3f m_attachment_rotation;
    std::vector<u16> m_children;

    // Fishing.
    bool m_fishing = false;
    v3f m_fishing_pos;

    // Bone effects and models.
    std::map<std::string, u32> m_bone_effects;
    std::map<std::string, irr::scene::IAnimatedMeshSceneNode*> m_bone_models;

    // Sprite-sheet animation (command 3).
    int m_anim_frame = 0;
    int m_anim_num_frames = 1;
    float m_anim_framelength = 0.2f;
    float m_anim_timer = 0;
    bool m_anim_by_yaw = false;

    // Scene.
    irr::scene::ISceneManager* m_smgr = nullptr;
    irr::IrrlichtDevice* m_device = nullptr;
    irr::scene::IBillboardSceneNode* m_spritenode = nullptr;
    irr::scene::IMeshSceneNode* m_meshnode = nullptr;
    irr::scene::IAnimatedMeshSceneNode* m_animated_meshnode = nullptr;
    irr::scene::CAssemblyAnimMeshSceneNode* m_assembly = nullptr;
    WieldMeshSceneNode* m_wieldnode = nullptr;
    irr::scene::IAnimatedMeshSceneNode* m_transform_model = nullptr;
    WieldMeshSceneNode* m_transform_item = nullptr;
    irr::scene::IMeshSceneNode* m_shadownode = nullptr;
    irr::scene::IAnimatedMeshSceneNode* m_mountnode = nullptr;
    irr::scene::IAnimatedMeshSceneNode* m_quest_arrow = nullptr;
    // The arrow's model could not be had: not asked for again every frame.
    bool m_quest_arrow_missing = false;
    WieldMeshSceneNode* m_held_wieldnode = nullptr;
    irr::scene::IAnimatedMeshSceneNode* m_held_model = nullptr;
    irr::video::ITexture* m_label_texture = nullptr;
    u8 m_last_light = 255;
    bool m_is_visible = true;
    bool m_visuals_expired = false;
    float m_reset_textures_timer = -1;
    bool m_last_seen_visible = false;
    std::string m_deferred_transform;
};
