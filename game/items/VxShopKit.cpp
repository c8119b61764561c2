/*
 * Looks up prices, quantities, limits and entries in the saved shop packets, and turns icon names
 * into sprites sized for a slot. The entry lookups hand out pointers into the saved list itself,
 * not copies. For a picture, a name from one of the icon lookups goes to frameSprite, and its
 * result to fitIcon, which accepts the null given for an unloaded frame.
 */
#include "items/VxShopKit.h"

#include "app/VxAppGame.h"
#include "net/clientPacketMgr.h"
#include "world/Client.h"

#include "IItemDefManager.h"
#include "ItemDefinition.h"
#include "packet_toclient.pb.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture.h"

namespace shopkit {

int64_t discountedPrice(int64_t price, int discount)
{
    // The division is done in floating point, as an integer one would turn 50 / 100 into 0. A
    // price of 25 at discount 50 gives 12.5, cut to 12; discount 100 leaves the price as it is.
    return static_cast<int64_t>(static_cast<double>(price) * (discount / 100.0));
}

int dropQuantity(const proto::PROTO_DROP& drop)
{
    // Items outrank money: a drop of two items and 500 gold still counts as 1.
    if (drop.items_size() >= 2)
        return 1;
    if (drop.items_size() == 1)
        return drop.items(0).num();
    if (drop.gold() > 0)
        return drop.gold();
    if (drop.coin() > 0)
        return drop.coin();
    return 1;
}

int shopLimit(const proto::PROTO_SHOPITEM& entry)
{
    if (const auto* limits = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_SHOP_ITEMLIMIT>())
        for (const auto& limit : limits->itemlist())
            if (limit.shopid() == entry.id())
                return limit.limitnum();
    return entry.limitnum();
}

const proto::PROTO_SHOPITEM* shopEntryAt(int index)
{
    const auto* shop = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_SHOPINFO>();
    if (!shop || index < 0 || index >= shop->itemlist_size())
        return nullptr;
    return &shop->itemlist(index);
}

const proto::PROTO_SHOPITEM* shopEntryById(int id)
{
    const auto* shop = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_SHOPINFO>();
    if (!shop)
        return nullptr;
    for (const auto& entry : shop->itemlist())
        if (entry.id() == id)
            return &entry;
    return nullptr;
}

e2d::SpritePtr frameSprite(const std::string& name)
{
    if (name.empty() || !e2d::SpriteFrameCache::getInstance()->hasSpriteFrame(name))
        return nullptr;
    return e2d::Sprite::createWithSpriteFrameName(name);
}

std::string iconNameOf(const std::string& icon)
{
    return VxAppGame::s_instance ? VxAppGame::s_instance->getIconByIconName(icon) : icon;
}

std::string itemIconName(const std::string& itemName)
{
    if (VxAppGame::s_instance)
        return VxAppGame::s_instance->getIconByItemName(itemName.c_str());
    IItemDefManager* defs = Client::s_instance ? Client::s_instance->getItemDefManager() : nullptr;
    if (!defs || itemName.empty())
        return "";
    const ItemDefinition& def = defs->get(itemName);
    return def.icon.empty() ? def.inventory_image : def.icon;
}

void fitIcon(e2d::Sprite* sprite, e2d::Node* box, float rise)
{
    if (!sprite || !box)
        return;
    const e2d::Size area = box->getContentSize();
    const e2d::Size own = sprite->getContentSize();
    sprite->setPosition(area.width / 2, area.height / 2 + rise);
    // An empty picture keeps its scale, which avoids a division by zero. The axes scale
    // separately, so the picture may stretch: 50 x 200 in a 100 x 100 box gets 1.6 and 0.4.
    if (own.width > 0 && own.height > 0) {
        sprite->setScaleX(area.width * 0.8f / own.width);
        sprite->setScaleY(area.height * 0.8f / own.height);
    }
    if (sprite->getTexture())
        sprite->getTexture()->setAliasTexParameters();
}

} // namespace shopkit
