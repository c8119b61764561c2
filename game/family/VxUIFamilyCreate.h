#pragma once
// "familylist_create": founding a family. It shows the price (the saved FAMILY_LIST's
// `create_need_gift`), takes the name and sends FAMILY_CREATE once the name is not empty, the
// player's level reaches `create_need_lv` and the controller finds nothing forbidden in the
// name; the server decides on the price. The world client replaces this screen and the list by
// the family window when the family exists.
//
// GL thread only.
#include "ui/VxUIScreen.h"

class VxUIFamilyCreate : public VxUIScreen {
public:
    static constexpr const char* kName = "familylist_create";

    VxUIFamilyCreate() : VxUIScreen("VxUIFamilyCreate") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

private:
    void create();
};
