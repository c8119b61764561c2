#pragma once
// The notifications the market screens post or observe, each declared once in this folder
// with its argument (see app/core/VxNotification.h).

#include "app/core/VxNotification.h"

#include "Inventory.h"

namespace notes {

// Which window hosts the blueprint preview ("blueprint", or empty for none).
inline constexpr VxNote<VxText> uiBlueprintViewSetModelName{"game.ui.blueprintview.set.view.model.name"};
// The tooltip of an item stack that is not in the bag (a market listing's).
inline constexpr VxNote<ItemStack> uiShowTipsItem{"game.ui.show.tips.item"};
// The category the player picked for a sale (the decimal text of its id).
inline constexpr VxNote<VxText> uiBlueprintSellMySell{"VxUIBlueprintSell_MySell"};
// The confirmed sale of the sell screen.
inline constexpr VxNote<void> uiBlueprintSellSell{"VxUIBlueprintSell_Sell"};
// The dispatcher's announcements the market screens follow.
inline constexpr VxNote<void> toClientAuctionList{"TOCLIENT_AUCTION_LIST"};
inline constexpr VxNote<void> toClientAuctionItemMetadata{"TOCLIENT_AUCTION_ITEM_METADATA"};

} // namespace notes
