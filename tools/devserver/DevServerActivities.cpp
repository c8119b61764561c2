// Activities: ACTIVITY_LIST at the join with three of them: "Harvest fair" (open, with its
// picture and a go-to, a reward to take), "Boar hunt" (open, with a picture, no go-to) and
// "Night market" (closed). GOTO_ACTIVITY of an activity with a go-to moves the player to its
// place (MOVE_PLAYER and the blocks around it); any other is answered with a line. Each trip is
// logged.
#include "DevServerInternal.h"

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {
namespace {

struct Activity {
    int id;
    const char* name;
    const char* title;
    const char* desc;
    const char* rule;
    const char* icon;
    bool open, teleport, reward;
    const char* flytips;
    int x, z; // where a go-to lands, in nodes
};

const Activity kActivities[] = {
    {1, "Harvest fair", "[ffd24a]Harvest fair#", "Bring in the wheat before the rain: every sheaf you hand in counts for the village.",
     "Every day, [8fe07a]18:00# to 20:00", "activity_fair.png", true, true, true, "Travel to the harvest fair?", 30, 12},
    {2, "Boar hunt", "Boar hunt", "The boars are back in the east woods. Bring a sharp blade and a friend.",
     "Weekends only", "activity_fair.png", true, false, false, "", 0, 0},
    {3, "Night market", "Night market", "Strange traders set up their stalls after dark.", "Opens next week", "", false,
     false, false, "", 0, 0},
};

const Activity* activityOf(int id)
{
    for (const Activity& a : kActivities)
        if (a.id == id)
            return &a;
    return nullptr;
}

} // namespace

void DevServer::registerActivitiesHandlers()
{
    on<proto::PROTO_TOSERVER_GOTO_ACTIVITY>([this](Player& p, const google::protobuf::Message& message) {
        const int id = static_cast<const proto::PROTO_TOSERVER_GOTO_ACTIVITY&>(message).activityid();
        const Activity* activity = activityOf(id);
        if (!activity || !activity->open || !activity->teleport) {
            sendChatLine(p, "There is no way to that activity", proto::CHAT_CHANNEL_TIP, "devserver", 0, p.name);
            return;
        }
        leavePlaces(p);
        const int ground = m_world.groundHeight(activity->x, activity->z);
        p.position = v3f(activity->x * BS, (ground + 1) * BS, activity->z * BS);
        p.placeReached = false;
        sendMovePlayer(p);
        sendBlocksAround(p);
        m_log << "client " << p.id << ": went to activity " << id << std::endl;
    });
}

void DevServer::sendActivitiesJoin(Player& p)
{
    proto::PROTO_TOCLIENT_ACTIVITY_LIST list;
    for (const Activity& a : kActivities) {
        auto* info = list.add_actlist();
        info->set_id(a.id);
        info->set_name(a.name);
        info->set_title(a.title);
        info->set_desc(a.desc);
        info->set_rule(a.rule);
        info->set_icon(a.icon);
        info->set_isopen(a.open);
        info->set_hasteleport(a.teleport);
        info->set_hasget(a.reward);
        info->set_flytips(a.flytips);
    }
    send(p, list);
}

} // namespace devserver
