#pragma once
// "achievement": the player's achievements by category. The category tabs come from the
// server's list (category 0 lists everything); the right-hand list shows the chosen tab's
// achievements, the most advanced first, each with its progress and a button claiming the
// reward of a finished one (a mark once claimed). Red points mark the tabs holding finished
// achievements. The screen keeps no model of its own: it reads the cached ACHIEVEMENT_LIST,
// which the world client updates in place as progress arrives.
//
// GL thread only.

#include "ui/VxUIScreen.h"

#include <map>
#include <string>
#include <vector>

namespace e2d::ui {
class Widget;
}
namespace proto {
class PROTO_TOCLIENT_ACHIEVEMENT_LIST;
class PROTO_ARCHIEVEMENT_ITEM;
}

class VxUIAchievement : public VxUIScreen {
public:
    static constexpr const char* kName = "achievement";
    static constexpr const char* kListLoad = "VxUIAchievement_scheduleScrollListLoad";

    VxUIAchievement() : VxUIScreen("VxUIAchievement") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    void setTableState(int tab);
    void getDatafilt();

    // How far an achievement has got: progress / num; for a target of 0 or less, 1 when
    // finished and 0 otherwise, so the order stays a strict weak one.
    static double ratioOf(const proto::PROTO_ARCHIEVEMENT_ITEM& item);
    // The indexes into `achilist` listed under `tab`, the most advanced first (equal ratios:
    // the larger target first).
    static std::vector<int> listedOrder(const proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST& list, int tab);

    // ----- state, for tests -----
    int currentTab() const { return m_currentTab; }
    const std::vector<int>& rowMap() const { return m_rowMap; }
    void claimRow(int row);

private:
    // Hides every red point, shows those of categories holding a finished achievement and
    // fills the id index map for `tab`.
    void filterItemList(const proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST& list);
    void fillRow(int row, e2d::ui::Widget* cell, const proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST& list);
    void refillWhenShown();

    int m_currentTab = 0;
    std::vector<int> m_rowMap;
    std::map<int, int> m_idIndex;
};
