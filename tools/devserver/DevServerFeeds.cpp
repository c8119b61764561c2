// The HUD's feeds at the join: what its red points count (the task list, one of its tasks
// done, is sent with the tasks' join, DevServerTasks.cpp), the daily gift (EVERYDAYGIFT, DevServerItems.cpp), the mail box with its
// two new mails (MAILLIST), two treasure boxes that may be opened (TREASURE_LIST), two open
// activities of three (ACTIVITY_LIST) and two of five invitation clicks used today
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

    proto::PROTO_TOCLIENT_TREASURE_LIST treasure;
    for (int i = 0; i < 3; ++i) {
        auto* box = treasure.add_list();
        box->set_idx(i);
        box->set_name(i == 0 ? "Oak chest" : i == 1 ? "Iron chest" : "Gold chest");
    }
    treasure.set_canopennum(2);
    send(p, treasure);

    proto::PROTO_TOCLIENT_ACTIVITY_LIST activities;
    const struct {
        int id;
        const char* name;
        bool open;
    } activityList[] = {{1, "Harvest fair", true}, {2, "Boar hunt", true}, {3, "Night market", false}};
    for (const auto& a : activityList) {
        auto* activity = activities.add_actlist();
        activity->set_id(a.id);
        activity->set_name(a.name);
        activity->set_isopen(a.open);
    }
    send(p, activities);

    proto::PROTO_TOCLIENT_INVITE_INFO invite;
    invite.set_code(inviteCode(p.name));
    invite.set_todayclicknum(2);
    invite.set_todayclicknummax(5);
    send(p, invite);
}

} // namespace devserver
