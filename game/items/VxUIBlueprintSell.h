#pragma once
// "blueprint_sell": puts a bag stack on the market. The bag's sellable stacks (an item whose
// definition allows at least one currency) in a grid; the chosen one with its name, icon, the
// count to sell (1 up to the stack's count), the unit price (at least 1; the server's price
// range as the hint) and a box per allowed currency; the confirm shows the total and the
// market's fee, and the sale goes out once confirmed.
//
// Each box stands for one price field of the sale: "check_coin" for `gold`, "check_gold" for
// `coin`, "check_gift" for `gift`; the confirm names the currency the sale is priced in.
//
// Threads: GL thread only.

#include "ui/VxUIScreen.h"

#include <cstdint>
#include <string>
#include <vector>

class VxUIBlueprintSell : public VxUIScreen {
public:
    static constexpr const char* kName = "blueprint_sell";
    static constexpr int kColumns = 6;

    // One currency box: its bit in the definition's `can_auction`, the price field it fills,
    // the currency's word key and the key of the confirm's award line.
    struct Box {
        const char* name;
        int bit;
        const char* field; // "gold", "coin" or "gift"
        const char* word;
        const char* awardKey;
    };
    // In the order the sale tries them.
    static const std::vector<Box>& boxes();
    // The box selected for a `can_auction` set: "check_gift" for 4 alone, "check_gold" for 2
    // or 6, else "check_coin".
    static const char* defaultBox(int canAuction);
    // A typed count: 1 up to `max` (0, negative or no number: 1).
    static int clampCount(const std::string& typed, int max);
    // The confirm's text for a unit price, a count and the market's fee (tenths of a percent).
    static std::string confirmText(const Box& box, int64_t price, int64_t count, int preRate);

    VxUIBlueprintSell() : VxUIScreen("VxUIBlueprintSell") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;
    void handleEditBoxBeginEvent(e2d::ui::EditBox*) override {}
    void handleEditBoxEndEvent(e2d::ui::EditBox* editBox) override;
    void handleEditBoxChangeEvent(e2d::ui::EditBox*, const std::string&) override {}

    void refreshbag();
    // A cell of the grid was touched.
    void touchCell(int cell);
    // The sell button: the confirm, or why not.
    void confirmSale();
    // The confirmed sale.
    void sell();

    // ----- state, for tests -----
    const std::vector<int>& sellableSlots() const { return m_slots; }
    int selectedSlot() const { return m_selected; }
    int maxCount() const { return m_maxCount; }

private:
    void sortItemlist();
    void refreshBagUI();
    void drawCell(int index, e2d::ui::Widget* cell);
    void clearInfo();
    void showItemInfo(int cell);
    void updateHighlight(int cell);
    // The set box, in the sale's order; null for none.
    const Box* chosenBox() const;

    std::vector<int> m_slots;
    int m_selected = -1;
    int m_maxCount = 1;
};
