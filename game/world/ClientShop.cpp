// The shop and the market: the shop's list, purchases and limits; selling items and the
// price list of blueprints for sale; the blueprint auction market.
#include "world/Client.h"
#include "world/ClientMessages.h"
#include "world/PacketMessage.h"

#include "NetworkPacket.h"
#include "app/core/VxNotificationCenter.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "ui/VxUINotes.h"
#include "world/VxWorldNotes.h"

using namespace clientmsg;

// ---- The shop ----

void Client::handleCommand_ShopInfo(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::handleCommand_ShopBuy(NetworkPacket* pkt)
{
    const auto& buy = message<proto::PROTO_TOCLIENT_SHOPBUY>(pkt);
    if (buy.ret() != 0)
        postNotification(notes::uiTextMessage, buy.errmsg());
    // Not kept: the prompt learns the answer of the purchase it sent from the notification.
    postNotification(notes::shopBuyResult, static_cast<int>(buy.ret()));
}

void Client::handleCommand_Shop_Itemlimit(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendShopInfo(int buyid)
{
    proto::PROTO_TOSERVER_SHOPBUY msg;
    msg.set_buyid(buyid);
    sendMessage(msg);
}

// ---- Selling and prices ----

void Client::handleCommand_SaleReceive(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendSaleReq(int idx, int num)
{
    proto::PROTO_TOSERVER_SALEITEM msg;
    msg.set_idx(idx);
    msg.set_num(num);
    sendMessage(msg);
}

void Client::handleCommand_ItemPrice(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    show("blueprint_sell");
}

void Client::sendItemPrice(std::vector<std::string> names)
{
    if (names.empty())
        return;
    proto::PROTO_TOSERVER_ITEM_PRICE msg;
    for (const std::string& name : names)
        msg.add_itemlist(name);
    sendMessage(msg);
}

// ---- The auction market ----

void Client::handleCommand_Auction_List(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::handleCommand_Auction_Sell(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::handleCommand_Auction_Item_Metadata(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendRequestAuctionList()
{
    proto::PROTO_TOSERVER_AUCTION_LIST msg;
    sendMessage(msg);
}

void Client::sendRequestAuctionBuy(int auctionid)
{
    proto::PROTO_TOSERVER_AUCTION_BUY msg;
    msg.set_auctionid(auctionid);
    sendMessage(msg);
}

void Client::sendRequestAuctionSell(int itemid, int price, int category, int currency, int num)
{
    proto::PROTO_TOSERVER_AUCTION_SELL msg;
    msg.set_itemid(itemid);
    msg.set_category(category);
    msg.set_num(num);
    switch (currency) {
    case 1:
        msg.set_coin(price);
        msg.set_gold(0);
        msg.set_gift(0);
        break;
    case 2:
        msg.set_gold(price);
        msg.set_coin(0);
        msg.set_gift(0);
        break;
    case 4:
        msg.set_gift(price);
        msg.set_coin(0);
        msg.set_gold(0);
        break;
    default:
        break; // no price at all: the message is incomplete and is not sent
    }
    sendMessage(msg);
}

void Client::sendRequestAuctionItemMetadata(int auctionid)
{
    proto::PROTO_TOSERVER_AUCTION_ITEM_METADATA msg;
    msg.set_auctionid(auctionid);
    sendMessage(msg);
}

void Client::sendRequestAuctionDEL(int auctionid)
{
    proto::PROTO_TOSERVER_AUCTION_DEL msg;
    msg.set_auctionid(auctionid);
    sendMessage(msg);
}
