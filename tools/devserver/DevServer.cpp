#include "DevServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>

#include "CItemDefManager.h"
#include "DevServerAccounts.h"
#include "ProtoConverters.h"
#include "Redact.h"
#include "constants.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "util/base64.h"
#include "util/serialize.h"
#include "util/sha1.h"

namespace devserver {

namespace {

const size_t kMaxFrame = 1u << 20;
const size_t kMaxMediaBunch = 512 * 1024;

double nowSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The to-server commands this server reads, with their message classes.
std::unique_ptr<google::protobuf::Message> newToServerMessage(int command)
{
    switch (command) {
    case 4: return std::make_unique<proto::PROTO_TOSERVER_LOGOUT>();
    case 15: return std::make_unique<proto::PROTO_TOSERVER_CREATE_ROLE>();
    case 16: return std::make_unique<proto::PROTO_TOSERVER_INIT_LEGACY>();
    case 17: return std::make_unique<proto::PROTO_TOSERVER_INIT2>();
    case 35: return std::make_unique<proto::PROTO_TOSERVER_PLAYERPOS>();
    case 36: return std::make_unique<proto::PROTO_TOSERVER_GOTBLOCKS>();
    case 37: return std::make_unique<proto::PROTO_TOSERVER_DELETEDBLOCKS>();
    case 49: return std::make_unique<proto::PROTO_TOSERVER_INVENTORY_ACTION>();
    case 50: return std::make_unique<proto::PROTO_TOSERVER_CHAT_MESSAGE>();
    case 53: return std::make_unique<proto::PROTO_TOSERVER_DAMAGE>();
    case 54: return std::make_unique<proto::PROTO_TOSERVER_PASSWORD_LEGACY>();
    case 55: return std::make_unique<proto::PROTO_TOSERVER_PLAYERITEM>();
    case 57: return std::make_unique<proto::PROTO_TOSERVER_INTERACT>();
    case 61: return std::make_unique<proto::PROTO_TOSERVER_PASSWORD>();
    case 64: return std::make_unique<proto::PROTO_TOSERVER_REQUEST_MEDIA>();
    case 65: return std::make_unique<proto::PROTO_TOSERVER_RECEIVED_MEDIA>();
    case 66: return std::make_unique<proto::PROTO_TOSERVER_BREATH>();
    case 67: return std::make_unique<proto::PROTO_TOSERVER_CLIENT_READY>();
    case 128: return std::make_unique<proto::PROTO_TOSERVER_BLOCKDATA>();
    case 143: return std::make_unique<proto::PROTO_TOSERVER_MOVE_PLAYER_OK>();
    default: return nullptr;
    }
}

uint32_t fnv1a(const std::string& bytes)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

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

struct DevServer::Player {
    enum Stage { AwaitInit, AwaitRole, Denied, Accepted, Loading, Playing };

    int id = 0;
    int fd = -1;
    Stage stage = AwaitInit;
    bool closed = false;
    std::string in;
    std::string out;
    std::string name;
    std::string accid;
    v3f position;  // feet, world units
    v3f speed;
    float pitch = 0, yaw = 0;
    u32 keys = 0;
    v3s16 centre{-32768, -32768, -32768}; // block the blocks were last sent around
    std::set<v3s16, V3s16Less> sentBlocks;
    size_t acknowledged = 0;
    std::map<int, double> lastFrequentLog;
};

DevServer::DevServer(DevServerOptions options, std::ostream& log)
    : m_options(std::move(options)), m_log(log), m_world(m_options.seed)
{
    loadMedia();
}

DevServer::~DevServer()
{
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
    }
    ::closedir(dir);
    m_log << "devserver: " << m_media.size() << " media files from " << m_options.mediaDir << std::endl;
}

bool DevServer::listen(std::string& error)
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) {
        error = std::strerror(errno);
        return false;
    }
    int yes = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(m_options.port));
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(m_listenFd, 16) != 0) {
        error = std::strerror(errno);
        return false;
    }
    socklen_t len = sizeof(addr);
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return m_wakeFd >= 0;
}

void DevServer::stop()
{
    m_stop.store(true);
    if (m_wakeFd >= 0) {
        uint64_t one = 1;
        ssize_t ignored = ::write(m_wakeFd, &one, sizeof(one));
        (void)ignored;
    }
}

