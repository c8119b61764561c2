// Friends: a follow by name (ADDFRIEND, a role that is not here included), an unfollow by id
// (DELFRIEND), each answered with the follower's FRIENDUPDATE and the followed role's new
// FRIEND (its fans); the stations of the join and of the leave; the players within 32 nodes
// (NEARFRIEND). Who follows whom is kept by role for the server's run.
#include "DevServerInternal.h"

#include <algorithm>

#include "constants.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

namespace {

// Players this close (nodes) are nearby.
constexpr float kNearNodes = 32.f;

} // namespace

void DevServer::registerFriendsHandlers()
{
    on<proto::PROTO_TOSERVER_ADDFRIEND>(&DevServer::onAddFriend);
    on<proto::PROTO_TOSERVER_DELFRIEND>(&DevServer::onDelFriend);
    on<proto::PROTO_TOSERVER_NEARFRIEND>(&DevServer::onNearFriend);
}

proto::PROTO_FRIEND_PLAYER_INFO DevServer::friendInfo(const std::string& name)
{
    const Player* here = playerNamed(name);
    proto::PROTO_FRIEND_PLAYER_INFO info;
    info.set_friendid(rolePid(name));
    info.set_name(name);
    info.set_lv(here ? here->status.lv : 1);
    info.set_station(here ? 1 : 0);
    info.set_headiconurl(std::to_string(headOf(name)));
    return info;
}

void DevServer::sendFriendLists(const std::string& name)
{
    Player* p = playerNamed(name);
    if (!p)
        return;
    proto::PROTO_TOCLIENT_FRIEND friends;
    for (const auto& followed : m_follows[name])
        *friends.add_attentionlist() = friendInfo(followed);
    for (const auto& [fan, follows] : m_follows)
        if (std::find(follows.begin(), follows.end(), name) != follows.end())
            *friends.add_be_attentionlist() = friendInfo(fan);
    send(*p, friends);
}

void DevServer::announceStation(Player& p, bool online)
{
    proto::PROTO_TOCLIENT_FRIENDUPDATE update;
    proto::PROTO_FRIEND_PLAYER_INFO& entry = *update.add_updatelist();
    entry = friendInfo(p.name);
    entry.set_station(online ? 1 : 0);
    for (const auto& [fan, follows] : m_follows) {
        if (std::find(follows.begin(), follows.end(), p.name) == follows.end())
            continue;
        if (Player* to = playerNamed(fan); to && to != &p)
            send(*to, update);
    }
}

void DevServer::onAddFriend(Player& p, const google::protobuf::Message& message)
{
    const std::string& name = static_cast<const proto::PROTO_TOSERVER_ADDFRIEND&>(message).name();
    auto& follows = m_follows[p.name];
    if (name.empty() || name == p.name || std::find(follows.begin(), follows.end(), name) != follows.end())
        return;
    follows.push_back(name);
    proto::PROTO_TOCLIENT_FRIENDUPDATE update;
    *update.add_addfriendlist() = friendInfo(name);
    send(p, update);
    sendFriendLists(name);
    onAchievementProgress(p, 2);
}

void DevServer::onDelFriend(Player& p, const google::protobuf::Message& message)
{
    const int id = static_cast<const proto::PROTO_TOSERVER_DELFRIEND&>(message).id();
    auto& follows = m_follows[p.name];
    auto it = std::find_if(follows.begin(), follows.end(), [id](const std::string& n) { return rolePid(n) == id; });
    if (it == follows.end())
        return;
    const std::string name = *it;
    follows.erase(it);
    proto::PROTO_TOCLIENT_FRIENDUPDATE update;
    update.add_deletelist(id);
    send(p, update);
    sendFriendLists(name);
}

void DevServer::onNearFriend(Player& p, const google::protobuf::Message&)
{
    proto::PROTO_TOCLIENT_NEARFRIEND near;
    for (auto& other : m_players) {
        if (other.get() == &p || other->closed || other->stage != Player::Playing || other->name == p.name)
            continue;
        if (other->position.getDistanceFrom(p.position) / BS <= kNearNodes)
            *near.add_nearplayerlist() = friendInfo(other->name);
    }
    send(p, near);
    m_log << "client " << p.id << ": asked who is near (" << near.nearplayerlist_size() << ")" << std::endl;
}

void DevServer::socialLeft(Player& p)
{
    if (p.stage != Player::Playing || p.name.empty())
        return;
    // Another connection of the same role still plays: nothing changed for the others.
    if (playerNamed(p.name))
        return;
    announceStation(p, false);
    if (Team* team = teamOf(p.name))
        sendTeam(*team);
}

} // namespace devserver
