// The action buttons' and player actions' server side: a profession with three skills and
// their cool-downs, and the actions the player's model has.
//   "/profess N"  the player takes profession N (0: none, and the choice is offered):
//                 PLAYER_UPDATE, SKILL_LIST (three levels a skill), SKILL_CD (with the levels)
//   "/buff"       four buffs (BUFF, PLAYER_BUFF): 8 s, 4000 s, one without end and one of
//                 60 s that may be ended early (BUFF_CANCEL: PLAYER_BUFF without it)
//   "/home"       the player goes to its home (DevServerHomes.cpp)
//   "/visit"      the visit's loading panel (PROGRESS_UI), closed 3 s later by a posted
//                 notification
// The join brings the go-home points (GOBACKHOME_INFO). Regions lie east of the spawn: from
// node x 20 "Meadow", from x 40 "Quarry" (no building); west of x 20 is the open world. A used skill (TOSERVER_SKILL) cools down for 3 s; the action list (TOSERVER_ACTION_LIST)
// names the model's wave, dig and attack.
#include "DevServerInternal.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

namespace {

constexpr int kSkillCoolDown = 3;
// A profession's skills have three levels; the first two start learned, and the player has
// three points to spend.
constexpr int kSkillLevels = 3;
constexpr int kStartSkillPoints = 3;
constexpr double kVisitSeconds = 3.0;

struct SkillDef {
    int id;
    const char* name;
    const char* icon;
    int startLevel;
};
const SkillDef kSkills[] = {
    {101, "Fire burst", "ui/controls/skill_fire.png", 1},
    {102, "Stone guard", "ui/controls/skill_guard.png", 1},
    {103, "Thunder", "ui/controls/skill_bolt.png", 0},
};

struct BuffDef {
    int id;
    const char* name;
    const char* desc;
    const char* icon;
    bool cancel;
    int seconds; // 0: no end
};
const BuffDef kBuffs[] = {
    {201, "Quick heal", "Hit points come back fast.", "ui/hud/hud_heart.png", false, 8},
    {202, "Deep breath", "Breath lasts longer under water.", "ui/hud/hud_air.png", false, 4000},
    {203, "Lucky finder", "Rare finds are a little less rare.", "ui/hud/hud_gem.png", false, 0},
    {204, "Gold rush", "Digs pay twice. You may end it early.", "ui/hud/hud_coin.png", true, 60},
};

// The region of a position in world units (10 a node).
const char* regionAt(float x)
{
    const float node = x / 10.f;
    return node >= 40 ? "Quarry" : node >= 20 ? "Meadow" : "";
}

double controlsNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}


} // namespace

void DevServer::registerControlsHandlers()
{
    on<proto::PROTO_TOSERVER_SKILL>([this](Player& p, const google::protobuf::Message& message) {
        const auto& use = static_cast<const proto::PROTO_TOSERVER_SKILL&>(message);
        if (p.profess == 0)
            return;
        m_log << "client " << p.id << ": skill " << use.skillid() << " on object " << use.caoid() << std::endl;
        p.skillReady[use.skillid()] = controlsNow() + kSkillCoolDown;
        sendSkillCds(p);
    });
    on<proto::PROTO_TOSERVER_BUFF_CANCEL>([this](Player& p, const google::protobuf::Message& message) {
        const auto& cancel = static_cast<const proto::PROTO_TOSERVER_BUFF_CANCEL&>(message);
        for (const BuffDef& def : kBuffs)
            if (def.id == cancel.buffid() && def.cancel && p.buffEnds.erase(def.id))
                sendPlayerBuffs(p);
    });
    on<proto::PROTO_TOSERVER_ACTION_LIST>([this](Player& p, const google::protobuf::Message&) {
        proto::PROTO_TOCLIENT_ACTION_LIST list;
        const struct {
            int id;
            const char* name;
            const char* showname;
        } actions[] = {{4, "WALK_ANIM", "Stroll"}, {7, "DIG_ANIM", "Dig"}, {9, "ATTACK_1_ANIM", "Swing"}};
        for (const auto& a : actions) {
            auto* action = list.add_use_actions();
            action->set_id(a.id);
            action->set_name(a.name);
            action->set_showname(a.showname);
        }
        send(p, list);
    });
}

