#pragma once
// "item_strengthen": raising the strengthen level (a stack's added level) of equipment. Every
// strengthenable stack of the bag in a four-column grid; for the selected one its icon and
// name, the server's chance and description, the coin of the next attempt, its attributes
// with the bonus of the current level, the level itself and the cooldown between attempts,
// which the player may end early for gold. The server decides every outcome: the screen asks
// for details, an attempt or the end of the cooldown and redraws from what comes back (the
// selection moves only when the details of a slot arrive).
//
// Opened by the world client when EQUMENTUP_INFO arrives and the bag holds such a stack.
// GL thread only.

#include "ui/VxUIScreen.h"

#include <cstdint>
#include <string>
#include <vector>

struct ItemDefinition;

class VxUIStrengthen : public VxUIScreen {
public:
    static constexpr const char* kName = "item_strengthen";
    static constexpr const char* kCountdown = "schedule_node_cd_time";

    VxUIStrengthen() : VxUIScreen("VxUIStrengthen") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    void sortItemlist();
    void refreshBagUI();
    void refreshbag();
    void updateHighlight();
    void showItemInfo(int position);
    void refreshCDTime(const int* seconds);
    // The attempt and the early end of the cooldown (the screen events).
    void strengthen();
    void endCooldown();

    // The bonus of `addlv` levels on a base value at `rate` per 10000 of it per level.
    static double bonusOf(int addlv, int base, int rate);
    // "+ 0.60" below 1, else "+ 150" (cut to an integer).
    static std::string bonusText(double bonus);
    // A cooldown: from a day up the days and the "tian" text, else "HH:MM:SS".
    static std::string cooldownText(int seconds);
    // Gold asked to end a cooldown: per started minute.
    static int64_t earlyEndGold(int cdgold, int seconds);
    // "%d%%" of a chance in 1/10000.
    static std::string chanceText(int rate);

    // ----- state, for tests -----
    const std::vector<int>& listedSlots() const { return m_list; }
    int selected() const { return m_selected; }
    int cooldownLeft() const { return m_cdSeconds; }
    void clickCell(int index);

private:
    void setStrengthenButton(bool enabled);
    void fillAttributes(int addlv, const ItemDefinition& def);

    std::vector<int> m_list;
    int m_selected = -1;
    int m_cdSeconds = 0;
};
