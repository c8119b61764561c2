#pragma once
// The item popups' notifications, each declared once with its argument (see
// app/core/VxNotification.h): the dispatcher's announcements of the server messages these
// screens follow, the tooltip requests they post and the names they observe themselves.

#include "app/core/VxNotification.h"

struct ItemStack;

namespace notes {

// The dispatcher's announcements (the command's name, no argument).
inline constexpr VxNote<void> toClientInventoryUpdate{"TOCLIENT_INVENTORY_UPDATE"};
inline constexpr VxNote<void> toClientEqumentupInfo{"TOCLIENT_EQUMENTUP_INFO"};
inline constexpr VxNote<void> toClientItemAddpower{"TOCLIENT_ITEM_ADDPOWER"};
inline constexpr VxNote<void> toClientAchievementList{"TOCLIENT_ACHIEVEMENT_LIST"};
inline constexpr VxNote<void> toClientAchievementUpdate{"TOCLIENT_ACHIEVEMENT_UPDATE"};

// The tooltips: of a magic (its catalogue id) and of a stack.
inline constexpr VxNote<int> uiShowTipsMagic{"game.ui.show.tips.magic"};
inline constexpr VxNote<ItemStack> uiShowTipsItem{"game.ui.show.tips.item"};

// A refresh of the achievement list (no screen of the client posts it).
inline constexpr VxNote<void> uiAchievementUpdate{"game.ui.achievement.update"};
// Hides the daily reward and shows the HUD.
inline constexpr VxNote<void> loginRewardCallback{"ui.message.VxUILoginReward.callback"};

} // namespace notes
