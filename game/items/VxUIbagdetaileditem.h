#pragma once
// "bag_detailed_tem": one stack of the player's own bag or equipment list described (name,
// builder of a blueprint, count, coin price, description, the use level coloured against the
// player's level) and, for the bag, its actions: selling (the sale dialog), the blueprint's 3D
// view, and repairing a worn stack (the server's price, a confirm, the repair). The price and
// the repair are asked for the stack the popup was filled with; a slot chosen since, or a
// stack changed meanwhile, gets no repair.
//
// GL thread only.

#include "VxItemPopupKit.h"

#include "ui/VxUIScreen.h"

#include "base/Color.h"

#include "Inventory.h"

#include <string>

class VxUIbagdetaileditem : public VxUIScreen {
public:
    static constexpr const char* kName = "bag_detailed_tem";

    VxUIbagdetaileditem() : VxUIScreen("VxUIbagdetaileditem") {}

    void onInit() override;
    void onShow() override;
    void onHide() override {}

    void updatedetailedUI() { update("main", true); }
    void _equitmentUI() { update("equipment", false); }
    void refreshUI();
    void sale();
    void itemView();
    void fixItem();
    void fixAnswer();

    // The colour of the use level: red above the player's level, else purple.
    static e2d::Color3B useLevelColour(int uselv, int lv);

    // ----- state, for tests -----
    const ItemStack& shownStack() const { return m_shown; }

private:
    void update(const std::string& listName, bool bag);
    void showItemMsg(const ItemDefinition& def);

    ItemStack m_shown;
    std::string m_listName;
    // The bag stack a repair price was asked for.
    itemkit::HeldStack m_fix;
};
