// The generic object's state: init data, command messages and the order of its step.
#include "GenericCAO.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "ClientEnvironment.h"
#include "IGameDef.h"
#include "IObjectClient.h"
#include "LocalPlayer.h"
#include "ParticleManager.h"
#include "log.h"
#include "util/serialize.h"

#include "CAssemblyAnimMeshSceneNode.h"
#include "WieldMeshSceneNode.h"

namespace {

// "x,y,z": three whole numbers as the server writes a node position, each read as scanf's
// "%d" reads one (blanks, a sign, digits), with the commas right after them; what follows
// is not looked at. A number beyond the int range gives its nearest end (scanf's result
// would be undefined).
bool readNodeTriple(const std::string& text, int (&out)[3])
{
    const char* at = text.c_str();
    for (int i = 0; i < 3; ++i) {
        // The comma must follow the digits at once: "12, -3,7" is read, since strtoll skips blanks
        // before a number, while "12 ,-3,7" fails.
        if (i > 0 && *at++ != ',')
            return false;
        char* end = nullptr;
        const long long v = std::strtoll(at, &end, 10);
        if (end == at)
            return false;
        // Numbers read before a failure are already stored, so the triple is only meaningful when
        // the result is true.
        out[i] = static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max()));
        at = end;
    }
    return true;
}

} // namespace

// Registers the type at program start.
extern const bool g_genericCAORegistered;
// The initializer does the registering. The extern declaration above gives the constant external
// linkage, which a const at namespace scope would not have.
const bool g_genericCAORegistered = [] {
    ClientActiveObject::registerType(ACTIVEOBJECT_TYPE_GENERIC, &GenericCAO::create);
    return true;
}();

void VxAnimalEndCallBack::OnAnimationEnd(irr::scene::IAnimatedMeshSceneNode*)
{
    // The map is emptied before the first call runs, so a call may add an entry for the next
    // animation end without disturbing this loop or running at once.
    std::map<std::string, std::function<void()>> due;
    due.swap(calls);
    for (auto& entry : due)
        if (entry.second)
            entry.second();
}

GenericCAO::GenericCAO(IGameDef* gamedef, ClientEnvironment* env) : ClientActiveObject(0, gamedef, env)
{
    m_pos_translator.init(m_position);
}

GenericCAO::~GenericCAO()
{
    removeFromScene(true);
    if (m_held_wieldnode) {
        m_held_wieldnode->remove();
        m_held_wieldnode->drop();
        m_held_wieldnode = nullptr;
    }
    // Null when initialize never reached its end, as with an unsupported version.
    if (m_end_callback)
        m_end_callback->drop();
    if (m_server_anim_mesh)
        m_server_anim_mesh->drop();
    // The player's pointer is cleared only while it still names this object; another object may
    // have taken the avatar's place by now.
    if (m_env && m_is_local_player)
        if (LocalPlayer* player = m_env->getLocalPlayer())
            if (player->avatar == this)
                player->avatar = nullptr;
}

IObjectClient* GenericCAO::client() const
{
    return m_gamedef ? m_gamedef->getObjectClient() : nullptr;
}

LocalPlayer* GenericCAO::localPlayer() const
{
    return m_env ? m_env->getLocalPlayer() : nullptr;
}

bool GenericCAO::getCollisionBox(aabb3f* box) const
{
    // Only physical objects have a box; for others `box` is left untouched. The property box is
    // scaled by 10 to world units and moved to the object: an edge at 0.5 with the position at 100
    // lies at 105.
    if (!m_prop.physical)
        return false;
    *box = aabb3f(m_prop.collisionbox.MinEdge * 10.f + m_position, m_prop.collisionbox.MaxEdge * 10.f + m_position);
    return true;
}

const aabb3f* GenericCAO::getSelectionBox() const
{
    // An attached object, a hidden one and the player's own avatar give null, so they cannot be
    // selected.
    if (!m_prop.is_visible || !m_is_visible || m_is_local_player || m_parent_id != 0)
        return nullptr;
    // Relative to the object, unlike the collision box, which has the position added.
    return &m_selection_box;
}

