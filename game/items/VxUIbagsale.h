#pragma once
// "bag_sale": sells all or part of a bag stack for coin. Filled for the world client's selected
// bag slot on "game.uibagdetailedsale.update" (the whole stack offered, the coin it brings),
// the typed count checked when the field is left, the sale sent for the stack the dialog was
// filled with (nothing when the slot was chosen anew or the stack changed since), closed by the
// server's accepting answer.
//
// GL thread only.

#include "VxItemPopupKit.h"

#include "ui/VxUIScreen.h"

class VxUIbagsale : public VxUIScreen {
public:
    static constexpr const char* kName = "bag_sale";

    VxUIbagsale() : VxUIScreen("VxUIbagsale") {}

    void onInit() override;
    void onHide() override {}

    void refreshUI();
    void sale();
    void saleResult();

private:
    void showItemMsg(const ItemStack& stack, int coin);
    int unitCoin() const;

    itemkit::HeldStack m_held;
};
