// The families of the run (DevServerFamily.h) and the requests around the list:
//   FAMILY_LIST    FAMILY_LIST (133): every family, the price and the levels
//   FAMILY_REQ     a join request (or its withdrawal) to a family that is not full, from a
//                  player without a family: FAMILY_REQ (145) to the asker, the request list
//                  (137) to the family's chief and admins
//   FAMILY_CREATE  a family under a new name for a player without one, the price charged:
//                  FAMILY_INFO (131) with the rights, the members (132), the news (134) and
//                  the requests (137)
//   FAMILY_GUEST   the visitor goes to the family's plot: FAMILY (144) and the board's
//                  COMMENTS_LIST; comments there go to the family's board
// The chat command "/giftme N" adds N of the gift currency (founding a family costs some).
#include "DevServerInternal.h"

#include <algorithm>
#include <ctime>
#include <sstream>

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

namespace {

// Compared with size(), so a letter that takes several bytes in UTF-8 counts several times. The
// refusal text in onFamilyCreate spells the number out and has to change with it.
constexpr size_t kFamilyNameMax = 48; // bytes

int64_t unixNow()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// A time that was never set (0 or less) or lies in the future gives 0, so a client gets no
// negative age; a very long span is capped at the largest int.
int secondsSince(int64_t then, int64_t now)
{
    return then <= 0 || now <= then ? 0 : static_cast<int>(std::min<int64_t>(now - then, 0x7fffffff));
}

// The pid comes from the name in the same way as for a real player, so someone who joins as
// "Mason" is the chief of the Builders. The icon is a hash of the name cut to 0 to 4 and thus the
// same in every run.
FamilyMember seeded(const std::string& name, int right, int lv, bool online, int64_t lastLogin, int contribution)
{
    FamilyMember m;
    m.pid = DevServer::rolePid(name);
    m.name = name;
    m.icon = static_cast<int>(fnv1a(name) % 5u);
    m.right = right;
    m.lv = lv;
    m.online = online;
    m.lastLogin = lastLogin;
    m.contribution = contribution;
    m.lastexp = contribution;
    return m;
}

} // namespace

// ---- The model ----

FamilyMember* Family::member(int pid)
{
    // The pointer leads into the member list: adding or removing a member can make it invalid.
    // Null when the pid is not in this family.
    auto found = std::find_if(members.begin(), members.end(), [pid](const FamilyMember& m) { return m.pid == pid; });
    return found != members.end() ? &*found : nullptr;
}

const FamilyMember* Family::member(int pid) const
{
    // The search changes nothing, so dropping const for the call only saves a second copy of it.
    return const_cast<Family*>(this)->member(pid);
}

// Null when no member holds the chief's right; the records built below then leave the master
// fields unset.
const FamilyMember* Family::chief() const
{
    for (const FamilyMember& m : members)
        if (m.right == kFamilyChief)
            return &m;
    return nullptr;
}

// A player has at most one request in a family, which setRequest sees to, so the first match is
// the only one.
FamilyRequest* Family::request(int pid)
{
    auto found = std::find_if(requests.begin(), requests.end(), [pid](const FamilyRequest& r) { return r.pid == pid; });
    return found != requests.end() ? &*found : nullptr;
}

// Counts the stored flags and not connections: a seeded member marked online counts without any
// client behind it.
int Family::onlineCount() const
{
    return static_cast<int>(std::count_if(members.begin(), members.end(), [](const FamilyMember& m) { return m.online; }));
}

