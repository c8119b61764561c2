// Social: chat routed by channel (private lines to their receiver and back, team lines to the
// team, family lines to the family, "/channel N text" said by the server); the social lists of the join (the friends of
// DevServerFriends.cpp, no team, no family).
#include "DevServerInternal.h"

#include <ctime>
#include <sstream>

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

void DevServer::registerSocialHandlers()
{
    on<proto::PROTO_TOSERVER_CHAT_MESSAGE>(&DevServer::onChat);
    registerFriendsHandlers();
    registerTeamHandlers();
}

// The social lists of the join: whom the role follows and its fans (who learn that it came),
// its team (none unless it joined one earlier in the run), no family.
void DevServer::sendSocialLists(Player& p)
{
    sendFriendLists(p.name);
    announceStation(p, true);
    sendTeamJoin(p);
    send(p, proto::PROTO_TOCLIENT_FAMILY_INFO());
}

void DevServer::onChat(Player& p, const google::protobuf::Message& message)
{
    const auto& chat = static_cast<const proto::PROTO_TOSERVER_CHAT_MESSAGE&>(message);
    if (chat.msg() == "/effects") {
        sendEffects(p);
        return;
    }
    if (onHudCommand(p, chat.msg()) || onMailCommand(p, chat.msg()) || onStorageCommand(p, chat.msg()) ||
        onFormCommand(p, chat.msg()) || onFamilyCommand(p, chat.msg()) ||
        onFamilyMemberCommand(p, chat.msg()) || onFamilyBagCommand(p, chat.msg()))
        return;
    if (onCraftCommand(p, chat.msg()))
        return;
    if (onFastBuildCommand(p, chat.msg()) || onMagicBoxCommand(p, chat.msg()))
        return;
    if (onGuideCommand(p, chat.msg()) || onNpcCommand(p, chat.msg()))
        return;
    if (onControlsCommand(p, chat.msg()) || onAdminCommand(p, chat.msg()) || onRoleCommand(p, chat.msg()) ||
        onItemPopupCommand(p, chat.msg()))
        return;
    if (onOverlaysCommand(p, chat.msg()) || onMarketCommand(p, chat.msg()) || onGiftCommand(p, chat.msg()) ||
        onRanksCommand(p, chat.msg()))
        return;
    // "/channel N text": the server says text to the speaker on channel N; without a text, an
    // empty line (which ends a marquee).
    const std::string command = "/channel ";
    if (chat.msg().compare(0, command.size(), command) == 0) {
        std::istringstream words(chat.msg().substr(command.size()));
        int channel = 0;
        std::string text;
        if (words >> channel && channel >= 0 && channel <= 13) {
            std::getline(words >> std::ws, text);
            sendChatLine(p, text, channel, "devserver", 0, p.name);
        }
        return;
    }
    if (!chat.msg().empty() && chat.msg()[0] != '/')
        onTaskChat(p);
    const int channel = chat.has_channel() ? chat.channel() : proto::CHAT_CHANNEL_WORLD;
    if (channel == proto::CHAT_CHANNEL_TEAM) {
        sendTeamLine(p, chat.msg());
        return;
    }
    if (channel == proto::CHAT_CHANNEL_FAMILY) {
        sendFamilyLine(p, chat.msg());
        return;
    }
    if (channel == proto::CHAT_CHANNEL_PRIV) {
        // A private line reaches its receiver and comes back to its speaker.
        if (Player* to = playerNamed(chat.toplayer()); to && to != &p)
            sendChatLine(*to, chat.msg(), channel, p.name, rolePid(p.name), chat.toplayer());
        sendChatLine(p, chat.msg(), channel, p.name, rolePid(p.name), chat.toplayer());
        return;
    }
    for (auto& other : m_players)
        if (other->stage == Player::Playing)
            sendChatLine(*other, chat.msg(), channel, p.name, rolePid(p.name), chat.toplayer());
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
    // The speaker's head picture; the server's own lines have none.
    if (fromId != 0)
        line.set_icon(std::to_string(headOf(from)));
    send(to, line);
}

DevServer::Player* DevServer::playerNamed(const std::string& name)
{
    for (auto& other : m_players)
        if (!other->closed && other->stage == Player::Playing && other->name == name)
            return other.get();
    return nullptr;
}

DevServer::Player* DevServer::playerWithPid(int pid)
{
    for (auto& other : m_players)
        if (!other->closed && other->stage == Player::Playing && rolePid(other->name) == pid)
            return other.get();
    return nullptr;
}

} // namespace devserver
