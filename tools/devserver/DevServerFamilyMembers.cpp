// The members' side of a family (the model is DevServerFamily.h):
//   FAMILY_RESP       the chief or an admin answers a join request: accepted, the asker joins
//                     (FAMILY_INFO 131, the members, news and requests to it, MEMBER_UPDATE
//                     138 `add` and a news line 135 to the others); refused, it is dropped;
//                     the request list (137) to the chief and admins either way
//   FAMILY_MEMBER_OP  the chief makes or unmakes admins, hands its post over, removes members
//                     and closes or reopens their building; an admin removes members and
//                     closes or reopens building below its right: MEMBER_UPDATE (138) and a
//                     news line to the members, FAMILY_INFO to whoever's right changed or who
//                     was removed
//   FAMILY_ACTION     the introduction (chief) and the notice (chief, admins), the area raised
//                     a level by the chief for its price in gift: FAMILY_INFO to every member
//   FAMILY_QUIT       a member leaves; a leaving chief hands its post to the next in rank (an
//                     admin first) or, alone, disbands the family
// Lines of the family channel reach the speaker's family only. The chat commands:
//   "/walkerjoin"        the walker asks to join the speaker's family
//   "/familyfound NAME"  founds a family as FAMILY_CREATE does, for a player without one
#include "DevServerInternal.h"

#include <algorithm>
#include <ctime>

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

namespace {

int64_t unixNow()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// What an officer of `myRight` may do to a member of `theirRight` (not itself).
bool mayKick(int myRight, int theirRight)
{
    return myRight == kFamilyChief || (myRight == kFamilyAdmin && theirRight < kFamilyAdmin);
}

} // namespace

void DevServer::registerFamilyMemberHandlers()
{
    on<proto::PROTO_TOSERVER_FAMILY_RESP>(&DevServer::onFamilyResp);
    on<proto::PROTO_TOSERVER_FAMILY_MEMBER_OP>(&DevServer::onFamilyMemberOp);
    on<proto::PROTO_TOSERVER_FAMILY_ACTION>(&DevServer::onFamilyAction);
    on<proto::PROTO_TOSERVER_FAMILY_QUIT>(&DevServer::onFamilyQuit);
}

void DevServer::refuseFamily(Player& p, const std::string& why)
{
    sendChatLine(p, why, proto::CHAT_CHANNEL_MSGBOXTIP, "devserver", 0, p.name);
}

void DevServer::sendFamilyMemberUpdate(const Family& family, const proto::PROTO_TOCLIENT_FAMILY_MEMBER_UPDATE& update,
                                       int except)
{
    forEachFamilyPlayer(family, [&](Player& q) {
        if (rolePid(q.name) != except)
            send(q, update);
    });
}

void DevServer::sendFamilyLists(Player& p)
{
    sendFamilyInfo(p);
    sendFamilyMembers(p);
    sendFamilyNews(p);
    sendFamilyRequests(p);
}

void DevServer::onFamilyResp(Player& p, const google::protobuf::Message& message)
{
    const auto& resp = static_cast<const proto::PROTO_TOSERVER_FAMILY_RESP&>(message);
    Family* family = familyOf(rolePid(p.name));
    if (!family || familyRight(rolePid(p.name)) < kFamilyAdmin)
        return refuseFamily(p, "Only the chief and the admins answer join requests.");
    const FamilyRequest* pending = family->request(resp.pid());
    if (!pending) {
        sendFamilyRequests(p);
        return;
    }
    const FamilyRequest request = *pending;
    m_families->setRequest(*family, request, false);
    Player* asker = playerWithPid(request.pid);
    const bool accepted = resp.result() == 0;
    if (accepted && familyOf(request.pid)) {
        refuseFamily(p, request.name + " belongs to a family already.");
    } else if (accepted && family->full()) {
        refuseFamily(p, "The family is full.");
    } else if (accepted) {
        FamilyMember member;
        member.pid = request.pid;
        member.name = request.name;
        member.icon = request.icon;
        member.lv = request.lv;
        // The walker plays in the world as a player would, without a connection.
        member.online = asker != nullptr || request.name == walkerName();
        member.lastLogin = unixNow();
        m_families->addMember(*family, member);
        addFamilyNews(*family, request.name + " joined the family.");
        proto::PROTO_TOCLIENT_FAMILY_MEMBER_UPDATE update;
        *update.mutable_add() = FamilyModel::memberRecord(member, unixNow());
        sendFamilyMemberUpdate(*family, update, request.pid);
        if (asker)
            sendFamilyLists(*asker);
        m_log << "client " << p.id << ": took " << request.name << " into " << family->name << std::endl;
    }
    if (asker) {
        proto::PROTO_TOCLIENT_FAMILY_REQ answer;
        answer.set_family(family->fid);
        answer.set_send_req(false);
        send(*asker, answer);
    }
    sendFamilyRequestsToOfficers(*family);
}

