// The session, from the first step to the playing state: the init the first step sends;
// greeting and acceptance, refusal, role creation; item, node and craft definitions,
// privileges and movement parameters; the player's record; the order to move to another
// server; the content step that starts the workers and tells the server the client is
// ready; the loading bar; and logging out.
#include "world/Client.h"
#include "world/PacketMessage.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "LocalPlayer.h"
#include "NetworkPacket.h"
#include "Settings.h"
#include "ShaderSource.h"
#include "TextureSource.h"
#include "app/core/VxNotificationCenter.h"
#include "log.h"
#include "net/ClientNet.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "services/UserDefault.h"
#include "ui/VxUINotes.h"
#include "util/numeric.h"
#include "util/serialize.h"
#include "world/ClientHost.h"
#include "world/MeshUpdateThread.h"
#include "world/MiniMapUpdateThread.h"

namespace {

// The highest block serialization version this client reads.
const int kHighestSerVersion = 26;

// Indexed directly by the reason code in TOCLIENT_ACCESS_DENIED, so the order of the texts is part
// of the protocol. The handler tests for a code below 10, which matches the ten entries here;
// adding or removing a text means changing that test too.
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
// Index of the version text in the table above, used when the client itself refuses the server. It
// has to move along if the table is reordered.
const int kReasonVersionNotSupported = 3;

} // namespace

// ---- The init, acceptance and refusal ----

void Client::stepInit(float dtime)
{
    // The init goes out once, when the first 0.1 s have passed.
    m_init_timer -= dtime;
    // Nothing here resets the timer, so a further call would send the init again. The new state is
    // what tells the caller that this step is over.
    if (m_init_timer <= 0.0f) {
        LocalPlayer* player = getLocalPlayer();
        sendLegacyInit(player ? player->getName().c_str() : "", m_password.c_str());
        m_state = STATE_INIT_SENT;
    }
}

// Null arguments become empty strings before they reach the message, because a protobuf string
// field cannot be set from a null pointer. Without a host the system version and machine type go
// out empty as well.
void Client::sendLegacyInit(const char* playerName, const char* playerPassword)
{
    proto::PROTO_TOSERVER_INIT_LEGACY msg;
    // The same number as kHighestSerVersion, written out. Raise both together: if this one alone
    // grew, the server could answer with a version that acceptSerializationVersion then refuses.
    msg.set_ver_highest(26);
    msg.set_accid(playerName ? playerName : "");
    msg.set_token(playerPassword ? playerPassword : "");
    msg.set_ver_min(13);
    msg.set_ver_max(24);
    msg.set_clientmemory(m_device_memory);
    msg.set_dev_os("android");
    msg.set_dev_osver(m_host ? m_host->systemVersion() : std::string());
    msg.set_dev_type(m_host ? m_host->machineType() : std::string());
    msg.set_version(153);
    msg.set_devid(g_settings->get("login_dev"));
    sendMessage(msg);
    // The login id is shown; the token never is.
    notifyLoadingProgress(0, "loging server %s", playerName ? playerName : "");
}

// Ends the session in two stages: the connection closes at once, while the clearing of the client
// and the message to the player are handed to the host. Without a host the client is just marked
// as leaving and disconnected.
void Client::denyAccess(const std::string& reason)
{
    // The first refusal wins. A second one, for instance an acceptance that follows a refused
    // hello, must neither schedule another clear nor show another message.
    if (m_leaving)
        return;
    m_leaving = true;
    ClientNet::getInstance()->doClose();
    // The leave deletes this client, so it waits for the next frame, when no handler and
    // no step of this client is on the stack.
    if (!m_host)
        return;
    // The host pointer is copied to a local so that the lambda captures it and a copy of the text,
    // but not this client, which is gone once clientClear has run. The message is posted after the
    // clear for the same reason: it needs nothing from the client.
    ClientHost* host = m_host;
    host->runNextFrame([host, reason] {
        host->clientClear(true);
        postNotification(notes::uiShowMessage, reason);
    });
}

// Returns true when the version was stored, false when the connection has been refused; after
// false the caller must not go on with the join.
bool Client::acceptSerializationVersion(int deployed, const char* command)
{
    // The low byte alone counts. A deployed value of 282 gives 26 and is accepted, 27 is refused,
    // and -1 gives 255 and is refused too.
    const int version = deployed & 0xFF;
    if (version > kHighestSerVersion) {
        infostream << "Client: " << command << ": Server sent unsupported ser_fmt_ver" << std::endl;
        // A server whose blocks this client cannot read is refused like a version the
        // server refuses; waiting would leave the player on the loading bar for ever.
        m_ser_ver_refused = true;
        denyAccess(kAccessDeniedReasons[kReasonVersionNotSupported]);
        return false;
    }
    // The cast loses nothing: the mask and the test above leave a value from 0 to 26.
    m_server_ser_ver = static_cast<u8>(version);
    return true;
}

