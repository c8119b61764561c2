// The maps' and the teleport list's server side.
//   At the join: the team (TEAM_INFO: the walker, and "Scout" standing 200 nodes east of the
//   spawn), the companion ("Rosa", LOVE_INFO, near the spawn) and the travel sites
//   (SITELIST; the traced tasks come with the tasks' join, DevServerTasks.cpp): "Town
//   square" free, "Quarry rim" for level 2, "Lake shore" for 100 gold, "Hill top" for 200
//   coins and "Old mine" closed; the square is the spawn, so a journey there brings the player back to its start.
//   Every second: the walker's team position (TEAM_POS) and the companion's (LOVE_POS, a slow
//   circle).
//   GOTOSITE with ready true: the visit's loading panel (PROGRESS_UI) and, a second later, the
//   go signal (POSTNOTIFICATION "VxUIAreaTransfer_sendId" "go"); without ready: the player is
//   moved to the site (MOVE_PLAYER) and the panel closed with a text; ready false calls the
//   journey off.
#include "DevServerInternal.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

namespace {

constexpr double kGoDelay = 1.0;
constexpr double kTeamInterval = 1.0;
constexpr int kScoutPid = 7001;
constexpr int kRosaPid = 7002;

struct Site {
    int id;
    const char* name;
    int needlv, needgold, needcoin;
    bool disable;
    const char* disableMsg;
    float x, z; // nodes
};
const Site kSites[] = {
    {1, "Town square", 1, 0, 0, false, "", 8, 8},
    {2, "Quarry rim", 2, 0, 0, false, "", 44, 12},
    {3, "Lake shore", 1, 100, 0, false, "", -30, 30},
    {4, "Hill top", 1, 0, 200, false, "", 8, 60},
    {5, "Old mine", 1, 0, 0, true, "Closed for repairs", -60, -20},
};

double mapsNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string nodeText(float x, float y, float z)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f,%.1f,%.1f", x, y, z);
    return text;
}

const Site* siteOf(int id)
{
    for (const Site& site : kSites)
        if (site.id == id)
            return &site;
    return nullptr;
}

} // namespace

void DevServer::registerMapsHandlers()
{
    on<proto::PROTO_TOSERVER_GOTOSITE>([this](Player& p, const google::protobuf::Message& message) {
        const auto& go = static_cast<const proto::PROTO_TOSERVER_GOTOSITE&>(message);
        const Site* site = siteOf(go.siteid());
        if (!site || site->disable) {
            m_log << "client " << p.id << ": no site " << go.siteid() << std::endl;
            return;
        }
        if (go.has_ready()) {
            if (!go.ready()) {
                p.siteGoAt = 0;
                proto::PROTO_TOCLIENT_PROGRESS_UI close;
                close.set_close(true);
                close.set_msg("The journey is called off.");
                send(p, close);
                return;
            }
            proto::PROTO_TOCLIENT_PROGRESS_UI open;
            open.set_close(false);
            open.set_msg(std::string("Travelling to ") + site->name);
            send(p, open);
            p.siteGoAt = mapsNow() + kGoDelay;
            p.siteChosen = site->id;
            return;
        }
        if (p.siteChosen != site->id)
            return;
        p.siteChosen = 0;
        const int ground = m_world.groundHeight(static_cast<int>(site->x), static_cast<int>(site->z));
        const v3f feet(site->x * BS, (ground + 1) * BS, site->z * BS);
        p.position = feet;
        proto::PROTO_TOCLIENT_MOVE_PLAYER move;
        move.mutable_pos()->set_x(feet.X);
        move.mutable_pos()->set_y(feet.Y);
        move.mutable_pos()->set_z(feet.Z);
        move.set_pitch(0);
        move.set_yaw(0);
        send(p, move);
        sendBlocksAround(p);
        proto::PROTO_TOCLIENT_PROGRESS_UI close;
        close.set_close(true);
        close.set_msg(std::string("Arrived at ") + site->name);
        send(p, close);
    });
}

void DevServer::sendMapsJoin(Player& p)
{
    const int spawnGround = m_world.groundHeight(8, 8);
    proto::PROTO_TOCLIENT_TEAM_INFO team;
    auto* self = team.add_teamlist();
    self->set_pid(rolePid(p.name));
    self->set_name(p.name);
    self->set_isonline(true);
    self->set_pos(nodeText(p.position.X / BS, p.position.Y / BS, p.position.Z / BS));
    for (const auto& o : m_objects->objects())
        if (o.kind == WorldObjects::Object::Walker) {
            auto* walker = team.add_teamlist();
            walker->set_pid(o.id);
            walker->set_name(o.name);
            walker->set_isonline(true);
            walker->set_pos(nodeText(o.position.X / BS, o.position.Y / BS, o.position.Z / BS));
        }
    auto* scout = team.add_teamlist();
    scout->set_pid(kScoutPid);
    scout->set_name("Scout");
    scout->set_isonline(true);
    scout->set_pos(nodeText(208, static_cast<float>(spawnGround + 1), 8));
    // A player who is in a team of players has that team instead (DevServerTeams.cpp).
    if (!teamOf(p.name))
        send(p, team);

    proto::PROTO_TOCLIENT_LOVE_INFO love;
    love.set_pid(kRosaPid);
    love.set_name("Rosa");
    love.set_isonline(true);
    love.set_honey(12);
    love.set_pos(nodeText(-6, static_cast<float>(spawnGround + 1), 2));
    send(p, love);

    proto::PROTO_TOCLIENT_SITELIST sites;
    for (const Site& site : kSites) {
        auto* info = sites.add_sitelist();
        info->set_id(site.id);
        info->set_name(site.name);
        info->set_needlv(site.needlv);
        info->set_needgold(site.needgold);
        info->set_needcoin(site.needcoin);
        info->set_icon("ui/maps/map_task.png");
        info->set_disable(site.disable);
        info->set_disable_msg(site.disableMsg);
    }
    send(p, sites);
    p.teamSentAt = mapsNow();
}

void DevServer::stepMaps(double)
{
    const double now = mapsNow();
    for (auto& p : m_players) {
        if (p->stage != Player::Playing)
            continue;
        if (p->siteGoAt != 0 && now >= p->siteGoAt) {
            p->siteGoAt = 0;
            proto::PROTO_TOCLIENT_POSTNOTIFICATION note;
            note.set_msg("VxUIAreaTransfer_sendId");
            note.set_param("go");
            send(*p, note);
        }
        if (p->teamSentAt == 0 || now - p->teamSentAt < kTeamInterval)
            continue;
        p->teamSentAt = now;
        for (const auto& o : m_objects->objects())
            if (o.kind == WorldObjects::Object::Walker) {
                proto::PROTO_TOCLIENT_TEAM_POS pos;
                pos.set_pid(o.id);
                pos.set_pos(nodeText(o.position.X / BS, o.position.Y / BS, o.position.Z / BS));
                send(*p, pos);
            }
        const double a = now * 0.3;
        proto::PROTO_TOCLIENT_LOVE_POS love;
        love.set_pid(kRosaPid);
        love.set_pos(nodeText(static_cast<float>(-6 + 6 * std::cos(a)), 10, static_cast<float>(2 + 6 * std::sin(a))));
        send(*p, love);
    }
}

} // namespace devserver
