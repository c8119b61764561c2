#pragma once
// "item_details": an item's name, builder, count, description and use level, with a button
// that opens the blueprint view for items that can be previewed. It serves the bag (the
// blueprint from the item's metadata, or asked for by item name) and the market (asked for by
// auction id once per listing for the life of this screen object, then kept).
//
// Threads: GL thread only.

#include "ui/VxUIScreen.h"

#include <map>
#include <string>

class VxUIItemDetails : public VxUIScreen {
public:
    static constexpr const char* kName = "item_details";

    VxUIItemDetails() : VxUIScreen("VxUIItemDetails") {}

    void onInit() override;
    void onShow() override;
    void onHide() override {}
    void onClear() override;

    void showItemDetails();
    // The view button.
    void view();
    // A listing's metadata arrived.
    void showBlueprintView();

    // ----- state, for tests -----
    const std::map<int, std::string>& listingMetadata() const { return m_metadata; }

private:
    void openView(const std::string& blueprint);

    std::map<int, std::string> m_metadata;
};
