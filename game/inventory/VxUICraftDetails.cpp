/*
 * Shows one item's crafting recipes, a page per recipe, on a 3 by 3 grid with the item's texts
 * beside it. onShow indexes the recipes by output item, and a notification carrying an item name
 * then makes showCraftId pick that item's recipes and draw the first page. The paging buttons and
 * cell touches work on that chosen set through a page number that counts from 1. Recipes the
 * player doesn't know are drawn masked. The remaining buttons act on the chosen item's name:
 * preview it, ask for some of it through chat, or copy the name.
 */
#include "VxUICraftDetails.h"

#include "VxCraftTable.h"
#include "VxInventoryKit.h"
#include "VxInventoryNotes.h"

#include "app/VxAppGame.h"
#include "app/core/VxCraftDefManager.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "ItemDefinition.h"
#include "packet_common.pb.h"

#include <cctype>

namespace {

const VxUIBaseRegisterInstance s_register(VxUICraftDetails::kName, vxScreenFactory<VxUICraftDetails>);

std::string numbered(const char* name, int n) { return name + std::to_string(n); }

bool known(const VxCraftDefinition& recipe)
{
    // Without a client, the recipe is tested against an empty set of known recipes.
    static const std::set<int> kNone;
    return crafttable::recipeKnown(recipe, Client::s_instance ? Client::s_instance->getKnownRecipes() : kNone);
}

// The count typed for the give command: its digits, without leading zeros; "" for none.
std::string digitsOf(const std::string& text)
{
    // At most six digits survive, counted after the leading zeros: "x0012345678" gives digits
    // "0012345678", first is 2, and the result is "123456". "000" has no non-zero digit and gives
    // "".
    std::string digits;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first, 6);
}

} // namespace

void VxUICraftDetails::onInit()
{
    if (getNodeByName("recipelist"))
        fillList("recipelist", "craft_recipe_tem", 3, 3, 10.f, [this](int cell) { pressCell(cell); },
                 [](int c, e2d::ui::Widget* cell) {
                     // The later lookups find cells and icon holders by these numbered names. The
                     // holder is searched for inside its own cell because it still carries the
                     // plain template name at this point.
                     cell->setName(numbered("craft_recipe_tem", c));
                     if (e2d::Node* img = VxUIBase::_getNodeByName("craft_recipe_img", cell))
                         img->setName(numbered("craft_recipe_img", c));
                 },
                 nullptr);
    observeText(notes::uiCraftDetailsShowName, [this](const std::string& name, bool) { showCraftId(name); });
    onEvent("next", [this] {
        ++m_currentPage;
        showRecipePage();
    });
    onEvent("last", [this] {
        --m_currentPage;
        showRecipePage();
    });
    onEvent("craft_output", [this] { pressOutput(); });
    onEvent("item_view", [this] { itemView(); });
    onEvent("giveme", [this] { giveMe(); });
    onEvent("copyid", [this] { copyId(); });
}

void VxUICraftDetails::onShow()
{
    // Cleared first, since the loop appends and a second show would list every recipe twice. The
    // entries are the store's own pointers, so the recipes must outlive both this index and
    // m_pages.
    m_outputRecipes.clear();
    if (VxCraftDefManager* store = VxAppGame::s_instance ? VxAppGame::s_instance->getCraftDefManager() : nullptr)
        for (const VxCraftDefinition* recipe : store->getAllCraft())
            m_outputRecipes[recipe->output].push_back(recipe);
    setShown("giveitem", Client::s_instance && Client::s_instance->checkLocalPrivilege("admin"));
}

void VxUICraftDetails::onHide()
{
    // Puts the highlight back on the output, so the next show doesn't start with a grid cell
    // marked.
    if (setShown("craft_highlight", false))
        setShown("craft_highlight_output", true);
}

