#pragma once
// "main": the heads-up display over the world, and the hub of the in-world screens. It wires
// the notifications and screen events of the HUD, shows its companion screens beside itself
// every time it is shown ("center_aim", "jump", "rocking_bar", "active_obj_chat" and, by the
// player's settings, "active_obj_hp" and "active_obj_title"), runs the three slide-out panels
// (bottom, top, go home) and opens the windows the HUD's buttons and touch areas lead to.
//
// The status corner: hit points, oxygen, experience, level and the three currencies from the
// saved PLAYER_UPDATE (the first refresh only records, later ones float the change over the
// player's head, flash "drop_hp_eff" on a loss, blink the currencies that changed and play the
// level-up effect); the connection icon, the dig bar, the pointed node's name and the position
// text.
//
// The hotbar (VxUIMainHotbar.cpp): six cells, each showing the bag slot the server's SHORTITEM
// names for it; a tap wields that slot (the wielded cell's tap empties the hands), newly
// gained item kinds go into empty cells on their own, and stacking tools are followed by name.
//
// The buff column is VxHudBuffs', the region banner, music and home plate VxHudRegion's, the
// chat ticker and horn panel VxHudChat's, the red points, finish hints and app post
// VxHudRedPoints', the minimap with its compass and markers VxHudMinimap's.
//
// One object lives for the whole process ("main" is never released). GL thread only.

#include "VxHudBuffs.h"
#include "VxHudChat.h"
#include "VxHudMinimap.h"
#include "VxHudRedPoints.h"
#include "VxHudRegion.h"
#include "ui/VxUIScreen.h"

#include <map>
#include <string>
#include <vector>

class InventoryList;
struct ItemStack;

class VxUIMain : public VxUIScreen {
public:
    static constexpr const char* kName = "main";
    static constexpr float kHintInterval = 0.1f;
    static constexpr const char* kHintKey = "update_main_hint";

    VxUIMain() : VxUIScreen("VxUIMain") {}

    void onInit() override;
    void initResolutionSize() override;
    void onShow() override;
    void onHide() override;
    void onExit() override;
    void onClear() override;
    void setFrontTop(e2d::Node* node) override;

    // ----- the status corner -----
    void RefreshHp();
    void moneyChangeMgr();
    // The short text of a currency: above 100000000 in "billion", above 10000 in
    // "ten_thousand", one decimal cut (not rounded) when it is not whole.
    static std::string inttonum(int value);
    void SetPlayInfo();
    void refreshSelectItem(const std::vector<std::string>& list);

    // ----- indicators -----
    void updateClientNetUI(int silentSeconds);
    void RefreshDigProgess(int percent);
    void update();
    void RefreshPlayerPos();
    // The region, its music and the home plate.
    const VxHudRegion& places() const { return m_places; }
    // The minimap.
    VxHudMinimap& minimap() { return m_minimap; }
    // The chat ticker and horn panel; the red points and app post.
    const VxHudChat& chatTicker() const { return m_chat; }
    const VxHudRedPoints& redPoints() const { return m_redPoints; }
    // The position text of a position in nodes.
    static std::string positionText(const std::string& region, float x, float y, float z);

    // ----- the hotbar (VxUIMainHotbar.cpp) -----
    static constexpr int kHotbarCells = 6;
    void refreshShortItem();
    void refreshhotbarlist();
    void addshortitem();
    void updateHighlight(int slot);
    void tapHotbarCell(int cell);
    // The bag list, or null.
    static InventoryList* getbaglist();
    // A copy of a bag stack; an empty stack outside the bag.
    static ItemStack getItem(int index);
    // The bag slot to wield for a cell showing `name` at `index`: for a stacking tool the
    // stack with fewest items, then least wear, in bag order (-1 when none); else `index`.
    static int getselectItem(const std::string& name, int index);
    // The stack a cell shows: for a stacking tool, or an index outside the bag, the last stack
    // of that name with the total count of the name; else the stack at `index`.
    static ItemStack getbagitembyName(const std::string& name, int index);
    const std::vector<int>& hotbarSlots() const { return m_hotbarSlots; }
    int selectedSlot() const { return m_selectedSlot; }

    // ----- state, for the companions and tests -----
    bool bottomOpen() const { return m_bottomOpen; }
    bool topOpen() const { return m_topOpen; }
    bool goHomeOpen() const { return m_goHomeOpen; }
    int lastHp() const { return m_lastHp; }
    int lastLevel() const { return m_lastLevel; }
    int lastSilence() const { return m_lastSilence; }

private:
    void initUserDefault();
    void showAttachUI();
    void setFrontBottom();
    void observeAll();
    void addEvents();
    void bottomSwitch();
    void topSwitch();
    void goBackHome();
    void initUI();
    void systemHelp();
    void family();
    void openSynthesis(const std::string& group);
    void switchTaskDesc();
    void barrage(bool off);
    void respawn();
    void respawnSend(const std::string& text);
    void openUrl(const std::string& url);
    void showHpChangeEff(int hp);
    void moneyPlayAction(const std::string& widget, int value);
    void showScreen(const std::string& name);
    void hideScreen(const std::string& name);
    void closeTop(bool showJump);
    void closeBottom(bool showJump);

    bool m_bottomOpen = false;
    bool m_topOpen = false;
    bool m_goHomeOpen = false;
    int m_lastHp = -1;
    int m_lastLevel = 0;
    std::map<std::string, int> m_shownMoney;
    int m_selectedSlot = -1;
    std::vector<int> m_hotbarSlots;
    std::string m_rememberedItem;
    std::map<std::string, int> m_itemTotals;
    e2d::Node* m_wearTemplate = nullptr; // the hotbar redraw's, looked up at its start
    void drawHotbarCell(int cell, e2d::ui::Widget* widget);
    int hotbarIndex(int cell) const;
    static bool attackPlaying(bool* hasObject);
    // The minimap, its compass and markers.
    VxHudMinimap m_minimap{*this};
    // The region, its music and the home plate.
    VxHudRegion m_places{*this};
    // The buff column.
    VxHudBuffs m_buffs{*this};
    // The red points and app post; the chat ticker, which lays them out again.
    VxHudRedPoints m_redPoints{*this, [this](const std::string& text, const std::string& ok, const std::string& no,
                                             std::function<void(bool)> answer) {
                                   confirm(text, std::move(answer), ok, no);
                               }};
    VxHudChat m_chat{*this, [this] { m_redPoints.updateRedPoint(); }};
    int m_lastSilence = -1;
    e2d::NodePtr m_oxygen;
    e2d::NodePtr m_arrow;
};
