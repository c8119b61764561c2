#pragma once
// "gamelistrank": the server's ranking lists (the saved RANK_LIST). A column of ranking types
// on the left, one row per list with its caption and a red point for a reward ready; the
// entries of the chosen type on the right in ascending place, six rows at once and then as
// the list scrolls, the player's own row highlighted; the player's own place and points,
// the current points of the last RANKLIST_UPDATE, and the type's reward (RANKLIST_AWARD_GET).
// Every entry has a visit button: a player's home (GOTOFRIENDHOME, asked first with the ready
// flag; the server's "VxUIGameListRank_sendRankVisit" says whether to go) or, for a family
// ranking, the family's home. Type 1 is chosen at every show.
//
// GL thread only. Full-window: the HUD hides while it is shown.
#include "ui/VxUIScreen.h"

#include "packet_common.pb.h"

#include <vector>

class VxUIGameListRank : public VxUIScreen {
public:
    static constexpr const char* kName = "gamelistrank";
    static constexpr const char* kLoadKey = "VxUIGameListRank_scheduleScrollListLoad";
    static constexpr const char* kVisitConfirm = "VxUIGameListRank_visit_confirm";
    static constexpr int kFirstRows = 6;

    VxUIGameListRank() : VxUIScreen("VxUIGameListRank") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    int currentType() const { return m_curType; }
    int visitId() const { return m_visitId; }
    // The entries of the current type as the rows show them.
    const std::vector<proto::PROTO_RANK_INFO>& entries() const { return m_entries; }

    // The entries of a list in ascending place.
    static std::vector<proto::PROTO_RANK_INFO> sortedEntries(const proto::PROTO_RANK_LIST& list);

private:
    void selectType(int type);
    void refillEntries();
    void showRow(int index, e2d::ui::Widget* row);
    void displayLocalInfo();
    void showCurrentPoints();
    void takeReward();
    void rewardAnswered();
    void askVisit(int index);
    void visitConfirmed(const std::vector<std::string>& list);
    void serverVisit(const std::string& text);
    void packetMissing();
    const proto::PROTO_RANK_LIST* currentList() const;

    int m_curType = 0;
    int m_visitId = -1;
    std::vector<proto::PROTO_RANK_INFO> m_entries;
};
