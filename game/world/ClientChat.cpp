// Chat: every line, tip and message box the server shows arrives as CHAT_MESSAGE and is
// routed by its channel; objects' speech (OBJ_SAY) is kept for their chat bubbles; the
// client can queue a system line of its own for the chat window, which takes the queued
// lines one by one; a line the player writes goes out unless it holds a forbidden text.
#include "world/Client.h"

#include <utility>

#include "ClientEnvironment.h"
#include "LocalPlayer.h"
#include "NetworkPacket.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxWallClock.h"
#include "log.h"
#include "net/VxNetNotes.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "social/store/VxChatMgr.h"
#include "ui/VxUINotes.h"
#include "world/ClientHost.h"

namespace {

// The chat store files its tables under the local player's id and tells a private line's
// partner by the player's name; there is no local player before the world's PLAYERINFO.
bool chatLocalPlayer(std::string& name, int32_t& pid)
{
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    if (!player || player->getName().empty())
        return false;
    name = player->getName();
    pid = player->id;
    return true;
}

const bool g_chatPlayerSet = (VxChatMgr::setLocalPlayerSource(&chatLocalPlayer), true);

ChatStruct chatFrom(const proto::PROTO_TOCLIENT_CHAT_MESSAGE& msg)
{
    ChatStruct chat;
    chat.msg = msg.msg();
    chat.channel = msg.channel();
    chat.fromplayer = msg.fromplayer();
    chat.toplayer = msg.toplayer();
    chat.time = msg.has_time() ? msg.time() : 0;
    chat.icon = msg.has_icon() ? msg.icon() : std::string();
    chat.frompid = msg.frompid();
    chat.title = msg.title();
    chat.listChannel = static_cast<u8>(msg.channel());
    chat.titlecolor = msg.titlecolor();
    chat.titlename = msg.titlename();
    chat.textcolor = msg.textcolor();
    chat.robgift = msg.has_robgift() ? msg.robgift() : 0;
    return chat;
}

// The bubbles over heads compare these with the same wall clock.
u32 nowSeconds()
{
    return static_cast<u32>(VxWallClock::nowMicroseconds() / 1000000);
}

} // namespace

void Client::handleCommand_ChatMessage(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    const auto& msg = *static_cast<proto::PROTO_TOCLIENT_CHAT_MESSAGE*>(pkt->getMessage());
    // A blacklisted sender's line stays only in the saved copy.
    if (VxChatMgr::getInstance()->isBlackPlayer(msg.fromplayer()))
        return;
    if (msg.frompid() > 0) {
        if (LocalPlayer* player = getLocalPlayer())
            player->chatLastMsgs.put(static_cast<u32>(msg.frompid()),
                                     LocalPlayer::PlayerChatLastMsg{msg.fromplayer(), 6, nowSeconds(), msg.msg()});
    }
    switch (msg.channel()) {
    case proto::CHAT_CHANNEL_TIP:
        postNotification(notes::uiMessage, msg.msg());
        break;
    case proto::CHAT_CHANNEL_MSGBOX:
        postNotification(notes::uiShowMessage, msg.msg());
        break;
    case proto::CHAT_CHANNEL_TIME:
        // The notice screen reads the saved message.
        postNotification(notes::uiShow, "faq_ui");
        break;
    case proto::CHAT_CHANNEL_MSGBOXTIP:
        postNotification(notes::uiTextMessage, msg.msg());
        queueChat(chatFrom(msg));
        break;
    case proto::CHAT_CHANNEL_PRIV: {
        ChatStruct chat = chatFrom(msg);
        VxChatMgr::getInstance()->addChat(chat);
        break;
    }
    case proto::CHAT_CHANNEL_NONE:
    case proto::CHAT_CHANNEL_SYS:
    case proto::CHAT_CHANNEL_WORLD:
    case proto::CHAT_CHANNEL_ROUND:
    case proto::CHAT_CHANNEL_FAMILY:
    case proto::CHAT_CHANNEL_TEAM:
    case proto::CHAT_CHANNEL_PUBLISH:
        queueChat(chatFrom(msg));
        break;
    default:
        // ROLL, PUBLISH_ALL and unknown channels: the marquee screens read the saved message.
        break;
    }
}

void Client::handleCommand_ObjSay(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    const auto& say = *static_cast<proto::PROTO_TOCLIENT_OBJ_SAY*>(pkt->getMessage());
    if (say.objid() > 0)
        m_env->addObjChatLastMsg(say.objid(), ClientEnvironment::ObjChatLastMsg{nowSeconds(), say.delay(), say.msg()});
}

void Client::addLocalChatMsg(std::string& text)
{
    ChatStruct chat;
    chat.msg = text;
    chat.channel = proto::CHAT_CHANNEL_SYS;
    chat.listChannel = proto::CHAT_CHANNEL_SYS;
    if (LocalPlayer* player = getLocalPlayer())
        chat.toplayer = player->getName();
    queueChat(chat);
    postNotification(notes::toClientChatMessage);
}

int Client::chatFiledChannel(int channel)
{
    if (channel == proto::CHAT_CHANNEL_MSGBOXTIP)
        return proto::CHAT_CHANNEL_SYS;
    if (channel == proto::CHAT_CHANNEL_PUBLISH)
        return proto::CHAT_CHANNEL_WORLD;
    return channel;
}

void Client::queueChat(ChatStruct chat)
{
    // The queue may wait long for the chat window to drain it, and the window keeps only the
    // newest lines of each channel: so does the queue.
    const int filed = chatFiledChannel(chat.channel);
    size_t sameChannel = 0;
    auto oldest = m_chat_queue.end();
    for (auto it = m_chat_queue.begin(); it != m_chat_queue.end(); ++it) {
        if (chatFiledChannel(it->channel) == filed) {
            if (oldest == m_chat_queue.end())
                oldest = it;
            ++sameChannel;
        }
    }
    if (sameChannel >= kMaxQueuedChatLines) {
        if (!m_chat_queue_overflowed)
            infostream << "Client: more than " << kMaxQueuedChatLines
                       << " chat lines of one channel wait for the chat window; the oldest go" << std::endl;
        m_chat_queue_overflowed = true;
        m_chat_queue.erase(oldest);
    }
    m_chat_queue.push_back(std::move(chat));
}

bool Client::getChatMessage(ChatStruct& out)
{
    if (m_chat_queue.empty())
        return false;
    out = m_chat_queue.front();
    m_chat_queue.pop_front();
    return true;
}

bool Client::sendChatMessage(const std::string& msg, int channel, const std::string& toplayer)
{
    if (m_host && m_host->isHaveSpecialChar(msg)) {
        postNotification(notes::uiTextMessage, std::string(getStrData("entervalue_error")));
        return false;
    }
    proto::PROTO_TOSERVER_CHAT_MESSAGE out;
    out.set_msg(msg);
    if (proto::CHAT_CHANNEL_IsValid(channel))
        out.set_channel(static_cast<proto::CHAT_CHANNEL>(channel));
    out.set_toplayer(toplayer);
    sendMessage(out);
    return true;
}