FamilyModel::FamilyModel(int64_t now)
{
    const int64_t day = 86400;
    Family builders;
    builders.fid = 7;
    builders.name = "Builders";
    builders.intro = "Towers by the lake, one block at a time.";
    builders.msg = "Bring stone for the new bridge.";
    builders.lv = 3;
    builders.exp = 140;
    builders.expmax = 300;
    // Level 0 means the Builders have no area, so onFamilyGuest refuses visitors; the Stonecutters
    // have level 2 and can be visited.
    builders.arealv = 0;
    // Six members against a maximum of six leave no free place here, while the Stonecutters have 4
    // of 20.
    builders.maxnum = 6;
    builders.foundedAt = now - 12 * day;
    builders.acttime = 940;
    builders.hotnum = 21;
    builders.goodnum = 8;
    // The chief has to come first: the news below names the first member as the founder.
    builders.members = {seeded("Mason", kFamilyChief, 24, true, now, 820),
                        seeded("Tiler", kFamilyAdmin, 18, false, now - 2 * day, 410),
                        seeded("Carpenter", kFamilyMember, 15, true, now, 260),
                        seeded("Glazier", kFamilyMember, 12, false, now - 5 * 3600, 120),
                        seeded("Roofer", kFamilyMember, 9, false, now - 40 * day, 60),
                        seeded("Digger", kFamilyNoBuild, 6, false, now - 3 * day, 15)};
    m_families.push_back(std::move(builders));

    Family stone;
    stone.fid = 11;
    stone.name = "Stonecutters";
    stone.intro = "Stone is our trade. Visitors are welcome at the quarry.";
    stone.msg = "Quarry night on Friday.";
    stone.lv = 5;
    stone.exp = 620;
    stone.expmax = 1000;
    stone.arealv = 2;
    stone.maxnum = 20;
    stone.foundedAt = now - 40 * day;
    stone.acttime = 1210;
    stone.hotnum = 37;
    stone.goodnum = 12;
    stone.members = {seeded("Quarry", kFamilyChief, 30, true, now, 1500),
                     seeded("Chisel", kFamilyAdmin, 21, true, now, 700),
                     seeded("Flint", kFamilyMember, 14, false, now - 7200, 90),
                     seeded("Pebble", kFamilyMember, 5, false, now - 9 * day, 10)};
    m_families.push_back(std::move(stone));

    // Runs over the stored families, after both were moved into the list. Entries are added from
    // old to new, each member one hour after the one before: Tiler (i = 1) one hour after the
    // founding, Digger (i = 5) five hours after it.
    for (Family& f : m_families) {
        addNews(f, "[f7c470]" + f.members.front().name + "# founded the family", f.foundedAt);
        for (size_t i = 1; i < f.members.size(); ++i)
            addNews(f, "[8fe07a]" + f.members[i].name + "# joined the family", f.foundedAt + static_cast<int64_t>(i) * 3600);
    }
}

// Null for an unknown id, such as that of a family disbanded since the client got its list.
Family* FamilyModel::byId(int fid)
{
    for (Family& f : m_families)
        if (f.fid == fid)
            return &f;
    return nullptr;
}

Family* FamilyModel::byName(const std::string& name)
{
    for (Family& f : m_families)
        if (f.name == name)
            return &f;
    return nullptr;
}

// The key is the one the family's plot and board are stored under, so this leads from a plot back
// to its family.
Family* FamilyModel::byHomeKey(const std::string& key)
{
    for (Family& f : m_families)
        if (f.homeKey() == key)
            return &f;
    return nullptr;
}

// The first family with this pid is the answer, which is enough because a player belongs to one at
// most. addMember checks that itself; create() does not.
Family* FamilyModel::familyOf(int pid)
{
    for (Family& f : m_families)
        if (f.member(pid))
            return &f;
    return nullptr;
}

const Family* FamilyModel::familyOf(int pid) const
{
    return const_cast<FamilyModel*>(this)->familyOf(pid);
}

int FamilyModel::rightOf(int pid) const
{
    const Family* f = familyOf(pid);
    // member() cannot be null here: familyOf found the family by the same search.
    return f ? f->member(pid)->right : 0;
}