// A bad interval leaves the previous one in force and does not stop the join. The test is written
// as "not greater than zero" because NaN fails every comparison and so lands in the error branch;
// infinity passes that half and is caught by isfinite.
void Client::acceptSendInterval(float interval, const char* command)
{
    // NaN would stop every position report, zero or less would send one every frame.
    if (!(interval > 0.0f) || !std::isfinite(interval)) {
        errorstream << "Client: " << command << " with a send interval that is not a positive number; keeping "
                    << m_recommended_send_interval << " s" << std::endl;
        return;
    }
    // Caps a valid but very long interval, so that a server cannot make the position reports
    // arbitrarily rare.
    m_recommended_send_interval = std::min(interval, kMaxSendInterval);
}

// The result of the version check can be dropped here, since a refusal is remembered in
// m_ser_ver_refused and handleCommand_AuthAccept looks at it. The hello does not change the state;
// the acceptance does.
void Client::handleCommand_Hello(NetworkPacket* pkt)
{
    auto& hello = message<proto::PROTO_TOCLIENT_HELLO>(pkt);
    infostream << "Client: TOCLIENT_HELLO received with deployed=" << hello.deployed() << std::endl;
    acceptSerializationVersion(hello.deployed(), "TOCLIENT_HELLO");
}

void Client::handleCommand_AuthAccept(NetworkPacket* pkt)
{
    // An acceptance can still arrive after the hello was refused. Without this test the client
    // would answer with INIT2 and enter STATE_ACCEPTED with a server whose blocks it cannot read.
    if (m_ser_ver_refused) {
        denyAccess(kAccessDeniedReasons[kReasonVersionNotSupported]);
        return;
    }
    auto& accept = message<proto::PROTO_TOCLIENT_AUTH_ACCEPT>(pkt);
    m_map_seed = static_cast<u64>(accept.map_seed());
    acceptSendInterval(accept.recommended_send_interval(), "TOCLIENT_AUTH_ACCEPT");
    // The height is lowered by 5 world units, half a node at 10 units per node: a sent y of 25
    // places the player at 20. The result is tested after the subtraction, and a bad position
    // skips just the placement, not the rest of the acceptance.
    const v3f pos(accept.playerpos().x(), accept.playerpos().y() - 5.0f, accept.playerpos().z());
    if (!isFinite(pos))
        errorstream << "Client: TOCLIENT_AUTH_ACCEPT with a position that is not finite; the player stays put"
                    << std::endl;
    else if (LocalPlayer* player = getLocalPlayer())
        player->setPosition(pos);
    infostream << "Client: received map seed: " << m_map_seed << std::endl;
    infostream << "Client: received recommended send interval " << m_recommended_send_interval << std::endl;
    proto::PROTO_TOSERVER_INIT2 init2;
    sendMessage(init2);
    notifyLoadingProgress(10, "connect auth ok");
    m_state = STATE_ACCEPTED;
}

// The older greeting carries version and acceptance in one packet, so this does the work of the
// hello and acceptance handlers together. It has no position to apply. A refused version returns
// before INIT2 is sent and before the state changes.
void Client::handleCommand_InitLegacy(NetworkPacket* pkt)
{
    auto& init = message<proto::PROTO_TOCLIENT_INIT_LEGACY>(pkt);
    infostream << "Client: TOCLIENT_INIT_LEGACY received with deployed=" << init.deployed() << std::endl;
    if (!acceptSerializationVersion(init.deployed(), "TOCLIENT_INIT_LEGACY"))
        return;
    m_map_seed = static_cast<u64>(init.mapseed());
    acceptSendInterval(init.recommended_send_interval(), "TOCLIENT_INIT_LEGACY");
    proto::PROTO_TOSERVER_INIT2 init2;
    sendMessage(init2);
    m_state = STATE_ACCEPTED;
    notifyLoadingProgress(10, "account login ok");
}

