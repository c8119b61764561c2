#pragma once
// What the in-world screens share beyond the screen skeleton (ui/VxUIScreen.h): the saved
// packets read by command id, refreshes gated on the screen's visibility, the null guards of
// the world client and its local player, item cells, the highlight copy of a selected cell and
// category tabs.
//
// Threads: GL thread only.

#include "app/core/VxNotification.h"
#include "net/clientPacketMgr.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class Client;
class LocalPlayer;
class VxUIBase;
class InventoryList;
struct ItemStack;

namespace e2d {
class Node;
}

namespace hudkit {

// Runs `fn` with the saved message of the server command that carries M; nothing when none is
// saved. Never keep the reference past the call.
template <class M, class F>
bool withSaved(F&& fn)
{
    const M* saved = clientPacketMgr::getInstance()->find<M>();
    if (!saved)
        return false;
    fn(*saved);
    return true;
}

// When a refresh acts: always, only while the screen's root is visible, or only while the
// screen is shown and not on its way out.
enum class Gate { Always, Shown, Visible };

// Observes the dispatcher's notification of a command (notes::toClientPlayerUpdate) for
// `screen`, calling `fn` only when the gate lets it through.
void observePacket(VxUIBase& screen, const VxNote<void>& notification, std::function<void()> fn,
                   Gate gate = Gate::Always);

// The world client, its local player: `fn` runs only when they exist.
bool withClient(const std::function<void(Client&)>& fn);
bool withLocalPlayer(const std::function<void(LocalPlayer&)>& fn);

// The percent a wear bar shows: (65535 - wear) x 100 / 65535.
int wearPercent(unsigned wear);

// What an item cell shows besides the icon.
struct ItemCellParts {
    float scale = 0.8f;                // icon width as a share of the cell width
    bool count = true;                 // the count, above the icon, when more than one
    e2d::Node* wearTemplate = nullptr; // a loading bar cloned for a worn item
    e2d::Node* bindTemplate = nullptr; // an image cloned for a bound item
    bool bound = false;
};
// Fills `cell` with the stack: the icon centred and scaled uniformly, drawn with nearest
// filtering; the count; a wear bar at (0.5 w, 0.25 h); the bind mark at (19, 57). Parts of an
// earlier fill are replaced. An empty stack leaves the cell empty.
void drawItemCell(e2d::Node* cell, const ItemStack& stack, const ItemCellParts& parts);
// Names of the children drawItemCell adds.
extern const char* const kCellIcon;
extern const char* const kCellCount;
extern const char* const kCellWear;
extern const char* const kCellBind;

// The total count of each item name in a list.
std::map<std::string, int> totalByName(const InventoryList& list);

// Moves the highlight of a selected cell: the copy named `copyName` in `container` is
// replaced by a fresh clone of `templ` placed over `cell` (and blinking when `flash`); null
// `cell` only removes it.
void moveHighlight(e2d::Node* templ, e2d::Node* container, e2d::Node* cell, const std::string& copyName,
                   bool flash);

// A row of tab buttons: the selected one bright, the others dim; a press plays "ui_button" at
// 0.1, posts "game.ui.lead.callback" and calls `onSelect` with the tab's index. The tabs' touch
// handlers point at this object: keep it where it was made (it cannot be copied) for as long
// as the screen's layout lives.
class CategoryTabs {
public:
    CategoryTabs(VxUIBase& screen, std::vector<std::string> names, std::function<void(int)> onSelect);
    CategoryTabs(const CategoryTabs&) = delete;
    CategoryTabs& operator=(const CategoryTabs&) = delete;
    void select(int index, bool notify);
    int selected() const { return m_selected; }

private:
    VxUIBase& m_screen;
    std::vector<std::string> m_names;
    std::function<void(int)> m_onSelect;
    int m_selected = -1;
};

} // namespace hudkit