// Checks neither the name nor whether the chief has a family already; onFamilyCreate does both
// before it calls. The result refers to the stored family, not to a copy.
Family& FamilyModel::create(const std::string& name, FamilyMember chief, int64_t now)
{
    Family f;
    // Ids count upward and do not depend on the size of the list, so a disbanded family's id is
    // not given out again. The seeded 7 and 11 are set by hand, past this counter.
    f.fid = ++m_lastId;
    f.name = name;
    f.foundedAt = now;
    chief.right = kFamilyChief;
    // Kept for the news line, since the chief record is moved away before that is written.
    const std::string chiefName = chief.name;
    // A founder no longer waits for other families. Withdrawing looks at the pid alone; the other
    // fields only complete the record.
    for (Family& other : m_families)
        setRequest(other, FamilyRequest{chief.pid, chief.name, chief.lv, chief.icon, now}, false);
    f.members.push_back(std::move(chief));
    m_families.push_back(std::move(f));
    Family& made = m_families.back();
    addNews(made, "[f7c470]" + chiefName + "# founded the family", now);
    return made;
}

bool FamilyModel::addMember(Family& family, FamilyMember member)
{
    // False, with nothing changed, for a full family or a player who already belongs to any
    // family, this one included.
    if (family.full() || familyOf(member.pid))
        return false;
    // Drops the player's requests everywhere, also the one to the family just joined. This must
    // come before the move below, which empties the record. No client is told here; that is left
    // to the caller.
    for (Family& other : m_families)
        setRequest(other, FamilyRequest{member.pid, member.name, member.lv, member.icon, 0}, false);
    family.members.push_back(std::move(member));
    return true;
}

// Looks at no rights: taking out the chief leaves a family without one, and taking out the last
// member leaves it empty.
bool FamilyModel::removeMember(Family& family, int pid)
{
    auto found = std::find_if(family.members.begin(), family.members.end(),
                              [pid](const FamilyMember& m) { return m.pid == pid; });
    if (found == family.members.end())
        return false;
    family.members.erase(found);
    return true;
}

void FamilyModel::disband(int fid)
{
    // The families behind the removed one move up, so a Family pointer held across this call may
    // lead to another family. An unknown id removes nothing.
    m_families.erase(std::remove_if(m_families.begin(), m_families.end(), [fid](const Family& f) { return f.fid == fid; }),
                     m_families.end());
}

bool FamilyModel::setRequest(Family& family, const FamilyRequest& request, bool pending)
{
    FamilyRequest* found = family.request(request.pid);
    // True is returned only for a real change. Asking twice keeps the first request with its time,
    // and withdrawing one that does not exist does nothing.
    if (pending == (found != nullptr))
        return false;
    if (pending) {
        family.requests.push_back(request);
    } else {
        family.requests.erase(std::remove_if(family.requests.begin(), family.requests.end(),
                                             [&](const FamilyRequest& r) { return r.pid == request.pid; }),
                              family.requests.end());
    }
    return true;
}

const proto::PROTO_FAMILY_NEWS& FamilyModel::addNews(Family& family, const std::string& text, int64_t now)
{
    proto::PROTO_FAMILY_NEWS news;
    news.set_time(static_cast<int32_t>(now));
    news.set_msg(text);
    family.news.push_back(std::move(news));
    // The oldest entries go first. The limit must be at least 1, or the line below would read from
    // an empty list.
    while (family.news.size() > kFamilyNewsKept)
        family.news.pop_front();
    // A reference to the stored entry; copy it if it has to outlive later news.
    return family.news.back();
}

std::string FamilyModel::rightName(int right)
{
    switch (right) {
    case kFamilyChief:
        return "Chief";
    case kFamilyAdmin:
        return "Admin";
    case kFamilyMember:
        return "Member";
    case kFamilyNoBuild:
        return "Member (no building)";
    default:
        return "";
    }
}

