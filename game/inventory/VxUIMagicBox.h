#pragma once
// "magic_box": the magic crafting box. The player lays magic-box items from the bag on the
// free 3 x 3 grid (VxCraftGrid; only stacks whose item has the magic-box flag are listed) and
// asks the server to combine them; the server decides what comes out, so the box knows no
// recipes: three or more filled cells show the output "unknow" and unlock the craft button.
// A cell takes a slot only while the slot's stack has an item for every cell that holds it
// ("magiccraft_noenough" otherwise). The request (MAGIC_CRAFT) carries each cell's bag slot
// (-1 for an empty cell) and the type of the box the server opened (its saved MAGIC_OPEN,
// which also gives the title, the rule text and the energy; nothing is sent without it). The
// craft button's lock, the bag check and the multi-craft dialog are the craft submitter's:
// the request goes at once and once, whatever count the dialog holds.
//
// A refusal ends the lock at once; a success plays the craft effect, whose end ends it. The
// end of a lock compares the grid with the bag again: a cell whose slot now holds another item,
// or more cells than its stack has items, is cleared. The world client shows the box on every
// MAGIC_OPEN; hiding it shows "main" again.
//
// Threads: GL thread only.

#include "VxCraftGrid.h"
#include "VxCraftSubmitter.h"
#include "ui/VxUIScreen.h"

#include "app/core/VxCraftDefManager.h"

#include <memory>
#include <string>
#include <vector>

class VxUIMagicBox : public VxUIScreen {
public:
    static constexpr const char* kName = "magic_box";
    static constexpr const char* kOutput = "unknow";
    static constexpr int kCellsNeeded = 3;

    VxUIMagicBox();

    void onInit() override;
    void initResolutionSize() override;
    void onShow() override;
    void onHide() override;
    void handleEditBoxEndEvent(e2d::ui::EditBox* editBox) override;

    // A tap on grid cell `cell`.
    void showRecipeItemDes(int cell);
    // Whether slot `slot`'s stack has an item for cell `cell` besides the cells holding it.
    bool isItemNumEnough(int cell, int slot) const;
    // The filled cells in order that no longer match the bag: the slot holds another item
    // than the one laid, or more cells hold it than its stack has items.
    std::vector<int> soreCraftUi() const;
    // Three or more filled cells.
    bool craftRecipeLoopSplit() const;
    void compareRecipeDiscover();
    // The end of the craft lock (the effect's end, a refusal).
    void setSubmitTouchEnable();
    void playComEffects();
    // The request for the grid as it is; nothing without a saved MAGIC_OPEN.
    void sendMagicCraft();

    // ----- state, for tests -----
    const std::string& magicOutput() const { return m_magicOutput; }
    VxCraftGrid& grid() { return m_grid; }
    VxCraftSubmitter& submitter() { return *m_submitter; }

private:
    void clearData();
    // The output, its texts and the craft button back to empty and locked; false (and nothing
    // changed) when the layout lacks one of them.
    bool clearOutput();
    void initRecipe();
    void refreshbag();
    void showNineRecipe();
    void showBoxTexts();
    void onAnswer();
    void openHistory();
    // Clears the cells that no longer match the bag, then shows the output again.
    void recheckGrid();

    VxCraftGrid m_grid;
    std::unique_ptr<VxCraftSubmitter> m_submitter;
    std::string m_magicOutput;
    // What the submitter crafts while the output shows: the box's output, no time.
    VxCraftDefinition m_request;
};