void Client::handleCommand_AccessDenied(NetworkPacket* pkt)
{
    // During a move to another server a denial shows a notice and leaves this client alive; going
    // through denyAccess would clear it. The reason in the packet is not read in this case.
    if (m_server_change_pending) {
        postNotification(notes::uiShow, "connect_fail_notice");
        return;
    }
    auto& denied = message<proto::PROTO_TOCLIENT_ACCESS_DENIED>(pkt);
    // Masked to a byte, which also keeps the table index from being negative. Codes 0 to 9 pick a
    // fixed text, 10 takes the server's own text and 11 to 255 give "Unknown"; 259, for example,
    // becomes 3, the version text.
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

// ---- The role and the player's record ----

void Client::handleCommand_InitNoRole(NetworkPacket* pkt)
{
    // Kept before the screen is shown, so that the role screen finds the record when it opens.
    keepForScreens(pkt);
    postNotification(notes::uiShow, "create_role");
}

void Client::handleCommand_CreateRoleResult(NetworkPacket* pkt)
{
    // Any result other than 0 is a failure: the server's text is shown and the role screen stays
    // open for another try. Success hides the screen.
    auto& result = message<proto::PROTO_TOCLIENT_CREATE_ROLE_RESULT>(pkt);
    if (result.ret() != 0)
        postNotification(notes::uiShowMessage, result.errmsg());
    else
        postNotification(notes::uiHide, "create_role");
}

void Client::sendCreateRoleInfo(int modelid, const char* name)
{
    proto::PROTO_TOSERVER_CREATE_ROLE msg;
    msg.set_select_modelid(modelid);
    msg.set_name(name ? name : "");
    sendMessage(msg);
}

// Applies the record each time one arrives, but finishes the login just once. A record that comes
// before afterContentReceived has run updates the player and leaves the loading bar up; the first
// one after it swaps the bar for the game screens.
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
        // Cleared at once, so that later records refresh the player's data without showing the
        // game screens or reporting the login again.
        m_content_ready = false;
        postNotification(notes::uiHide, "loading_bar_scene");
        for (const char* screen : {"rocking_bar", "jump", "center_aim", "main"})
            postNotification(notes::uiShow, std::string(screen));
        postNotification(notes::uiHide, "login");
        if (m_host)
            m_host->loadLatestChat();
        e2d::UserDefault::getInstance()->setIntegerForKey("GAME_LOGIN_STASION", 1);
        // A value other than the three below still has its login reported, but no account type.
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
    // Stands outside the block above, so a reconnect is announced with any player record that
    // arrives while the host is reconnecting, whether or not the login is being finished.
    if (m_host && m_host->isReconnecting())
        postNotification(notes::uiReconnectSuccess);
}

// ---- Definitions, privileges and movement ----

void Client::handleCommand_ToolDef(NetworkPacket*)
{
    infostream << "Client: WARNING: Ignoring TOCLIENT_TOOLDEF" << std::endl;
}

// The definitions are handed to the host and this client stores none of them; without a host the
// packet has no effect beyond the log line.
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
    // A failed parse is logged but does not empty the output: what was read before the error stays
    // and is used by the caller. Of the exceptions, SerializationError alone is caught.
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
    // Means that the packet has arrived, not that it was usable: it is set as well after an
    // unreadable set or without a manager, so that waiting for definitions ends.
    m_nodedef_received = true;
    notifyLoadingProgress(10, "nodedef received");
}

// Follows the rule of the node definitions: once the mesh worker runs, a late set changes neither
// the manager, nor the flag, nor the progress.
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

void Client::handleCommand_Privileges(NetworkPacket* pkt)
{
    auto& privs = message<proto::PROTO_TOCLIENT_PRIVILEGES>(pkt);
    // The packet holds the whole set, not a change to it. A player with "fly" and "fast" who
    // receives just "fly" loses "fast", and an empty packet removes everything.
    m_privileges.clear();
    infostream << "Client: Privileges updated: ";
    for (const std::string& priv : privs.privs()) {
        m_privileges.insert(priv);
        infostream << priv << " ";
    }
    infostream << std::endl;
    // Posted after the set is complete, so that a listener that looks up a privilege sees the new
    // state.
    postNotification(notes::uiJumpRefreshFly, "don't show");
}

void Client::handleCommand_Movement(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    auto& m = message<proto::PROTO_TOCLIENT_MOVEMENT>(pkt);
    LocalPlayer* player = getLocalPlayer();
    if (!player)
        return;
    // World units per node. The server sends movement values in nodes, so a walking speed of 4
    // becomes 40 here.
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
    // Not multiplied by bs, unlike the values above.
    player->blockRange = static_cast<float>(m.block_range());
    // Merged into the existing table: a listed action gets its new start and end frame, and
    // actions missing from the packet keep what they had.
    for (const auto& frame : m.actionframe())
        player->actionFrames[frame.action()] = std::make_pair(frame.startframe(), frame.endframe());
}

// ---- The content step ----