void VxUICraftDetails::showItemTexts(const std::string& name, bool masked)
{
    const ItemDefinition* def = invkit::definitionOf(name);
    if (masked || !def) {
        setValue("text_bookid", "?");
        setValue("text_bookname", "?");
        setValueRichText("text_bookinfo", "?", false);
        return;
    }
    setValue("text_bookid", crafttable::bookNumber(def->bookid));
    setValue("text_bookname", def->showname);
    setValueRichText("text_bookinfo", def->description, false);
}

void VxUICraftDetails::showCraftId(const std::string& name)
{
    if (!getNodeByName("craft_label") || !getNodeByName("button_item_view") || !getNodeByName("show_girl_sprite"))
        return;
    // State changes only after the node check above, so a layout lacking one of those nodes keeps
    // the previous item.
    m_pages.clear();
    m_pageMasked = false;
    m_itemName = name;
    const ItemDefinition* def = invkit::definitionOf(name);
    showItemTexts(name, false);
    setShown("button_item_view", def && def->can_preview);
    auto recipes = m_outputRecipes.find(name);
    if (recipes == m_outputRecipes.end() || recipes->second.empty()) {
        // -1 lies outside the page range, which makes showRecipePage and pressCell skip their
        // recipe work.
        m_currentPage = -1;
        setShown("craft_label", false);
        setShown("show_girl_sprite", true);
        return;
    }
    m_pages = recipes->second;
    m_currentPage = 1;
    setShown("show_girl_sprite", false);
    setShown("craft_label", true);
    // One known recipe is enough to open the item: with two recipes and one known, both pages can
    // be visited and the unknown one is masked. Only an item that needs unlocking and has no known
    // recipe gets the sprite instead of the grid.
    bool anyKnown = false;
    for (const VxCraftDefinition* page : m_pages)
        anyKnown = anyKnown || known(*page);
    if (!anyKnown && def && def->needunlock) {
        setShown("craft_label", false);
        setShown("show_girl_sprite", true);
        setValue("text_bookname", "?");
        setValueRichText("text_bookinfo", "?", false);
        return;
    }
    showRecipePage();
}

void VxUICraftDetails::showRecipePage(bool)
{
    const int pages = static_cast<int>(m_pages.size());
    if (m_currentPage < 1 || m_currentPage > pages)
        return;
    if (!setShown("node_page", true) || !setShown("btn_last", true) || !setShown("btn_next", true))
        return;
    setValue("textfield_page", std::to_string(m_currentPage) + "/" + std::to_string(pages));
    // All paging controls were shown above, so only the useless ones are hidden here: the whole
    // node for a single page, otherwise the button pointing past the first or last page.
    if (pages == 1)
        setShown("node_page", false);
    else if (m_currentPage == pages)
        setShown("btn_next", false);
    else if (m_currentPage == 1)
        setShown("btn_last", false);
    const VxCraftDefinition* page = m_pages[static_cast<size_t>(m_currentPage - 1)];
    // Kept with the mask flag for pressCell, which must describe the same page that is drawn.
    m_pageIngredients = page->recipe;
    m_pageMasked = !known(*page);
    // A recipe may fill fewer than nine cells, so icons of the previous page would otherwise
    // remain.
    for (int c = 0; c < 9; ++c)
        if (e2d::Node* holder = getNodeByName(numbered("craft_recipe_img", c)))
            holder->removeAllChildren();
    for (size_t p = 0; p < m_pageIngredients.size(); ++p) {
        if (!setShown(numbered("craft_recipe_tem", static_cast<int>(p)), true))
            return;
        // A recipe lists its ingredients by its own width, so a position isn't always the grid
        // cell of the same number; pressCell maps back with positionOfCell.
        const int cell = crafttable::cellOfPosition(static_cast<int>(p), page->width);
        e2d::Node* holder = getNodeByName(numbered("craft_recipe_img", cell));
        if (!holder)
            return;
        const std::string& ingredient = m_pageIngredients[p];
        if (ingredient.empty()) {
            holder->removeAllChildren();
            continue;
        }
        // A masked page still reveals which cells are used, but not by what. The output icon below
        // is drawn unmasked.
        if (!invkit::putIcon(holder, m_pageMasked ? invkit::blankIcon() : invkit::iconOf(ingredient)))
            return;
    }
    e2d::Node* output = getNodeByName("craft_output");
    if (!output || !invkit::putIcon(output, invkit::iconOf(page->output)))
        return;
    setValue("craft_output_text", page->count);
}

