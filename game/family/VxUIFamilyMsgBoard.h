#pragma once
// "family_msgboard": the card of the family whose area the player stands in (the saved
// FAMILY: name, levels, members online and in all, likes, introduction, age) and an entry line
// for a comment on that family's board (COMMENTS_ADD; the server takes the board of the place
// the player stands in). Sending an empty line closes the board; a comment closes it once it
// went out. Without a saved family, or for a family without a name, nothing goes out and the
// board stays open with the line kept. The HUD hides while the board is shown.
//
// GL thread only.
#include "ui/VxUIScreen.h"

class VxUIFamilyMsgBoard : public VxUIScreen {
public:
    static constexpr const char* kName = "family_msgboard";

    VxUIFamilyMsgBoard() : VxUIScreen("VxUIFamilyMsgBoard") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;
    void handleEditBoxReturnEvent(e2d::ui::EditBox* editBox) override;

private:
    void refreshmsg();
    void sendchatmsg();
};