void DevServer::run()
{
    m_lastPeriodic = nowSeconds();
    while (!m_stop.load()) {
        std::vector<pollfd> fds;
        fds.push_back({m_listenFd, POLLIN, 0});
        fds.push_back({m_wakeFd, POLLIN, 0});
        for (auto& p : m_players)
            fds.push_back({p->fd, static_cast<short>(POLLIN | (p->out.empty() ? 0 : POLLOUT)), 0});
        const int ready = ::poll(fds.data(), fds.size(), 100);
        if (ready < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN)
            acceptClients();
        for (size_t i = 2; i < fds.size(); ++i) {
            Player& p = *m_players[i - 2];
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                readFrom(p);
            if (!p.closed && (fds[i].revents & POLLOUT))
                writeTo(p);
        }
        sendPeriodic(nowSeconds());
        for (auto it = m_players.begin(); it != m_players.end();) {
            if ((*it)->closed)
                it = m_players.erase(it);
            else
                ++it;
        }
    }
}

void DevServer::acceptClients()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        auto p = std::make_unique<Player>();
        p->id = m_nextId++;
        p->fd = fd;
        m_log << "client " << p->id << ": connected" << std::endl;
        m_players.push_back(std::move(p));
        ++m_connections;
        ++m_clients;
    }
}

void DevServer::close(Player& p, const std::string& why)
{
    if (p.closed)
        return;
    m_log << "client " << p.id << ": closed (" << why << ")" << std::endl;
    ::close(p.fd);
    p.fd = -1;
    p.closed = true;
    --m_clients;
    if (p.stage == Player::Playing)
        --m_playing;
}

void DevServer::readFrom(Player& p)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(p.fd, buffer, sizeof(buffer), 0);
        if (n > 0) {
            p.in.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n == 0) {
            close(p, "the client ended the stream");
            return;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        if (errno == EINTR)
            continue;
        close(p, std::string("read failed: ") + std::strerror(errno));
        return;
    }
    size_t at = 0;
    while (!p.closed && p.in.size() - at >= 4) {
        const u8* bytes = reinterpret_cast<const u8*>(p.in.data() + at);
        const u32 length = readU32(bytes);
        if (length == 4) { // heartbeat
            at += 4;
            continue;
        }
        if (length < 6 || length > kMaxFrame) {
            close(p, "broken frame of length " + std::to_string(length));
            return;
        }
        if (p.in.size() - at < length)
            break;
        const int command = readU16(bytes + 4);
        const std::string body = p.in.substr(at + 6, length - 6);
        at += length;
        if (!handle(p, command, body)) {
            close(p, "command " + std::to_string(command) + " does not parse");
            return;
        }
    }
    p.in.erase(0, at);
}

void DevServer::writeTo(Player& p)
{
    while (!p.out.empty()) {
        const ssize_t n = ::send(p.fd, p.out.data(), p.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            p.out.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n < 0 && errno == EINTR)
            continue;
        close(p, std::string("write failed: ") + std::strerror(errno));
        return;
    }
}

void DevServer::send(Player& p, int command, const google::protobuf::Message& message)
{
    if (p.closed)
        return;
    const std::string body = message.SerializeAsString();
    const u32 length = static_cast<u32>(6 + body.size());
    char header[6];
    writeU32(reinterpret_cast<u8*>(header), length);
    writeU16(reinterpret_cast<u8*>(header + 4), static_cast<u16>(command));
    p.out.append(header, 6);
    p.out += body;
    writeTo(p);
}