void DevServer::onFamilyMemberOp(Player& p, const google::protobuf::Message& message)
{
    const auto& op = static_cast<const proto::PROTO_TOSERVER_FAMILY_MEMBER_OP&>(message);
    const int pid = rolePid(p.name);
    Family* family = familyOf(pid);
    FamilyMember* target = family ? family->member(op.pid()) : nullptr;
    if (!family || !target || op.pid() == pid)
        return refuseFamily(p, "No such member in your family.");
    const int myRight = familyRight(pid);
    const int theirRight = target->right;
    const std::string name = target->name;
    proto::PROTO_TOCLIENT_FAMILY_MEMBER_UPDATE update;

    if (op.kick()) {
        if (!mayKick(myRight, theirRight))
            return refuseFamily(p, "You may not remove " + name + ".");
        m_families->removeMember(*family, op.pid());
        update.set_removeid(op.pid());
        sendFamilyMemberUpdate(*family, update, 0);
        if (Player* gone = playerWithPid(op.pid()))
            sendFamilyInfo(*gone);
        addFamilyNews(*family, name + " was removed from the family.");
        return;
    }

    const int newRight = op.newright();
    std::string news;
    bool allowed = false;
    switch (newRight) {
    case kFamilyChief:
        allowed = myRight == kFamilyChief;
        news = p.name + " handed the chief's post to " + name + ".";
        break;
    case kFamilyAdmin:
        allowed = myRight == kFamilyChief && theirRight < kFamilyAdmin;
        news = name + " is an admin now.";
        break;
    case kFamilyMember:
        // Taking the admin right back (the chief) or reopening the building right.
        allowed = (theirRight == kFamilyAdmin && myRight == kFamilyChief) ||
                  (theirRight == kFamilyNoBuild && mayKick(myRight, theirRight));
        news = theirRight == kFamilyAdmin ? name + " is no longer an admin." : name + " may build again.";
        break;
    case kFamilyNoBuild:
        allowed = theirRight != kFamilyNoBuild && mayKick(myRight, theirRight);
        news = name + " may no longer build.";
        break;
    default:
        break;
    }
    if (!allowed)
        return refuseFamily(p, "You may not change the right of " + name + ".");
    target->right = newRight;
    *update.add_update() = FamilyModel::memberRecord(*target, unixNow());
    std::vector<int> changed{op.pid()};
    if (newRight == kFamilyChief) {
        // One chief: the former one becomes an admin.
        FamilyMember* me = family->member(pid);
        me->right = kFamilyAdmin;
        *update.add_update() = FamilyModel::memberRecord(*me, unixNow());
        changed.push_back(pid);
    }
    sendFamilyMemberUpdate(*family, update, 0);
    for (int who : changed)
        if (Player* q = playerWithPid(who))
            sendFamilyInfo(*q);
    addFamilyNews(*family, news);
    m_log << "client " << p.id << ": gave " << name << " the family right " << newRight << std::endl;
}

