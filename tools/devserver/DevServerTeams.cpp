// Teams of players. TEAM_OP 1 asks its target (CONFIRM_MSG: the question, "Join" / "Not now",
// `param1` the inviter's id, `param2` 1 for a team invitation); the target's yes (the to-server
// CONFIRM_MSG of that invitation, which must have been asked) forms a team of the two, or adds
// the target to the inviter's team. Ops 2 to 7 act on the sender's team: quitting (the leader's
// quit ends the team), kicking (the leader only, never the leader), and opening or closing the
// sender's own home and its digging to the team. Every change sends TEAM_INFO to the team's
// playing members (the leader first, with each member's home flags); whoever leaves a team gets
// an empty one. Team lines reach the speaker's team only. Teams last for the server's run.
#include "DevServerInternal.h"

#include <algorithm>

#include "constants.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

namespace {

// `param2` of a team invitation.
constexpr int kTeamInvitation = 1;
// Members of one team at most.
constexpr size_t kTeamLimit = 8;

std::string placeText(const v3f& feet)
{
    return std::to_string(static_cast<int>(feet.X / BS)) + "," + std::to_string(static_cast<int>(feet.Y / BS)) + "," +
           std::to_string(static_cast<int>(feet.Z / BS));
}

} // namespace

void DevServer::registerTeamHandlers()
{
    on<proto::PROTO_TOSERVER_TEAM_OP>(&DevServer::onTeamOp);
    on<proto::PROTO_TOSERVER_CONFIRM_MSG>(&DevServer::onConfirmMsg);
}

DevServer::Team* DevServer::teamOf(const std::string& name)
{
    for (Team& team : m_teams)
        if (std::find(team.members.begin(), team.members.end(), name) != team.members.end())
            return &team;
    return nullptr;
}

void DevServer::sendTeam(const Team& team)
{
    proto::PROTO_TOCLIENT_TEAM_INFO info;
    for (const std::string& name : team.members) {
        const Player* here = playerNamed(name);
        const TeamFlags& flags = m_teamFlags[name];
        proto::PROTO_TEAM_INFO& member = *info.add_teamlist();
        member.set_pid(rolePid(name));
        member.set_name(name);
        member.set_lv(here ? here->status.lv : 1);
        member.set_pos(here ? placeText(here->position) : "");
        member.set_isonline(here != nullptr);
        member.set_homeopen(flags.home);
        member.set_homeopendig(flags.dig);
        member.set_icon(std::to_string(headOf(name)));
    }
    for (const std::string& name : team.members)
        if (Player* to = playerNamed(name))
            send(*to, info);
}

void DevServer::sendTeamJoin(Player& p)
{
    if (const Team* team = teamOf(p.name))
        sendTeam(*team);
    else
        send(p, proto::PROTO_TOCLIENT_TEAM_INFO());
}

void DevServer::leaveTeam(const std::string& name)
{
    Team* team = teamOf(name);
    if (!team)
        return;
    std::vector<std::string> gone;
    if (team->members.front() == name || team->members.size() <= 2) {
        gone = team->members;
        team->members.clear();
    } else {
        team->members.erase(std::find(team->members.begin(), team->members.end(), name));
        gone.push_back(name);
        sendTeam(*team);
    }
    m_teams.erase(std::remove_if(m_teams.begin(), m_teams.end(), [](const Team& t) { return t.members.empty(); }),
                  m_teams.end());
    for (const std::string& left : gone)
        if (Player* to = playerNamed(left))
            send(*to, proto::PROTO_TOCLIENT_TEAM_INFO());
}

void DevServer::onTeamOp(Player& p, const google::protobuf::Message& message)
{
    const auto& op = static_cast<const proto::PROTO_TOSERVER_TEAM_OP&>(message);
    const int target = op.targetid();
    const bool self = target == rolePid(p.name);
    Team* team = teamOf(p.name);
    switch (op.op()) {
    case proto::TEAM_OP_JOIN: {
        Player* to = playerWithPid(target);
        if (!to || to->name == p.name || (team && team->members.size() >= kTeamLimit))
            return;
        if (team && teamOf(to->name) == team)
            return;
        m_teamInvites.insert({p.name, to->name});
        proto::PROTO_TOCLIENT_CONFIRM_MSG ask;
        ask.set_msg("[f7c470]" + p.name + "# asks you into a team");
        ask.set_accept("Join");
        ask.set_deny("Not now");
        ask.set_param1(rolePid(p.name));
        ask.set_param2(kTeamInvitation);
        send(*to, ask);
        m_log << "client " << p.id << ": asked " << to->name << " into a team" << std::endl;
        return;
    }
    case proto::TEAM_OP_QUIT:
        if (self)
            leaveTeam(p.name);
        return;
    case proto::TEAM_OP_KICK: {
        std::string name;
        if (team && team->members.front() == p.name)
            for (const std::string& member : team->members)
                if (rolePid(member) == target && member != p.name)
                    name = member;
        if (!name.empty())
            leaveTeam(name);
        return;
    }
    case proto::TEAM_OP_OPENHOME:
    case proto::TEAM_OP_CLOSEHOME:
    case proto::TEAM_OP_OPENDIGHOME:
    case proto::TEAM_OP_CLOSEDIGHOME: {
        // Only the player's own home: the switches are on the player's own row.
        if (!team || !self)
            return;
        TeamFlags& flags = m_teamFlags[p.name];
        if (op.op() == proto::TEAM_OP_OPENHOME || op.op() == proto::TEAM_OP_CLOSEHOME)
            flags.home = op.op() == proto::TEAM_OP_OPENHOME;
        else
            flags.dig = op.op() == proto::TEAM_OP_OPENDIGHOME;
        sendTeam(*team);
        return;
    }
    }
}

void DevServer::onConfirmMsg(Player& p, const google::protobuf::Message& message)
{
    const auto& answer = static_cast<const proto::PROTO_TOSERVER_CONFIRM_MSG&>(message);
    if (answer.param2() != kTeamInvitation)
        return;
    // Only an invitation that was asked of this player counts.
    std::string inviter;
    for (const auto& [from, to] : m_teamInvites)
        if (to == p.name && rolePid(from) == answer.param1())
            inviter = from;
    if (inviter.empty())
        return;
    m_teamInvites.erase({inviter, p.name});
    m_log << "client " << p.id << ": " << (answer.result() ? "joins " : "declines ") << inviter << "'s team"
          << std::endl;
    if (!answer.result() || !playerNamed(inviter))
        return;
    Team* team = teamOf(inviter);
    if (team && team->members.size() >= kTeamLimit)
        return;
    if (teamOf(p.name) && teamOf(p.name) != team)
        leaveTeam(p.name);
    team = teamOf(inviter);
    if (!team) {
        m_teams.push_back(Team{{inviter}});
        team = &m_teams.back();
    }
    if (std::find(team->members.begin(), team->members.end(), p.name) == team->members.end())
        team->members.push_back(p.name);
    sendTeam(*team);
}

void DevServer::sendTeamLine(Player& p, const std::string& text)
{
    const Team* team = teamOf(p.name);
    if (!team)
        return;
    for (const std::string& member : team->members)
        if (Player* to = playerNamed(member))
            sendChatLine(*to, text, proto::CHAT_CHANNEL_TEAM, p.name, rolePid(p.name), "");
}

} // namespace devserver
