#pragma once
// "craft_details": one item of the recipe book: its book number, show name and description,
// and a page for each recipe that makes it (the 3 x 3 grid, the output and its count). A
// recipe the player does not know yet shows blank icons and "?" for its ingredients; an item
// still to unlock with no known recipe shows a picture instead of the grid. The item can be
// previewed in 3D (when its definition allows), its name copied to the clipboard, and an admin
// can give it to themselves with the chat command "/giveme NAME N".
//
// The book shows the screen and then names the item ("game.ui.craft.details.show.name").
// GL thread only.

#include "ui/VxUIScreen.h"

#include <map>
#include <string>
#include <vector>

class VxCraftDefinition;

class VxUICraftDetails : public VxUIScreen {
public:
    static constexpr const char* kName = "craft_details";

    VxUICraftDetails() : VxUIScreen("VxUICraftDetails") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    void showCraftId(const std::string& name);
    void showRecipePage(bool flag = false);
    void pressCell(int cell);
    void pressOutput();
    void itemView();
    void giveMe();
    void copyId();
    bool copyToClipboard(const std::string& text);

    // ----- state, for tests -----
    const std::string& itemName() const { return m_itemName; }
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    bool pageMasked() const { return m_pageMasked; }

private:
    // The book texts of an item (or "?" for each).
    void showItemTexts(const std::string& name, bool masked);

    std::map<std::string, std::vector<const VxCraftDefinition*>> m_outputRecipes;
    std::string m_itemName;
    std::vector<const VxCraftDefinition*> m_pages;
    int m_currentPage = -1;
    std::vector<std::string> m_pageIngredients;
    bool m_pageMasked = false;
};
