#pragma once
// "familylist": the families the server offers (the saved FAMILY_LIST), one row per family with
// its name, chief, level, introduction and members, and a join button (shown only to a player
// without a family; dimmed and "player_full" for a full family). A search field matches the
// name, the chief's name and the introduction (bytes, case-sensitive); two buttons sort by
// level and by members, each toggling its direction (ties: the higher activity first). The
// rows appear when a list arrives while the screen is shown, six at once and then as it
// scrolls. A row tap opens the family's card ("familylist_info"), or the family window for
// the player's own family; both go by the family's id, so a newer list never mixes them up.
//
// GL thread only. Full-window: the HUD hides while it is shown.
#include "ui/VxUIScreen.h"

#include "packet_common.pb.h"

#include <string>
#include <vector>

namespace proto {
class PROTO_TOCLIENT_FAMILY_LIST;
}

class VxUIFamilyList : public VxUIScreen {
public:
    static constexpr const char* kName = "familylist";
    static constexpr const char* kLoadKey = "VxUIFamilyList_scheduleScrollListLoad";
    static constexpr int kFirstRows = 6;

    VxUIFamilyList() : VxUIScreen("VxUIFamilyList") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;
    void handleEditBoxEndEvent(e2d::ui::EditBox* editBox) override;

    // The families of `list` whose name, chief or introduction contain `search` (all of them
    // for an empty one), in the list's order.
    static std::vector<const proto::PROTO_FAMILY_INFO*> filtered(const proto::PROTO_TOCLIENT_FAMILY_LIST& list,
                                                                 const std::string& search);
    // Sorts by mode: 1 level down, 2 level up, 3 members down, 4 members up, ties by activity
    // down; any other mode by activity down alone.
    static void sortFamilyList(std::vector<const proto::PROTO_FAMILY_INFO*>& families, int mode);

    // Refills the rows with the families matching `search` in the current sort.
    void getDatafilt(const std::string& search);

    int sortMode() const { return m_sortMode; }
    // The id of the family of each row, in row order.
    const std::vector<int>& rowIds() const { return m_rowIds; }

private:
    void sortUiShow();
    void setUpRow(int index, e2d::ui::Widget* row);
    void displayFillList(int index, e2d::ui::Widget* row);
    void showJoinText(e2d::Node* button, bool pending);
    void join(int fid);
    void joinAnswered();
    void openRow(int fid);
    std::string searchText() const;

    // The row's family in the saved list: at its place there when that still holds it, else
    // looked up by id (null when gone).
    const proto::PROTO_FAMILY_INFO* rowFamily(int index) const;

    int m_sortMode = 1;
    std::vector<int> m_rowIds;
    std::vector<int> m_rowPlaces; // each row's place in the saved list when the rows were made
};
