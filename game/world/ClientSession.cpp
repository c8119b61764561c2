// Handlers that carry a player from the server's first answer to the playing state:
// greeting and acceptance, refusal, role creation, item, node and craft definitions, the
// media announcement and delivery, privileges, movement parameters, the player's record
// and the order to move to another server.
#include "world/Client.h"
#include "world/PacketMessage.h"

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "LocalPlayer.h"
#include "NetworkPacket.h"
#include "Settings.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "app/core/VxNotificationCenter.h"
#include "log.h"
#include "net/ClientNet.h"
#include "net/clientPacketMgr.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "util/numeric.h"
#include "services/UserDefault.h"
#include "util/base64.h"
#include "util/serialize.h"
#include "world/ClientHost.h"
#include "world/ClientMediaDownloader.h"
#include "world/MeshUpdateThread.h"

#include <algorithm>
#include <cmath>

namespace {

// The highest block serialization version this client reads.
const int kHighestSerVersion = 26;

const char* const kAccessDeniedReasons[] = {
    "Invalid password",
    "Your client sent something the server didn't expect.  Try reconnecting or updating your client",
    "The server is running in simple singleplayer mode.  You cannot connect.",
    "Your client's version is not supported.\nPlease contact server administrator.",
    "Player name contains disallowed characters.",
    "Player name not allowed.",
    "Too many users.",
    "Empty passwords are disallowed.  Set a password and try again.",
    "Another client is connected with this name.  If your client closed unexpectedly, try again in a minute.",
    "Server authention failed.  This is likely a server error.",
};
const int kReasonVersionNotSupported = 3;

std::string trimmed(const std::string& s)
{
    const char* ws = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

} // namespace

void Client::keepForScreens(NetworkPacket* pkt)
{
    clientPacketMgr::getInstance()->addClientSavePacket(pkt->getCommand(), pkt->getMessage());
}

void Client::denyAccess(const std::string& reason)
{
    if (m_leaving)
        return;
    m_leaving = true;
    ClientNet::getInstance()->doClose();
    // The leave deletes this client, so it waits for the next frame, when no handler and
    // no step of this client is on the stack.
    if (!m_host)
        return;
    ClientHost* host = m_host;
    host->runNextFrame([host, reason] {
        host->clientClear(true);
        postNotification("game.ui.showmessage", reason);
    });
}

bool Client::acceptSerializationVersion(int deployed, const char* command)
{
    const int version = deployed & 0xFF;
    if (version > kHighestSerVersion) {
        infostream << "Client: " << command << ": Server sent unsupported ser_fmt_ver" << std::endl;
        // A server whose blocks this client cannot read is refused like a version the
        // server refuses; waiting would leave the player on the loading bar for ever.
        m_ser_ver_refused = true;
        denyAccess(kAccessDeniedReasons[kReasonVersionNotSupported]);
        return false;
    }
    m_server_ser_ver = static_cast<u8>(version);
    return true;
}

void Client::acceptSendInterval(float interval, const char* command)
{
    // NaN would stop every position report, zero or less would send one every frame.
    if (!(interval > 0.0f) || !std::isfinite(interval)) {
        errorstream << "Client: " << command << " with a send interval that is not a positive number; keeping "
                    << m_recommended_send_interval << " s" << std::endl;
        return;
    }
    m_recommended_send_interval = std::min(interval, kMaxSendInterval);
}

void Client::handleCommand_Hello(NetworkPacket* pkt)
{
    auto& hello = message<proto::PROTO_TOCLIENT_HELLO>(pkt);
    infostream << "Client: TOCLIENT_HELLO received with deployed=" << hello.deployed() << std::endl;
    acceptSerializationVersion(hello.deployed(), "TOCLIENT_HELLO");
}

void Client::handleCommand_AuthAccept(NetworkPacket* pkt)
{
    if (m_ser_ver_refused) {
        denyAccess(kAccessDeniedReasons[kReasonVersionNotSupported]);
        return;
    }
    auto& accept = message<proto::PROTO_TOCLIENT_AUTH_ACCEPT>(pkt);
    m_map_seed = static_cast<u64>(accept.map_seed());
    acceptSendInterval(accept.recommended_send_interval(), "TOCLIENT_AUTH_ACCEPT");
    const v3f pos(accept.playerpos().x(), accept.playerpos().y() - 5.0f, accept.playerpos().z());
    if (!isFinite(pos))
        errorstream << "Client: TOCLIENT_AUTH_ACCEPT with a position that is not finite; the player stays put"
                    << std::endl;
    else if (LocalPlayer* player = getLocalPlayer())
        player->setPosition(pos);
    infostream << "Client: received map seed: " << m_map_seed << std::endl;
    infostream << "Client: received recommended send interval " << m_recommended_send_interval << std::endl;
    proto::PROTO_TOSERVER_INIT2 init2;
    sendMessage(17, init2);
    notifyLoadingProgress(10, "connect auth ok");
    m_state = 2;
}

void Client::handleCommand_InitLegacy(NetworkPacket* pkt)
{
    auto& init = message<proto::PROTO_TOCLIENT_INIT_LEGACY>(pkt);
    infostream << "Client: TOCLIENT_INIT_LEGACY received with deployed=" << init.deployed() << std::endl;
    if (!acceptSerializationVersion(init.deployed(), "TOCLIENT_INIT_LEGACY"))
        return;
    m_map_seed = static_cast<u64>(init.mapseed());
    acceptSendInterval(init.recommended_send_interval(), "TOCLIENT_INIT_LEGACY");
    proto::PROTO_TOSERVER_INIT2 init2;
    sendMessage(17, init2);
    m_state = 2;
    notifyLoadingProgress(10, "account login ok");
}

void Client::handleCommand_AccessDenied(NetworkPacket* pkt)
{
    if (m_server_change_pending) {
        postNotification("game.ui.show", std::string("connect_fail_notice"));
        return;
    }
    auto& denied = message<proto::PROTO_TOCLIENT_ACCESS_DENIED>(pkt);
    const int reason = denied.reason() & 0xFF;
    std::string text;
    if (reason < 10)
        text = kAccessDeniedReasons[reason];
    else if (reason == 10)
        text = denied.custom_reason();
    else
        text = "Unknown";
    denyAccess(text);
}

void Client::handleCommand_InitNoRole(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    postNotification("game.ui.show", std::string("create_role"));
}

void Client::handleCommand_CreateRoleResult(NetworkPacket* pkt)
{
    auto& result = message<proto::PROTO_TOCLIENT_CREATE_ROLE_RESULT>(pkt);
    if (result.ret() != 0)
        postNotification("game.ui.showmessage", result.errmsg());
    else
        postNotification("game.ui.hide", std::string("create_role"));
}

void Client::handleCommand_PlayerInfo(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    auto& info = message<proto::PROTO_TOCLIENT_PLAYERINFO>(pkt);
    const auto& record = info.playerinfo();
    if (LocalPlayer* player = getLocalPlayer()) {
        player->setName(record.name());
        player->id = record.pid();
        player->sex = static_cast<s16>(record.sex());
    }
    m_block_cache_tag = record.serverid();
    m_playerinfo_received = true;

    if (m_content_ready) {
        m_content_ready = false;
        postNotification("game.ui.hide", std::string("loading_bar_scene"));
        for (const char* screen : {"rocking_bar", "jump", "center_aim", "main"})
            postNotification("game.ui.show", std::string(screen));
        postNotification("game.ui.hide", std::string("login"));
        if (m_host)
            m_host->loadLatestChat();
        e2d::UserDefault::getInstance()->setIntegerForKey("GAME_LOGIN_STASION", 1);
        const std::string model = g_settings->get("login_model");
        if (m_host) {
            m_host->reportAccountLogin(g_settings->get("login_name"), g_settings->get("serverlist_id"));
            if (model == "vx")
                m_host->reportAccountType(1);
            else if (model == "qh")
                m_host->reportAccountType(6);
            else if (model == "guest")
                m_host->reportAccountType(0);
        }
    }
    if (m_host && m_host->isReconnecting())
        postNotification("game.ui.reconnect_success", nullptr);
}

void Client::handleCommand_ToolDef(NetworkPacket*)
{
    infostream << "Client: WARNING: Ignoring TOCLIENT_TOOLDEF" << std::endl;
}

void Client::handleCommand_CraftItemDef(NetworkPacket* pkt)
{
    infostream << "Client: WARNING: Ignoring TOCLIENT_CRAFTITEMDEF" << std::endl;
    if (m_host)
        m_host->fillCraftDefs(message<proto::PROTO_TOCLIENT_CRAFTITEMDEF>(pkt));
}

namespace {

// Inflates and parses one definition set. A set that does not inflate or parse yields
// fewer or no definitions, and the join goes on.
template <class Definitions>
void readZippedDefinitions(const std::string& zipped, Definitions& out, const char* command)
{
    try {
        if (!out.ParseFromString(decompressZlib(zipped)))
            errorstream << "Client: " << command << ": the definitions do not parse completely" << std::endl;
    } catch (const SerializationError& e) {
        errorstream << "Client: " << command << ": cannot inflate the definitions: " << e.what() << std::endl;
    }
}

} // namespace

void Client::handleCommand_NodeDef(NetworkPacket* pkt)
{
    // The mesh worker reads the definitions once it runs: they no longer change then.
    if (m_mesh_update_thread->isRunning()) {
        errorstream << "Client: ignoring TOCLIENT_NODEDEF after the content was complete" << std::endl;
        return;
    }
    proto::PROTO_NODEDEF defs;
    readZippedDefinitions(message<proto::PROTO_TOCLIENT_NODEDEF>(pkt).nodedefzip(), defs, "TOCLIENT_NODEDEF");
    if (m_nodedef)
        m_nodedef->from(&defs);
    m_nodedef_received = true;
    notifyLoadingProgress(10, "nodedef received");
}

void Client::handleCommand_ItemDef(NetworkPacket* pkt)
{
    if (m_mesh_update_thread->isRunning()) {
        errorstream << "Client: ignoring TOCLIENT_ITEMDEF after the content was complete" << std::endl;
        return;
    }
    proto::PROTO_ITEMDEF defs;
    readZippedDefinitions(message<proto::PROTO_TOCLIENT_ITEMDEF>(pkt).itemdefzip(), defs, "TOCLIENT_ITEMDEF");
    if (m_itemdef)
        m_itemdef->from(&defs.itemdefs());
    m_itemdef_received = true;
    notifyLoadingProgress(10, "itemdef received");
}

void Client::handleCommand_AnnounceMedia(NetworkPacket* pkt)
{
    if (!m_media_downloader || m_media_downloader->isStarted())
        return;
    auto& announce = message<proto::PROTO_TOCLIENT_ANNOUNCE_MEDIA>(pkt);
    for (const auto& file : announce.file_announcements())
        m_media_downloader->addFile(file.name(), base64_decode(file.sha1_digest()));
    const std::string& remotes = announce.remote_media();
    size_t start = 0;
    while (start <= remotes.size()) {
        size_t comma = remotes.find(',', start);
        std::string piece = trimmed(remotes.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!piece.empty())
            m_media_downloader->addRemoteServer(piece);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    m_media_downloader->step(this);
}

void Client::handleCommand_Media(NetworkPacket* pkt)
{
    if (!m_media_downloader || !m_media_downloader->isStarted())
        return;
    auto& media = message<proto::PROTO_TOCLIENT_MEDIA>(pkt);
    // Each file counted reports the share of the needed files received (while shown).
    for (const auto& file : media.namedatas())
        m_media_downloader->conventionalTransferDone(file.name(), file.data(), this);
}

void Client::handleCommand_Privileges(NetworkPacket* pkt)
{
    auto& privs = message<proto::PROTO_TOCLIENT_PRIVILEGES>(pkt);
    m_privileges.clear();
    infostream << "Client: Privileges updated: ";
    for (const std::string& priv : privs.privs()) {
        m_privileges.insert(priv);
        infostream << priv << " ";
    }
    infostream << std::endl;
    postNotification("game.ui.jump.refreshfly", std::string("don't show"));
}

void Client::handleCommand_Movement(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    auto& m = message<proto::PROTO_TOCLIENT_MOVEMENT>(pkt);
    LocalPlayer* player = getLocalPlayer();
    if (!player)
        return;
    const float bs = 10.0f;
    player->movement_acceleration_default = m.movement_acceleration_default() * bs;
    player->movement_acceleration_air = m.movement_acceleration_air() * bs;
    player->movement_acceleration_fast = m.movement_acceleration_fast() * bs;
    player->movement_speed_walk = m.movement_speed_walk() * bs;
    player->movement_speed_crouch = m.movement_speed_crouch() * bs;
    player->movement_speed_fast = m.movement_speed_fast() * bs;
    player->movement_speed_climb = m.movement_speed_climb() * bs;
    player->movement_speed_jump = m.movement_speed_jump() * bs;
    player->movement_liquid_fluidity = m.movement_liquid_fluidity() * bs;
    player->movement_liquid_fluidity_smooth = m.movement_liquid_fluidity_smooth() * bs;
    player->movement_liquid_sink = m.movement_liquid_sink() * bs;
    player->movement_gravity = m.movement_gravity() * bs;
    player->blockRange = static_cast<float>(m.block_range());
    for (const auto& frame : m.actionframe())
        player->actionFrames[frame.action()] = std::make_pair(frame.startframe(), frame.endframe());
}

void Client::handleCommand_ChangeServer(NetworkPacket* pkt)
{
    auto& change = message<proto::PROTO_TOCLIENT_CHANGE_SERVER>(pkt);
    m_server_change_pending = true;
    if (m_host) {
        g_settings->set("address", change.ip());
        g_settings->set("port", std::to_string(change.port()));
        g_settings->set("serverlist_id", std::to_string(change.serverid()));
    }
    if (change.serverid() != 0) {
        postNotification("game.loginui.updateserve", nullptr);
        e2d::UserDefault::getInstance()->setStringForKey("serverlist_id", std::to_string(change.serverid()));
        e2d::UserDefault::getInstance()->flush();
    }
    g_settings->set("server_name", change.servername());
}
