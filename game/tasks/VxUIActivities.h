#pragma once
// "activities": the activities the server announces, one button per activity on the left and
// the selected one's title, description and time text, its picture, a go-to button that
// travels there after a confirmation, and the reward marker. An activity's button selects it
// as soon as the finger goes down. Everything comes from the last activity list; each showing
// starts at the first activity, and a new list redraws the screen also while it is hidden.
//
// While shown the HUD is hidden. GL thread only.

#include "ui/VxUIScreen.h"

class VxUIActivities : public VxUIScreen {
public:
    static constexpr const char* kName = "activities";

    VxUIActivities() : VxUIScreen("VxUIActivities") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    void refreshList();
    // The selected look for the button of activity k, the others bright; a list without such
    // a button selects the first activity instead.
    void refreshBtnStation(int k);
    // Shows activity k's details (nothing for an index past the list).
    void setActiveInfo(int k);

    int selectedIndex() const { return m_selected; }

private:
    void visit();

    int m_selected = 0;
};
