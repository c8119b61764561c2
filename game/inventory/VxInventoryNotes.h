#pragma once
// The notifications that the inventory screens alone post and observe, each declared once with
// its argument (app/core/VxNotification.h says how to post and observe them). The dispatcher's
// command names the other layers already declare are in net/VxNetNotes.h; the shared
// vocabulary in ui/VxUINotes.h.

#include "app/core/VxNotification.h"

#include <cstdint>

namespace notes {

// The dispatcher's announcements these screens refresh on (the command's name, no argument).
inline constexpr VxNote<void> toClientBagOpen{"TOCLIENT_BAG_OPEN"};
inline constexpr VxNote<void> toClientRecycleList{"TOCLIENT_RECYCLE_LIST"};
inline constexpr VxNote<void> toClientRecycleRecover{"TOCLIENT_RECYCLE_RECOVER"};
inline constexpr VxNote<void> toClientFamilyInfo{"TOCLIENT_FAMILY_INFO"};
inline constexpr VxNote<void> toClientFamilyMemberUpdate{"TOCLIENT_FAMILY_MEMBER_UPDATE"};

// The character sheet's refreshes (the command's name, no argument).
inline constexpr VxNote<void> toClientSkillCdForSheet{"TOCLIENT_SKILL_CD"};
inline constexpr VxNote<void> toClientLovePos{"TOCLIENT_LOVE_POS"};

// The item popups refresh for `Client::getSelectedBagSlot()`.
inline constexpr VxNote<void> uiBagDetailedUpdate{"game.uibagdetailed.update"};
inline constexpr VxNote<void> uiEquDetailedUpdate{"game.uiequdetailed.update"};
inline constexpr VxNote<void> uiBagDetailedSaleUpdate{"game.uibagdetailedsale.update"};

// The workbench lists its recipes again from the first tab (nothing posts it at present).
inline constexpr VxNote<void> uiCraftRecipeUpdate{"game.ui.craftrecipe.update"};
// The recipe details show this item (posted right after the details screen is shown).
inline constexpr VxNote<VxText> uiCraftDetailsShowName{"game.ui.craft.details.show.name"};

} // namespace notes
