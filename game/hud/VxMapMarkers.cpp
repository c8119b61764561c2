/*
 * Keeps the map's marker nodes in step with saved messages and the client's active objects.
 * refresh() runs the place functions, which choose who is shown and pass node positions to
 * showMarker(), the one function that creates markers; it converts them through m_texturePosition
 * and mapgeo into container coordinates. m_markers holds raw pointers, keyed by object id, player
 * id or task id, to nodes the container keeps alive, so a marker must leave both together through
 * drop(). The dropStale functions only remove; new markers wait for the next refresh().
 */
#include "VxMapMarkers.h"

#include "HudKit.h"

#include "ui/VxUIBase.h"
#include "world/Client.h"
#include "world/MiniMapUpdateThread.h"

#include "ClientEnvironment.h"
#include "GenericCAO.h"
#include "LocalPlayer.h"
#include "base/Actions.h"
#include "base/Node.h"
#include "ui/Text.h"

#include "packet_toclient.pb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// ---- Geometry -------------------------------------------------------------------------------

namespace mapgeo {

// With the arrow at (100, 100), the player at (512, 512), a target at (522, 532) and factor 0.6,
// the marker goes to (106, 88).
e2d::Vec2 markerPosition(const e2d::Vec2& arrow, const e2d::Vec2& target, const e2d::Vec2& player, float factor)
{
    return e2d::Vec2(arrow.x + (target.x - player.x) * factor, arrow.y - (target.y - player.y) * factor);
}

// The picture moves against the player: at pixel 612 with factor 0.6 it sits 60 to the left of the
// anchor, and at the centre pixel exactly on it.
e2d::Vec2 mapPicturePosition(const e2d::Vec2& anchor, const e2d::Vec2& player, float factor)
{
    return e2d::Vec2(anchor.x - (player.x - kTextureCentre) * factor, anchor.y + (player.y - kTextureCentre) * factor);
}

bool insideBox(const e2d::Vec2& p, float width, float height)
{
    return p.x >= 0.f && p.y >= 0.f && p.x <= width && p.y <= height;
}

std::optional<e2d::Vec2> entryPoint(const e2d::Vec2& from, const e2d::Vec2& to, float maxX, float maxY)
{
    // Liang-Barsky: the part of from + t (to - from), t in [0, 1], inside the box.
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    float t0 = 0.f;
    float t1 = 1.f;
    // One entry per edge: left, right, bottom, top. A negative p means the segment heads into the
    // box across that edge and can raise t0; a positive one means it heads out and can lower t1.
    // From (-50, 50) to (50, 50) in a 100 x 100 box, the left edge gives t0 = 0.5 and the result
    // is (0, 50).
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {from.x, maxX - from.x, from.y, maxY - from.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge, so there is no crossing to divide for: the segment is either
        // wholly outside it or not limited by it. This also covers equal end points.
        if (p[i] == 0.f) {
            if (q[i] < 0.f)
                return std::nullopt;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0.f)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        // The segment leaves across one edge before it has entered across another, so it misses
        // the box.
        if (t0 > t1)
            return std::nullopt;
    }
    return e2d::Vec2(from.x + t0 * dx, from.y + t0 * dy);
}

// Cross and dot product go to atan2, so neither vector needs unit length and the sign gives the
// side: from (1, 0) to (0, 1) is a quarter turn, positive.
float signedAngle(const e2d::Vec2& a, const e2d::Vec2& b)
{
    return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
}

// Zero when the pin is straight above the container's position. A pin straight to its right gives
// -90 degrees from signedAngle(), and the minus sign turns that into 90, since node rotation runs
// clockwise.
float edgeArrowRotation(const e2d::Vec2& containerPosition, const e2d::Vec2& pinned, float height)
{
    const e2d::Vec2 down(0.f, -height / 2.f);
    const e2d::Vec2 back(containerPosition.x - pinned.x, containerPosition.y - pinned.y);
    return -(kDegreesPerRadian * signedAngle(down, back));
}

// Brightness 0.5 gives 127. The negated test also sends NaN to 0, and the upper limit comes before
// the cast because converting a float beyond the type's range is undefined.
uint8_t darkening(float brightness)
{
    const float value = (1.f - brightness) * 255.f;
    if (!(value > 0.f))
        return 0;
    return value >= 255.f ? 255 : static_cast<uint8_t>(value);
}

} // namespace mapgeo

