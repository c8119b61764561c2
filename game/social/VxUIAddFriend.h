#pragma once
// "addfriend": follows the player whose name the player types. The text goes to the server as
// it is (ADDFRIEND), the player leaves the blacklist and the screen closes; an empty entry
// does nothing and the screen stays. The entry keeps its text.
//
// GL thread only.
#include "ui/VxUIScreen.h"

class VxUIAddFriend : public VxUIScreen {
public:
    static constexpr const char* kName = "addfriend";

    VxUIAddFriend() : VxUIScreen("VxUIAddFriend") {}

    void onInit() override;
    void handleEditBoxReturnEvent(e2d::ui::EditBox* editBox) override;

    void sendAddmsg();
};
