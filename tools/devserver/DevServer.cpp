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

const size_t kMaxMediaBunch = 512 * 1024;

bool legalMediaName(const std::string& name)
{
    static const std::string allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-";
    return !name.empty() && name.find_first_not_of(allowed) == std::string::npos;
}

s16 floorDiv(int v, int d)
{
    return static_cast<s16>(v >= 0 ? v / d : -((-v + d - 1) / d));
}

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
    // A held node places itself; the client predicts it before the server's answer.
    for (const auto& kind : WorldGenerator::nodeKinds()) {
        ItemDefinition def;
        def.type = ITEM_NODE;
        def.name = kind.second.name;
        def.showname = kind.second.showname;
        def.inventory_image = kind.second.tiledef[0].name;
        def.node_placement_prediction = kind.second.name;
        m_items->registerItem(def);
    }
    // Seconds to dig a node of group rating 1, 2 and 3.
    auto cap = [](float one, float two, float three) {
        ToolGroupCap c;
        c.times = {{1, one}, {2, two}, {3, three}};
        c.maxlevel = 1;
        c.uses = 0;
        return c;
    };
    // The hand (the empty name) digs soil, wood and leaves; the pick digs stone too.
    ItemDefinition hand;
    hand.type = ITEM_NONE;
    hand.name = "";
    hand.range = 4;
    hand.no_tool_capabilities = false;
    hand.tool_capabilities.groupcaps = {
        {"crumbly", cap(1.5f, 0.9f, 0.5f)}, {"choppy", cap(4.0f, 3.0f, 2.0f)}, {"snappy", cap(0.6f, 0.4f, 0.3f)}};
    m_items->registerItem(hand);
    ItemDefinition pick;
    pick.type = ITEM_TOOL;
    pick.name = "default:pick_stone";
    pick.showname = "Stone Pickaxe";
    pick.inventory_image = "default_tool_stonepick.png";
    pick.stack_max = 1;
    pick.no_tool_capabilities = false;
    pick.tool_capabilities.groupcaps = {{"cracky", cap(2.0f, 1.0f, 0.5f)}};
    m_items->registerItem(pick);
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

void DevServer::loadMedia()
{
    if (m_options.mediaDir.empty())
        return;
    DIR* dir = ::opendir(m_options.mediaDir.c_str());
    if (!dir) {
        m_log << "devserver: cannot read the media folder " << m_options.mediaDir << std::endl;
        return;
    }
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!legalMediaName(name) || name == "." || name == "..")
            continue;
        std::ifstream file(m_options.mediaDir + "/" + name, std::ios::binary);
        if (!file)
            continue;
        std::ostringstream bytes;
        bytes << file.rdbuf();
        m_media[name] = bytes.str();
        m_mediaBySha1[sha1_digest(m_media[name])] = name;
    }
    ::closedir(dir);
    m_log << "devserver: " << m_media.size() << " media files from " << m_options.mediaDir << std::endl;
}