v3f GenericCAO::getPosition() const
{
    // The smoothed position on show, which can trail m_position, the one last set, while the
    // object glides.
    return m_pos_translator.vect_show;
}

v3s16 GenericCAO::getLightPosition()
{
    return nodeAt(m_position);
}

void GenericCAO::updateCameraOffset(v3s16 cameraOffset)
{
    m_camera_offset = cameraOffset;
    updateNodePos();
}

void GenericCAO::initialize(const std::string& data)
{
    BufReader r(data);
    try {
        const u8 version = r.getU8();
        // Returns before anything is read into the object, so it keeps its default state.
        if (version > 2) {
            errorstream << "GenericCAO: Unsupported init data version" << std::endl;
            return;
        }
        m_name = r.getString();
        m_is_player = r.getU8() != 0;
        // The optional ids sit in the middle of the stream, so these tests must stay in place:
        // version 0 has neither id, version 1 only the object id, version 2 both.
        if (version >= 1)
            m_object_id = r.getS16();
        m_position = r.getV3F1000();
        m_yaw = r.getF1000();
        m_hp = r.getS16();
        if (version >= 2)
            m_player_id = r.getU32();
        const u8 count = r.getU8();
        for (u8 i = 0; i < count; ++i) {
            const std::string message = r.getLongString();
            // The message was already taken off the stream by its length, so a bad one is skipped
            // and the next still starts at the right byte. Only a fault in the outer data ends the
            // loop.
            try {
                processMessage(message);
            } catch (const SerializationError&) {
                errorstream << "num_messages:processMessage" << " SerializationError in processMessage(),"
                            << " message=" << serializeJsonString(message) << std::endl;
            }
        }
    } catch (const SerializationError& e) {
        // A count or length past the data: what was read stands.
        errorstream << "GenericCAO: init data cut short: " << e.what() << std::endl;
    }
    // The messages may have moved the object. Starting the translator at the final position avoids
    // a glide from an earlier one.
    m_pos_translator.init(m_position);
    updateNodePos();

    if (m_is_player && m_env) {
        LocalPlayer* player = m_env->getPlayer(m_name.c_str());
        if (player && player->isLocal()) {
            // Set after the messages above have run, so they were handled with this flag still
            // false.
            m_is_local_player = true;
            m_is_visible = false;
            player->avatar = this;
        }
    }
    m_end_callback = new VxAnimalEndCallBack();
}

// A message's first byte is its command (other commands are ignored); one reader a command
// takes the fields after it.
void GenericCAO::processMessage(const std::string& data)
{
    BufReader r(data);
    switch (r.getU8()) {
    case 0: readProperties(r); break;
    case 1: readPosition(r); break;
    case 2: readTextureModifier(r); break;
    case 3: readSpriteAnimation(r); break;
    case 4: readCondition(r); break;
    case 5: readArmorGroups(r); break;
    case 6: readServerAnimation(r); break;
    case 7: readBonePosition(r); break;
    case 8: readAttachment(r); break;
    case 9: readPhysicsOverride(r); break;
    case 10: readBoneItem(r); break;
    case 11: m_family_name = r.getString(); break;
    case 12: readTitle(r); break;
    case 13: readTransform(data); break;
    case 14: m_visualdata = r.getU32(); break;
    case 15: readAssembledModel(r); break;
    case 16: readFishing(r); break;
    case 17: readNameColour(r); break;
    case 18: readRiding(r); break;
    case 19: readBoneEffects(r); break;
    case 20: readBoneModels(r); break;
    case 21: readLevel(r); break;
    default: break;
    }
}

