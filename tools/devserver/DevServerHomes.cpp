// Homes, for the server's run by role name: each role has a plot west of the spawn (the
// first at node x -8, the next 24 nodes further west each) with its manor (farm 2) and ranch
// (farm 1) 24 nodes north and south of it, and a message board, good votes and a visit log.
//   "/home"            the player goes to its own plot: HOME (`openfarm` 2) and the board's
//                      COMMENTS_LIST
//   GOTOFRIENDHOME     a visit to the home of the role with that player id (`farmidx` 1 or
//                      2: one of its farms, answered with FARM); ready false calls it off,
//                      a visit to where the player already is only sends the home again;
//                      the owner's HOME and COMMENTS_LIST, and a line in the owner's log
//   COMMENTS_ADD       a comment on the board of the home (or the family's area,
//                      DevServerFamily.cpp) the player stands in: COMMENTS_UPDATE to everyone
//                      there
//   COMMENTS_GOOD      one good vote a role and home: COMMENTS_UPDATE to everyone there
//   COMMENTS_DEL       the owner, at home, deletes the first comment with that text, or all
//                      comments with an author
//   HOME_LOG           the player's own visit log (HOME_LOG)
// Walking more than 12 nodes from the home (or the farm) leaves it: an empty HOME (FARM).
#include "DevServerInternal.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

namespace {

constexpr int kFirstPlotX = -8;
constexpr int kPlotSpacing = 24;
constexpr int kPlotZ = 8;
constexpr int kFarmOffset = 24;
constexpr float kLeaveNodes = 12.f;
constexpr int kEntityMax = 500;

double homesNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The colours comments fly in: opaque ARGB words.
const uint32_t kCommentColours[] = {0xFFFFFFFFu, 0xFFF7C470u, 0xFF8FE07Au, 0xFF88CCFFu, 0xFFFF9A8Au};

const char* farmName(int farm)
{
    return farm == 2 ? "manor" : "ranch";
}

} // namespace

void DevServer::registerHomesHandlers()
{
    on<proto::PROTO_TOSERVER_GOTOFRIENDHOME>(&DevServer::onVisitHome);
    on<proto::PROTO_TOSERVER_COMMENTS_ADD>(&DevServer::onCommentsAdd);
    on<proto::PROTO_TOSERVER_COMMENTS_GOOD>(&DevServer::onCommentsGood);
    on<proto::PROTO_TOSERVER_COMMENTS_DEL>(&DevServer::onCommentsDel);
    on<proto::PROTO_TOSERVER_HOME_LOG>(&DevServer::onHomeLog);
}

DevServer::Home& DevServer::homeOf(const std::string& owner)
{
    auto found = m_homes.find(owner);
    if (found != m_homes.end())
        return found->second;
    Home& home = m_homes[owner];
    home.plot = static_cast<int>(m_homes.size()) - 1;
    return home;
}

void DevServer::sendHomesJoin(Player& p)
{
    homeOf(p.name);
}

namespace {

struct PlotAt {
    int x;
    int z;
};
// Where a plot (farm 0) or one of its farms lies, in nodes.
PlotAt plotCentre(int plot, int farm)
{
    return {kFirstPlotX - kPlotSpacing * plot, kPlotZ + (farm == 2 ? kFarmOffset : farm == 1 ? -kFarmOffset : 0)};
}

} // namespace

void DevServer::leavePlaces(Player& p)
{
    if (!p.atHome.empty()) {
        // A family's area is left with an empty FAMILY, a home with an empty HOME.
        if (m_families->byHomeKey(p.atHome))
            send(p, proto::PROTO_TOCLIENT_FAMILY());
        else
            send(p, proto::PROTO_TOCLIENT_HOME());
        p.atHome.clear();
    }
    if (p.farm != 0) {
        p.farm = 0;
        p.atFarmOwner.clear();
        send(p, proto::PROTO_TOCLIENT_FARM());
    }
}

void DevServer::goHome(Player& p)
{
    enterHome(p, p.name);
}