std::vector<proto::PROTO_FAMILY_RIGHT> FamilyModel::rightRecords()
{
    struct Flags {
        int id;
        bool kick, interact, audit, intro, msg;
    };
    // An admin may do all but change the intro, a plain member may only interact, and the last
    // rank has no right at all. The client gets these flags, but sendFamilyRequests compares the
    // rank itself: changing audit here does not change who receives the request list.
    const Flags rows[] = {{kFamilyChief, true, true, true, true, true},
                          {kFamilyAdmin, true, true, true, false, true},
                          {kFamilyMember, false, true, false, false, false},
                          {kFamilyNoBuild, false, false, false, false, false}};
    std::vector<proto::PROTO_FAMILY_RIGHT> out;
    for (const Flags& row : rows) {
        proto::PROTO_FAMILY_RIGHT right;
        right.set_id(row.id);
        right.set_name(rightName(row.id));
        right.set_kick(row.kick);
        right.set_interact(row.interact);
        right.set_audit(row.audit);
        right.set_intro(row.intro);
        right.set_msg(row.msg);
        out.push_back(std::move(right));
    }
    return out;
}

// What an outsider sees of a family. The answer depends on forPid only through send_req, which
// tells whether that player's request is pending.
proto::PROTO_FAMILY_INFO FamilyModel::listEntry(const Family& family, int forPid, int64_t now) const
{
    proto::PROTO_FAMILY_INFO info;
    info.set_fid(family.fid);
    info.set_name(family.name);
    info.set_intro(family.intro);
    info.set_lv(family.lv);
    info.set_arealv(family.arealv);
    info.set_maxnum(family.maxnum);
    info.set_num(static_cast<int>(family.members.size()));
    info.set_onlinenum(family.onlineCount());
    // An age in seconds and not a date: the Builders, founded 12 days before the start, begin at
    // 1036800.
    info.set_createtime(secondsSince(family.foundedAt, now));
    if (const FamilyMember* chief = family.chief()) {
        info.set_mastername(chief->name);
        info.set_masterpid(chief->pid);
    }
    // request() has no const form; the family is only read here.
    info.set_send_req(const_cast<Family&>(family).request(forPid) != nullptr);
    info.set_acttime(family.acttime);
    info.set_hotnum(family.hotnum);
    info.set_goodnum(family.goodnum);
    return info;
}

// The members' view: it adds the message and the experience, which listEntry leaves out, and
// carries no member counts.
proto::PROTO_FAMILY_DEATIL FamilyModel::detail(const Family& family)
{
    proto::PROTO_FAMILY_DEATIL d;
    d.set_id(family.fid);
    d.set_name(family.name);
    d.set_intro(family.intro);
    d.set_msg(family.msg);
    if (const FamilyMember* chief = family.chief())
        d.set_mastername(chief->name);
    d.set_lev(family.lv);
    d.set_exp(family.exp);
    d.set_expmax(family.expmax);
    d.set_arealv(family.arealv);
    d.set_arealvup_gift(family.arealvupGift);
    d.set_maxnum(family.maxnum);
    return d;
}

proto::PROTO_FAMILY_MEMBER FamilyModel::memberRecord(const FamilyMember& member, int64_t now)
{
    proto::PROTO_FAMILY_MEMBER m;
    m.set_pid(member.pid);
    m.set_name(member.name);
    m.set_title(member.title);
    m.set_right(member.right);
    m.set_right_name(rightName(member.right));
    m.set_isonline(member.online);
    // The seconds since the member was last seen, 0 while online: Glazier starts at 18000, five
    // hours. offlinetime below holds the point in time itself.
    m.set_leavetime(member.online ? 0 : secondsSince(member.lastLogin, now));
    m.set_lv(member.lv);
    m.set_rank(member.contribution);
    m.set_icon(member.icon);
    m.set_offlinetime(static_cast<int32_t>(member.lastLogin));
    return m;
}

proto::PROTO_FAMILY_REQUEST FamilyModel::requestRecord(const FamilyRequest& request, int64_t now)
{
    proto::PROTO_FAMILY_REQUEST r;
    r.set_pid(request.pid);
    r.set_name(request.name);
    r.set_time(static_cast<int32_t>(request.at));
    // The same moment twice: time is when the request was made, recvtime how many seconds ago that
    // is.
    r.set_recvtime(secondsSince(request.at, now));
    r.set_lv(request.lv);
    r.set_icon(request.icon);
    return r;
}

