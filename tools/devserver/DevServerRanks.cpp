// Rankings, counted for the server's run by role name: 1 "Diggers" (completed digs), 2
// "Builders" (blocks placed), 3 "Popular" (visits to the role's home) and 4 "Families" (a
// family ranking of fixed families). A role is ranked once it has a point; the top three may
// take a reward once (`award` 1, then 2).
//   RANK_LIST    at the join and whenever a count changes (to every player, each with its own
//                `self`)
//   RANKLIST_UPDATE  the player's points in every type, at the join and when they change
//   RANKLIST_AWARD_GET  `ret` 0 for a reward ready, else 1
//   "/ranks N"   N filler roles more in the player rankings (N 0 removes them)
#include "DevServerInternal.h"

#include <algorithm>
#include <sstream>

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

namespace {

enum RankType { kDiggers = 1, kBuilders = 2, kPopular = 3, kFamilies = 4 };

struct TypeDef {
    int type;
    const char* name;
};
const TypeDef kTypes[] = {{kDiggers, "Diggers"}, {kBuilders, "Builders"}, {kPopular, "Popular"}, {kFamilies, "Families"}};

struct FamilyDef {
    int id;
    const char* name;
    int lv;
    int point;
};
const FamilyDef kFamilyRows[] = {{7, "Builders", 3, 940}, {11, "Stonecutters", 5, 1210}, {15, "Lake folk", 2, 410}};

constexpr int kRewardPlaces = 3;
constexpr int kMaxFillers = 20000;

// A filler's points: below a busy player's, above a new one's.
int fillerPoints(int index)
{
    return std::max(1, 60 - 3 * index);
}

} // namespace

void DevServer::registerRanksHandlers()
{
    on<proto::PROTO_TOSERVER_RANKLIST_AWARD_GET>(&DevServer::onRankAwardGet);
}

void DevServer::sendRanksJoin(Player& p)
{
    m_ranks[p.name];
    sendRankLists();
    sendRankPoints(p);
}

void DevServer::countRankDig(Player& p)
{
    ++m_ranks[p.name].digs;
    sendRankLists();
    sendRankPoints(p);
}

void DevServer::countRankPlace(Player& p)
{
    ++m_ranks[p.name].places;
    sendRankLists();
    sendRankPoints(p);
}

int DevServer::rankPoints(const std::string& role, int type) const
{
    auto found = m_ranks.find(role);
    if (found == m_ranks.end())
        return 0;
    if (type == kDiggers)
        return found->second.digs;
    if (type == kBuilders)
        return found->second.places;
    // Popularity: the visits the role's home had.
    auto home = m_homes.find(role);
    return home == m_homes.end() ? 0 : home->second.visits;
}

std::vector<DevServer::RankRow> DevServer::rankRows(int type)
{
    std::vector<RankRow> rows;
    for (const auto& role : m_ranks) {
        const int point = rankPoints(role.first, type);
        if (point <= 0)
            continue;
        const Player* other = playerNamed(role.first);
        rows.push_back({role.first, rolePid(role.first), other ? other->status.lv : 1, point});
    }
    for (int i = 0; i < m_rankFillers; ++i)
        rows.push_back({"Filler " + std::to_string(i + 1), 900000 + i, 1 + i % 9, fillerPoints(i)});
    std::stable_sort(rows.begin(), rows.end(), [](const RankRow& a, const RankRow& b) { return a.point > b.point; });
    return rows;
}

int DevServer::rankOf(const std::string& role, int type)
{
    const std::vector<RankRow> rows = rankRows(type);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == role)
            return static_cast<int>(i) + 1;
    return 0;
}

void DevServer::sendRankLists()
{
    for (auto& p : m_players)
        if (!p->closed && p->stage == Player::Playing)
            sendRankList(*p);
}

void DevServer::sendRankList(Player& p)
{
    proto::PROTO_TOCLIENT_RANK_LIST ranks;
    for (const TypeDef& def : kTypes) {
        proto::PROTO_RANK_LIST* list = ranks.add_alllist();
        list->set_ranktype(def.type);
        list->set_name(def.name);
        if (def.type == kFamilies) {
            list->set_isfamily(true);
            list->set_award(0);
            std::vector<FamilyDef> families(std::begin(kFamilyRows), std::end(kFamilyRows));
            std::sort(families.begin(), families.end(),
                      [](const FamilyDef& a, const FamilyDef& b) { return a.point > b.point; });
            // Sent in no particular order: the client sorts by place.
            for (size_t i = families.size(); i-- > 0;) {
                proto::PROTO_RANK_INFO* entry = list->add_list();
                entry->set_rank(static_cast<int>(i) + 1);
                entry->set_pid(families[i].id);
                entry->set_name(families[i].name);
                entry->set_lv(families[i].lv);
                entry->set_point(families[i].point);
            }
            continue;
        }
        const std::vector<RankRow> rows = rankRows(def.type);
        int selfRank = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            proto::PROTO_RANK_INFO* entry = list->add_list();
            entry->set_rank(static_cast<int>(i) + 1);
            entry->set_pid(rows[i].pid);
            entry->set_name(rows[i].name);
            entry->set_lv(rows[i].lv);
            entry->set_point(rows[i].point);
            if (rows[i].name == p.name)
                selfRank = static_cast<int>(i) + 1;
        }
        proto::PROTO_RANK_INFO* self = list->mutable_self();
        self->set_rank(selfRank);
        self->set_pid(rolePid(p.name));
        self->set_name(p.name);
        self->set_lv(p.status.lv);
        self->set_point(rankPoints(p.name, def.type));
        const bool rewarded = selfRank >= 1 && selfRank <= kRewardPlaces;
        list->set_award(!rewarded ? 0 : m_ranks[p.name].awardsTaken.count(def.type) ? 2 : 1);
    }
    send(p, ranks);
}

void DevServer::sendRankPoints(Player& p)
{
    proto::PROTO_TOCLIENT_RANKLIST_UPDATE update;
    for (const TypeDef& def : kTypes) {
        if (def.type == kFamilies)
            continue;
        proto::PROTO_RANK_POINT* point = update.add_allpoint();
        point->set_ranktype(def.type);
        point->set_point(rankPoints(p.name, def.type));
        point->set_pointname(def.name);
    }
    send(p, update);
}

void DevServer::onRankAwardGet(Player& p, const google::protobuf::Message& message)
{
    const int type = static_cast<const proto::PROTO_TOSERVER_RANKLIST_AWARD_GET&>(message).ranktype();
    proto::PROTO_TOCLIENT_RANKLIST_AWARD_GET answer;
    answer.set_ranktype(type);
    answer.set_ret(1);
    if (type != kFamilies && m_ranks[p.name].awardsTaken.count(type) == 0) {
        const int place = rankOf(p.name, type);
        if (place >= 1 && place <= kRewardPlaces) {
            m_ranks[p.name].awardsTaken.insert(type);
            answer.set_ret(0);
            p.status.coin += 100;
            sendPlayerStatus(p);
        }
    }
    m_log << "client " << p.id << ": ranking reward " << type << (answer.ret() == 0 ? " taken" : " refused")
          << std::endl;
    send(p, answer);
}

bool DevServer::onRanksCommand(Player& p, const std::string& text)
{
    std::istringstream words(text);
    std::string command;
    words >> command;
    if (command != "/ranks")
        return false;
    int count = 0;
    if (!(words >> count) || count < 0)
        return true;
    m_rankFillers = std::min(count, kMaxFillers);
    m_log << "client " << p.id << ": " << m_rankFillers << " filler roles in the rankings" << std::endl;
    sendRankLists();
    return true;
}

} // namespace devserver
