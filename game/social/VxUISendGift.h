#pragma once
// "giftgiving": gives one bag item with a message to the player the server names
// (GIFT_TOPLAYER, which opens the screen). The grid shows the bag's giftable stacks (not
// bound, no effect time) seven to a row; a cell chosen shows the item in "item_gift" with its
// name. Sending needs a message and the player's confirmation; at the confirmation the chosen
// slot must still hold the same giftable item, or nothing is sent. The grid follows the bag
// while the screen shows.
//
// GL thread only.
#include "ui/VxUIScreen.h"

#include <string>
#include <vector>

class InventoryList;

class VxUISendGift : public VxUIScreen {
public:
    static constexpr const char* kName = "giftgiving";
    static constexpr int kColumns = 7;
    static constexpr float kSpacing = 23.f;

    VxUISendGift() : VxUIScreen("VxUISendGift") {}

    void onInit() override;
    void onShow() override;

    void sortBag();
    void refreshUI();
    void setItemUI(e2d::Node* cell, int slot);
    void selectidx(int slot);
    // The give step of "send".
    void send();

    const std::vector<int>& giftSlots() const { return m_giftSlots; }
    int selectedSlot() const { return m_selectedSlot; }

    // Whether a stack of this item may be given: its definition is not bound and has no
    // effect time.
    static bool isGiftable(const std::string& itemName);

private:
    static InventoryList* bag();
    void give(int slot, const std::string& item, const std::string& text);

    std::vector<int> m_giftSlots;
    std::string m_confirmText;
    int m_selectedSlot = -1;
    // The item in the chosen slot when it was chosen.
    std::string m_selectedItem;
};