// ---- The layer ------------------------------------------------------------------------------

namespace {

// Both tables are indexed by Kind and must keep its order. Object has no template here because
// showMarker() picks one of two by isPlayer.
const char* const kTemplates[] = {nullptr, "team_layout", "love_layout", "task_layout"};
const char* const kNames[] = {"map_object_cao_%d", "map_object_player_%d", "map_object_love_%d", "map_object_task_%d"};

bool isZero(const e2d::Vec3& v)
{
    return v.x == 0.f && v.y == 0.f && v.z == 0.f;
}

// The (x, z) of a position text; none when it is empty or reads as the origin.
std::optional<e2d::Vec2> placeOf(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    const e2d::Vec3 p = VxUIBase::getStrToVec3(text);
    if (isZero(p))
        return std::nullopt;
    return e2d::Vec2(p.x, p.z);
}

int localPid()
{
    const auto* info = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYERINFO>();
    return info ? info->playerinfo().pid() : 0;
}

void showChild(e2d::Node* marker, const char* name, bool visible)
{
    if (e2d::Node* child = VxUIBase::_getNodeByName(name, marker))
        child->setVisible(visible);
}

} // namespace

VxMapMarkers::VxMapMarkers(VxUIBase& screen, VxMapMarkerStyle style)
    : m_screen(screen), m_style(std::move(style)), m_texturePosition(&VxMapMarkers::clientTexturePosition)
{
}

e2d::Vec2 VxMapMarkers::clientTexturePosition(int x, int z)
{
    if (!Client::s_instance)
        return e2d::Vec2();
    const v2s32 p = Client::s_instance->getMiniMapThread().getTexPosByWorldPos(v2s32(x, z));
    return e2d::Vec2(static_cast<float>(p.X), static_cast<float>(p.Y));
}

// The casts cut towards zero, -3.7 to -3. showMarker() truncates the player's own position the
// same way, so both ends of an offset fall on whole nodes.
e2d::Vec2 VxMapMarkers::texturePosition(const e2d::Vec2& nodePosition) const
{
    return m_texturePosition(static_cast<int>(nodePosition.x), static_cast<int>(nodePosition.y));
}

e2d::Node* VxMapMarkers::marker(Kind kind, int key) const
{
    auto it = m_markers[kind].find(key);
    return it == m_markers[kind].end() ? nullptr : it->second;
}

// An unknown key is ignored, so the place functions can call this without checking first.
// Detaching without erasing would leave a pointer to a node that may already be freed.
void VxMapMarkers::drop(Kind kind, int key)
{
    auto it = m_markers[kind].find(key);
    if (it == m_markers[kind].end())
        return;
    if (it->second)
        it->second->removeFromParent();
    m_markers[kind].erase(it);
}

void VxMapMarkers::dropIf(Kind kind, const std::function<bool(int)>& stale)
{
    // Keys are collected first because drop() erases from the very map being walked.
    std::vector<int> keys;
    for (const auto& [key, node] : m_markers[kind])
        if (stale(key))
            keys.push_back(key);
    for (int key : keys)
        drop(kind, key);
}

void VxMapMarkers::dropAll(Kind kind)
{
    dropIf(kind, [](int) { return true; });
}

void VxMapMarkers::removeAll()
{
    for (int kind = Object; kind <= Task; ++kind)
        dropAll(static_cast<Kind>(kind));
}

// For use when the layout's nodes are being destroyed: removeAll() would call removeFromParent()
// through pointers that may already be dead.
void VxMapMarkers::forget()
{
    for (auto& markers : m_markers)
        markers.clear();
}

