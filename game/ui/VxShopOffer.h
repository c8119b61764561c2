#pragma once
// The confirm every screen shows when the player's money falls short of a purchase, a skip or
// a journey: it names the money that is missing and offers the shop.
//
// Threads: GL thread only.

class VxUIBase;

namespace shopoffer {

// The string keys of the money that fell short.
inline constexpr const char* kGoldLack = "gold_lack";
inline constexpr const char* kCoinLack = "coin_lack";

// Asks the player "<text of lackKey>,<text of "goto_shop_getmoney">"; confirming hides `asker`
// and shows the shop.
void offerShop(VxUIBase& asker, const char* lackKey);

} // namespace shopoffer
