#pragma once
// The families of the server's run: who belongs to which family with what right, the join
// requests, the news and the family's storage. The model is plain data with its rules (one
// family a player, unique names, the news kept short); the messages it makes go out through
// DevServer (DevServerFamily.cpp), which also keeps the members' online flags.
//
// Two families are seeded: "Builders" (id 7, full, no area) and "Stonecutters" (id 11, area
// level 2). A family founded during the run takes the next id.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "packet_common.pb.h"

namespace devserver {

// The right ids of a family's members, as the client knows them.
enum FamilyRight : int {
    kFamilyChief = 10,
    kFamilyAdmin = 5,
    kFamilyMember = 2,
    kFamilyNoBuild = 1, // a member whose building right is closed
};

constexpr int kFamilyCreateGift = 100; // gift currency charged for founding a family
constexpr int kFamilyCreateLv = 1;     // the lowest player level that may found one
constexpr int kFamilyJoinLv = 1;       // the lowest player level that may ask to join
constexpr int kFamilyMaxNum = 20;      // members of a new family
constexpr size_t kFamilyNewsKept = 50; // news lines a family keeps, the newest last

struct FamilyMember {
    int pid = 0;
    std::string name;
    int icon = 0; // head picture number
    int right = kFamilyMember;
    int title = 0;
    int lv = 1;
    bool online = false;
    int64_t lastLogin = 0; // unix seconds of the last login or leave (0: unknown)
    int contribution = 0;  // what the member brought the family (`rank`)
    int lastexp = 0;       // contribution left to spend in the storage (`mylastexp`)
};

struct FamilyRequest {
    int pid = 0;
    std::string name;
    int lv = 1;
    int icon = 0;
    int64_t at = 0; // unix seconds
};

struct Family {
    int fid = 0;
    std::string name;
    std::string intro;
    std::string msg; // the notice
    int lv = 1;
    int exp = 0;
    int expmax = 100;
    int arealv = 0; // 0: no area to visit
    int arealvupGift = 50;
    int maxnum = kFamilyMaxNum;
    int64_t foundedAt = 0; // unix seconds
    int acttime = 0;       // activity, a sort key of the list
    int hotnum = 0;
    int goodnum = 0;
    std::vector<FamilyMember> members; // the chief first
    std::vector<FamilyRequest> requests;
    std::deque<proto::PROTO_FAMILY_NEWS> news; // oldest first, at most kFamilyNewsKept

    // The storage, filled by its handlers.
    std::vector<proto::PROTO_FAMILY_ITEM> storage;
    int storageMax = 25;
    int64_t coin = 0;
    int64_t gold = 0;
    int lastItemId = 0;

    FamilyMember* member(int pid);
    const FamilyMember* member(int pid) const;
    const FamilyMember* chief() const;
    FamilyRequest* request(int pid);
    bool full() const { return static_cast<int>(members.size()) >= maxnum; }
    int onlineCount() const;
    // The key of the family's home among the server's homes (its plot and board).
    std::string homeKey() const { return "#family " + std::to_string(fid); }
};

class FamilyModel {
public:
    // Seeds the two families; `now` in unix seconds.
    explicit FamilyModel(int64_t now);

    std::vector<Family>& all() { return m_families; }
    const std::vector<Family>& all() const { return m_families; }
    Family* byId(int fid);
    Family* byName(const std::string& name);
    Family* byHomeKey(const std::string& key);
    // The family the player belongs to, else null; its right there, 0 for none.
    Family* familyOf(int pid);
    const Family* familyOf(int pid) const;
    int rightOf(int pid) const;

    // A new family with `chief` as its chief (right 10); the caller checked the name and
    // that the chief belongs to no family. Pending requests of the chief elsewhere go.
    Family& create(const std::string& name, FamilyMember chief, int64_t now);
    // Adds a member (leaving its requests elsewhere) or removes one; false when it cannot.
    bool addMember(Family& family, FamilyMember member);
    bool removeMember(Family& family, int pid);
    // Drops the family (its members belong to none afterwards).
    void disband(int fid);
    // A join request, or its withdrawal; false when nothing changed.
    bool setRequest(Family& family, const FamilyRequest& request, bool pending);
    // Appends a news line, dropping the oldest beyond kFamilyNewsKept; returns the record.
    const proto::PROTO_FAMILY_NEWS& addNews(Family& family, const std::string& text, int64_t now);

    // The message records.
    static std::vector<proto::PROTO_FAMILY_RIGHT> rightRecords();
    static std::string rightName(int right);
    proto::PROTO_FAMILY_INFO listEntry(const Family& family, int forPid, int64_t now) const;
    static proto::PROTO_FAMILY_DEATIL detail(const Family& family);
    static proto::PROTO_FAMILY_MEMBER memberRecord(const FamilyMember& member, int64_t now);
    static proto::PROTO_FAMILY_REQUEST requestRecord(const FamilyRequest& request, int64_t now);

private:
    std::vector<Family> m_families;
    int m_lastId = 11;
};

} // namespace devserver