// An existing marker is only moved, so its label and pulse are set up once. Nothing happens when
// the player, the arrow, the container or the template is missing.
void VxMapMarkers::showMarker(const e2d::Vec2& nodePosition, int key, bool isPlayer, Kind kind, const std::string& name)
{
    if (kind < Object || kind > Task)
        return;
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    e2d::Node* arrow = m_screen.getNodeByName("image_zhen");
    e2d::Node* container = m_screen.getNodeByName(m_style.container);
    if (!player || !arrow || !container)
        return;
    const v3f own = player->getPosition();
    const e2d::Vec2 target = texturePosition(nodePosition);
    const e2d::Vec2 self = texturePosition(e2d::Vec2(std::trunc(own.X / 10.f), std::trunc(own.Z / 10.f)));

    e2d::Node* node = marker(kind, key);
    const bool created = !node;
    if (created) {
        const char* templName = kind == Object ? (isPlayer ? "image_player" : "image_monster") : kTemplates[kind];
        e2d::Node* templ = m_screen.getNodeByName(templName);
        if (!templ)
            return;
        e2d::NodePtr copy = templ->clone();
        char text[64];
        std::snprintf(text, sizeof text, kNames[kind], key);
        copy->setName(text);
        copy->setVisible(true);
        if (kind == Object)
            copy->setScale(m_style.objectScale);
        if (kind == Team && m_style.teamNames)
            if (auto* label = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_team_name", copy.get())))
                label->setString(name);
        // The container keeps the node from here on; `copy` ends with this block and m_markers
        // holds just a raw pointer.
        container->addChild(copy);
        node = copy.get();
        m_markers[kind][key] = node;
    }
    // Computed on each call, since the player's own movement shifts the marker of a target that
    // stands still.
    const e2d::Vec2 at = mapgeo::markerPosition(arrow->getPosition(), target, self, m_style.factor);
    node->setPosition(at);
    // Object markers are never pinned; one beyond the box stays where it falls.
    if (kind == Object)
        return;

    const char* icon = kind == Task ? "image_task" : "image_team";
    const char* edge = kind == Task ? "image_task_yaw" : "image_team_yaw";
    // Back to the on-map look first, because an earlier call may have left the marker pinned with
    // its icon hidden.
    showChild(node, icon, true);
    showChild(node, edge, false);
    // Only on creation: every further call would add another endless pulse to the same child.
    if (kind == Task && created) {
        for (const char* part : {icon, edge}) {
            e2d::Node* child = VxUIBase::_getNodeByName(part, node);
            if (!child)
                continue;
            child->setOpacity(kPulseStart);
            child->runAction(e2d::RepeatForever::create(
                e2d::Sequence::create(e2d::FadeIn::create(kPulseSeconds), e2d::FadeOut::create(kPulseSeconds))));
        }
    }
    const e2d::Size box = container->getContentSize();
    if (mapgeo::insideBox(at, box.width, box.height))
        return;
    const float margin = kind == Task ? 0.f : mapgeo::kPersonMargin;
    // Walks from the marker towards the arrow and stops at the box. In a 200 x 200 container with
    // the arrow at (100, 100), a team marker at (300, 100) is pinned at (193, 100), a task marker
    // at (200, 100). The margin shortens the far edges only, and a marker at x 196 has already
    // passed the test above and stays unpinned. If the line misses the box, the marker keeps its
    // place outside.
    const auto pinned = mapgeo::entryPoint(at, arrow->getPosition(), box.width - margin, box.height - margin);
    if (!pinned)
        return;
    node->setPosition(*pinned);
    if (e2d::Node* child = VxUIBase::_getNodeByName(edge, node)) {
        child->setRotation(mapgeo::edgeArrowRotation(container->getPosition(), *pinned, box.height));
        child->setVisible(true);
    }
    showChild(node, icon, false);
}

void VxMapMarkers::refresh()
{
    ClientEnvironment* env = Client::s_instance ? &Client::s_instance->getEnv() : nullptr;
    // placeObjects() sees only objects that still exist, so markers of removed ones have to be
    // found from the map's side.
    if (env)
        dropIf(Object, [env](int key) { return env->getActiveObject(static_cast<u16>(key)) == nullptr; });
    placeTask();
    placeCompanion();
    placeTeam();
    placeObjects();
}

void VxMapMarkers::placeTask()
{
    const auto* tasks = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TASKLIST>();
    if (!tasks) {
        dropAll(Task);
        return;
    }
    for (const auto& task : tasks->tasklist()) {
        if (!task.istrace())
            continue;
        if (task.has_tracepos())
            if (auto place = placeOf(task.tracepos()))
                showMarker(*place, task.taskid(), false, Task);
        // Ends at the first traced task even if it has no usable position; a later traced one is
        // not tried in its place.
        return;
    }
}

void VxMapMarkers::placeCompanion()
{
    const auto* love = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_LOVE_INFO>();
    if (!love) {
        dropAll(Companion);
        return;
    }
    if (!love->isonline()) {
        // Removes the marker of the companion named now; one left from an earlier companion is the
        // business of dropStaleCompanion().
        drop(Companion, love->pid());
        return;
    }
    if (auto place = placeOf(love->pos()))
        showMarker(*place, love->pid(), true, Companion);
}

void VxMapMarkers::placeTeam()
{
    const auto* team = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TEAM_INFO>();
    if (!team) {
        dropAll(Team);
        return;
    }
    const auto* love = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_LOVE_INFO>();
    const int self = localPid();
    for (const auto& member : team->teamlist()) {
        if (member.pid() == self)
            continue;
        if (!member.isonline()) {
            drop(Team, member.pid());
            continue;
        }
        if (m_style.companionFirst) {
            if (love && love->pid() >= 1 && love->pid() == member.pid()) {
                drop(Team, member.pid());
                continue;
            }
            if (auto place = placeOf(member.pos()))
                showMarker(*place, member.pid(), true, Team, member.name());
            continue;
        }
        // In this style the position is tested first: a member without one keeps the marker
        // already there, companion or not. The branch above drops the companion's team marker
        // regardless of position.
        if (member.pos().empty())
            continue;
        if (!love || love->pid() != member.pid()) {
            if (auto place = placeOf(member.pos()))
                showMarker(*place, member.pid(), true, Team, member.name());
        } else {
            drop(Team, member.pid());
        }
    }
}

void VxMapMarkers::placeObjects()
{
    Client* client = Client::s_instance;
    LocalPlayer* player = client ? client->getLocalPlayer() : nullptr;
    if (!player)
        return;
    std::vector<DistanceSortedActiveObject> nearby;
    client->getEnv().getActiveObjects(player->getPosition(), kObjectRange, nearby);
    // Nearest first, so new markers are added to the container in that order; the stable sort
    // leaves equal distances as they came.
    std::stable_sort(nearby.begin(), nearby.end());
    const bool trueEye = client->checkLocalPrivilege("trueeye");
    const auto* team = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TEAM_INFO>();
    const auto* love = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_LOVE_INFO>();
    for (const auto& entry : nearby) {
        auto* object = dynamic_cast<GenericCAO*>(entry.obj);
        if (!object || object->isLocalPlayer())
            continue;
        const int id = object->getId();
        // An object with this bit set is shown only to holders of "trueeye". Its marker is
        // dropped, not just skipped, so one that gains the bit while on the map disappears at the
        // next refresh.
        if ((object->getVisualdata() & 8) && !trueEye) {
            drop(Object, id);
            continue;
        }
        bool candidate = object->getProperties().hp_max != 0;
        const int pid = static_cast<int>(object->getPlayerId());
        if (team)
            for (const auto& member : team->teamlist())
                if (member.pid() == pid) {
                    // Team members are marked by placeTeam(), so an object marker would double
                    // them; one may be left from before they joined. The break ends only the inner
                    // loop, and `candidate` carries the verdict past it.
                    drop(Object, id);
                    candidate = false;
                    break;
                }
        // The test for a positive pid keeps an unset companion from matching objects whose player
        // id is 0.
        if (love && love->pid() > 0 && love->pid() == pid) {
            drop(Object, id);
            continue;
        }
        if (candidate) {
            const v3f p = object->getPosition();
            showMarker(e2d::Vec2(p.X / 10.f, p.Z / 10.f), id, object->isPlayer(), Object);
        }
    }
}

// With no team message saved nothing is dropped here; the next refresh() clears the whole kind in
// placeTeam(). Members who are listed but offline also wait for that refresh.
void VxMapMarkers::dropStaleTeam()
{
    const auto* team = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TEAM_INFO>();
    if (!team)
        return;
    dropIf(Team, [team](int key) {
        for (const auto& member : team->teamlist())
            if (member.pid() == key)
                return false;
        return true;
    });
}

void VxMapMarkers::dropStaleCompanion()
{
    const auto* love = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_LOVE_INFO>();
    if (!love)
        return;
    dropIf(Companion, [love](int key) { return key != love->pid(); });
}

void VxMapMarkers::dropStaleTasks()
{
    const auto* tasks = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TASKLIST>();
    if (!tasks)
        return;
    // A task must be both listed and still traced to keep its marker, so untracing one removes it
    // even though it stays in the list.
    dropIf(Task, [tasks](int key) {
        for (const auto& task : tasks->tasklist())
            if (task.istrace() && task.taskid() == key)
                return false;
        return true;
    });
}