// ---- The server's side ----

void DevServer::registerFamilyHandlers()
{
    // The model has to exist before any family function runs, as all of them use the pointer
    // without a test.
    m_families = std::make_unique<FamilyModel>(unixNow());
    on<proto::PROTO_TOSERVER_FAMILY_LIST>(&DevServer::onFamilyList);
    on<proto::PROTO_TOSERVER_FAMILY_REQ>(&DevServer::onFamilyReq);
    on<proto::PROTO_TOSERVER_FAMILY_CREATE>(&DevServer::onFamilyCreate);
    on<proto::PROTO_TOSERVER_FAMILY_GUEST>(&DevServer::onFamilyGuest);
}

Family* DevServer::familyOf(int pid)
{
    return m_families->familyOf(pid);
}

int DevServer::familyRight(int pid)
{
    return m_families->rightOf(pid);
}

// Members without a connected client are passed over. fn must not add or remove members, since the
// loop runs over that very list.
void DevServer::forEachFamilyPlayer(const Family& family, const std::function<void(Player&)>& fn)
{
    for (const FamilyMember& m : family.members)
        if (Player* p = playerWithPid(m.pid))
            fn(*p);
}

// Without a family the message goes out empty. The tasks are told in both cases, so joining and
// leaving reach them alike.
void DevServer::sendFamilyInfo(Player& p)
{
    const int pid = rolePid(p.name);
    proto::PROTO_TOCLIENT_FAMILY_INFO info;
    if (const Family* family = familyOf(pid)) {
        const FamilyMember* me = family->member(pid);
        *info.mutable_family() = FamilyModel::detail(*family);
        for (const auto& right : FamilyModel::rightRecords())
            *info.add_family_right() = right;
        info.set_mytitle(me->title);
        info.set_myright(me->right);
        info.set_mylastexp(me->lastexp);
    }
    send(p, info);
    onTaskFamilyChanged(p);
}

void DevServer::sendFamilyInfoToMembers(const Family& family)
{
    forEachFamilyPlayer(family, [this](Player& p) { sendFamilyInfo(p); });
}

void DevServer::sendFamilyMembers(Player& p)
{
    proto::PROTO_TOCLIENT_FAMILY_MEMBER list;
    if (const Family* family = familyOf(rolePid(p.name))) {
        const int64_t now = unixNow();
        for (const FamilyMember& m : family->members)
            *list.add_memberlist() = FamilyModel::memberRecord(m, now);
    }
    send(p, list);
}

void DevServer::sendFamilyNews(Player& p)
{
    proto::PROTO_TOCLIENT_FAMILY_NEWS_LIST list;
    if (const Family* family = familyOf(rolePid(p.name)))
        for (const auto& news : family->news)
            *list.add_newslist() = news;
    send(p, list);
}

void DevServer::sendFamilyRequests(Player& p)
{
    const int pid = rolePid(p.name);
    proto::PROTO_TOCLIENT_FAMILY_REQUEST_LIST list;
    const Family* family = familyOf(pid);
    // The same as right >= kFamilyAdmin; it relies on the chief's number being the higher one.
    // Others get an empty list and not silence.
    if (family && family->member(pid)->right > kFamilyAdmin - 1) {
        const int64_t now = unixNow();
        for (const FamilyRequest& r : family->requests)
            *list.add_requestlist() = FamilyModel::requestRecord(r, now);
    }
    send(p, list);
}

void DevServer::sendFamilyRequestsToOfficers(const Family& family)
{
    forEachFamilyPlayer(family, [this, &family](Player& p) {
        if (family.member(rolePid(p.name))->right >= kFamilyAdmin)
            sendFamilyRequests(p);
    });
}

