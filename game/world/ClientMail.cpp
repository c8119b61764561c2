// Mail: the mail list (kept for the mail screen, with a hint for the main HUD), and the
// requests of the mail panel: the list when the panel opens, a mail read, attachments
// taken and mails deleted.
#include "world/Client.h"

#include "NetworkPacket.h"
#include "app/core/VxNotificationCenter.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "ui/VxUINotes.h"

void Client::handleCommand_EmailInfo(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    postNotification(notes::packetEmailListUpdate);
}

void Client::sendOpenedEmailPanel(void* client)
{
    proto::PROTO_TOSERVER_MAILREAD msg;
    static_cast<Client*>(client)->sendMessage(msg);
}

void Client::sendReadedEmailId(int id)
{
    proto::PROTO_TOSERVER_MAILREAD msg;
    msg.add_readid(id);
    sendMessage(msg);
}

void Client::sendGetEmailAttachReq(const std::vector<int>& ids)
{
    proto::PROTO_TOSERVER_MAILREAD msg;
    for (int id : ids)
        msg.add_getattachid(id);
    sendMessage(msg);
}

void Client::sendDelEmailReq(const std::vector<int>& ids)
{
    proto::PROTO_TOSERVER_MAILREAD msg;
    for (int id : ids)
        msg.add_delid(id);
    sendMessage(msg);
}
