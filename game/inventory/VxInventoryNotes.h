#pragma once
// The notifications that the inventory screens alone post and observe, each declared once with
// its argument (app/core/VxNotification.h says how to post and observe them). The dispatcher's
// command names the other layers already declare are in net/VxNetNotes.h; the shared
// vocabulary in ui/VxUINotes.h.

#include "app/core/VxNotification.h"
#include "ui/VxUINotes.h"

#include <cstdint>

namespace notes {

// The dispatcher's announcements these screens refresh on (the command's name, no argument).
inline constexpr VxNote<void> toClientBagOpen{"TOCLIENT_BAG_OPEN"};
inline constexpr VxNote<void> toClientRecycleList{"TOCLIENT_RECYCLE_LIST"};
inline constexpr VxNote<void> toClientRecycleRecover{"TOCLIENT_RECYCLE_RECOVER"};
inline constexpr VxNote<void> toClientFamilyInfo{"TOCLIENT_FAMILY_INFO"};
inline constexpr VxNote<void> toClientFamilyMemberUpdate{"TOCLIENT_FAMILY_MEMBER_UPDATE"};

// The magic box's refreshes: the server's answer to a request and the box it opened.
inline constexpr VxNote<void> toClientMagicCraft{"TOCLIENT_MAGIC_CRAFT"};
inline constexpr VxNote<void> toClientMagicOpen{"TOCLIENT_MAGIC_OPEN"};

// The character sheet's refreshes (the command's name, no argument).
inline constexpr VxNote<void> toClientSkillCdForSheet{"TOCLIENT_SKILL_CD"};
inline constexpr VxNote<void> toClientLovePos{"TOCLIENT_LOVE_POS"};

// The workbench lists its recipes again from the first tab (nothing posts it at present).
inline constexpr VxNote<void> uiCraftRecipeUpdate{"game.ui.craftrecipe.update"};
// The recipe details show this item (posted right after the details screen is shown).
inline constexpr VxNote<VxText> uiCraftDetailsShowName{"game.ui.craft.details.show.name"};

// The server's answer to a craft request (saved by the world client; the command's name).
inline constexpr VxNote<void> toClientCraft{"TOCLIENT_CRAFT"};
// The craft history hands this recipe id to the advanced table, which lays it on its grid.
inline constexpr VxNote<int> uiHighCraftHistoryOutput{"game.ui.high.craft.history.output"};

} // namespace notes