void GenericCAO::readProperties(BufReader& r)
{
    // Parsed into a local first: a throw in deSerialize leaves the current properties whole.
    ObjectProperties prop;
    prop.deSerialize(r);
    m_prop = prop;
    m_selection_box = aabb3f(m_prop.collisionbox.MinEdge * 10.f, m_prop.collisionbox.MaxEdge * 10.f);
    // Puts the edges in order, should the data give a minimum above its maximum.
    m_selection_box.repair();
    // The share of the sheet that one sprite covers: 4 columns give 0.25. A division of 0 counts
    // as 1, which avoids dividing by zero.
    m_tx_size.X = m_prop.spritediv.X != 0 ? 1.f / m_prop.spritediv.X : 1.f;
    m_tx_size.Y = m_prop.spritediv.Y != 0 ? 1.f / m_prop.spritediv.Y : 1.f;
    // Only the first properties message picks the sprite cell; later ones leave the cell that
    // command 3 may have chosen since.
    if (!m_initial_tx_basepos_set) {
        m_initial_tx_basepos_set = true;
        m_tx_basepos = m_prop.initial_sprite_basepos;
    }
    // The nodes are rebuilt by the next step that has a scene, so several such messages in one
    // frame cost one rebuild.
    m_visuals_expired = true;
}

void GenericCAO::readPosition(BufReader& r)
{
    // All fields are read before the first is stored, so a message cut short leaves the motion as
    // it was.
    const v3f pos = r.getV3F1000();
    const v3f vel = r.getV3F1000();
    const v3f acc = r.getV3F1000();
    const float yaw = r.getF1000();
    const bool interpolate = r.getU8() != 0;
    const bool isEnd = r.getU8() != 0;
    const float interval = r.getF1000();
    m_position = pos;
    m_velocity = vel;
    m_acceleration = acc;
    // An object that turns by itself keeps its own yaw; taking the server's would make it jump
    // with each message.
    if (std::fabs(m_prop.automatic_rotate) < 0.001f)
        m_yaw = yaw;
    if (m_prop.physical)
        m_position.Y += 0.002f;
    // The parent places an attached object. The new position is kept in m_position, but neither
    // the translator nor the node follows it here.
    if (getParent() != nullptr)
        return;
    // Only a non-physical object glides to the new position, over the given interval. A physical
    // one, or a message without the flag, puts the translator there at once.
    if (interpolate && !m_prop.physical)
        m_pos_translator.update(m_position, isEnd, interval);
    else
        m_pos_translator.init(m_position);
    updateNodePos();
}

void GenericCAO::readTextureModifier(BufReader& r)
{
    const std::string mod = r.getString();
    updateTextures(mod);
}

void GenericCAO::readSpriteAnimation(BufReader& r)
{
    // Read in separate statements, because C++ does not fix the order in which the arguments of a
    // constructor call are evaluated.
    const s16 baseX = r.getS16();
    const s16 baseY = r.getS16();
    const v2s16 base(baseX, baseY);
    const u16 frames = r.getU16();
    const float framelength = r.getF1000();
    const bool byYaw = r.getU8() != 0;
    m_tx_basepos = base;
    // A count of 0 is taken as 1, so the animation has at least one frame.
    m_anim_num_frames = frames > 0 ? frames : 1;
    m_anim_framelength = framelength;
    m_anim_by_yaw = byYaw;
    m_anim_frame = 0;
    m_anim_timer = 0;
    updateTexturePos();
}

void GenericCAO::readCondition(BufReader& r)
{
    const s16 damage = r.getS16();
    const s16 hp = r.getS16();
    s16 eatfull = 0, love = 0;
    // The last two fields are optional. With no bytes left both become 0, and with two bytes only
    // eatfull is read; testing for two bytes first keeps getU16 from throwing.
    if (r.remaining() >= 2) {
        eatfull = static_cast<s16>(r.getU16());
        if (r.remaining() >= 2)
            love = static_cast<s16>(r.getU16());
    }
    m_damage = damage;
    m_hp = hp;
    m_eatfull = eatfull;
    m_love = love;
    if (damage > 0) {
        // Plays for hits on other players only. A sex other than 1 or 2, such as the 0 that getSex
        // gives when it has no answer, stays silent.
        if (!m_is_local_player && m_is_player)
            if (IObjectClient* c = client()) {
                const int sex = getSex();
                if (sex == 1)
                    c->playSound("be_attacked(boy)", false, 0.7f);
                else if (sex == 2)
                    c->playSound("be_attacked(girl)", false, 0.7f);
            }
    }
    updateHPBar();
}

