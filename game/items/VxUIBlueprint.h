#pragma once
// "blueprint": the auction market. The server sends its whole list of listings; this screen
// does the rest on the saved list: category tabs (the world client's category names, the
// list's own categories selectable), the player's own listings with their time left, the
// currency boxes (each shown only while a listing of its currency is selected), the search
// over titles, show names and prices, six orders, rows loaded as the player scrolls, a
// listing's tooltip, buying after a confirm (or the way to the shop when money is short),
// withdrawing an own listing, and the start of a sale.
//
// Threads: GL thread only.

#include "items/VxMarketList.h"
#include "ui/VxUIScreen.h"

#include <map>
#include <string>
#include <vector>

class VxUIBlueprint : public VxUIScreen {
public:
    static constexpr const char* kName = "blueprint";
    static constexpr const char* kLoadKey = "VxUIBlueprint_scheduleScrollListLoad";
    static constexpr const char* kBuyConfirm = "VxUIBlueprint_blueprint_buy_confirm";
    static constexpr int kFirstRows = 5;

    VxUIBlueprint() : VxUIScreen("VxUIBlueprint") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;
    void handleEditBoxBeginEvent(e2d::ui::EditBox*) override {}
    void handleEditBoxEndEvent(e2d::ui::EditBox* editBox) override;
    void handleEditBoxChangeEvent(e2d::ui::EditBox*, const std::string&) override {}

    // A new market list (only while shown): the view's state, then a filter pass.
    void updateBlueprintInfo();
    void setMoneyData();
    void showTable();
    void setTableState(int category);
    void selectMyState();
    // One filter pass with the search box's text.
    void getDatafilt();
    // Row i's buttons.
    void showTips(int row);
    void buy(int row);
    void withdraw(int row);
    // The sale button: the bag's sellable item names to the server, or "no_have_item_sell".
    void startSale();
    // The confirmed purchase: [text, answer, auction id].
    void blueprintBuy(const std::vector<std::string>& list);

    // ----- state, for tests -----
    int selectedCategory() const { return m_category; }
    bool ownListings() const { return m_ownListings; }
    int sortMode() const { return m_sortMode; }
    const std::vector<int>& displayOrder() const { return m_pass.order; }

private:
    void initState();
    void sortUiShow();
    void showMoneyTypes();
    void nameRow(int index, e2d::ui::Widget* row);
    void displayFillList(int index);
    // The pressed box keeps its value, the other two are cleared; then a filter pass.
    void pickCurrency(const std::string& box);
    void sortBy(int column);
    void cancelLoad();
    // The listing shown in row i as the saved list holds it now, or null.
    const proto::PROTO_AUCTION_ITEM* listingOfRow(int row) const;

    int m_category = 0;
    bool m_ownListings = false;
    int m_sortMode = 1;
    market::Pass m_pass;
};
