#pragma once
// "shop_prompt": one shop entry before it is bought: icon, title, introduction, the quantity
// one purchase gives, the price with the discounted price beside it, how gift money will be
// used for entries that take it, the purchase limit, and a preview button for items shown in
// 3D. Its buy button checks the bag and the money and sends the purchase, or offers the shop
// when the money is short. It shows the entry at the position "game.ui.shopprompt.update"
// names in the saved SHOPINFO; a position outside the list is refused.
//
// The purchase is reported to the analytics once the server accepts it (the next SHOPBUY
// answer with `ret` 0), never at sending.
//
// Threads: GL thread only.

#include "ui/VxUIScreen.h"

#include <cstdint>
#include <deque>
#include <string>

class VxUIShopPrompt : public VxUIScreen {
public:
    VxUIShopPrompt() : VxUIScreen("VxUIShopPrompt") {}

    void onInit() override;

    // Shows the entry at the position `indexText` (decimal) of the saved entries.
    void refreshUI(const std::string& indexText);
    // The buy button.
    void buy();
    // The preview button.
    void preview();

    // The gift-money hint for a price P with gift balance F and gold balance G.
    static std::string giftHint(int64_t price, int64_t gift, int64_t gold);

    int entryId() const { return m_entryId; }

private:
    // A purchase sent and not yet answered.
    struct Pending {
        std::string name, type, currency;
        int count = 0;
        int64_t amount = 0;
    };
    void answered(int ret);

    int m_entryId = 0;
    int m_category = 0;
    std::string m_itemName;
    std::string m_entryName;
    int m_count = 0;
    std::deque<Pending> m_pending;
};