void DevServer::moveToPlot(Player& p, const std::string& owner)
{
    const Home& home = homeOf(owner);
    leavePlaces(p);
    const PlotAt at = plotCentre(home.plot, 0);
    p.position = v3f(at.x * BS, m_world.groundHeight(at.x, at.z) * BS + BS / 2, at.z * BS);
    sendMovePlayer(p);
    sendBlocksAround(p);
    p.atHome = owner;
    p.placeReached = false;
}

void DevServer::enterHome(Player& p, const std::string& owner)
{
    Home& home = homeOf(owner);
    if (p.atHome != owner) {
        moveToPlot(p, owner);
        if (owner != p.name) {
            ++home.visits;
            logVisit(owner, p, "[8fe07a]" + p.name + "# came by for a visit");
            sendRankLists();
        }
        m_log << "client " << p.id << ": at the home of " << owner << std::endl;
    }
    sendHome(p, owner);
    sendComments(p, owner);
}

void DevServer::enterFarm(Player& p, const std::string& owner, int farm)
{
    Home& home = homeOf(owner);
    if (p.atFarmOwner != owner || p.farm != farm) {
        leavePlaces(p);
        const PlotAt at = plotCentre(home.plot, farm);
        p.position = v3f(at.x * BS, m_world.groundHeight(at.x, at.z) * BS + BS / 2, at.z * BS);
        sendMovePlayer(p);
        sendBlocksAround(p);
        p.atFarmOwner = owner;
        p.farm = farm;
        p.placeReached = false;
        m_log << "client " << p.id << ": at the " << farmName(farm) << " of " << owner << std::endl;
    }
    proto::PROTO_TOCLIENT_FARM message;
    message.set_id(farm);
    message.set_name(owner + "'s " + farmName(farm));
    message.set_pid(rolePid(owner));
    send(p, message);
}

void DevServer::sendHome(Player& p, const std::string& owner)
{
    const Home& home = homeOf(owner);
    const auto placed = m_ranks.count(owner) ? m_ranks.at(owner).places : 0;
    proto::PROTO_TOCLIENT_HOME message;
    message.set_homename(owner + "'s lodge");
    message.set_pid(rolePid(owner));
    message.set_playername(owner);
    message.set_homeid(rolePid(owner));
    message.set_goodnum(static_cast<int>(home.voters.size()));
    message.set_hotnum(home.visits);
    message.set_cangood(home.voters.count(p.name) == 0);
    message.set_openfarm(2);
    message.set_homelv(1);
    message.set_retainday("30 days");
    message.set_lvtitle("Cosy lodge");
    message.set_entitynum(placed);
    message.set_entitynummax(kEntityMax);
    send(p, message);
}

void DevServer::sendComments(Player& p, const std::string& owner)
{
    const Home& home = homeOf(owner);
    const double now = homesNow();
    proto::PROTO_TOCLIENT_COMMENTS_LIST list;
    for (const Home::Comment& comment : home.comments) {
        proto::PROTO_COMMENT_INFO* info = list.add_alllist();
        *info = comment.info;
        info->set_sendtime(static_cast<int>(now - comment.at));
    }
    list.set_goodnum(static_cast<int>(home.voters.size()));
    send(p, list);
}

void DevServer::sendCommentsUpdate(const std::string& owner, const proto::PROTO_COMMENT_INFO* info)
{
    const Home& home = homeOf(owner);
    for (auto& other : m_players) {
        if (other->closed || other->stage != Player::Playing || other->atHome != owner)
            continue;
        proto::PROTO_TOCLIENT_COMMENTS_UPDATE update;
        if (info)
            *update.mutable_info() = *info;
        update.set_goodnum(static_cast<int>(home.voters.size()));
        update.set_cangood(home.voters.count(other->name) == 0);
        update.set_hotnum(home.visits);
        send(*other, update);
    }
}

void DevServer::logVisit(const std::string& owner, const Player& visitor, const std::string& text)
{
    proto::PROTO_HOME_LOG entry;
    entry.set_pid(rolePid(visitor.name));
    entry.set_name(visitor.name);
    entry.set_icon(std::to_string(headOf(visitor.name)));
    entry.set_msg(text);
    homeOf(owner).log.push_back(entry);
}

