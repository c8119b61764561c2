/*
 * Stands in for the client and the game definition that world objects talk to. ObjectsGameDef
 * fills its media map from the generated models at construction and parses a mesh from those bytes
 * on each valid request. FakeObjectClient answers by searching its action and mount tables, which
 * start empty until fillGameTables or a test adds rows. The wire functions pass their arguments to
 * the shared message writers, fixing the values that tests do not vary.
 */
#include "ObjectWorld.h"

#include "GenericCAOWire.h"
#include "WorldObjects.h"

#include <cmath>
#include <sstream>

#include "GameModels.h"
#include "MS3DWriter.h"

using namespace irr;

namespace vxtest {

namespace {
// The first matching row wins, so order matters among duplicates. The pointer leads into the
// vector and holds only until rows are added or removed.
const ActionRow* findRow(const std::vector<ActionRow>& rows, const std::function<bool(const ActionRow&)>& match)
{
    for (const ActionRow& row : rows)
        if (match(row))
            return &row;
    return nullptr;
}
} // namespace

std::string FakeObjectClient::getActionName(std::string action, unsigned& actid, bool& loop, unsigned& speed,
                                            bool& half, std::string& endname)
{
    // The outputs get their defaults before the search, so an unknown action leaves defined values
    // along with the empty mesh name.
    actid = 0;
    loop = true;
    speed = 30;
    half = false;
    endname.clear();
    // Requiring mount 0 keeps riding rows out: in the game tables WALK_ANIM stands both on foot
    // and for mount 7.
    const ActionRow* row = findRow(actions, [&](const ActionRow& r) { return r.action == action && r.mount == 0; });
    if (!row)
        return "";
    actid = row->id;
    loop = row->loop;
    speed = row->fps;
    half = row->half;
    endname = row->endname;
    return row->mesh;
}

std::string FakeObjectClient::getActionName(unsigned actid, std::string& action, bool& loop, unsigned& speed,
                                            bool& half, std::string& endname)
{
    action.clear();
    loop = true;
    speed = 30;
    half = false;
    endname.clear();
    // Ids are shared in the same way: 2 is the walk on foot and also the walk on mount 7.
    const ActionRow* row = findRow(actions, [&](const ActionRow& r) { return r.id == actid && r.mount == 0; });
    if (!row)
        return "";
    action = row->action;
    loop = row->loop;
    speed = row->fps;
    half = row->half;
    endname = row->endname;
    return row->mesh;
}

std::string FakeObjectClient::getRidingActionName(std::string action, unsigned mountid, unsigned char,
                                                  unsigned& actid, bool& loop, unsigned& speed,
                                                  std::string& mountaction)
{
    actid = 0;
    loop = true;
    speed = 30;
    mountaction.clear();
    const ActionRow* row =
        findRow(actions, [&](const ActionRow& r) { return r.action == action && r.mount == mountid && mountid != 0; });
    if (!row)
        return "";
    actid = row->id;
    loop = row->loop;
    speed = row->fps;
    mountaction = row->mountMesh;
    return row->mesh;
}

std::string FakeObjectClient::getRidingActionName(unsigned actid, unsigned mountid, unsigned char, std::string& action,
                                                  bool& loop, unsigned& speed, std::string& mountaction)
{
    action.clear();
    loop = true;
    speed = 30;
    mountaction.clear();
    const ActionRow* row =
        findRow(actions, [&](const ActionRow& r) { return r.id == actid && r.mount == mountid && mountid != 0; });
    if (!row)
        return "";
    action = row->action;
    loop = row->loop;
    speed = row->fps;
    mountaction = row->mountMesh;
    return row->mesh;
}

bool FakeObjectClient::getMountInfo(int id, unsigned char seat, std::string& filename, std::string& texture,
                                    std::string& bone, float& scale)
{
    for (const MountRow& m : mounts) {
        // The seat indexes bones, so a mount with one bone accepts seat 0 only; for seat 1 the
        // search goes on and ends in false. On false the outputs keep what the caller had in them.
        if (m.id != id || m.bones.size() <= seat)
            continue;
        filename = m.file;
        texture = m.texture;
        bone = m.bones[seat];
        scale = m.scale;
        return true;
    }
    return false;
}

void FakeObjectClient::sendChangeAction(int actid, const char* name, int actid2, int speed, int speed2)
{
    // A std::string must not be made from a null pointer, so a null name is recorded as an empty
    // one.
    reports.push_back({actid, name ? name : "", actid2, speed, speed2});
}

ObjectsGameDef::ObjectsGameDef(IrrlichtDevice* device) : ViewGameDef(device)
{
    for (vxmodels::ModelFile& f : vxmodels::buildGameModels())
        media[f.name] = std::move(f.bytes);
    // The models' pictures as the texture source's images; a round soft shadow.
    for (const auto& entry : media) {
        // The length is checked first because the subtraction would wrap for a shorter name and
        // substr would throw.
        if (entry.first.size() < 4 || entry.first.substr(entry.first.size() - 4) != ".png")
            continue;
        // The final false leaves the bytes owned by media: the file only borrows them and is
        // dropped before the entry can change.
        io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
            const_cast<unsigned char*>(entry.second.data()), static_cast<s32>(entry.second.size()),
            entry.first.c_str(), false);
        if (video::IImage* image = device->getVideoDriver()->createImageFromFile(file)) {
            tsrc->insertSourceImage(entry.first, image);
            image->drop();
        }
        // The file is dropped whether or not the picture could be decoded.
        file->drop();
    }
    addImage("shadow.png", 16, 16, [](unsigned x, unsigned y) {
        // The centre lies between pixels 7 and 8. At (7, 7) d is about 0.088, giving an alpha of
        // 127; at the corner (0, 0) it is about 1.33, so the pixel is fully transparent.
        const float dx = x - 7.5f, dy = y - 7.5f;
        const float d = std::sqrt(dx * dx + dy * dy) / 8.f;
        return video::SColor(d < 1 ? static_cast<u32>((1 - d) * 140) : 0, 20, 20, 20);
    });
}

