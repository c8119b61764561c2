// What the server shows or is told outside any one feature: the notifications a server
// may name, its posts to the app and their answers, a file kept for the screens, and the
// player's feedback.
#include "world/Client.h"
#include "world/PacketMessage.h"

#include "NetworkPacket.h"
#include "app/core/VxNotificationCenter.h"
#include "log.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "ui/VxUIMgr.h"

void Client::handleCommand_PostNotification(NetworkPacket* pkt)
{
    const auto& post = message<proto::PROTO_TOCLIENT_POSTNOTIFICATION>(pkt);
    // Observers read their own declared type of argument, so the server may name only the
    // notifications declared as namable from outside, each of which takes a text; a name
    // declared with another argument, or none, never reaches its observers.
    if (!VxUIMgr::isWiredNotificationAllowed(post.msg())) {
        errorstream << "Client: the server may not post \"" << post.msg() << "\"; dropped" << std::endl;
        return;
    }
    postNotification(post.msg(), post.param());
}

void Client::handleCommand_App_post(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendApp_Post(bool keep, int postid)
{
    proto::PROTO_TOSERVER_APP_POST msg;
    msg.set_postid(postid);
    if (!keep)
        msg.set_cancel(false);
    sendMessage(msg);
}

// The file in the message is for the screens; the client writes nothing to disk for it.
void Client::handleCommand_Save_File(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendFeedBack(int type, const char* text, const char* playername, const char* contact)
{
    proto::PROTO_TOSERVER_FEEDBACK msg;
    msg.set_type(type);
    msg.set_msg(text ? text : "");
    msg.set_playername(playername ? playername : "");
    msg.set_contact(contact ? contact : "");
    sendMessage(msg);
}
