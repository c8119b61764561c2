#pragma once
// "family_saveitem": the family chief puts the bag stack in the world client's selected slot
// into the family storage with a contribution threshold per item (1 to 9998) that a member
// pays to take it; the dialog shows the stack's count, its coin and the threshold of the whole
// stack. The request goes only for the stack the dialog was filled with: a slot chosen anew
// or a stack moved or used up since sends nothing.
//
// GL thread only.

#include "ui/VxUIScreen.h"

class VxUIFamilySave : public VxUIScreen {
public:
    static constexpr const char* kName = "family_saveitem";
    // The highest threshold per item the storage takes.
    static constexpr int kMaxThreshold = 9998;

    VxUIFamilySave() : VxUIScreen("VxUIFamilySave") {}

    void onInit() override;
    void onShow() override;

    // The whole stack's threshold from the typed one; false when the typed one is refused.
    bool countPrice();
    void save();

private:
    // The stack the dialog was filled with, still in the selected slot; 0 otherwise.
    int heldCount() const;

    int m_slot = -1;
    std::string m_name;
};
