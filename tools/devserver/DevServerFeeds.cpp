// The HUD's feeds at the join: what its red points count (the task list, one of its tasks
// done, is sent with the tasks' join, DevServerTasks.cpp), the daily gift (EVERYDAYGIFT,
// DevServerItems.cpp), the mail box with its two new mails (MAILLIST), the treasure boxes, two
// of which may be opened (TREASURE_LIST, DevServerTreasure.cpp), two open activities of three
// (ACTIVITY_LIST, DevServerActivities.cpp) and two of five invitation clicks used today
// (INVITE_INFO). The player's answer to an app post (APP_POST) is logged.
#include "DevServerInternal.h"

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

void DevServer::registerFeedsHandlers()
{
    on<proto::PROTO_TOSERVER_APP_POST>([this](Player& p, const google::protobuf::Message& message) {
        const auto& answer = static_cast<const proto::PROTO_TOSERVER_APP_POST&>(message);
        m_log << "client " << p.id << ": app post " << answer.postid()
              << (answer.has_cancel() && !answer.cancel() ? " dropped" : " taken") << std::endl;
    });
}

void DevServer::sendFeedsJoin(Player& p)
{
    // The daily gift with its list (before the objects: only then is it offered), the magic
    // catalogue and the achievements.
    sendItemPopupsJoin(p);

    sendMailList(p);

    sendTreasureList(p);
    sendActivitiesJoin(p);

    proto::PROTO_TOCLIENT_INVITE_INFO invite;
    invite.set_code(inviteCode(p.name));
    invite.set_todayclicknum(2);
    invite.set_todayclicknummax(5);
    send(p, invite);
}

} // namespace devserver
