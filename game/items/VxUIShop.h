#pragma once
// "shop": the game server's shop entries for the in-game currencies. A column of tabs holds
// the shop's categories; a grid shows the chosen category's entries four to a row (icon,
// title, quantity, price in its currency, coloured tag, discount tag, purchase-limit tag);
// two groups of check boxes (hot, new or discounted entries; entries priced in gold, in coin,
// or payable with gift money) and a search text narrow it; the player's three balances are
// shown. An entry's buy button opens the purchase prompt "shop_prompt" for it.
//
// The shop keeps no model of its own: entries and categories are the saved SHOPINFO, the
// limits the saved SHOP_ITEMLIMIT, the balances the saved PLAYER_UPDATE.
//
// Threads: GL thread only.

#include "ui/VxUIScreen.h"

#include <functional>
#include <string>
#include <vector>

namespace proto {
class PROTO_SHOPITEM;
class PROTO_TOCLIENT_SHOPINFO;
} // namespace proto

class VxUIShop : public VxUIScreen {
public:
    using Predicate = std::function<bool(const proto::PROTO_SHOPITEM&)>;

    // Cells a grid row holds, and the cells made at once.
    static constexpr int kColumns = 4;
    static constexpr int kFirstCells = 12;

    VxUIShop() : VxUIScreen("VxUIShop") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;
    void handleEditBoxBeginEvent(e2d::ui::EditBox*) override {}
    void handleEditBoxEndEvent(e2d::ui::EditBox* editBox) override;
    void handleEditBoxChangeEvent(e2d::ui::EditBox*, const std::string&) override {}

    // New shop data or limits: the boxes but "check_discount" cleared and the grid filtered
    // again, only while the shop is shown.
    void refreshShop();
    // The balances from the saved PLAYER_UPDATE.
    void setMoneyData();
    // Selects the tab of category `tab` (0: every category) and filters again.
    void setTableState(int tab);
    // Filters the grid by the tab, the check boxes and `search`, and rebuilds it.
    void getDatafilt(const std::string& search);
    // The positions in `shop`'s entries of those with a name that pass `passes` and, for a
    // non-empty `search`, hold it (case-sensitive) in the name or else the description.
    static std::vector<int> filterItemList(const proto::PROTO_TOCLIENT_SHOPINFO& shop, const std::string& search,
                                           const Predicate& passes);
    // Fills grid cell `cell` with the listed entry at that position.
    void displayFillList(int cell);

    int currentTab() const { return m_tab; }
    // Grid cell -> position in the saved entries.
    const std::vector<int>& rowMap() const { return m_rows; }

private:
    // The tab of the i-th category was released.
    void tabReleased(int i);
    // The buy button of the cell showing the entry at `position` of the saved list.
    void buyReleased(int position);
    // Touching one box of a group clears the other two and filters again.
    void boxTouched(const char* const (&group)[3], const char* touched);
    std::string searchText() const;

    int m_tab = 1;
    std::vector<int> m_rows;
};