// Stores the entry and sends just that one to the connected members. Founding a family calls the
// model's addNews instead, because the whole news list is sent right after it.
void DevServer::addFamilyNews(Family& family, const std::string& text)
{
    proto::PROTO_TOCLIENT_FAMILY_NEWS_ADD add;
    *add.mutable_news() = m_families->addNews(family, text, unixNow());
    forEachFamilyPlayer(family, [this, &add](Player& p) { send(p, add); });
}

void DevServer::sendFamilyJoin(Player& p)
{
    const int pid = rolePid(p.name);
    Family* family = familyOf(pid);
    if (!family)
        return;
    // The record is brought up to date before the lists go out, so the player finds itself online
    // and with its current level in them. The other members are not told here.
    FamilyMember* me = family->member(pid);
    me->online = true;
    me->lastLogin = unixNow();
    me->lv = p.status.lv;
    sendFamilyInfo(p);
    sendFamilyMembers(p);
    sendFamilyNews(p);
    sendFamilyRequests(p);
}

void DevServer::familyLeft(Player& p)
{
    // A client can go before it has given a name, and then there is no pid to look up.
    if (p.name.empty())
        return;
    const int pid = rolePid(p.name);
    if (Family* family = familyOf(pid)) {
        FamilyMember* me = family->member(pid);
        me->online = false;
        // From here on the field holds the time of leaving, which memberRecord counts the absence
        // from.
        me->lastLogin = unixNow();
    }
}

bool DevServer::onFamilyCommand(Player& p, const std::string& text)
{
    std::istringstream words(text);
    std::string command;
    words >> command;
    if (command != "/giftme")
        return false;
    int amount = 0;
    words >> amount;
    // The limit holds for one command and not for the total. An unreadable amount is 0 and adds
    // nothing, yet the command counts as handled.
    if (amount > 0 && amount <= 100000) {
        p.status.gift += amount;
        sendPlayerStatus(p);
    }
    return true;
}

void DevServer::onFamilyList(Player& p, const google::protobuf::Message&)
{
    const int pid = rolePid(p.name);
    const int64_t now = unixNow();
    proto::PROTO_TOCLIENT_FAMILY_LIST list;
    for (const Family& family : m_families->all())
        *list.add_familylist() = m_families->listEntry(family, pid, now);
    // The same constants that onFamilyCreate and onFamilyReq test, so the conditions shown are
    // those applied.
    list.set_create_need_gift(kFamilyCreateGift);
    list.set_create_need_lv(kFamilyCreateLv);
    list.set_join_need_lv(kFamilyJoinLv);
    send(p, list);
}

void DevServer::onFamilyReq(Player& p, const google::protobuf::Message& message)
{
    const auto& req = static_cast<const proto::PROTO_TOSERVER_FAMILY_REQ&>(message);
    const int pid = rolePid(p.name);
    Family* family = m_families->byId(req.fid());
    // Tells only the asker. It returns void, as the handler does, so "return refuse(...)" answers
    // and ends in one statement.
    auto refuse = [&](const std::string& why) {
        sendChatLine(p, why, proto::CHAT_CHANNEL_MSGBOXTIP, "devserver", 0, p.name);
    };
    if (!family)
        return refuse("That family is gone.");
    const bool pending = !req.cancel();
    // These conditions apply to asking only; a withdrawal goes through even when the family has
    // filled up or the player has joined another.
    if (pending) {
        if (familyOf(pid))
            return refuse("You belong to a family already.");
        if (p.status.lv < kFamilyJoinLv)
            return refuse("Your level is too low to join a family.");
        if (family->full())
            return refuse("That family is full.");
    }
    const FamilyRequest request{pid, p.name, p.status.lv, headOf(p.name), unixNow()};
    // The officers get the list again only if it changed, so a repeated request does not disturb
    // them.
    if (m_families->setRequest(*family, request, pending))
        sendFamilyRequestsToOfficers(*family);
    proto::PROTO_TOCLIENT_FAMILY_REQ answer;
    answer.set_family(family->fid);
    // Read back from the model and not taken from the message, so the client learns the state that
    // really holds.
    answer.set_send_req(family->request(pid) != nullptr);
    send(p, answer);
    m_log << "client " << p.id << ": " << (pending ? "asks to join " : "no longer asks to join ") << family->name
          << std::endl;
}

