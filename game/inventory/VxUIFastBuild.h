#pragma once
// "fastbuild": the confirmation of a fast build. For the fast-build item the server names
// ("game.ui.fastbuild.refresh" with the item's name, before or after the window shows) it
// lists the materials of that build from the saved FASTBUILD message, three to a row, each
// with its icon and the bag's amount against the amount needed, green when the bag holds
// enough and red when not. A tap on a material shows its name banner. The confirm
// ("queren") asks the server to build at the spot the player selected in the world (the
// controller's place interaction) and closes the window, but only when a build was found and
// the bag holds every one of its materials; otherwise the toast "fastbuild_notenough" and
// nothing is sent.
//
// Threads: GL thread only.

#include "ui/VxUIScreen.h"

#include "Inventory.h"

#include <string>
#include <utility>
#include <vector>

class VxUIFastBuild : public VxUIScreen {
public:
    static constexpr const char* kName = "fastbuild";
    static constexpr int kColumns = 3;
    static constexpr float kSpacing = 10.f;
    static constexpr float kIconScale = 0.9f;

    VxUIFastBuild() : VxUIScreen("VxUIFastBuild") {}

    void onInit() override;

    // Lists the build of the fast-build item `buildName` (null: none).
    void RefreshUI(const char* buildName);
    // The confirm.
    void confirm();
    // The bag: list "main" of the player's inventory, or null.
    static InventoryList* getbaglist();
    // The last bag stack of the item with the total count of its name; empty when the bag
    // holds none.
    static ItemStack getbagitembyName(const char* name);

    // ----- state, for tests -----
    bool materialsComplete() const { return m_materialsComplete; }
    const std::vector<std::pair<std::string, int>>& materials() const { return m_materials; }

private:
    void fillCell(int index, e2d::ui::Widget* cell);

    // True only once a build was found with at least one material and the bag holds enough
    // of each; a window never refreshed, or refreshed for a build it cannot find, is not.
    bool m_materialsComplete = false;
    // (material name, amount needed) of the shown build, in the message's order.
    std::vector<std::pair<std::string, int>> m_materials;
};
