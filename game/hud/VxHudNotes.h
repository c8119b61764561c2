#pragma once
// The notifications that the HUD's screens alone post and observe, each declared once with
// its argument (app/core/VxNotification.h says how to post and observe them). The shared
// vocabulary (messages, effects, the network block) is in ui/VxUINotes.h, the dispatcher's
// command names in net/VxNetNotes.h.

#include "app/core/VxNotification.h"

#include <string>
#include <vector>

namespace e2d {
class Node;
}

namespace notes {

// The answer of the app post notice: "1" go, "2" later, "3" no.
inline constexpr VxNote<VxText> uiAppPostCallback{"game.ui.apppost.callback"};
// The centre aim refreshes (the preference or the battle mode changed).
inline constexpr VxNote<void> uiMainShowAim{"game.ui.main.showaim"};
// The target plate: [unused, target's name, health percent as text].
inline constexpr VxNote<std::vector<std::string>> uiMainSelectName{"game.ui.main.select.name"};
// The minimap switch of the settings.
inline constexpr VxNote<bool> uiMainMapSwitch{"game.ui.main.map.switch"};
// The hotbar refreshes.
inline constexpr VxNote<void> uiRefreshMain{"game.ui.refreshmain"};
// The region banner's effect node, handed to the HUD as soon as it is loaded.
inline constexpr VxNote<e2d::Node*> getRegionEffectNode{"game.get.region.effect.node"};
// An address to open in the system browser.
inline constexpr VxNote<VxText> uiOpenUrlBrowser{"game.ui.open.url.browser"};

} // namespace notes