bool DevServer::startHttpMedia(std::string& error)
{
    m_http = std::make_unique<HttpMedia>();
    httplib::Server& http = m_http->server;
    // One request per connection, so that stopping never waits for an idle one.
    http.set_keep_alive_max_count(1);
    http.Post("/index.mth", [this](const httplib::Request& req, httplib::Response& res) {
        ++m_httpRequests;
        const std::string& set = req.body;
        if (set.size() < 6 || set.size() % 20 != 6 || set.compare(0, 4, "MTHS") != 0 || set[4] != 0 || set[5] != 1) {
            res.status = 400;
            return;
        }
        std::string have("MTHS\x00\x01", 6);
        for (size_t at = 6; at < set.size(); at += 20)
            if (m_mediaBySha1.count(set.substr(at, 20)))
                have += set.substr(at, 20);
        res.set_content(have, "application/octet-stream");
    });
    http.Get(R"(/([0-9a-f]{40}))", [this](const httplib::Request& req, httplib::Response& res) {
        ++m_httpRequests;
        std::string sha1;
        hex_decode(req.matches[1].str(), sha1);
        auto it = m_mediaBySha1.find(sha1);
        if (it == m_mediaBySha1.end()) {
            res.status = 404;
            return;
        }
        ++m_mediaRequests;
        res.set_content(m_media.at(it->second), "application/octet-stream");
    });
    m_httpPort = http.bind_to_any_port("127.0.0.1");
    if (m_httpPort <= 0) {
        error = "cannot listen for HTTP on 127.0.0.1";
        m_http.reset();
        m_httpPort = 0;
        return false;
    }
    m_http->thread = std::thread([this] { m_http->server.listen_after_bind(); });
    m_log << "devserver: media over HTTP at http://127.0.0.1:" << m_httpPort << "/" << std::endl;
    return true;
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

void DevServer::registerSessionHandlers()
{
    on(4, [this](Player& p, const google::protobuf::Message&) { close(p, "logged out"); });
    on(16, &DevServer::onInit);
    on(17, &DevServer::onInit2);
    on(67, &DevServer::onClientReady);
}

void DevServer::registerAccountHandlers()
{
    on(15, &DevServer::onCreateRole);
}

void DevServer::registerMediaHandlers()
{
    on(64, &DevServer::onRequestMedia);
}

void DevServer::registerWorldHandlers()
{
    on(35, &DevServer::onPlayerPos);
    on(36, &DevServer::onGotBlocks);
    on(37, &DevServer::onDeletedBlocks);
    on(57, &DevServer::onInteract);
    on(128, &DevServer::onBlockRequest);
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

void DevServer::onInit(Player& p, const google::protobuf::Message& message)
{
    const auto& init = static_cast<const proto::PROTO_TOSERVER_INIT_LEGACY&>(message);
    if (p.stage != Player::AwaitInit)
        return;
    p.name = init.accid().empty() ? "player" + std::to_string(p.id) : init.accid();
    p.accid = init.accid();
    if (m_options.accounts && !admit(p, init.token()))
        return;
    acceptInit(p);
}

bool DevServer::admit(Player& p, const std::string& token)
{
    AccountAdmission admission = admitAccount(*m_options.accounts, p.accid, token);
    switch (admission.kind) {
    case AccountAdmission::Refused:
        m_log << "client " << p.id << ": refused, no valid login" << std::endl;
        send(p, 10, admission.denied);
        p.stage = Player::Denied;
        return false;
    case AccountAdmission::NeedsRole:
        send(p, 14, admission.noRole);
        p.stage = Player::AwaitRole;
        return false;
    case AccountAdmission::Admitted:
        p.name = admission.playerName;
        return true;
    }
    return false;
}

void DevServer::onCreateRole(Player& p, const google::protobuf::Message& message)
{
    if (p.stage != Player::AwaitRole || !m_options.accounts)
        return;
    RoleCreation made =
        createRole(*m_options.accounts, p.accid, static_cast<const proto::PROTO_TOSERVER_CREATE_ROLE&>(message));
    send(p, 15, made.result);
    if (!made.created)
        return;
    p.name = made.playerName;
    m_log << "client " << p.id << ": created the role " << p.name << std::endl;
    acceptInit(p);
}

void DevServer::acceptInit(Player& p)
{
    const int spawnX = 8, spawnZ = 8;
    const int ground = m_world.groundHeight(spawnX, spawnZ);
    // Feet on top of the ground node.
    p.position = v3f(spawnX * BS, ground * BS + BS / 2, spawnZ * BS);
    p.stage = Player::Accepted;
    if (m_options.legacyInit) {
        proto::PROTO_TOCLIENT_INIT_LEGACY answer;
        answer.set_deployed(m_options.serVersion);
        answer.mutable_pos()->set_x(spawnX);
        answer.mutable_pos()->set_y(ground + 1);
        answer.mutable_pos()->set_z(spawnZ);
        answer.set_mapseed(static_cast<int64_t>(m_world.seed()));
        answer.set_recommended_send_interval(0.1f);
        send(p, 16, answer);
        return;
    }
    proto::PROTO_TOCLIENT_HELLO hello;
    hello.set_deployed(m_options.serVersion);
    send(p, 2, hello);
    proto::PROTO_TOCLIENT_AUTH_ACCEPT accept;
    // The client stands half a node below the position it is given.
    accept.mutable_playerpos()->set_x(p.position.X);
    accept.mutable_playerpos()->set_y(p.position.Y + BS / 2);
    accept.mutable_playerpos()->set_z(p.position.Z);
    accept.set_map_seed(static_cast<int64_t>(m_world.seed()));
    accept.set_recommended_send_interval(0.1f);
    send(p, 3, accept);
}

void DevServer::onInit2(Player& p)
{
    if (p.stage != Player::Accepted)
        return;
    p.stage = Player::Loading;

    proto::PROTO_ITEMDEF itemdefs;
    m_items->fill(itemdefs.mutable_itemdefs());
    proto::PROTO_TOCLIENT_ITEMDEF itemMsg;
    itemMsg.set_itemdefzip(compressZlib(itemdefs.SerializeAsString()));
    send(p, 61, itemMsg);

    proto::PROTO_NODEDEF nodedefs;
    for (const auto& kind : WorldGenerator::nodeKinds()) {
        proto::PROTO_CONTENTFEATURES* rec = nodedefs.add_nodedefs();
        rec->set_i(kind.first);
        proto_util::fill(rec, &kind.second);
    }
    proto::PROTO_TOCLIENT_NODEDEF nodeMsg;
    nodeMsg.set_nodedefzip(compressZlib(nodedefs.SerializeAsString()));
    send(p, 58, nodeMsg);

    proto::PROTO_TOCLIENT_ANNOUNCE_MEDIA announce;
    for (const auto& file : m_media) {
        proto::PROTO_NAME_DIGEST* entry = announce.add_file_announcements();
        entry->set_name(file.first);
        entry->set_sha1_digest(base64_encode(sha1_digest(file.second)));
    }
    announce.set_remote_media(m_httpPort > 0 ? "http://127.0.0.1:" + std::to_string(m_httpPort) + "/" : "");
    send(p, 60, announce);
}

void DevServer::onRequestMedia(Player& p, const google::protobuf::Message& message)
{
    const auto& request = static_cast<const proto::PROTO_TOSERVER_REQUEST_MEDIA&>(message);
    std::vector<proto::PROTO_TOCLIENT_MEDIA> bunches(1);
    size_t size = 0;
    for (const std::string& name : request.file_requests()) {
        auto it = m_media.find(name);
        if (it == m_media.end()) {
            m_log << "client " << p.id << ": asked for unknown media \"" << name << "\"" << std::endl;
            continue;
        }
        if (size > 0 && size + it->second.size() > kMaxMediaBunch) {
            bunches.emplace_back();
            size = 0;
        }
        proto::PROTO_NAME_DATA* file = bunches.back().add_namedatas();
        file->set_name(name);
        file->set_data(it->second);
        size += it->second.size();
    }
    for (size_t i = 0; i < bunches.size(); ++i) {
        bunches[i].set_num_bunches(static_cast<u32>(bunches.size()));
        bunches[i].set_bunch_i(static_cast<u32>(i));
        send(p, 56, bunches[i]);
    }
}

void DevServer::onClientReady(Player& p)
{
    if (p.stage != Player::Loading)
        return;
    p.stage = Player::Playing;
    ++m_playing;

    proto::PROTO_TOCLIENT_PLAYERINFO info;
    proto::PROTO_PLAYER_INFO* record = info.mutable_playerinfo();
    record->set_name(p.name);
    record->set_pid(p.id);
    record->set_serverid(m_options.serverId);
    record->set_sex(0);
    record->set_modelid(1);
    info.set_servername("devserver");
    send(p, 36, info);

    proto::PROTO_TOCLIENT_MOVEMENT movement;
    movement.set_movement_acceleration_default(3);
    movement.set_movement_acceleration_air(2);
    movement.set_movement_acceleration_fast(10);
    movement.set_movement_speed_walk(4);
    movement.set_movement_speed_crouch(1.35f);
    movement.set_movement_speed_fast(20);
    movement.set_movement_speed_climb(2);
    movement.set_movement_speed_jump(6.5f);
    movement.set_movement_liquid_fluidity(1);
    movement.set_movement_liquid_fluidity_smooth(0.5f);
    movement.set_movement_liquid_sink(10);
    movement.set_movement_gravity(9.81f);
    movement.set_block_range(m_options.radius + 1);
    WorldObjects::fillMovement(movement);
    send(p, 69, movement);

    // Everyone may build: the "interact" privilege (and chat), and an open region, without
    // which the client neither digs nor places.
    proto::PROTO_TOCLIENT_PRIVILEGES privileges;
    for (const char* priv : {"interact", "shout"})
        privileges.add_privs(priv);
    send(p, 65, privileges);
    proto::PROTO_TOCLIENT_REGION region;
    region.set_regionname("");
    region.set_regionid(0);
    region.set_interact(true);
    region.set_regiontype(0);
    send(p, 111, region);

    // The bag, every slot listed (the empty ones too), so that an update's index is its slot.
    p.main = std::make_unique<InventoryList>("main", 32, m_items.get());
    const std::pair<const char*, u16> stacks[] = {
        {"default:pick_stone", 1}, {"default:dirt", 50}, {"default:stone", 99}, {"default:tree", 20}};
    for (size_t i = 0; i < sizeof(stacks) / sizeof(stacks[0]); ++i)
        p.main->getItem(static_cast<u32>(i)) = ItemStack(stacks[i].first, stacks[i].second, 0, "", m_items.get());
    proto::PROTO_TOCLIENT_INVENTORY inventory;
    proto::PROTO_INVENTORY_LIST* main = inventory.mutable_inventoryinfo()->add_m_lists();
    main->set_m_name("main");
    main->set_m_width(8);
    main->set_m_size(static_cast<int>(p.main->getSize()));
    main->set_m_unlocknum(static_cast<int>(p.main->getSize()));
    for (u32 i = 0; i < p.main->getSize(); ++i) {
        proto::PROTO_ITEMSTACK* stack = main->add_itemlist();
        stack->set_pos(static_cast<int>(i));
        stack->set_name(p.main->getItem(i).name);
        stack->set_count(p.main->getItem(i).count);
    }
    proto::PROTO_CATEGORY* category = inventory.add_catelist();
    category->set_id(1);
    category->set_name("blocks");
    send(p, 39, inventory);

    // The social lists: friends kept for this player, no team, no family.
    proto::PROTO_TOCLIENT_FRIEND friends;
    for (const auto& f : p.friends)
        *friends.add_attentionlist() = f;
    send(p, 114, friends);
    send(p, 164, proto::PROTO_TOCLIENT_TEAM_INFO());
    send(p, 131, proto::PROTO_TOCLIENT_FAMILY_INFO());

    // The player's own object and the world's scripted ones (type 101, init data version 2),
    // before the blocks: the player's figure and the third-person view are there as soon as
    // the world is, however long the blocks take to arrive.
    proto::PROTO_TOCLIENT_ACTIVE_OBJECT_REMOVE_ADD add;
    add.set_datas(m_objects->addAll(static_cast<u16>(p.id),
                                    WorldObjects::playerInit(static_cast<u16>(p.id), p.name, static_cast<u32>(p.id),
                                                             p.position)));
    send(p, 49, add);

    sendBlocksAround(p);
    m_log << "client " << p.id << ": \"" << p.name << "\" is playing" << std::endl;
}

void DevServer::onPlayerPos(Player& p, const google::protobuf::Message& message)
{
    const auto& pos = static_cast<const proto::PROTO_TOSERVER_PLAYERPOS&>(message);
    p.position = v3f(pos.position().x() / 100.0f, pos.position().y() / 100.0f, pos.position().z() / 100.0f);
    p.speed = v3f(pos.speed().x() / 100.0f, pos.speed().y() / 100.0f, pos.speed().z() / 100.0f);
    p.pitch = pos.pitch() / 100.0f;
    p.yaw = pos.yaw() / 100.0f;
    p.keys = pos.keypressed();
    if (p.stage == Player::Playing)
        sendBlocksAround(p);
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

void DevServer::onInteract(Player& p, const google::protobuf::Message& message)
{
    const auto& interact = static_cast<const proto::PROTO_TOSERVER_INTERACT&>(message);
    if (p.stage != Player::Playing || interact.pointed().type() != 1)
        return;
    auto at = [](const proto::PROTO_V3S32& v) {
        return v3s16(static_cast<s16>(v.x()), static_cast<s16>(v.y()), static_cast<s16>(v.z()));
    };
    if (interact.action() == proto::INTERACT_ACTION_COMPLETED_DIG) {
        const v3s16 under = at(interact.pointed().node_undersurface());
        if (m_world.node(under.X, under.Y, under.Z).getContent() != CONTENT_AIR)
            changeNode(under, MapNode(CONTENT_AIR));
    } else if (interact.action() == proto::INTERACT_ACTION_PLACE && p.main && p.wielded < p.main->getSize()) {
        const v3s16 above = at(interact.pointed().node_abovesurface());
        ItemStack& held = p.main->getItem(p.wielded);
        if (held.empty() || m_world.node(above.X, above.Y, above.Z).getContent() != CONTENT_AIR)
            return;
        if (insideAPlayer(above)) {
            m_log << "client " << p.id << ": place at " << above.X << "," << above.Y << "," << above.Z
                  << " refused: a player stands there" << std::endl;
            return;
        }
        for (const auto& kind : WorldGenerator::nodeKinds()) {
            if (kind.second.name != held.name)
                continue;
            changeNode(above, MapNode(kind.first));
            held.count = static_cast<u16>(held.count - 1);
            if (held.count == 0)
                held.clear();
            sendInventorySlots(p, {p.wielded});
            return;
        }
    }
}

bool DevServer::insideAPlayer(v3s16 pos) const
{
    // Boxes that only touch the node's faces leave it free: a player may build the floor it
    // stands on or a wall beside it.
    const v3f lo = v3f(pos.X, pos.Y, pos.Z) * BS - v3f(BS / 2, BS / 2, BS / 2);
    const v3f hi = lo + v3f(BS, BS, BS);
    auto overlaps = [&](v3f object) {
        const aabb3f box = WorldObjects::playerBox();
        const v3f min = object + box.MinEdge * BS, max = object + box.MaxEdge * BS;
        return min.X < hi.X && max.X > lo.X && min.Y < hi.Y && max.Y > lo.Y && min.Z < hi.Z && max.Z > lo.Z;
    };
    for (const auto& other : m_players)
        if (other->stage == Player::Playing && overlaps(WorldObjects::objectPosition(other->position)))
            return true;
    for (const WorldObjects::Object& o : m_objects->objects())
        if (o.player && overlaps(o.position))
            return true;
    return false;
}

void DevServer::changeNode(v3s16 pos, MapNode n)
{
    m_world.setNode(pos, n);
    // The block's bytes and hash change with it.
    m_blockCache.erase(getNodeBlockPos(pos));
    for (auto& other : m_players) {
        if (other->stage != Player::Playing)
            continue;
        if (n.getContent() == CONTENT_AIR) {
            proto::PROTO_TOCLIENT_REMOVENODE remove;
            remove.mutable_p()->set_x(pos.X);
            remove.mutable_p()->set_y(pos.Y);
            remove.mutable_p()->set_z(pos.Z);
            send(*other, 34, remove);
        } else {
            proto::PROTO_TOCLIENT_ADDNODE add;
            add.mutable_p()->set_x(pos.X);
            add.mutable_p()->set_y(pos.Y);
            add.mutable_p()->set_z(pos.Z);
            add.set_param0(n.getContent());
            add.set_param1(n.param1);
            add.set_param2(n.param2);
            add.set_remove_metadata(1);
            send(*other, 33, add);
        }
    }
}

void DevServer::onGotBlocks(Player& p, const google::protobuf::Message& message)
{
    const auto& got = static_cast<const proto::PROTO_TOSERVER_GOTBLOCKS&>(message);
    p.acknowledged += static_cast<size_t>(got.blocks_size());
    m_acknowledgedBlocks += got.blocks_size();
    // What a player has taken it may have kept: next time the hash alone will do.
    auto& known = m_acknowledged[p.name];
    for (const auto& b : got.blocks()) {
        const v3s16 pos(static_cast<s16>(b.x()), static_cast<s16>(b.y()), static_cast<s16>(b.z()));
        auto cached = m_blockCache.find(pos);
        if (cached != m_blockCache.end())
            known[pos] = cached->second.second;
    }
}

void DevServer::onDeletedBlocks(Player& p, const google::protobuf::Message& message)
{
    for (const auto& b : static_cast<const proto::PROTO_TOSERVER_DELETEDBLOCKS&>(message).blocks())
        p.sentBlocks.erase(v3s16(static_cast<s16>(b.x()), static_cast<s16>(b.y()), static_cast<s16>(b.z())));
}

void DevServer::onBlockRequest(Player& p, const google::protobuf::Message& message)
{
    ++m_blockRequests;
    const auto& b = static_cast<const proto::PROTO_TOSERVER_BLOCKDATA&>(message).p();
    sendBlock(p, v3s16(static_cast<s16>(b.x()), static_cast<s16>(b.y()), static_cast<s16>(b.z())), true);
}

void DevServer::sendBlocksAround(Player& p)
{
    const v3s16 centre(floorDiv(static_cast<int>(std::floor(p.position.X / BS + 0.5f)), MAP_BLOCKSIZE),
                       floorDiv(static_cast<int>(std::floor(p.position.Y / BS + 0.5f)), MAP_BLOCKSIZE),
                       floorDiv(static_cast<int>(std::floor(p.position.Z / BS + 0.5f)), MAP_BLOCKSIZE));
    if (centre == p.centre)
        return;
    p.centre = centre;
    const int r = m_options.radius;
    for (int z = -r; z <= r; ++z)
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x) {
                const v3s16 b(static_cast<s16>(centre.X + x), static_cast<s16>(centre.Y + y),
                              static_cast<s16>(centre.Z + z));
                if (p.sentBlocks.count(b) == 0)
                    sendBlock(p, b);
            }
}

const std::pair<std::string, uint32_t>& DevServer::blockOf(v3s16 blockpos)
{
    auto cached = m_blockCache.find(blockpos);
    if (cached == m_blockCache.end()) {
        std::string data = m_world.blockData(blockpos, static_cast<u8>(std::min(m_options.serVersion, 26)));
        const uint32_t hash = fnv1a(data);
        cached = m_blockCache.emplace(blockpos, std::make_pair(std::move(data), hash)).first;
    }
    return cached->second;
}

void DevServer::sendBlock(Player& p, v3s16 blockpos, bool full)
{
    const auto& block = blockOf(blockpos);
    proto::PROTO_TOCLIENT_BLOCKDATA message;
    message.mutable_p()->set_x(blockpos.X);
    message.mutable_p()->set_y(blockpos.Y);
    message.mutable_p()->set_z(blockpos.Z);
    message.set_hash(block.second);
    bool hashOnly = false;
    if (!full && m_options.hashOnlyBlocks) {
        auto known = m_acknowledged.find(p.name);
        if (known != m_acknowledged.end()) {
            auto it = known->second.find(blockpos);
            hashOnly = it != known->second.end() && it->second == block.second;
        }
    }
    if (hashOnly) {
        ++m_hashOnlyBlocks;
    } else {
        message.set_s(block.first);
        ++m_fullBlocks;
    }
    send(p, 32, message);
    p.sentBlocks.insert(blockpos);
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