bool DevServer::handle(Player& p, int command, const std::string& body)
{
    std::unique_ptr<google::protobuf::Message> message = newToServerMessage(command);
    if (!message) {
        if (!m_options.quiet)
            m_log << "client " << p.id << ": command " << command << " (" << body.size() << " bytes)" << std::endl;
        return true;
    }
    if (!message->ParseFromString(body))
        return false;
    // Positions and block acknowledgements come many times a second: at most one line a
    // second of each.
    const double now = nowSeconds();
    const bool frequent = command == 35 || command == 36;
    bool logIt = !m_options.quiet;
    if (logIt && frequent) {
        double& last = p.lastFrequentLog[command];
        logIt = now - last >= 1.0;
        if (logIt)
            last = now;
    }
    if (logIt) {
        m_log << "client " << p.id << ": " << message->GetTypeName() << " " << redactedText(*message) << std::endl;
    }
    switch (command) {
    case 4: close(p, "logged out"); break;
    case 15: onCreateRole(p, *message); break;
    case 16: onInit(p, *message); break;
    case 17: onInit2(p); break;
    case 35: onPlayerPos(p, *message); break;
    case 36: p.acknowledged += static_cast<proto::PROTO_TOSERVER_GOTBLOCKS&>(*message).blocks_size(); break;
    case 37:
        for (const auto& b : static_cast<proto::PROTO_TOSERVER_DELETEDBLOCKS&>(*message).blocks())
            p.sentBlocks.erase(v3s16(static_cast<s16>(b.x()), static_cast<s16>(b.y()), static_cast<s16>(b.z())));
        break;
    case 50: onChat(p, *message); break;
    case 64: onRequestMedia(p, *message); break;
    case 67: onClientReady(p); break;
    case 128: {
        const auto& b = static_cast<proto::PROTO_TOSERVER_BLOCKDATA&>(*message).p();
        sendBlock(p, v3s16(static_cast<s16>(b.x()), static_cast<s16>(b.y()), static_cast<s16>(b.z())));
        break;
    }
    default: break;
    }
    return true;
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

    CItemDefManager items;
    for (const auto& kind : WorldGenerator::nodeKinds()) {
        ItemDefinition def;
        def.type = ITEM_NODE;
        def.name = kind.second.name;
        def.showname = kind.second.showname;
        def.inventory_image = kind.second.tiledef[0].name;
        items.registerItem(def);
    }
    ItemDefinition pick;
    pick.type = ITEM_TOOL;
    pick.name = "default:pick_stone";
    pick.showname = "Stone Pickaxe";
    pick.inventory_image = "default_tool_stonepick.png";
    pick.stack_max = 1;
    items.registerItem(pick);
    proto::PROTO_ITEMDEF itemdefs;
    items.fill(itemdefs.mutable_itemdefs());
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
    announce.set_remote_media("");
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
    const std::pair<const char*, std::pair<int, int>> frames[] = {
        {"NO_ANIM", {0, 79}}, {"WALK_ANIM", {168, 187}}, {"DIG_ANIM", {189, 198}}};
    for (const auto& f : frames) {
        proto::PROTO_PLAYER_ACTION_FRAME* frame = movement.add_actionframe();
        frame->set_action(f.first);
        frame->set_startframe(f.second.first);
        frame->set_endframe(f.second.second);
    }
    send(p, 69, movement);

    proto::PROTO_TOCLIENT_INVENTORY inventory;
    proto::PROTO_INVENTORY_LIST* main = inventory.mutable_inventoryinfo()->add_m_lists();
    main->set_m_name("main");
    main->set_m_width(8);
    main->set_m_size(32);
    main->set_m_unlocknum(32);
    const std::pair<const char*, int> stacks[] = {
        {"default:pick_stone", 1}, {"default:dirt", 50}, {"default:stone", 99}, {"default:tree", 20}};
    for (size_t i = 0; i < sizeof(stacks) / sizeof(stacks[0]); ++i) {
        proto::PROTO_ITEMSTACK* stack = main->add_itemlist();
        stack->set_pos(static_cast<int>(i));
        stack->set_name(stacks[i].first);
        stack->set_count(stacks[i].second);
    }
    proto::PROTO_CATEGORY* category = inventory.add_catelist();
    category->set_id(1);
    category->set_name("blocks");
    send(p, 39, inventory);

    sendBlocksAround(p);

    // The player's own object: none removed, one added (id, type 101, its data).
    std::ostringstream objects(std::ios::binary);
    writeU16(objects, 0);
    writeU16(objects, 1);
    writeU16(objects, static_cast<u16>(p.id));
    writeU8(objects, 101);
    const std::string data = serializeString(p.name);
    writeU32(objects, static_cast<u32>(data.size()));
    objects << data;
    proto::PROTO_TOCLIENT_ACTIVE_OBJECT_REMOVE_ADD add;
    add.set_datas(objects.str());
    send(p, 49, add);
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

void DevServer::onChat(Player& p, const google::protobuf::Message& message)
{
    const auto& chat = static_cast<const proto::PROTO_TOSERVER_CHAT_MESSAGE&>(message);
    proto::PROTO_TOCLIENT_CHAT_MESSAGE line;
    line.set_msg(chat.msg());
    line.set_channel(chat.has_channel() ? chat.channel() : proto::CHAT_CHANNEL_WORLD);
    line.set_fromplayer(p.name);
    line.set_toplayer(chat.toplayer());
    line.set_frompid(p.id);
    line.set_time(static_cast<int>(std::time(nullptr)));
    for (auto& other : m_players)
        if (other->stage == Player::Playing)
            send(*other, 48, line);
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

void DevServer::sendBlock(Player& p, v3s16 blockpos)
{
    auto cached = m_blockCache.find(blockpos);
    if (cached == m_blockCache.end()) {
        std::string data = m_world.blockData(blockpos, static_cast<u8>(std::min(m_options.serVersion, 26)));
        const uint32_t hash = fnv1a(data);
        cached = m_blockCache.emplace(blockpos, std::make_pair(std::move(data), hash)).first;
    }
    proto::PROTO_TOCLIENT_BLOCKDATA block;
    block.mutable_p()->set_x(blockpos.X);
    block.mutable_p()->set_y(blockpos.Y);
    block.mutable_p()->set_z(blockpos.Z);
    block.set_s(cached->second.first);
    block.set_hash(cached->second.second);
    send(p, 32, block);
    p.sentBlocks.insert(blockpos);
}

void DevServer::sendPeriodic(double now)
{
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