void DevServer::onFamilyAction(Player& p, const google::protobuf::Message& message)
{
    const auto& action = static_cast<const proto::PROTO_TOSERVER_FAMILY_ACTION&>(message);
    const int pid = rolePid(p.name);
    Family* family = familyOf(pid);
    if (!family)
        return refuseFamily(p, "You belong to no family.");
    const int right = familyRight(pid);
    proto::PROTO_FAMILY_RIGHT mine;
    for (const auto& record : FamilyModel::rightRecords())
        if (record.id() == right)
            mine = record;
    bool changed = false;
    if (action.has_intro()) {
        if (!mine.intro())
            return refuseFamily(p, "Only the chief changes the introduction.");
        family->intro = action.intro();
        changed = true;
    }
    if (action.has_msg()) {
        if (!mine.msg())
            return refuseFamily(p, "Only the chief and the admins change the notice.");
        family->msg = action.msg();
        changed = true;
    }
    if (action.update_arealv()) {
        if (right != kFamilyChief)
            return refuseFamily(p, "Only the chief raises the family's area.");
        if (p.status.gift < family->arealvupGift)
            return refuseFamily(p, "Raising the area costs " + std::to_string(family->arealvupGift) + " gift.");
        p.status.gift -= family->arealvupGift;
        sendPlayerStatus(p);
        ++family->arealv;
        family->arealvupGift *= 2;
        addFamilyNews(*family, "The family's area rose to level " + std::to_string(family->arealv) + ".");
        changed = true;
    }
    if (changed)
        sendFamilyInfoToMembers(*family);
}

void DevServer::onFamilyQuit(Player& p, const google::protobuf::Message&)
{
    const int pid = rolePid(p.name);
    Family* family = familyOf(pid);
    if (!family)
        return refuseFamily(p, "You belong to no family.");
    proto::PROTO_TOCLIENT_FAMILY_MEMBER_UPDATE update;
    if (familyRight(pid) == kFamilyChief) {
        FamilyMember* successor = nullptr;
        for (FamilyMember& m : family->members)
            if (m.pid != pid && (!successor || m.right > successor->right ||
                                 (m.right == successor->right && m.contribution > successor->contribution)))
                successor = &m;
        if (!successor) {
            m_log << "client " << p.id << ": disbanded the family " << family->name << std::endl;
            m_families->disband(family->fid);
            sendFamilyInfo(p);
            return;
        }
        successor->right = kFamilyChief;
        *update.add_update() = FamilyModel::memberRecord(*successor, unixNow());
        const std::string news = p.name + " left and handed the chief's post to " + successor->name + ".";
        const int heir = successor->pid;
        m_families->removeMember(*family, pid);
        if (Player* q = playerWithPid(heir))
            sendFamilyInfo(*q);
        update.set_removeid(pid);
        sendFamilyMemberUpdate(*family, update, 0);
        addFamilyNews(*family, news);
    } else {
        m_families->removeMember(*family, pid);
        update.set_removeid(pid);
        sendFamilyMemberUpdate(*family, update, 0);
        addFamilyNews(*family, p.name + " left the family.");
    }
    sendFamilyInfo(p);
    m_log << "client " << p.id << ": left the family " << family->name << std::endl;
}

void DevServer::sendFamilyLine(Player& p, const std::string& text)
{
    Family* family = familyOf(rolePid(p.name));
    if (!family)
        return refuseFamily(p, "You belong to no family.");
    forEachFamilyPlayer(*family, [&](Player& q) {
        sendChatLine(q, text, proto::CHAT_CHANNEL_FAMILY, p.name, rolePid(p.name), "");
    });
}

std::string DevServer::walkerName() const
{
    for (const auto& o : m_objects->objects())
        if (o.kind == WorldObjects::Object::Walker)
            return o.name;
    return {};
}

bool DevServer::onFamilyMemberCommand(Player& p, const std::string& text)
{
    const std::string found = "/familyfound ";
    if (text.compare(0, found.size(), found) == 0) {
        // Founds a family as the creation dialog would, unless the player has one already.
        if (familyOf(rolePid(p.name)))
            return true;
        proto::PROTO_TOSERVER_FAMILY_CREATE create;
        create.set_name(text.substr(found.size()));
        onFamilyCreate(p, create);
        return true;
    }
    if (text != "/walkerjoin")
        return false;
    Family* family = familyOf(rolePid(p.name));
    const std::string walker = walkerName();
    if (!family || walker.empty()) {
        refuseFamily(p, "The walker has no family of yours to ask.");
        return true;
    }
    const int walkerPid = rolePid(walker);
    if (family->member(walkerPid)) {
        refuseFamily(p, walker + " belongs to your family already.");
        return true;
    }
    const FamilyRequest request{walkerPid, walker, 12, headOf(walker), unixNow()};
    if (m_families->setRequest(*family, request, true))
        sendFamilyRequestsToOfficers(*family);
    m_log << "client " << p.id << ": " << walker << " asks to join " << family->name << std::endl;
    return true;
}

} // namespace devserver