void DevServer::onVisitHome(Player& p, const google::protobuf::Message& message)
{
    const auto& visit = static_cast<const proto::PROTO_TOSERVER_GOTOFRIENDHOME&>(message);
    if (visit.has_ready() && !visit.ready())
        return;
    std::string owner;
    for (const auto& home : m_homes)
        if (rolePid(home.first) == visit.friendid())
            owner = home.first;
    if (owner.empty()) {
        m_log << "client " << p.id << ": no home of player " << visit.friendid() << std::endl;
        return;
    }
    if (visit.farmidx() == 1 || visit.farmidx() == 2)
        enterFarm(p, owner, visit.farmidx());
    else
        enterHome(p, owner);
}

void DevServer::onCommentsAdd(Player& p, const google::protobuf::Message& message)
{
    const std::string& text = static_cast<const proto::PROTO_TOSERVER_COMMENTS_ADD&>(message).text();
    if (p.atHome.empty() || text.empty())
        return;
    Home& home = homeOf(p.atHome);
    Home::Comment comment;
    comment.info.set_pid(rolePid(p.name));
    comment.info.set_id(++m_lastCommentId);
    comment.info.set_text(text);
    comment.info.set_color(kCommentColours[fnv1a(p.name) % (sizeof kCommentColours / sizeof kCommentColours[0])]);
    comment.info.set_sendtime(0);
    comment.info.set_sendname(p.name);
    comment.at = homesNow();
    home.comments.push_back(comment);
    if (p.atHome != p.name)
        logVisit(p.atHome, p, "[f7c470]" + p.name + "# left a message: " + text);
    m_log << "client " << p.id << ": a comment on the board of " << p.atHome << std::endl;
    sendCommentsUpdate(p.atHome, &comment.info);
}

void DevServer::onCommentsGood(Player& p, const google::protobuf::Message&)
{
    if (p.atHome.empty())
        return;
    Home& home = homeOf(p.atHome);
    if (!home.voters.insert(p.name).second)
        return;
    if (p.atHome != p.name)
        logVisit(p.atHome, p, p.name + " gave the home a good vote");
    sendCommentsUpdate(p.atHome, nullptr);
}

void DevServer::onCommentsDel(Player& p, const google::protobuf::Message& message)
{
    const auto& del = static_cast<const proto::PROTO_TOSERVER_COMMENTS_DEL&>(message);
    if (p.atHome != p.name)
        return;
    auto& comments = homeOf(p.name).comments;
    if (del.clearall()) {
        comments.erase(std::remove_if(comments.begin(), comments.end(),
                                      [](const Home::Comment& c) { return c.info.pid() != 0; }),
                       comments.end());
    } else {
        auto found = std::find_if(comments.begin(), comments.end(),
                                  [&](const Home::Comment& c) { return c.info.text() == del.delmsg(); });
        if (found != comments.end())
            comments.erase(found);
    }
    m_log << "client " << p.id << ": " << comments.size() << " comments left on the board" << std::endl;
}

void DevServer::onHomeLog(Player& p, const google::protobuf::Message&)
{
    proto::PROTO_TOCLIENT_HOME_LOG log;
    for (const auto& entry : homeOf(p.name).log)
        *log.add_logs() = entry;
    send(p, log);
}

void DevServer::onHomesMoved(Player& p)
{
    if (p.atHome.empty() && p.farm == 0)
        return;
    const Home& home = homeOf(p.atHome.empty() ? p.atFarmOwner : p.atHome);
    const PlotAt at = plotCentre(home.plot, p.farm);
    const float dx = p.position.X / BS - at.x, dz = p.position.Z / BS - at.z;
    const bool near = std::sqrt(dx * dx + dz * dz) <= kLeaveNodes;
    // Reports sent before the client took its move still name the old place.
    if (!p.placeReached)
        p.placeReached = near;
    else if (!near)
        leavePlaces(p);
}

} // namespace devserver
