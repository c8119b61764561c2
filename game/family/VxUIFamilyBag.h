#pragma once
// "familybag": the family storage. A grid of ten columns with a cell for each of the
// storage's places and the stored stacks in order, the family's coin and gold, the chosen
// stack's name, count and contribution threshold, the player's own contribution, a count field
// and the take button, which asks before it takes n of the chosen stack for n x (threshold /
// count) contribution. The money buttons open the money dialogs through their names.
//
// Showing it asks the server for the storage and hides the HUD; hiding it ends the viewing and
// brings the HUD back. The take that was asked about is the one sent: the stack and count are
// kept with the question and checked again when it is answered, so a stack taken or used up
// meanwhile sends nothing.
//
// GL thread only.

#include "ui/VxUIScreen.h"

namespace proto {
class PROTO_FAMILY_ITEM;
}

class VxUIFamilyBag : public VxUIScreen {
public:
    static constexpr const char* kName = "familybag";
    static constexpr int kColumns = 10;

    VxUIFamilyBag() : VxUIScreen("VxUIFamilyBag") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    // The grid again from the saved storage, then the info.
    void refreshlist();
    // The texts and buttons from the saved storage and family information.
    void refreshItemInfo();
    // The highlight onto `cell`, or off with null.
    void updatehightlight(e2d::Node* cell);
    // The take button: asks to take the typed count of the chosen stack.
    void itemget();
    void clickCell(int index);

    int chosenItem() const { return m_chosen; }
    // The contribution n of a stored stack cost: n x the threshold of one of its items.
    static long long takeCost(const proto::PROTO_FAMILY_ITEM& item, int n);

private:
    void fillCell(int index, e2d::ui::Widget* cell);
    void answerTake(int itemid, int n, long long cost);

    int m_chosen = 0;
};
