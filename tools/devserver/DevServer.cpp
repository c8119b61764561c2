#include "DevServer.h"

#include <dirent.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <sstream>

#include "CItemDefManager.h"
#include "Inventory.h"
#include "InventoryAction.h"
#include "MapBlock.h"
#include "DevServerAccounts.h"
#include "DevServerInternal.h"
#include "DevServerMedia.h"
#include "ProtoConverters.h"
#include "constants.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "util/base64.h"
#include "util/serialize.h"
#include "util/hex.h"
#include "util/sha1.h"

namespace devserver {

namespace {



} // namespace

DevServer::DevServer(DevServerOptions options, std::ostream& log)
    : m_options(std::move(options)), m_log(log), m_world(m_options.seed), m_items(std::make_unique<CItemDefManager>())
{
    registerSessionHandlers();
    registerAccountHandlers();
    registerMediaHandlers();
    registerWorldHandlers();
    registerInventoryHandlers();
    registerSocialHandlers();
    m_objects = std::make_unique<WorldObjects>([this](int x, int z) { return m_world.groundHeight(x, z); },
                                               static_cast<unsigned>(m_options.seed));
    loadMedia();
    defineItems();
}

DevServer::~DevServer()
{
    if (m_http) {
        m_http->server.stop();
        if (m_http->thread.joinable())
            m_http->thread.join();
    }
    for (auto& p : m_players)
        if (p->fd >= 0)
            ::close(p->fd);
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void DevServer::sendToPlayers(int command, const google::protobuf::Message& message)
{
    {
        std::lock_guard<std::mutex> lock(m_outboxMutex);
        m_outbox.emplace_back(command, message.SerializeAsString());
    }
    if (m_wakeFd >= 0) {
        uint64_t one = 1;
        ssize_t ignored = ::write(m_wakeFd, &one, sizeof(one));
        (void)ignored;
    }
}

void DevServer::sendOutbox()
{
    std::vector<std::pair<int, std::string>> outbox;
    {
        std::lock_guard<std::mutex> lock(m_outboxMutex);
        outbox.swap(m_outbox);
    }
    for (const auto& message : outbox)
        for (auto& p : m_players)
            if (p->stage == Player::Playing && !p->closed) {
                sendBody(*p, message.first, message.second);
                ++m_pushed;
            }
}

void DevServer::registerInventoryHandlers()
{
    on(49, &DevServer::onInventoryAction);
    on(55, &DevServer::onPlayerItem);
}

void DevServer::registerSocialHandlers()
{
    on(50, &DevServer::onChat);
    on(82, &DevServer::onAddFriend);
    on(83, &DevServer::onDelFriend);
}

void DevServer::sendChatLine(Player& to, const std::string& text, int channel, const std::string& from, int fromId,
                             const std::string& toName)
{
    proto::PROTO_TOCLIENT_CHAT_MESSAGE line;
    line.set_msg(text);
    line.set_channel(static_cast<proto::CHAT_CHANNEL>(channel));
    line.set_fromplayer(from);
    line.set_toplayer(toName);
    line.set_frompid(fromId);
    line.set_time(static_cast<int>(std::time(nullptr)));
    send(to, 48, line);
}

DevServer::Player* DevServer::playerNamed(const std::string& name)
{
    for (auto& other : m_players)
        if (!other->closed && other->stage == Player::Playing && other->name == name)
            return other.get();
    return nullptr;
}

void DevServer::onChat(Player& p, const google::protobuf::Message& message)
{
    const auto& chat = static_cast<const proto::PROTO_TOSERVER_CHAT_MESSAGE&>(message);
    if (chat.msg() == "/effects") {
        sendEffects(p);
        return;
    }
    // "/channel N text": the server says text to the speaker on channel N.
    const std::string command = "/channel ";
    if (chat.msg().compare(0, command.size(), command) == 0) {
        std::istringstream words(chat.msg().substr(command.size()));
        int channel = 0;
        std::string text;
        if (words >> channel && channel >= 0 && channel <= 13 && std::getline(words >> std::ws, text))
            sendChatLine(p, text, channel, "devserver", 0, p.name);
        return;
    }
    const int channel = chat.has_channel() ? chat.channel() : proto::CHAT_CHANNEL_WORLD;
    if (channel == proto::CHAT_CHANNEL_PRIV) {
        // A private line reaches its receiver and comes back to its speaker.
        if (Player* to = playerNamed(chat.toplayer()); to && to != &p)
            sendChatLine(*to, chat.msg(), channel, p.name, p.id, chat.toplayer());
        sendChatLine(p, chat.msg(), channel, p.name, p.id, chat.toplayer());
        return;
    }
    for (auto& other : m_players)
        if (other->stage == Player::Playing)
            sendChatLine(*other, chat.msg(), channel, p.name, p.id, chat.toplayer());
}

void DevServer::onAddFriend(Player& p, const google::protobuf::Message& message)
{
    const std::string& name = static_cast<const proto::PROTO_TOSERVER_ADDFRIEND&>(message).name();
    if (name.empty() || name == p.name)
        return;
    for (const auto& f : p.friends)
        if (f.name() == name)
            return;
    Player* other = playerNamed(name);
    proto::PROTO_FRIEND_PLAYER_INFO info;
    // A friend who is not here gets an id of its own above every connection's.
    info.set_friendid(other ? other->id : static_cast<int>(100000 + (fnv1a(name) % 100000)));
    info.set_name(name);
    info.set_station(other ? 1 : 0);
    p.friends.push_back(info);
    proto::PROTO_TOCLIENT_FRIENDUPDATE update;
    *update.add_addfriendlist() = info;
    send(p, 116, update);
}

void DevServer::onDelFriend(Player& p, const google::protobuf::Message& message)
{
    const int id = static_cast<const proto::PROTO_TOSERVER_DELFRIEND&>(message).id();
    for (auto it = p.friends.begin(); it != p.friends.end(); ++it) {
        if (it->friendid() != id)
            continue;
        p.friends.erase(it);
        proto::PROTO_TOCLIENT_FRIENDUPDATE update;
        update.add_deletelist(id);
        send(p, 116, update);
        return;
    }
}

void DevServer::sendInventorySlots(Player& p, const std::vector<u32>& slots)
{
    proto::PROTO_TOCLIENT_INVENTORY_UPDATE update;
    for (u32 slot : slots) {
        proto::PROTO_ITEM_UPDATE* entry = update.add_itemupdate();
        entry->set_updateidx(static_cast<int>(slot));
        const ItemStack& stack = p.main->getItem(slot);
        if (stack.empty())
            continue; // no item: the slot empties
        proto::PROTO_ITEMSTACK* item = entry->mutable_item();
        item->set_pos(static_cast<int>(slot));
        item->set_name(stack.name);
        item->set_count(stack.count);
        item->set_wear(stack.wear);
    }
    send(p, 153, update);
}

void DevServer::onPlayerItem(Player& p, const google::protobuf::Message& message)
{
    p.wielded = static_cast<u16>(static_cast<const proto::PROTO_TOSERVER_PLAYERITEM&>(message).item());
}

void DevServer::onInventoryAction(Player& p, const google::protobuf::Message& message)
{
    const std::string& text = static_cast<const proto::PROTO_TOSERVER_INVENTORY_ACTION&>(message).s();
    std::unique_ptr<InventoryAction> action;
    try {
        std::istringstream is(text);
        action = InventoryAction::deSerialize(is);
    } catch (const std::exception& e) {
        m_log << "client " << p.id << ": inventory action not read: " << e.what() << std::endl;
        return;
    }
    if (!p.main || !action)
        return;
    // The server keeps the player's bag only.
    auto inBag = [&](const InventoryLocation& loc, const std::string& list, s16 i) {
        return loc.type == InventoryLocation::CURRENT_PLAYER && list == "main" && i >= 0 &&
               static_cast<u32>(i) < p.main->getSize();
    };
    if (auto* move = dynamic_cast<IMoveAction*>(action.get())) {
        if (!inBag(move->from_inv, move->from_list, move->from_i) || !inBag(move->to_inv, move->to_list, move->to_i) ||
            move->from_i == move->to_i) {
            m_log << "client " << p.id << ": inventory action refused: " << text << std::endl;
            return;
        }
        ItemStack& from = p.main->getItem(static_cast<u32>(move->from_i));
        ItemStack& to = p.main->getItem(static_cast<u32>(move->to_i));
        const u16 count = std::min<u16>(move->count == 0 ? from.count : move->count, from.count);
        if (from.empty() || count == 0)
            return;
        if (to.empty() || to.name == from.name) {
            const u16 room = static_cast<u16>(std::max<int>(0, m_items->get(from.name).stack_max - to.count));
            const u16 moved = std::min(count, room);
            if (moved == 0)
                return;
            if (to.empty())
                to = ItemStack(from.name, moved, from.wear, from.metadata, m_items.get());
            else
                to.count = static_cast<u16>(to.count + moved);
            from.count = static_cast<u16>(from.count - moved);
            if (from.count == 0)
                from.clear();
        } else if (count == from.count) {
            std::swap(from, to);
        } else {
            return;
        }
        ++m_inventoryActions;
        sendInventorySlots(p, {static_cast<u32>(move->from_i), static_cast<u32>(move->to_i)});
    } else if (auto* drop = dynamic_cast<IDropAction*>(action.get())) {
        if (!inBag(drop->from_inv, drop->from_list, drop->from_i))
            return;
        ItemStack& from = p.main->getItem(static_cast<u32>(drop->from_i));
        const u16 count = std::min<u16>(drop->count == 0 ? from.count : drop->count, from.count);
        if (count == 0)
            return;
        from.count = static_cast<u16>(from.count - count);
        if (from.count == 0)
            from.clear();
        ++m_inventoryActions;
        sendInventorySlots(p, {static_cast<u32>(drop->from_i)});
    }
}

void DevServer::sendPeriodic(double now)
{
    // The scripted objects move five times a second.
    if (m_lastObjectStep == 0)
        m_lastObjectStep = now;
    if (now - m_lastObjectStep >= 0.2) {
        const std::string moves = m_objects->step(static_cast<float>(now - m_lastObjectStep));
        m_lastObjectStep = now;
        if (!moves.empty()) {
            proto::PROTO_TOCLIENT_ACTIVE_OBJECT_MESSAGES messages;
            messages.set_datas(moves);
            for (auto& p : m_players)
                if (p->stage == Player::Playing)
                    send(*p, 50, messages);
        }
    }
    if (now - m_lastPeriodic < m_options.dataInterval)
        return;
    const float elapsed = static_cast<float>(now - m_lastPeriodic);
    m_lastPeriodic = now;
    // A day lasts 20 minutes: 24000 units.
    m_timeOfDay = std::fmod(m_timeOfDay + elapsed * 20.0f, 24000.0f);
    proto::PROTO_TOCLIENT_TIME_OF_DAY time;
    time.set_time(m_timeOfDay);
    time.set_time_speed(72);
    for (auto& p : m_players)
        if (p->stage != Player::AwaitInit)
            send(*p, 41, time);
}

} // namespace devserver

namespace devserver {

namespace {

void setV3(proto::PROTO_V3F* out, v3f v)
{
    out->set_x(v.X);
    out->set_y(v.Y);
    out->set_z(v.Z);
}

void setV2(proto::PROTO_V2F* out, float x, float y)
{
    out->set_x(x);
    out->set_y(y);
}

} // namespace

void DevServer::sendEffects(Player& p)
{
    const v3s16 torch = m_world.torchPos();
    const v3f torchCentre(torch.X * BS, torch.Y * BS, torch.Z * BS);
    const v3f head = p.position + v3f(0, 2 * BS, 0);

    proto::PROTO_TOCLIENT_PLAY_SOUND sound;
    sound.set_id(1);
    sound.set_name("default_place_node");
    sound.set_gain(1);
    sound.set_type(1); // at a position
    setV3(sound.mutable_pos(), head);
    sound.set_object(0);
    sound.set_loop(false);
    send(p, 63, sound);

    proto::PROTO_TOCLIENT_SPAWN_PARTICLE particle;
    setV3(particle.mutable_pos(), head);
    setV3(particle.mutable_velocity(), v3f(0, 5, 0));
    setV3(particle.mutable_acceleration(), v3f(0, -2, 0));
    particle.set_expirationtime(3);
    particle.set_size(2);
    particle.set_collisiondetection(false);
    particle.set_vertical(false);
    particle.set_texture("default_grass.png");
    send(p, 70, particle);

    proto::PROTO_TOCLIENT_ADD_PARTICLESPAWNER spawner;
    spawner.set_amount(30);
    spawner.set_spawntime(3);
    setV3(spawner.mutable_minpos(), torchCentre - v3f(BS, 0, BS));
    setV3(spawner.mutable_maxpos(), torchCentre + v3f(BS, BS, BS));
    setV3(spawner.mutable_minvel(), v3f(-1, 2, -1));
    setV3(spawner.mutable_maxvel(), v3f(1, 6, 1));
    setV3(spawner.mutable_minacc(), v3f(0, -1, 0));
    setV3(spawner.mutable_maxacc(), v3f(0, -1, 0));
    spawner.set_minexptime(1);
    spawner.set_maxexptime(2);
    spawner.set_minsize(1);
    spawner.set_maxsize(3);
    spawner.set_collisiondetection(false);
    spawner.set_vertical(false);
    spawner.set_texture("default_sand.png");
    spawner.set_id(1);
    send(p, 71, spawner);

    proto::PROTO_TOCLIENT_HUDADD hud;
    hud.set_id(1);
    hud.set_type(1); // text
    setV2(hud.mutable_pos(), 0.5f, 0.1f);
    hud.set_name("devserver");
    setV2(hud.mutable_scale(), 100, 20);
    hud.set_text("effects");
    hud.set_number(0xFFFFFF);
    hud.set_item(0);
    hud.set_dir(0);
    setV2(hud.mutable_align(), 0, 0);
    setV2(hud.mutable_offset(), 0, 0);
    setV3(hud.mutable_world_pos(), v3f());
    hud.mutable_size()->set_x(0);
    hud.mutable_size()->set_y(0);
    send(p, 73, hud);

    proto::PROTO_TOCLIENT_SET_SKY sky;
    sky.set_bgcolor(0xFF406080);
    sky.set_type("plain");
    send(p, 79, sky);

    proto::PROTO_TOCLIENT_NODE_EFFECT effect;
    setV3(effect.mutable_target(), v3f(torch.X, torch.Y, torch.Z));
    effect.set_filename(WorldGenerator::TORCH_EFFECT);
    effect.set_time(3);
    send(p, 198, effect);
}


} // namespace devserver
