#pragma once
// "bag_itemsplit": takes a typed count off a bag stack into a free slot. Filled on showing for
// the world client's selected bag slot; the count is checked when the field is left and again
// at the confirm, which sends the split for the stack the dialog was shown with (nothing when
// the slot was chosen anew or the stack changed since) and closes; the whole stack closes
// without a request.
//
// GL thread only.

#include "VxItemPopupKit.h"

#include "ui/VxUIScreen.h"

class VxUIBag_itemsplit : public VxUIScreen {
public:
    static constexpr const char* kName = "bag_itemsplit";

    VxUIBag_itemsplit() : VxUIScreen("VxUIBag_itemsplit") {}

    void onInit() override;
    void onShow() override;
    void onHide() override {}

    void confirm();

private:
    itemkit::HeldStack m_held;
};
