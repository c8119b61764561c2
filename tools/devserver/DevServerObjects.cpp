// Objects: the world's scripted ones (WorldObjects), moved five times a second for every
// playing client, and the players': each client has its own and those of the other playing
// clients, which move as their clients report their positions and go when they leave.
#include "DevServerInternal.h"

#include "packet_toclient.pb.h"

namespace devserver {

// The player's own object, the world's scripted ones and those of the other players (type
// 101, init data version 2), sent before the blocks: the figures and the third-person view are
// there as soon as the world is, however long the blocks take to arrive. The other players get
// the new one's object.
void DevServer::sendObjects(Player& p)
{
    auto figure = [](const Player& of) {
        // The object's player id is the role's (PLAYERINFO's pid, chat lines' frompid): the
        // client finds a player's chat bubble by it.
        return std::make_pair(static_cast<u16>(of.id), WorldObjects::playerInit(static_cast<u16>(of.id), of.name,
                                                                                 static_cast<u32>(rolePid(of.name)),
                                                                                 of.position, of.yaw));
    };
    std::vector<std::pair<u16, std::string>> others;
    for (auto& other : m_players)
        if (meets(p, *other)) {
            others.push_back(figure(*other));
            p.seenPlayers.insert(other->id);
        }
    const std::pair<u16, std::string> own = figure(p);
    proto::PROTO_TOCLIENT_ACTIVE_OBJECT_REMOVE_ADD add;
    add.set_datas(m_objects->addAll(own.first, own.second, others));
    send(p, add);

    proto::PROTO_TOCLIENT_ACTIVE_OBJECT_REMOVE_ADD arrived;
    arrived.set_datas(WorldObjects::removeAdd({}, {own}));
    for (auto& other : m_players)
        if (meets(*other, p)) {
            send(*other, arrived);
            other->seenPlayers.insert(p.id);
        }
}

bool DevServer::meets(const Player& viewer, const Player& other) const
{
    // A client takes a player's object of its own name for its own: two connections of one
    // name do not see each other.
    return &viewer != &other && !other.closed && other.stage == Player::Playing && other.name != viewer.name;
}

void DevServer::sendPlayerMoved(Player& p)
{
    proto::PROTO_TOCLIENT_ACTIVE_OBJECT_MESSAGES move;
    move.set_datas(WorldObjects::playerMove(static_cast<u16>(p.id), p.position, p.yaw, kPlayerSendInterval));
    for (auto& other : m_players)
        if (other.get() != &p && other->seenPlayers.count(p.id))
            send(*other, move);
}

void DevServer::forgetPlayer(Player& p)
{
    proto::PROTO_TOCLIENT_ACTIVE_OBJECT_REMOVE_ADD gone;
    gone.set_datas(WorldObjects::removeAdd({static_cast<u16>(p.id)}, {}));
    for (auto& other : m_players)
        if (other.get() != &p && other->seenPlayers.erase(p.id))
            send(*other, gone);
}

// The scripted objects move five times a second.
void DevServer::stepObjects(double now)
{
    if (m_lastObjectStep == 0)
        m_lastObjectStep = now;
    if (now - m_lastObjectStep < 0.2)
        return;
    const std::string moves = m_objects->step(static_cast<float>(now - m_lastObjectStep));
    m_lastObjectStep = now;
    if (moves.empty())
        return;
    proto::PROTO_TOCLIENT_ACTIVE_OBJECT_MESSAGES messages;
    messages.set_datas(moves);
    for (auto& p : m_players)
        if (p->stage == Player::Playing)
            send(*p, messages);
}

} // namespace devserver
