// Sharing and invitations. Each role has an invitation code of its own (the same in every run)
// and a link to it on the HTTP port ("/invite/CODE", a short page; each visit counts for the
// code); the join's INVITE_INFO is the HUD feeds' (DevServerFeeds.cpp). INVITE_GET with `req`
// answers the player's INVITE_INFO: the code, the link, the
// inviter it entered, whether it may still enter one, how many entered its code, the rules,
// the visits and joins of the day against their daily counts. Without `req` the code entered
// is another role's: it becomes the player's inviter once, and the inviter's counters go up
// (its INVITE_INFO again when it plays); its own code, an unknown one or a second entry is
// refused with a line to the player. PLAYERINFO carries the share texts; each SHARE_OK is
// counted for the role and logged.
#include "DevServerInternal.h"
#include "DevServerMedia.h"

#include <algorithm>
#include <cstdio>

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {
namespace {

constexpr int kVisitsADay = 20;
constexpr int kJoinsADay = 10;

} // namespace

void DevServer::registerSharingHandlers()
{
    on<proto::PROTO_TOSERVER_INVITE_GET>(&DevServer::onInviteGet);
    on<proto::PROTO_TOSERVER_SHARE_OK>(&DevServer::onShareOk);
}

std::string DevServer::inviteCode(const std::string& role)
{
    char code[16];
    std::snprintf(code, sizeof code, "VX%06X", static_cast<unsigned>(fnv1a("invite:" + role) & 0xFFFFFFu));
    return code;
}

std::string DevServer::inviteUrl(const std::string& role) const
{
    // Without the HTTP server the link names the game port; nothing answers it there.
    const int port = m_httpPort > 0 ? m_httpPort : m_port;
    return "http://127.0.0.1:" + std::to_string(port) + "/invite/" + inviteCode(role);
}

void DevServer::addInviteRoute(HttpMedia& http)
{
    http.server.Get(R"(/invite/([0-9A-Z]{1,16}))", [this](const httplib::Request& req, httplib::Response& res) {
        ++m_httpRequests;
        const std::string code = req.matches[1].str();
        {
            std::lock_guard<std::mutex> lock(m_inviteVisitsMutex);
            ++m_inviteVisits[code];
        }
        res.set_content("Voxelheim: enter the code " + code + " in the game's invitation screen.\n",
                        "text/plain; charset=utf-8");
    });
}

void DevServer::fillShareTexts(Player& p, proto::PROTO_TOCLIENT_PLAYERINFO& info) const
{
    info.set_sharetitle("Voxelheim");
    info.set_sharedescript("Build with " + p.name + " in Voxelheim: the code " + inviteCode(p.name) +
                           " brings you both a reward.");
    info.set_shareurl(inviteUrl(p.name));
    info.set_weibotitle("Voxelheim");
    info.set_weibobody(p.name + " builds in Voxelheim. " + inviteUrl(p.name));
}

void DevServer::startSharing(Player& p)
{
    m_invitations.emplace(p.name, Invitation());
}

void DevServer::sendInviteInfo(Player& p)
{
    const Invitation& mine = m_invitations[p.name];
    const std::string code = inviteCode(p.name);
    int visits = 0;
    {
        std::lock_guard<std::mutex> lock(m_inviteVisitsMutex);
        auto found = m_inviteVisits.find(code);
        visits = found == m_inviteVisits.end() ? 0 : found->second;
    }
    proto::PROTO_TOCLIENT_INVITE_INFO info;
    info.set_code(code);
    info.set_url(inviteUrl(p.name));
    info.set_beinvited(mine.inviter);
    info.set_caninvited(mine.inviter.empty());
    info.set_beinvitednum(mine.invited);
    info.set_ruleinfo("[f7c470]Invite a friend:# give them your code or your link. Each friend who enters your "
                      "code brings you both 100 coins, up to " +
                      std::to_string(kJoinsADay) + " friends a day; each visit of your link counts, up to " +
                      std::to_string(kVisitsADay) + " a day.");
    info.set_todayclicknum(visits);
    info.set_todayclicknummax(kVisitsADay);
    info.set_todaybeinvitenum(std::min(mine.invited, kJoinsADay));
    info.set_todaybeinvitenummax(kJoinsADay);
    send(p, info);
}

void DevServer::onInviteGet(Player& p, const google::protobuf::Message& message)
{
    const auto& get = static_cast<const proto::PROTO_TOSERVER_INVITE_GET&>(message);
    if (get.req()) {
        sendInviteInfo(p);
        return;
    }
    const std::string& code = get.beinvitedcode();
    const auto refuse = [&](const std::string& why) {
        sendChatLine(p, why, proto::CHAT_CHANNEL_TIP, "devserver", 0, p.name);
        sendInviteInfo(p);
    };
    Invitation& mine = m_invitations[p.name];
    if (!mine.inviter.empty())
        return refuse("You have entered your inviter's code already");
    if (code == inviteCode(p.name))
        return refuse("That is your own code");
    // The roles the server knows: those that have joined in this run.
    std::string inviter;
    for (const auto& known : m_invitations)
        if (known.first != p.name && inviteCode(known.first) == code)
            inviter = known.first;
    if (inviter.empty())
        return refuse("No player has that code");
    mine.inviter = inviter;
    ++m_invitations[inviter].invited;
    m_log << "client " << p.id << ": invited by " << inviter << std::endl;
    sendInviteInfo(p);
    if (Player* other = playerNamed(inviter))
        sendInviteInfo(*other);
}

void DevServer::onShareOk(Player& p, const google::protobuf::Message& message)
{
    const std::string& platform = static_cast<const proto::PROTO_TOSERVER_SHARE_OK&>(message).platform();
    const int shares = ++m_invitations[p.name].shares;
    m_log << "client " << p.id << ": shared on \"" << platform << "\" (" << shares << " shares)" << std::endl;
}

} // namespace devserver
