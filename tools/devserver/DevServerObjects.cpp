// Objects: the world's scripted ones (WorldObjects) and each player's own, added when the
// player is ready and moved five times a second for every playing client.
#include "DevServerInternal.h"

#include "packet_toclient.pb.h"

namespace devserver {

// The player's own object and the world's scripted ones (type 101, init data version 2), sent
// before the blocks: the player's figure and the third-person view are there as soon as the
// world is, however long the blocks take to arrive.
void DevServer::sendObjects(Player& p)
{
    proto::PROTO_TOCLIENT_ACTIVE_OBJECT_REMOVE_ADD add;
    add.set_datas(m_objects->addAll(static_cast<u16>(p.id),
                                    WorldObjects::playerInit(static_cast<u16>(p.id), p.name, static_cast<u32>(p.id),
                                                             p.position)));
    send(p, 49, add);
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
            send(*p, 50, messages);
}

} // namespace devserver