scene::IAnimatedMesh* ObjectsGameDef::getMesh(const std::string& name)
{
    auto it = media.find(name);
    if (it == media.end() || name.size() < 5 || name.substr(name.size() - 5) != ".ms3d")
        return nullptr;
    // Counted before parsing, so a model that fails to load counts too, while an unknown name or
    // another extension does not.
    ++meshLoads;
    return scene::loadMS3D(device->getSceneManager(), std::vector<u8>(it->second.begin(), it->second.end()),
                           name.c_str());
}

void fillGameTables(FakeObjectClient& client)
{
    // Rows are added to whatever the client already holds; nothing is cleared, and earlier rows
    // take precedence.
    auto& rows = client.actions;
    rows.push_back({"NO_ANIM", "player_stand", 1, true, 30, false, "", 0, ""});
    rows.push_back({"WALK_ANIM", "player_walk", 2, true, 30, false, "", 0, ""});
    rows.push_back({"ATTACK_1_ANIM", "player_attack", 6, false, 30, false, "", 0, ""});
    rows.push_back({"WAVE", "player_wave", 20, false, 30, true, "", 0, ""});
    rows.push_back({"WALK_ANIM", "player_walk", 2, true, 30, false, "", 7, "mob_boar_walk"});
    client.mounts.push_back({7, "mob_boar", "mob_boar.png", {"Body"}, 2000.f});
    // getMountInfo succeeds for this mount, so the failure comes only when its mesh is asked for.
    client.mounts.push_back({8, "nothing_here", "", {"Body"}, 1000.f});
}

namespace wire {

std::string init(int version, const std::string& name, bool player, s16 objectId, v3f pos, float yaw, s16 hp,
                 u32 playerId, const std::vector<std::string>& messages)
{
    return gob::initData(version, name, player, objectId, pos, yaw, hp, playerId, messages);
}

std::string properties(const ObjectProperties& prop)
{
    return gob::cmdProperties(prop);
}

ObjectProperties playerProperties()
{
    return WorldObjects::playerProperties();
}

ObjectProperties boarProperties()
{
    return WorldObjects::boarProperties();
}

std::string assembled(const std::string& body, const std::string& head, const std::string& texture)
{
    // Body and head share one texture, and the third part stays empty in both lists.
    return gob::cmdAssembled({body, head, ""}, {texture, texture, ""});
}

std::string hp(s16 damage, s16 hp)
{
    return gob::cmdCondition(damage, hp);
}

std::string visualFlags(u32 flags)
{
    return gob::cmdVisualFlags(flags);
}

std::string position(v3f pos, v3f vel, float yaw, bool interpolate, float interval)
{
    // The third vector is always zero and the second flag always false here; a test that needs
    // other values has to call gob::cmdPosition itself.
    return gob::cmdPosition(pos, vel, v3f(0, 0, 0), yaw, interpolate, false, interval);
}

std::string riding(u32 mount, u8 seat)
{
    return gob::cmdRiding(mount, seat);
}

} // namespace wire

} // namespace vxtest
