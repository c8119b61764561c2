// The world's objects: those the server adds, removes and sends messages to; what they ask
// of the game (the controller's models switch, messages, the fishing stop, the selected
// object's card, texts and sounds); and what the entity, camera and interaction code asks
// the world client: an action's animation by number or by key, with or without a mount; a
// mount's model; whether an object is a teammate; where the tracked task's arrow points;
// and which object the aim hits.
//
// The answers come from the movement message (69), the team (164) and the task list (99)
// kept in the saved-packet cache; before those have arrived every question has its neutral
// answer.
#include "world/Client.h"
#include "world/PacketMessage.h"

#include <algorithm>
#include <cstdio>

#include "ClientActiveObject.h"
#include "ClientEnvironment.h"
#include "ISoundManager.h"
#include "LocalPlayer.h"
#include "NetworkPacket.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "log.h"
#include "net/clientPacketMgr.h"
#include "packet_toclient.pb.h"
#include "ui/VxUINotes.h"
#include "util/numeric.h"
#include "util/serialize.h"
#include "world/ClientHost.h"

namespace {

using Frame = proto::PROTO_PLAYER_ACTION_FRAME;

const proto::PROTO_TOCLIENT_MOVEMENT* movement()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_MOVEMENT>();
}

// The outputs every lookup starts from, and gives back when nothing matches.
void setDefaults(std::string& action, bool& loop, unsigned int& speed)
{
    action.clear();
    loop = true;
    speed = 30;
}

// The kept movement message with the player's model and sex, or null before both exist.
const proto::PROTO_TOCLIENT_MOVEMENT* playersTable(LocalPlayer* player, int& model, int& sex)
{
    const auto* m = movement();
    if (!m || !player)
        return nullptr;
    model = player->model;
    sex = player->sex;
    return m;
}

int mountOf(const Frame& frame, unsigned char seat)
{
    return seat != 0 ? frame.mountid2() : frame.mountid1();
}

// The first entry for which one of the passes holds, trying the passes in turn.
template <class... Passes>
const Frame* firstInPasses(const proto::PROTO_TOCLIENT_MOVEMENT& m, Passes... passes)
{
    for (const auto& pass : {std::function<bool(const Frame&)>(passes)...})
        for (const Frame& frame : m.actionframe())
            if (pass(frame))
                return &frame;
    return nullptr;
}

} // namespace

// ---- Objects added, removed and spoken to ----

void Client::handleCommand_ActiveObjectRemoveAdd(NetworkPacket* pkt)
{
    const std::string& datas = message<proto::PROTO_TOCLIENT_ACTIVE_OBJECT_REMOVE_ADD>(pkt).datas();
    BufReader reader(datas);
    const u16 removed = reader.getU16();
    for (u16 i = 0; i < removed; ++i)
        m_env->removeActiveObject(reader.getU16());
    const u16 added = reader.getU16();
    for (u16 i = 0; i < added; ++i) {
        const u16 id = reader.getU16();
        const u8 type = reader.getU8();
        const std::string data = reader.getLongString();
        m_env->addActiveObject(id, type, data);
    }
    m_objects_arrived = true;
    if (m_host) {
        m_host->initCameraMode();
        m_host->setInWorld(true);
    }
}

void Client::handleCommand_ActiveObjectMessages(NetworkPacket* pkt)
{
    const std::string& datas = message<proto::PROTO_TOCLIENT_ACTIVE_OBJECT_MESSAGES>(pkt).datas();
    BufReader reader(datas);
    while (!reader.atEnd()) {
        const u16 id = reader.getU16();
        if (reader.atEnd())
            break;
        m_env->processActiveObjectMessage(id, reader.getString());
    }
}

// ---- What the objects ask of the game ----

bool Client::getModelsOnOff()
{
    return m_host ? m_host->getModelsOnOff() : true;
}

void Client::postObjectMessage(const std::string& text)
{
    postNotification(notes::uiMessage, text);
}

void Client::postFishingStop()
{
    postNotification(notes::uiFishingStop);
}

void Client::showSelectObjInfo()
{
    if (m_host)
        m_host->showSelectObjInfo();
}

std::string Client::getStrData(const std::string& key)
{
    return ::getStrData(key);
}

void Client::playSound(const std::string& name, bool loop, float gain)
{
    if (m_sound)
        m_sound->playSound(name, loop, gain);
}

// ---- Actions, mounts, teammates, the quest arrow and the aim ----

std::string Client::getActionName(unsigned int actid, std::string& action, bool& loop, unsigned int& speed, bool& half,
                                  std::string& endname)
{
    setDefaults(action, loop, speed);
    half = false;
    endname.clear();
    const auto* m = movement();
    if (!m)
        return std::string();
    const Frame* found =
        firstInPasses(*m, [actid](const Frame& f) { return static_cast<unsigned>(f.actid()) == actid; });
    if (!found)
        return std::string();
    action = found->action();
    loop = found->isloop();
    speed = static_cast<unsigned>(found->speed());
    half = found->half();
    endname = found->endname();
    return found->name();
}

