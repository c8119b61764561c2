// The HUD's server side: each player's status (hit points, experience, breath, money, level)
// sent when the client is ready and changed by digs, the death and the respawn, and the chat
// commands that drive the HUD's screens:
//   "/hurt N"     N hit points off (none left: the death screen)
//   "/stall S"    nothing reaches the player for S seconds (at most 20), then all of it
//   "/apppost"    an app post
//   "/show NAME"  the client shows the screen NAME (a posted notification)
#include "DevServerInternal.h"

#include <chrono>
#include <sstream>

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

namespace {

constexpr double kMaxStallSeconds = 20.0;
constexpr int kDigExp = 10;
constexpr int kDigCoin = 5;

// Seconds on the steady clock, so a change of the system time neither shortens nor stretches a
// stall. The value only has meaning next to other readings of this clock, such as `stalledUntil`.
double hudNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

void DevServer::registerHudHandlers()
{
    on<proto::PROTO_TOSERVER_RESPAWN>(&DevServer::onRespawn);
}

// Sends the whole status at once; the digs, "/hurt" and the respawn send only the fields they
// changed.
void DevServer::sendPlayerStatus(Player& p)
{
    const Player::Status& s = p.status;
    proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
    update.set_hp(s.hp);
    update.set_hpmax(s.hpmax);
    update.set_exp(s.exp);
    update.set_expmax(s.expmax);
    update.set_breath(s.breath);
    update.set_coin(s.coin);
    update.set_gold(s.gold);
    update.set_gift(s.gift);
    update.set_lv(s.lv);
    send(p, update);
}

// Pays for one dig and reports the new totals, not the gains. The level goes into the update only
// when it rose.
void DevServer::onDigCompleted(Player& p)
{
    Player::Status& s = p.status;
    proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
    s.exp += kDigExp;
    s.coin += kDigCoin;
    // Experience past the limit carries over: with `expmax` 100, a dig at 95 gives 105, which
    // becomes level + 1 and 5 experience. `expmax` itself stays the same from level to level here.
    if (s.exp >= s.expmax) {
        s.exp -= s.expmax;
        ++s.lv;
        update.set_lv(s.lv);
    }
    update.set_exp(s.exp);
    update.set_coin(s.coin);
    send(p, update);
    onAchievementProgress(p, 0);
    onTreasureDig(p);
}

// True means the text was one of these commands, even when its argument was missing or unusable
// and nothing was done; false leaves the text to others.
bool DevServer::onHudCommand(Player& p, const std::string& text)
{
    std::istringstream words(text);
    std::string command;
    words >> command;
    if (command == "/hurt") {
        int amount = 0;
        if (!(words >> amount) || amount <= 0)
            return true;
        Player::Status& s = p.status;
        // Comparing before subtracting keeps hit points from going below zero: 25 off 20 leaves 0,
        // not -5.
        s.hp = amount >= s.hp ? 0 : s.hp - amount;
        proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
        update.set_hp(s.hp);
        send(p, update);
        if (s.hp == 0) {
            proto::PROTO_TOCLIENT_DEATHSCREEN death;
            death.set_set_camera_point_target(false);
            death.mutable_camera_point_target()->set_x(0);
            death.mutable_camera_point_target()->set_y(0);
            death.mutable_camera_point_target()->set_z(0);
            send(p, death);
        }
        return true;
    }
    if (command == "/stall") {
        double seconds = 0;
        if (words >> seconds && seconds > 0) {
            if (seconds > kMaxStallSeconds)
                seconds = kMaxStallSeconds;
            // A second "/stall" replaces the end time instead of adding to it, so it can also cut
            // a running stall short.
            p.stalledUntil = hudNow() + seconds;
            m_log << "client " << p.id << ": stalled for " << seconds << " s" << std::endl;
        }
        return true;
    }
    if (command == "/apppost") {
        proto::PROTO_TOCLIENT_APP_POST post;
        post.set_postid(1);
        post.set_msg("A new build of the world is out.");
        post.set_ok("Have a look");
        post.set_url("https://voxelheim.example/news");
        post.set_cancel("Not now");
        post.set_msg2("The new build brings boats, bridges and a longer day.");
        post.set_msg2_ok("Go");
        post.set_msg2_wait("Later");
        post.set_msg2_cancel("No");
        send(p, post);
        return true;
    }
    if (command == "/show") {
        std::string name;
        if (words >> name) {
            proto::PROTO_TOCLIENT_POSTNOTIFICATION note;
            note.set_msg("game.ui.show");
            note.set_param(name);
            send(p, note);
        }
        return true;
    }
    return false;
}

// Refills hit points only; experience, level and money stay as they were. The player is put at the
// position the server already holds.
void DevServer::onRespawn(Player& p, const google::protobuf::Message&)
{
    if (p.stage != Player::Playing)
        return;
    p.status.hp = p.status.hpmax;
    proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
    update.set_hp(p.status.hp);
    send(p, update);
    sendMovePlayer(p);
}

// Sends the stored position and view, in world units (`BS` to a node), so a caller that moves the
// player sets `p.position` first, as `moveToPlot` does.
void DevServer::sendMovePlayer(Player& p)
{
    proto::PROTO_TOCLIENT_MOVE_PLAYER move;
    move.mutable_pos()->set_x(p.position.X);
    move.mutable_pos()->set_y(p.position.Y);
    move.mutable_pos()->set_z(p.position.Z);
    move.set_pitch(p.pitch);
    move.set_yaw(p.yaw);
    send(p, move);
}

// Zero in `stalledUntil` means no stall. Once the time has passed this is false, even before
// `releaseStalls` resets the field.
bool DevServer::stalled(const Player& p) const
{
    return p.stalledUntil > 0 && hudNow() < p.stalledUntil;
}

// Has to be called repeatedly, since the end of a stall triggers nothing by itself.
void DevServer::releaseStalls()
{
    for (auto& p : m_players) {
        if (p->stalledUntil <= 0 || stalled(*p))
            continue;
        // Back to zero, so that each stall is logged and flushed once.
        p->stalledUntil = 0;
        m_log << "client " << p->id << ": stall over, " << p->out.size() << " bytes follow" << std::endl;
        writeTo(*p);
    }
}

} // namespace devserver