void Client::afterContentReceived(irr::IrrlichtDevice* /*device*/)
{
    // The order of the steps matters. Textures, shaders, definitions and meshes are finished on
    // this thread first, then the workers that read them start, and last the server is told that
    // the client is ready.
    infostream << "Client::afterContentReceived() started" << std::endl;
    if (m_tsrc)
        m_tsrc->rebuildImagesAndTextures();
    if (m_shsrc)
        m_shsrc->rebuildShaders();
    if (m_nodedef) {
        // Aliases are brought up to date against the item definitions, and registration is marked
        // complete, before the waiting resolvers run, so that they look up names in a finished
        // table. The progress callback of updateTextures is empty: this step does not move the
        // loading bar.
        m_nodedef->updateAliases(m_itemdef);
        m_nodedef->setNodeRegistrationStatus(true);
        m_nodedef->runNodeResolverCallbacks();
        m_nodedef->updateTextures(this, [](void*, unsigned, unsigned) {}, nullptr);
    }
    // Optional and possibly slow, as it goes through every item name. The returned textures and
    // meshes are dropped; the calls are made for the loading they cause.
    if (g_settings->getBool("preload_item_visuals") && m_itemdef) {
        for (const std::string& name : m_itemdef->getAll()) {
            m_itemdef->getInventoryTexture(name, this);
            m_itemdef->getWieldMesh(name, this);
        }
    }
    // Node meshes are loaded here, on the GL thread, before the mesh worker starts.
    loadNodeMeshes();
    // The minimap worker reads the colours of the nodes' first tiles: they are made here so
    // that it never waits for the GL thread.
    if (m_nodedef && m_tsrc) {
        for (u32 id = 0; id < CNodeDefManager::kProtocolTableSize; ++id) {
            // Ids without a name, air-like nodes and nodes with an unnamed first tile have no
            // colour to prepare and are passed over.
            const ContentFeatures& f = m_nodedef->get(content_t(id));
            if (!f.name.empty() && f.drawtype != NDT_AIRLIKE && !f.tiledef[0].name.empty())
                m_tsrc->getTextureId(f.tiledef[0].name);
        }
    }
    // From here on the node and item definition handlers turn new sets away, so nothing that
    // changes the definitions may be placed after this line.
    m_mesh_update_thread->start();
    m_minimap_thread->start();
    m_state = STATE_READY;
    sendReady();
    // Arms the end of the login: the next TOCLIENT_PLAYERINFO finds the flag, clears it and opens
    // the game screens.
    m_content_ready = true;
    infostream << "Client::afterContentReceived() done" << std::endl;
}

// These version values are literals of their own, independent of the version number in
// sendLegacyInit; changing one does not change the other.
void Client::sendReady()
{
    proto::PROTO_TOSERVER_CLIENT_READY msg;
    msg.set_version_major(1);
    msg.set_version_minor(0);
    msg.set_version_patch(0);
    msg.set_version_hash("1.2.2");
    sendMessage(msg);
}

// ---- The loading bar ----

namespace {
// The text of a progress record: printf-style, cut to 511 bytes.
std::string progressText(const char* format, va_list args)
{
    char buffer[512];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    return buffer;
}
} // namespace

// The step is added to a running total, while a negative step starts again at 0. Acceptance, node
// definitions and item definitions add 10 each, so the three together bring the bar to 30. The sum
// is not capped here; the callers' steps decide where it ends.
void Client::notifyLoadingProgress(int step, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LoadingProgress record{progressText(format, args), 0};
    va_end(args);
    if (step < 0)
        m_loading_percent = 0;
    else
        m_loading_percent += step;
    record.percent = m_loading_percent;
    postNotification(notes::loadingBarScreen, record);
}

// Here the percentage is absolute and belongs to the media bar; m_loading_percent is not touched.
// Negative values count as 0.
void Client::notifyMediaLoadingProgress(int percent, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LoadingProgress record{progressText(format, args), percent < 0 ? 0 : percent};
    va_end(args);
    postNotification(notes::uiMediaLoadingBar, record);
}

void Client::showMediaload()
{
    m_media_progress_shown = true;
    postNotification(notes::uiLoadBarShowMediaProgress);
}

// ---- Moving to another server, and leaving ----

void Client::handleCommand_ChangeServer(NetworkPacket* pkt)
{
    auto& change = message<proto::PROTO_TOCLIENT_CHANGE_SERVER>(pkt);
    // Stays set for what follows: handleCommand_AccessDenied reads it to show a notice instead of
    // ending the session. This handler records the new target but does not itself close or open a
    // connection.
    m_server_change_pending = true;
    if (m_host) {
        g_settings->set("address", change.ip());
        g_settings->set("port", std::to_string(change.port()));
        g_settings->set("serverlist_id", std::to_string(change.serverid()));
    }
    // Id 0 leaves the server id in the user defaults as it was. Any other id is written there and
    // flushed at once, so that it outlasts the process.
    if (change.serverid() != 0) {
        postNotification(notes::loginUiUpdateServe);
        e2d::UserDefault::getInstance()->setStringForKey("serverlist_id", std::to_string(change.serverid()));
        e2d::UserDefault::getInstance()->flush();
    }
    g_settings->set("server_name", change.servername());
}

// Sends the request and nothing more: the connection and the state of the client are left to the
// caller.
void Client::sendLogout()
{
    proto::PROTO_TOSERVER_LOGOUT msg;
    msg.set_reserve(1);
    sendMessage(msg);
}