std::string Client::getActionName(std::string key, unsigned int& actid, bool& loop, unsigned int& speed, bool& half,
                                  std::string& endname)
{
    std::string unused;
    setDefaults(unused, loop, speed);
    actid = 0;
    half = false;
    endname.clear();
    int model = 0, sex = 0;
    const auto* m = playersTable(getLocalPlayer(), model, sex);
    if (!m)
        return std::string();
    const Frame* found = firstInPasses(
        *m, [&](const Frame& f) { return f.action() == key && f.model() == model && f.sex() == sex; },
        [&](const Frame& f) { return f.action() == key && f.model() == 0 && f.sex() == sex; },
        [&](const Frame& f) { return f.action() == key && f.model() == 0 && f.sex() == 0; });
    if (!found)
        return std::string();
    actid = static_cast<unsigned>(found->actid());
    loop = found->isloop();
    speed = static_cast<unsigned>(found->speed());
    half = found->half();
    endname = found->endname();
    return found->name();
}

std::string Client::getRidingActionName(unsigned int actid, unsigned int mountid, unsigned char seat,
                                        std::string& action, bool& loop, unsigned int& speed, std::string& mountaction)
{
    setDefaults(action, loop, speed);
    mountaction.clear();
    const auto* m = movement();
    if (!m)
        return std::string();
    const Frame* found = firstInPasses(*m, [&](const Frame& f) {
        return static_cast<unsigned>(f.actid()) == actid && static_cast<unsigned>(mountOf(f, seat)) == mountid;
    });
    if (!found)
        return std::string();
    action = found->action();
    loop = found->isloop();
    speed = static_cast<unsigned>(found->speed());
    mountaction = found->mountaction();
    return found->name();
}

std::string Client::getRidingActionName(std::string key, unsigned int mountid, unsigned char seat, unsigned int& actid,
                                        bool& loop, unsigned int& speed, std::string& mountaction)
{
    std::string unused;
    setDefaults(unused, loop, speed);
    actid = 0;
    mountaction.clear();
    int model = 0, sex = 0;
    const auto* m = playersTable(getLocalPlayer(), model, sex);
    if (!m)
        return std::string();
    auto mounted = [&](const Frame& f) { return static_cast<unsigned>(mountOf(f, seat)) == mountid; };
    const Frame* found = firstInPasses(
        *m, [&](const Frame& f) { return f.action() == key && mounted(f) && f.sex() == sex && f.model() == model; },
        [&](const Frame& f) { return f.action() == key && mounted(f) && f.sex() == sex && f.model() == 0; },
        [&](const Frame& f) { return f.action() == key && mountOf(f, seat) == 0 && f.sex() == 0; });
    if (!found)
        return std::string();
    actid = static_cast<unsigned>(found->actid());
    loop = found->isloop();
    speed = static_cast<unsigned>(found->speed());
    mountaction = found->mountaction();
    return found->name();
}

bool Client::getMountInfo(int id, unsigned char bone_index, std::string& filename, std::string& texture,
                          std::string& bone, float& scale)
{
    const auto* m = movement();
    if (!m)
        return false;
    for (const auto& mount : m->mountlist()) {
        if (mount.id() != id || mount.bone_size() <= bone_index)
            continue;
        filename = mount.filename();
        texture = mount.texture();
        bone = mount.bone(bone_index);
        scale = static_cast<float>(mount.scale());
        return true;
    }
    return false;
}

bool Client::isCAOTeammate(int object_id)
{
    const auto* team = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TEAM_INFO>();
    if (!team)
        return false;
    for (const auto& member : team->teamlist())
        if (member.caoid() == object_id)
            return true;
    return false;
}

bool Client::getQuestArrowTargetPos(v3f& pos)
{
    const auto* tasks = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TASKLIST>();
    if (!tasks)
        return false;
    for (const auto& task : tasks->tasklist()) {
        if (!task.istrace() || !task.has_tracepos() || task.tracepos().empty())
            continue;
        // Three numbers that make a place in world units, or the next tracked task ("nan",
        // "inf" and numbers too large for a float read as no place).
        float x = 0, y = 0, z = 0;
        if (std::sscanf(task.tracepos().c_str(), "%f,%f,%f", &x, &y, &z) != 3)
            continue;
        const v3f target(x * 10.0f, y * 10.0f, z * 10.0f);
        if (!isFinite(target))
            continue;
        pos = target;
        return true;
    }
    return false;
}

ClientActiveObject* Client::getSelectedActiveObject(float max_d, v3f from_pos, irr::core::line3d<float> shootline)
{
    std::vector<DistanceSortedActiveObject> objects;
    m_env->getActiveObjects(from_pos, max_d, objects);
    std::stable_sort(objects.begin(), objects.end(),
                     [](const DistanceSortedActiveObject& a, const DistanceSortedActiveObject& b) { return a.d < b.d; });
    const bool seesInvisible = checkLocalPrivilege("trueeye");
    for (const DistanceSortedActiveObject& entry : objects) {
        ClientActiveObject* object = entry.obj;
        const irr::core::aabbox3d<float>* box = object->getSelectionBox();
        if (!box)
            continue;
        if ((object->getVisualdata() & 1) && !seesInvisible)
            continue;
        if (object->isLocalPlayer())
            continue;
        const v3f pos = object->getPosition();
        const irr::core::aabbox3d<float> placed(box->MinEdge + pos, box->MaxEdge + pos);
        if (placed.intersectsWithLine(shootline))
            return object;
    }
    return nullptr;
}
