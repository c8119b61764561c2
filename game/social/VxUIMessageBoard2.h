#pragma once
// "messageboard_other": the board of another player's home (the saved HOME): its comment
// count, popularity, good votes, name and level title; an entry that sends a comment and
// closes (a refused or unsendable text stays in the field and the board stays); a report of
// the owner ("game_accusation"); and visits to the owner's manor (farm 2) and ranch (farm 1),
// each confirmed first, open as the home's `openfarm` says (0 none, 1 the ranch, 2 both).
//
// GL thread only. Full-window: the HUD hides while it is shown.
#include "ui/VxUIScreen.h"

class VxUIMessageBoard2 : public VxUIScreen {
public:
    static constexpr const char* kName = "messageboard_other";
    static constexpr const char* kVisitConfirm = "VxUIMessageBoard2_confirm";

    VxUIMessageBoard2() : VxUIScreen("VxUIMessageBoard2") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;
    void handleEditBoxReturnEvent(e2d::ui::EditBox* editBox) override;

private:
    void refreshHomeInfo();
    void sendAndClose();
    void askFarmVisit(const char* farmKey, const char* farm);
    void farmVisitConfirmed(const std::vector<std::string>& list);
    void serverFarmVisit(int farm, const std::string& text);
};