void GenericCAO::readArmorGroups(BufReader& r)
{
    // Built aside and moved in at the end: the message replaces the whole set, so groups it does
    // not name are gone afterwards.
    std::map<std::string, int> groups;
    const u16 count = r.getU16();
    for (u16 i = 0; i < count; ++i) {
        // Read in its own statement: within one assignment C++17 evaluates the right side first,
        // which would take the number before the name.
        std::string name = r.getString();
        groups[name] = r.getS16();
    }
    m_armor_groups = std::move(groups);
}

void GenericCAO::readServerAnimation(BufReader& r)
{
    const float first = r.getF1000();
    const float last = r.getF1000();
    // The local player takes just the frame range; the rest of the message is left unread and no
    // action is started.
    if (m_is_local_player) {
        m_animation_range = v2s32(s32(first), s32(last));
        return;
    }
    const float fps = r.getF1000();
    const float blend = r.getF1000();
    const u32 mainId = r.getU32();
    const std::string file = r.getString();
    // Read and dropped, to reach the fields behind it.
    r.getU8();
    const u32 subId = r.getU32();
    const s16 mainSpeed = r.getS16();
    const s16 subSpeed = r.getS16();
    m_animation_range = v2s32(s32(first), s32(last));
    m_animation_speed = int(fps);
    m_animation_blend = int(blend);
    m_main_actid = mainId;
    m_animation_file = file;
    m_sub_actid = subId;
    // Speeds come in thousandths: 1500 gives 1.5. A value of 0 stands for normal speed, not for a
    // standstill.
    m_main_speed = mainSpeed != 0 ? mainSpeed / 1000.f : 1.f;
    m_sub_speed = subSpeed != 0 ? subSpeed / 1000.f : 1.f;
    updateAnimation();
    playServerAction();
}

void GenericCAO::readBonePosition(BufReader& r)
{
    const std::string bone = r.getString();
    const v3f pos = r.getV3F1000();
    const v3f rot = r.getV3F1000();
    // One entry per bone: a later message for the same bone replaces its position and rotation.
    m_bone_position[bone] = std::make_pair(pos, rot);
    updateBonePosition();
}

void GenericCAO::readAttachment(BufReader& r)
{
    const s16 parent = r.getS16();
    const std::string bone = r.getString();
    const v3f pos = r.getV3F1000();
    const v3f rot = r.getV3F1000();
    // Must run before m_parent_id changes, while getParent still finds the old parent. Otherwise
    // this id would stay in the old parent's list.
    if (GenericCAO* old = getParent())
        old->m_children.erase(std::remove(old->m_children.begin(), old->m_children.end(), getId()),
                              old->m_children.end());
    m_parent_id = parent;
    m_attachment_bone = bone;
    m_attachment_position = pos;
    m_attachment_rotation = rot;
    // Now looks up the new parent. When there is none, no child list takes this object.
    if (GenericCAO* p = getParent())
        p->m_children.push_back(getId());
    updateAttachments();
}

void GenericCAO::readPhysicsOverride(BufReader& r)
{
    const float speed = r.getF1000();
    const float jump = r.getF1000();
    const float gravity = r.getF1000();
    const bool noSneak = r.getU8() != 0;
    const bool noSneakGlitch = r.getU8() != 0;
    // The message says what is forbidden and the player takes what is allowed, hence the two
    // negations. For other objects the values are read and dropped.
    if (m_is_local_player)
        if (LocalPlayer* player = localPlayer())
            player->setPhysicsOverride(speed, jump, gravity, !noSneak, !noSneakGlitch);
}

void GenericCAO::readBoneItem(BufReader& r)
{
    const std::string item = r.getString();
    std::string bone;
    if (r.remaining() >= 2) {
        // The bone is optional, so a damaged one is treated like a missing one and the item still
        // applies with the default bone.
        try {
            bone = r.getString();
        } catch (const SerializationError&) {
            bone.clear();
        }
    }
    m_bone_item = item;
    m_bone_item_bone = bone.empty() ? "Bone030" : bone;
    changeBodyPart(m_bone_item_bone, m_bone_item);
}

