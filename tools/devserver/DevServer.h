#pragma once
// DevServer: a local game server for playing and for end-to-end tests.
//
// It listens on 127.0.0.1 and plays the server's side of a join for any number of
// clients at once: the init answer (HELLO and AUTH_ACCEPT, or INIT_LEGACY), item and node
// definitions with the media announcement, media on request, and once the client is
// ready the player's record, movement, inventory, the blocks around the player and the
// player's own object. While a player plays it keeps the player's position and look,
// sends the blocks that come into range, echoes chat, and sends the time of day every
// few seconds so that a quiet world never looks blocked.
//
// Frames are the game's: a big-endian 32-bit length counting the whole frame, a
// big-endian 16-bit command id and the protobuf message; 00 00 00 04 is a heartbeat. A
// broken frame, or a message of a known command that does not parse, closes that client
// only. Every received message is logged with tokens and passwords left out.
//
// One thread runs the server (run); stop() may be called from any other thread.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "AccountStore.h"
#include "WorldGenerator.h"
#include "irr_v3d.h"

namespace google {
namespace protobuf {
class Message;
}
} // namespace google

namespace devserver {

struct DevServerOptions {
    int port = 0;               // 0: a free port
    uint64_t seed = 1;
    int radius = 2;             // blocks sent around the player's block: (2r + 1)^3
    int serverId = 1;           // PLAYERINFO's serverid, the clients' block-cache tag
    int serVersion = 26;        // deployed in HELLO / INIT_LEGACY
    bool legacyInit = false;    // answer INIT_LEGACY instead of HELLO + AUTH_ACCEPT
    std::string mediaDir;       // files announced as media (none when empty)
    float dataInterval = 3.0f;  // seconds between TIME_OF_DAY messages
    bool quiet = false;         // log only connections, not every message
    // With accounts, a login's token is checked and an account without a role creates one
    // first (DevServerAccounts.cpp); without, anyone joins under their account id.
    std::shared_ptr<AccountStore> accounts;
};

class DevServer {
public:
    explicit DevServer(DevServerOptions options, std::ostream& log);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds 127.0.0.1 and listens; false with the reason in `error`.
    bool listen(std::string& error);
    int port() const { return m_port; }

    // Serves until stop().
    void run();
    void stop();

    // Counters (any thread).
    int connectionCount() const { return m_connections.load(); }
    int clientCount() const { return m_clients.load(); }
    int playingCount() const { return m_playing.load(); }

private:
    struct Player;

    void acceptClients();
    void readFrom(Player& p);
    void writeTo(Player& p);
    void close(Player& p, const std::string& why);
    bool handle(Player& p, int command, const std::string& body);
    void send(Player& p, int command, const google::protobuf::Message& message);
    void sendPeriodic(double now);

    void onInit(Player& p, const google::protobuf::Message& message);
    void acceptInit(Player& p);
    // The token check and role creation of accounts (DevServerAccounts.h).
    bool admit(Player& p, const std::string& token);
    void onCreateRole(Player& p, const google::protobuf::Message& message);
    void onInit2(Player& p);
    void onRequestMedia(Player& p, const google::protobuf::Message& message);
    void onClientReady(Player& p);
    void onPlayerPos(Player& p, const google::protobuf::Message& message);
    void onChat(Player& p, const google::protobuf::Message& message);
    void sendBlocksAround(Player& p);
    void sendBlock(Player& p, v3s16 blockpos);
    void loadMedia();

    DevServerOptions m_options;
    std::ostream& m_log;
    WorldGenerator m_world;
    // Blocks already generated, in their network form: the world does not change.
    std::map<v3s16, std::pair<std::string, uint32_t>, V3s16Less> m_blockCache;
    std::map<std::string, std::string> m_media; // name -> bytes

    int m_listenFd = -1;
    int m_wakeFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_clients{0};
    std::atomic<int> m_playing{0};
    int m_nextId = 1;
    double m_lastPeriodic = 0;
    float m_timeOfDay = 6000;
    std::vector<std::unique_ptr<Player>> m_players;
};

} // namespace devserver
