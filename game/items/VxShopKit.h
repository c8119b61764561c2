#pragma once
// What the shop, its purchase prompt, the market and the item popups share: an entry's
// discounted price, quantity and purchase limit, and the icons they draw, which must be loaded
// sprite frames. The confirm offering the shop when money falls short is `shopoffer::offerShop`
// (ui/VxShopOffer.h).
//
// Threads: GL thread only.

#include "render/Sprite.h"

#include <cstdint>
#include <string>

namespace e2d {
class Node;
}
namespace proto {
class PROTO_DROP;
class PROTO_SHOPITEM;
} // namespace proto

namespace shopkit {

// price x (discount / 100), truncated toward zero, in 64 bits.
int64_t discountedPrice(int64_t price, int discount);

// What one purchase gives, as a count: 1 for two or more items, the count of a single item,
// else the gold when above 0, else the coin when above 0, else 1.
int dropQuantity(const proto::PROTO_DROP& drop);

// The entry's purchase limit: the first limit of the saved SHOP_ITEMLIMIT for its id, else its
// own (-1 sold out, 0 none, above 0 the purchases left).
int shopLimit(const proto::PROTO_SHOPITEM& entry);

// The saved SHOPINFO entry at position `index` of its list, or null (no list, or an index
// outside it).
const proto::PROTO_SHOPITEM* shopEntryAt(int index);
// The saved SHOPINFO entry with that id, or null.
const proto::PROTO_SHOPITEM* shopEntryById(int id);

// A sprite of the loaded sprite frame `name`, or null when no frame of that name is loaded.
e2d::SpritePtr frameSprite(const std::string& name);
// The picture of a server-named icon: the controller's lookup (a loaded frame's name, a file's
// path or "unknown.png"), or the name itself without the controller.
std::string iconNameOf(const std::string& icon);
// The icon name of an item: the controller's lookup, or (without the controller) the item
// definition's icon, else its inventory image.
std::string itemIconName(const std::string& itemName);
// Places `sprite` in the middle of `box` raised by `rise` points, scaled on each axis to 0.8 of
// the box's size, drawn unsmoothed; the caller adds it to the box.
void fitIcon(e2d::Sprite* sprite, e2d::Node* box, float rise = 3.f);

} // namespace shopkit