bool DevServer::onControlsCommand(Player& p, const std::string& text)
{
    std::istringstream words(text);
    std::string command;
    words >> command;
    if (command == "/buff") {
        proto::PROTO_TOCLIENT_BUFF infos;
        p.buffEnds.clear();
        for (const BuffDef& def : kBuffs) {
            auto* info = infos.add_bufflist();
            info->set_id(def.id);
            info->set_name(def.name);
            info->set_desc(def.desc);
            info->set_icon(def.icon);
            info->set_cancel(def.cancel);
            p.buffEnds[def.id] = def.seconds ? controlsNow() + def.seconds : 0;
        }
        send(p, infos);
        sendPlayerBuffs(p);
        return true;
    }
    if (command == "/home") {
        goHome(p);
        return true;
    }
    if (command == "/visit") {
        proto::PROTO_TOCLIENT_PROGRESS_UI progress;
        progress.set_close(false);
        progress.set_msg("Visiting the Meadow");
        send(p, progress);
        p.visitCloseAt = controlsNow() + kVisitSeconds;
        return true;
    }
    if (command != "/profess")
        return false;
    int profess = 0;
    if (!(words >> profess) || profess < 0)
        return true;
    sendProfession(p, profess);
    // Without a profession the player is offered the choice.
    if (profess == 0)
        offerProfessions(p);
    return true;
}

void DevServer::sendProfession(Player& p, int profess)
{
    p.profess = profess;
    p.skillReady.clear();
    p.skillLevels.clear();
    p.skillPoints = profess ? kStartSkillPoints : 0;
    for (const SkillDef& skill : kSkills)
        p.skillLevels[skill.id] = profess ? skill.startLevel : 0;
    proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
    update.set_profess(profess);
    update.set_skillpoint(p.skillPoints);
    send(p, update);
    proto::PROTO_TOCLIENT_SKILL_LIST list;
    for (const SkillDef& skill : kSkills) {
        auto* info = list.add_allskills();
        info->set_skillid(skill.id);
        info->set_name(skill.name);
        info->set_icon(skill.icon);
        info->set_profess(profess);
        for (int level = 1; level <= kSkillLevels; ++level)
            info->add_lvdata()->set_cd(kSkillCoolDown);
    }
    send(p, list);
    sendSkillCds(p);
}

// The skills of the profession with the seconds each still cools down and its learned level;
// without a profession, none and the notice.
void DevServer::sendSkillCds(Player& p)
{
    proto::PROTO_TOCLIENT_SKILL_CD cds;
    if (p.profess == 0)
        cds.set_noprofess("You have no profession yet. Say [F7C470]/profess 0# to choose one.");
    else
        for (const SkillDef& skill : kSkills) {
            auto* cd = cds.add_skillcd();
            cd->set_skillid(skill.id);
            const double left = p.skillReady[skill.id] - controlsNow();
            cd->set_lasttime(left > 0 ? static_cast<int>(std::ceil(left)) : 0);
            cd->set_lev(p.skillLevels[skill.id]);
        }
    send(p, cds);
}

void DevServer::sendPlayerBuffs(Player& p)
{
    proto::PROTO_TOCLIENT_PLAYER_BUFF list;
    const double now = controlsNow();
    for (const auto& entry : p.buffEnds) {
        auto* buff = list.add_bufflist();
        buff->set_id(entry.first);
        buff->set_forevery(entry.second == 0);
        buff->set_lasttime(entry.second == 0 ? 0 : std::max(0, static_cast<int>(std::ceil(entry.second - now))));
    }
    send(p, list);
}

void DevServer::onControlsMoved(Player& p)
{
    const std::string region = regionAt(p.position.X);
    if (region == p.region)
        return;
    p.region = region;
    proto::PROTO_TOCLIENT_REGION message;
    message.set_regionname(region);
    message.set_regionid(region.empty() ? 0 : region == "Meadow" ? 1 : 2);
    message.set_interact(region != "Quarry");
    message.set_regiontype(0);
    send(p, message);
}

void DevServer::sendControlsJoin(Player& p)
{
    proto::PROTO_TOCLIENT_GOBACKHOME_INFO homes;
    homes.set_cd(0);
    homes.set_cdmax(600);
    homes.set_usetime(0);
    homes.set_home1("Home 8,8");
    homes.set_home2("Farm 40,8");
    send(p, homes);
}

void DevServer::stepControls(double)
{
    const double now = controlsNow();
    for (auto& p : m_players) {
        if (p->visitCloseAt == 0 || now < p->visitCloseAt)
            continue;
        p->visitCloseAt = 0;
        proto::PROTO_TOCLIENT_POSTNOTIFICATION note;
        note.set_msg("game.ui.close.visit.loading");
        note.set_param("");
        send(*p, note);
    }
}

} // namespace devserver
