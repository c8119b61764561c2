#pragma once
// "enchant": magic attributes for equipment, added and upgraded with stones from the bag. Two
// grids (the equipment that can carry magic, the stones); for the selected equipment up to
// five rows: one per magic it carries, then rows that add a new one. The player picks a row
// and a stone, sees the chance and presses the button; the server does the rest and the
// inventory that follows rebuilds the lists.
//
// Selections are positions in the two lists; the request carries the bag slots they stand
// for, whichever they are (the first listed stack included), and goes out only when both
// lists hold a stack. GL thread only.

#include "ui/VxUIScreen.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2d::ui {
class Widget;
}
namespace proto {
class PROTO_MAGIC_INFO;
class PROTO_TOCLIENT_ITEM_ADDMAGIC;
}

class VxUIEnchant : public VxUIScreen {
public:
    static constexpr const char* kName = "enchant";

    // One magic row of the selected equipment: the piece of its `addmagic` text, its row
    // number (from 1) and its catalogue entry.
    struct MagicRow {
        std::string piece;
        int slot = 0;
        int entry = -1; // index into the catalogue's lists
    };

    VxUIEnchant() : VxUIScreen("VxUIEnchant") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    void sortItemlist();
    void refreshBagEquipUI();
    void refreshBagStoneUI();
    void selectEquip();
    void selectStone();
    void showEquipInfo(int position);
    void showStoneInfo(int slot, int needType, int level, int rate);
    void refreshbag();
    // The button: the request for the chosen row, equipment and stone.
    void enchant();

    // The magic rows an `addmagic` text gives with a catalogue: its "#"-separated pieces in
    // order, each matched against every entry of that id; none without a "#".
    static std::vector<MagicRow> magicRows(const std::string& addmagic, const proto::PROTO_TOCLIENT_ITEM_ADDMAGIC& catalogue);

    // ----- state and touches, for tests -----
    const std::vector<int>& equipSlots() const { return m_equip; }
    const std::vector<int>& stoneSlots() const { return m_stones; }
    int chosenMagicSlot() const { return m_magicSlot; }
    int chosenMagicId() const { return m_magicId; }
    void clickEquip(int index);
    void clickStone(int index);
    // A touch phase on magic row `row` (0 = first) of the list as drawn.
    void touchRow(int row, e2d::ui::Widget::TouchEventType type);

private:
    void touchMagicRow(const MagicRow& row, const proto::PROTO_MAGIC_INFO& entry, e2d::ui::Widget* widget,
                        e2d::ui::Widget::TouchEventType type);
    void touchAddRow(e2d::ui::Widget* widget, e2d::ui::Widget::TouchEventType type);
    void markRow(e2d::ui::Widget* widget);
    void wireTooltip(const std::string& name, bool equipment);
    int equipSlot() const;
    int stoneSlot() const;

    std::vector<int> m_equip;
    std::vector<int> m_stones;
    int m_selEquip = 0;
    int m_selStone = 0;
    int m_magicSlot = -1;
    int m_magicId = 0;
    int m_magicCount = 0;
    std::weak_ptr<e2d::Node> m_mark;
    // The drawn rows, in order (owned by the list view).
    std::vector<e2d::ui::Widget*> m_rows;
};