void GenericCAO::readTitle(BufReader& r)
{
    r.getU32();
    const u32 colour = r.getU32();
    const std::string title = r.getString();
    m_title_color = colour;
    m_title = title;
}

void GenericCAO::readTransform(const std::string& data)
{
    // Read whole first, so a message cut short changes nothing.
    BufReader check(data);
    // The values are dropped; these calls matter only because they throw at the end of the data.
    // They must follow the message's layout: command byte, number, three strings.
    check.getU8();
    check.getF1000();
    check.getString();
    check.getString();
    check.getString();
    processTransform(data);
}

void GenericCAO::readAssembledModel(BufReader& r)
{
    std::string parts[6];
    for (std::string& p : parts)
        p = r.getString();
    // Three meshes come first, then their textures in the same order: part 1 pairs strings 1 and
    // 4.
    for (int i = 0; i < 3; ++i) {
        m_part_mesh[i] = parts[i];
        m_part_texture[i] = parts[3 + i];
    }
    m_assembled = true;
    // An assembly already on show is reloaded in place. Without one, step has to rebuild the
    // visuals, and before the object is in a scene the names are only stored.
    if (m_assembly)
        reloadAssemblyModel();
    else if (m_smgr)
        m_visuals_expired = true;
}

void GenericCAO::readFishing(BufReader& r)
{
    const std::string text = r.getString();
    // An empty text ends the fishing. Only the player's own avatar passes this on to the client.
    if (text.empty()) {
        m_fishing = false;
        if (m_is_local_player)
            if (IObjectClient* c = client())
                c->postFishingStop();
        return;
    }
    int node[3];
    // A text that is not three numbers leaves the fishing state as it was. "3,5,-2" gives (30, 45,
    // -20): 10 units a node, with the height lowered by half a node.
    if (readNodeTriple(text, node)) {
        m_fishing_pos = v3f(node[0] * 10.f, (node[1] - 0.5f) * 10.f, node[2] * 10.f);
        m_fishing = true;
    }
}

void GenericCAO::readNameColour(BufReader& r)
{
    const u32 colour = r.getU32();
    const bool blink = r.getU8() != 0;
    m_name_color = colour;
    m_name_blink = blink;
}

void GenericCAO::readRiding(BufReader& r)
{
    const u32 mount = r.getU32();
    const u8 seat = r.getU8();
    m_mount_id = mount;
    m_seat = seat;
    // Mount id 0 means not riding. The three fields are set before updateRidingState, which takes
    // no arguments.
    m_riding = mount != 0;
    updateRidingState();
    playActionByName("NO_ANIM", 0);
}

void GenericCAO::readBoneEffects(BufReader& r)
{
    // Read whole before the old effects are cleared, so a message cut short keeps them. A count of
    // 0 just clears.
    std::vector<std::pair<std::string, std::string>> list;
    const u8 count = r.getU8();
    for (u8 i = 0; i < count; ++i) {
        std::string bone = r.getString();
        list.emplace_back(std::move(bone), r.getString());
    }
    clearBoneEffects();
    for (const auto& entry : list)
        attachSFXToBone(entry.first, entry.second);
}

void GenericCAO::readBoneModels(BufReader& r)
{
    struct Model {
        std::string bone, mesh, texture;
    };
    std::vector<Model> list;
    const u8 count = r.getU8();
    for (u8 i = 0; i < count; ++i) {
        Model m;
        m.bone = r.getString();
        m.mesh = r.getString();
        m.texture = r.getString();
        list.push_back(std::move(m));
    }
    // The message replaces all models on bones; none of the earlier ones is merged in.
    clearBoneModels();
    for (const Model& m : list)
        attachModelToBone(m.bone, m.mesh, m.texture);
}

void GenericCAO::readLevel(BufReader& r)
{
    const u8 level = r.getU8();
    const bool hasName = r.getU8() != 0;
    std::string name;
    if (hasName)
        name = r.getString();
    // Stored only once the name is read too. Without the name flag the earlier display name stays.
    m_level = level;
    if (hasName)
        m_display_name = name;
}