void DevServer::onFamilyCreate(Player& p, const google::protobuf::Message& message)
{
    const std::string& name = static_cast<const proto::PROTO_TOSERVER_FAMILY_CREATE&>(message).name();
    const int pid = rolePid(p.name);
    auto refuse = [&](const std::string& why) {
        sendChatLine(p, why, proto::CHAT_CHANNEL_MSGBOXTIP, "devserver", 0, p.name);
    };
    // This and the name checks have to stand here, because create() takes what it is given.
    if (familyOf(pid))
        return refuse("You belong to a family already.");
    if (name.empty() || name.size() > kFamilyNameMax)
        return refuse("A family name is 1 to 48 bytes long.");
    if (m_families->byName(name))
        return refuse("A family of that name exists already.");
    if (p.status.lv < kFamilyCreateLv)
        return refuse("Your level is too low to found a family.");
    if (p.status.gift < kFamilyCreateGift)
        return refuse("Founding a family costs " + std::to_string(kFamilyCreateGift) + " gift.");
    // Charged only after every check has passed, so a refusal costs nothing. Nothing below can
    // turn the founding down.
    p.status.gift -= kFamilyCreateGift;
    sendPlayerStatus(p);
    FamilyMember chief;
    chief.pid = pid;
    chief.name = p.name;
    chief.icon = headOf(p.name);
    chief.lv = p.status.lv;
    chief.online = true;
    chief.lastLogin = unixNow();
    Family& family = m_families->create(name, std::move(chief), unixNow());
    m_log << "client " << p.id << ": founded the family " << family.name << " (" << family.fid << ")" << std::endl;
    sendFamilyInfo(p);
    sendFamilyMembers(p);
    sendFamilyNews(p);
    sendFamilyRequests(p);
}

void DevServer::sendFamilyCard(Player& p, const Family& family)
{
    const Home& home = homeOf(family.homeKey());
    proto::PROTO_TOCLIENT_FAMILY card;
    *card.mutable_family() = m_families->listEntry(family, rolePid(p.name), unixNow());
    // The number set with the family plus one for each voter on its board: 12 for the Stonecutters
    // with three voters makes 15.
    card.set_goodnum(family.goodnum + static_cast<int>(home.voters.size()));
    // A player whose name is among the voters cannot vote again.
    card.set_cangood(home.voters.count(p.name) == 0);
    card.set_hotnum(family.hotnum);
    send(p, card);
}

void DevServer::onFamilyGuest(Player& p, const google::protobuf::Message& message)
{
    const int fid = static_cast<const proto::PROTO_TOSERVER_FAMILY_GUEST&>(message).familyid();
    Family* family = m_families->byId(fid);
    // Covers an unknown id and a family without an area with the same answer.
    if (!family || family->arealv <= 0) {
        sendChatLine(p, "That family has no area to visit.", proto::CHAT_CHANNEL_MSGBOXTIP, "devserver", 0, p.name);
        return;
    }
    enterFamilyHome(p, *family);
}

void DevServer::enterFamilyHome(Player& p, Family& family)
{
    const std::string key = family.homeKey();
    // hotnum counts arrivals: asking again while already there neither moves the player nor adds
    // to it, but the card and the comments are still sent anew. The count rises before the card is
    // built, so the first visitor to the Stonecutters sees 38 and not 37.
    if (p.atHome != key) {
        moveToPlot(p, key);
        ++family.hotnum;
        m_log << "client " << p.id << ": at the area of the family " << family.name << std::endl;
    }
    sendFamilyCard(p, family);
    sendComments(p, key);
}

} // namespace devserver