void VxUICraftDetails::pressCell(int cell)
{
    if (!getNodeByName("craft_highlight") || !getNodeByName("craft_highlight_output"))
        return;
    setShown("craft_highlight_output", false);
    if (m_currentPage >= 1 && m_currentPage <= static_cast<int>(m_pages.size())) {
        const int width = m_pages[static_cast<size_t>(m_currentPage - 1)]->width;
        const int p = crafttable::positionOfCell(cell, width);
        // A cell outside the recipe keeps the texts already shown, though the highlight still
        // moves to it.
        if (p >= 0 && p < static_cast<int>(m_pageIngredients.size())) {
            const std::string& ingredient = m_pageIngredients[static_cast<size_t>(p)];
            const ItemDefinition* def = invkit::definitionOf(ingredient);
            if (def && !def->showname.empty())
                showItemTexts(ingredient, m_pageMasked);
        }
    }
    if (e2d::Node* at = getNodeByName(numbered("craft_recipe_tem", cell))) {
        e2d::Node* highlight = getNodeByName("craft_highlight");
        // setPosition is relative to the parent, so the parent's layout point is subtracted: a
        // cell at (300, 200) under a highlight parent at (100, 50) gives (200, 150).
        highlight->setPosition(getPointAtLayoutByName(at) - getPointAtLayoutByName(highlight->getParent()));
        highlight->setLocalZOrder(10);
        highlight->setVisible(true);
    }
}

void VxUICraftDetails::pressOutput()
{
    const ItemDefinition* def = invkit::definitionOf(m_itemName);
    // Brings back the chosen item's own texts after a cell touch replaced them, unmasked even on a
    // masked page.
    if (def && !def->showname.empty())
        showItemTexts(m_itemName, false);
    if (setShown("craft_highlight", false))
        setShown("craft_highlight_output", true);
}

void VxUICraftDetails::itemView()
{
    hide();
    const std::string metadata = Client::s_instance ? Client::s_instance->getItemMetadata(m_itemName) : std::string();
    postNotification(notes::uiBlueprintViewModelName, "game_craft");
    postNotification(notes::uiBlueprintViewItemName, m_itemName);
    // Metadata the client already holds opens the preview at once; otherwise it is requested from
    // the server and nothing is opened here. Both names are posted beforehand in either case.
    if (!metadata.empty()) {
        if (VxAppGame::s_instance)
            VxAppGame::s_instance->showBlueprintPreview(metadata);
        else
            postNotification(notes::uiShow, "blueprint_view");
    } else if (Client::s_instance) {
        Client::s_instance->sendRequestItemMetadata(m_itemName);
    }
}

void VxUICraftDetails::giveMe()
{
    // Only digits go after the item's name: the text field could otherwise carry a second
    // command or any text into the chat line.
    const std::string count = digitsOf(getValueString("textfile_num"));
    // With no usable count nothing is sent, yet the window still closes.
    if (Client::s_instance && !count.empty())
        Client::s_instance->sendChatMessage("/giveme " + m_itemName + " " + count, proto::CHAT_CHANNEL_ROUND, "");
    hide();
}

void VxUICraftDetails::copyId()
{
    // The window stays open when the copy fails, which includes having no app instance.
    if (copyToClipboard(m_itemName))
        hide();
}

bool VxUICraftDetails::copyToClipboard(const std::string& text)
{
    return VxAppGame::s_instance && VxAppGame::s_instance->copyToClipboard(text);
}