std::string GenericCAO::debugInfoText()
{
    std::ostringstream os;
    os << "GenericCAO hp=" << m_hp << "\n";
    os << "armor={";
    for (const auto& group : m_armor_groups)
        os << group.first << "=" << group.second << ", ";
    os << "}";
    return os.str();
}

int GenericCAO::getSex()
{
    if (!m_is_player)
        return 0;
    // The local player's own record answers first; other players are looked up by name through the
    // client. The result is 0 for an object that is not a player or when there is no client.
    if (LocalPlayer* player = localPlayer())
        if (player->getName() == m_name)
            return player->sex;
    IObjectClient* c = client();
    return c ? c->getPlayerSex(m_name) : 0;
}

void GenericCAO::step(float dtime, ClientEnvironment* env)
{
    if (m_is_local_player)
        stepLocalPlayerActions(dtime);

    // The rebuild comes before visibility, motion and shadow, so that those work on the new nodes.
    // Until there is a scene the flag stays set and the rebuild waits.
    if (m_visuals_expired && m_smgr) {
        // Cleared before the rebuild, so a request made while it runs is kept for the next step.
        m_visuals_expired = false;
        // Children hang on this object's nodes: put them under the root while it rebuilds.
        std::vector<GenericCAO*> children;
        // Children are held by id, so one that has gone from the environment gives null here and
        // is skipped. A child left under the old node would leave the scene with it.
        if (m_env)
            for (u16 id : m_children)
                if (auto* child = dynamic_cast<GenericCAO*>(m_env->getActiveObject(id))) {
                    children.push_back(child);
                    if (irr::scene::ISceneNode* n = child->getSceneNode())
                        n->setParent(m_smgr->getRootSceneNode());
                }
        removeFromScene(false);
        addToScene(m_smgr, nullptr, m_device);
        // Hangs the children back on, now that the new nodes exist.
        for (GenericCAO* child : children)
            child->updateAttachments();
    }

    updateVisibility();
    stepMotion(dtime, env);
    updateShadow();

    if (irr::scene::ISceneNode* node = getSceneNode()) {
        const bool visible = node->isVisible();
        // The particle manager is told only when visibility changes, not on each frame.
        if (visible != m_last_seen_visible) {
            m_last_seen_visible = visible;
            IObjectClient* c = client();
            if (ParticleManager* particles = c ? c->getParticleManager() : nullptr)
                for (const auto& entry : m_bone_effects)
                    particles->setSfxVisible(0, entry.second, visible);
        }
    }

    stepSpriteAnimation(dtime);
    // A negative timer means none is running. On expiry it goes back to -1, so the textures are
    // reset once.
    if (m_reset_textures_timer >= 0) {
        m_reset_textures_timer -= dtime;
        if (m_reset_textures_timer <= 0) {
            m_reset_textures_timer = -1;
            updateTextures("");
        }
    }
    // An attached object does not turn itself here.
    if (getParent() == nullptr) {
        if (std::fabs(m_prop.automatic_rotate) > 0.001f) {
            // The rate is in radians per second and the yaw in degrees: a rate of 3.14 over half a
            // second adds about 90 degrees.
            m_yaw += dtime * m_prop.automatic_rotate * 180.f / irr::core::PI;
            updateNodePos();
        }
        if (m_prop.automatic_face_movement_dir &&
            (std::fabs(m_velocity.Z) > 0.001f || std::fabs(m_velocity.X) > 0.001f)) {
            // The angle is measured from the X axis, so movement along +Z gives 90 degrees before
            // the offset. It replaces the turn made just above, and an object without sideways
            // speed keeps its yaw.
            m_yaw = std::atan2(m_velocity.Z, m_velocity.X) * 180.f / irr::core::PI +
                    m_prop.automatic_face_movement_dir_offset;
            updateNodePos();
        }
    }
    if (m_is_local_player)
        updateQuestArrow();
}
