#pragma once
// "familylist_info": the card of one family of the saved FAMILY_LIST (levels, members,
// popularity, likes, introduction, age) and, for a family with an area, a visit there after a
// confirm: the HUD comes back, the card and the list go, then FAMILY_GUEST is sent. The card
// follows the family's id ("VXUIFAMILYLISTINFO_UPDATE"), so a newer list shows the same family
// or nothing.
//
// GL thread only.
#include "ui/VxUIScreen.h"

#include <string>
#include <vector>

class VxUIFamilyListInfo : public VxUIScreen {
public:
    static constexpr const char* kName = "familylist_info";

    VxUIFamilyListInfo() : VxUIScreen("VxUIFamilyListInfo") {}

    void onInit() override;

    int familyId() const { return m_fid; }

private:
    void fill(int fid);
    void askVisit();
    void visitConfirmed(const std::vector<std::string>& list);

    int m_fid = -1;
};
