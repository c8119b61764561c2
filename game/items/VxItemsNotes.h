#pragma once
// The notifications that the item, shop and market screens alone post and observe, each
// declared once with its argument (app/core/VxNotification.h says how to post and observe
// them). The shared vocabulary (the tooltip, the shop prompt's entry, the blueprint view's
// opener) is in ui/VxUINotes.h; what the world client posts in world/VxWorldNotes.h.

#include "app/core/VxNotification.h"
#include "ui/VxUINotes.h"

namespace notes {

// The dispatcher's announcements these screens refresh on (the command's name, no argument).
inline constexpr VxNote<void> toClientShopInfo{"TOCLIENT_SHOPINFO"};
inline constexpr VxNote<void> toClientShopItemLimit{"TOCLIENT_SHOP_ITEMLIMIT"};
inline constexpr VxNote<void> toClientMovement{"TOCLIENT_MOVEMENT"};
inline constexpr VxNote<void> toClientAuctionList{"TOCLIENT_AUCTION_LIST"};
inline constexpr VxNote<void> toClientAuctionItemMetadata{"TOCLIENT_AUCTION_ITEM_METADATA"};

// The category the player picked for a sale (the decimal text of its id).
inline constexpr VxNote<VxText> uiBlueprintSellMySell{"VxUIBlueprintSell_MySell"};
// The confirmed sale of the sell screen.
inline constexpr VxNote<void> uiBlueprintSellSell{"VxUIBlueprintSell_Sell"};
inline constexpr VxNote<void> toClientInventoryUpdate{"TOCLIENT_INVENTORY_UPDATE"};
inline constexpr VxNote<void> toClientEqumentupInfo{"TOCLIENT_EQUMENTUP_INFO"};
inline constexpr VxNote<void> toClientItemAddpower{"TOCLIENT_ITEM_ADDPOWER"};
inline constexpr VxNote<void> toClientAchievementList{"TOCLIENT_ACHIEVEMENT_LIST"};
inline constexpr VxNote<void> toClientAchievementUpdate{"TOCLIENT_ACHIEVEMENT_UPDATE"};

// A refresh of the achievement list (no screen of the client posts it).
inline constexpr VxNote<void> uiAchievementUpdate{"game.ui.achievement.update"};
// Hides the daily reward and shows the HUD.
inline constexpr VxNote<void> loginRewardCallback{"ui.message.VxUILoginReward.callback"};

// The server's repair price and its answer to a sale.
inline constexpr VxNote<void> toClientItemFix{"TOCLIENT_ITEM_FIX"};
inline constexpr VxNote<void> toClientSaleItem{"TOCLIENT_SALEITEM"};

} // namespace notes
