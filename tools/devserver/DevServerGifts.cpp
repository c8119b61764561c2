// Gifts between players:
//   "/robgift COIN PARTS"  a gift packet of COIN coins in PARTS shares, said on the world
//                          channel; OPEN_ROBGIFT grabs a share (once per role) and answers
//                          ROBGIFT_INFO with every grab: who (id, head picture), how much and
//                          how many seconds ago
//   "/gift NAME"           GIFT_TOPLAYER to the speaker naming the playing role NAME, its rules
//                          and the confirmation's question
// and the gift itself: GIFT_TOPLAYER from a client moves the whole stack of that bag slot into
// the first free slot of the receiver's bag (an INVENTORY_UPDATE of the slot to each) and says
// the message to both as a private line from the giver. A bound item, an item with an effect
// time, an empty or unknown slot, an absent receiver, a full bag or oneself as receiver gives
// nothing and is said to the giver.
#include "DevServerInternal.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "CItemDefManager.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {
namespace {

double giftNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

void DevServer::registerGiftHandlers()
{
    on<proto::PROTO_TOSERVER_OPEN_ROBGIFT>(&DevServer::onOpenRobGift);
    on<proto::PROTO_TOSERVER_GIFT_TOPLAYER>(&DevServer::onGiftToPlayer);
}

bool DevServer::onGiftCommand(Player& p, const std::string& text)
{
    std::istringstream words(text);
    std::string command;
    words >> command;
    if (command == "/robgift") {
        RobGift gift;
        if (!(words >> gift.coin >> gift.parts) || gift.coin <= 0 || gift.parts <= 0)
            return true;
        gift.from = p.name;
        gift.fromPid = rolePid(p.name);
        const int id = ++m_lastRobGiftId;
        m_robGifts[id] = gift;
        for (auto& other : m_players) {
            if (other->stage != Player::Playing)
                continue;
            proto::PROTO_TOCLIENT_CHAT_MESSAGE line;
            line.set_msg(std::to_string(gift.coin) + " coins to grab");
            line.set_channel(proto::CHAT_CHANNEL_WORLD);
            line.set_fromplayer(p.name);
            line.set_frompid(gift.fromPid);
            line.set_icon(std::to_string(headOf(p.name)));
            line.set_robgift(id);
            send(*other, line);
        }
        m_log << "client " << p.id << ": a gift packet " << id << " of " << gift.coin << " coins" << std::endl;
        return true;
    }
    if (command == "/gift") {
        std::string name;
        words >> name;
        Player* to = playerNamed(name);
        if (!to || to == &p) {
            sendChatLine(p, name + " is not here to take a gift", proto::CHAT_CHANNEL_TIP, "devserver", 0, p.name);
            return true;
        }
        proto::PROTO_TOCLIENT_GIFT_TOPLAYER offer;
        proto::PROTO_FRIEND_PLAYER_INFO* player = offer.mutable_sendplayer();
        player->set_friendid(rolePid(to->name));
        player->set_name(to->name);
        player->set_headiconurl(std::to_string(headOf(to->name)));
        player->set_lv(to->status.lv);
        player->set_station(1);
        offer.set_rules("Pick one stack of your bag for " + to->name +
                        ". Bound items and items that wear off with time cannot be given.");
        offer.set_confirm("Give this to " + to->name + "?");
        send(p, offer);
        return true;
    }
    return false;
}

void DevServer::onOpenRobGift(Player& p, const google::protobuf::Message& message)
{
    const int id = static_cast<const proto::PROTO_TOSERVER_OPEN_ROBGIFT&>(message).robgiftid();
    auto found = m_robGifts.find(id);
    if (found == m_robGifts.end())
        return;
    RobGift& gift = found->second;
    const bool already = std::any_of(gift.grabs.begin(), gift.grabs.end(),
                                     [&](const RobGift::Grab& g) { return g.name == p.name; });
    const double now = giftNow();
    if (!already && static_cast<int>(gift.grabs.size()) < gift.parts) {
        const int left = gift.coin - gift.taken;
        const int partsLeft = gift.parts - static_cast<int>(gift.grabs.size());
        const int share = partsLeft == 1 ? left : std::max(1, left / partsLeft);
        gift.taken += share;
        gift.grabs.push_back({p.name, share, now});
        p.status.coin += share;
        proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
        update.set_coin(p.status.coin);
        send(p, update);
        m_log << "client " << p.id << ": grabbed " << share << " coins of gift packet " << id << std::endl;
    }
    proto::PROTO_TOCLIENT_ROBGIFT_INFO info;
    info.set_id(id);
    info.mutable_sendplayer()->set_name(gift.from);
    info.mutable_sendplayer()->set_friendid(gift.fromPid);
    info.mutable_sendplayer()->set_headiconurl(std::to_string(headOf(gift.from)));
    info.set_allcoin(gift.coin);
    info.set_allnum(gift.parts);
    info.set_lastnum(gift.parts - static_cast<int>(gift.grabs.size()));
    for (const RobGift::Grab& grab : gift.grabs) {
        proto::PLAYER_ROBGIFT* row = info.add_allroblist();
        row->mutable_player()->set_name(grab.name);
        row->mutable_player()->set_friendid(rolePid(grab.name));
        row->mutable_player()->set_headiconurl(std::to_string(headOf(grab.name)));
        row->set_coin(grab.coin);
        row->set_time(static_cast<int>(now - grab.at));
    }
    send(p, info);
}

void DevServer::onGiftToPlayer(Player& p, const google::protobuf::Message& message)
{
    const auto& gift = static_cast<const proto::PROTO_TOSERVER_GIFT_TOPLAYER&>(message);
    const auto refuse = [&](const std::string& why) {
        sendChatLine(p, why, proto::CHAT_CHANNEL_TIP, "devserver", 0, p.name);
        m_log << "client " << p.id << ": a gift refused: " << why << std::endl;
    };
    Player* to = nullptr;
    for (auto& other : m_players)
        if (!other->closed && other->stage == Player::Playing && rolePid(other->name) == gift.toplayer())
            to = other.get();
    if (!to || to == &p || !to->main)
        return refuse("Nobody here takes that gift");
    const int slot = gift.itemidx();
    if (!p.main || slot < 0 || static_cast<u32>(slot) >= p.main->getSize() ||
        p.main->getItem(static_cast<u32>(slot)).empty())
        return refuse("That slot of your bag is empty");
    ItemStack& stack = p.main->getItem(static_cast<u32>(slot));
    const ItemDefinition& def = m_items->get(stack.name);
    if (def.isbind || def.effecttime >= 1 || stack.effecttime >= 1)
        return refuse("That item cannot be given");
    u32 free = to->main->getSize();
    for (u32 i = 0; i < to->main->getSize() && free == to->main->getSize(); ++i)
        if (to->main->getItem(i).empty())
            free = i;
    if (free == to->main->getSize())
        return refuse(to->name + "'s bag is full");
    to->main->getItem(free) = stack;
    const std::string what = std::to_string(stack.count) + " " + stack.name;
    stack.clear();
    sendInventorySlots(p, {static_cast<u32>(slot)});
    sendInventorySlots(*to, {free});
    const int fromId = rolePid(p.name);
    sendChatLine(*to, gift.msg(), proto::CHAT_CHANNEL_PRIV, p.name, fromId, to->name);
    sendChatLine(p, gift.msg(), proto::CHAT_CHANNEL_PRIV, p.name, fromId, to->name);
    m_log << "client " << p.id << ": gave " << what << " to " << to->name << std::endl;
}

} // namespace devserver
