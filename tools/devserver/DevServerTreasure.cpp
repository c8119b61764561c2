// Treasure boxes, kept for the server's run by role name. A role starts with four:
//   slot 0 "Oak chest"   unlocking, 125 s to go, sent the first time without its start (the
//                        client starts the countdown when it shows it); 10 gold a started
//                        minute opens it early
//   slot 1 "Iron chest"  progressing: 3 of 5 digs (each completed dig counts one)
//   slot 2 "Gold chest"  locked: an unlock takes 3600 s
//   slot 3 "Ruby chest"  ready to open
// TREASURE_LIST goes at the join and after every change; its `canopennum` counts the boxes
// whose button opens them now (ready, a full counter, an ended countdown or one with a price).
// TREASURE_UNLOCK starts the unlock of a locked box (sent stamped from then on).
// TREASURE_OPEN opens a ready box, or an unlocking one early for its gold (refused, with a
// line to the player, when the gold falls short or the box has no price): three drops go into
// the bag (INVENTORY_UPDATE of the slots), TREASURE_DATA shows them, and the slot gets a new
// locked box. Boxes opened, unlocked and paid for are logged.
#include "DevServerInternal.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "CItemDefManager.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {
namespace {

struct Drop {
    const char* item;
    int count;
};

// What each slot's box holds, and the box that takes its place once opened.
struct Kind {
    const char* name;
    const char* icon;
    int unlockSeconds;
    Drop drops[3];
};

const Kind kKinds[] = {
    {"Oak chest", "treasure_box_oak.png", 600, {{"default:apple", 3}, {"default:torch", 2}, {"default:tree", 10}}},
    {"Iron chest", "treasure_box_iron.png", 1800, {{"default:stone", 20}, {"default:torch", 4}, {"default:apple", 2}}},
    {"Gold chest", "treasure_box_gold.png", 3600, {{"default:sand", 10}, {"default:apple", 5}, {"default:torch", 6}}},
    {"Ruby chest", "treasure_box_ruby.png", 7200, {{"default:tree", 16}, {"default:apple", 8}, {"default:stone", 30}}},
};
const int kSlots = 4;
const int kGoldPerMinute = 10;

int64_t unixNow()
{
    return static_cast<int64_t>(std::time(nullptr));
}

} // namespace

void DevServer::registerTreasureHandlers()
{
    on<proto::PROTO_TOSERVER_TREASURE_UNLOCK>(&DevServer::onTreasureUnlock);
    on<proto::PROTO_TOSERVER_TREASURE_OPEN>(&DevServer::onTreasureOpen);
}

std::vector<DevServer::TreasureBox>& DevServer::treasureOf(const std::string& role)
{
    auto found = m_treasure.find(role);
    if (found != m_treasure.end())
        return found->second;
    std::vector<TreasureBox> boxes(kSlots);
    for (int slot = 0; slot < kSlots; ++slot) {
        boxes[slot].slot = slot;
        boxes[slot].length = kKinds[slot].unlockSeconds;
    }
    boxes[0].status = proto::TREASURE_STATUS_LASTTIME;
    boxes[0].length = 125;
    boxes[0].startedAt = unixNow();
    boxes[0].stamped = false;
    boxes[0].needgold = kGoldPerMinute;
    boxes[1].status = proto::TREASURE_STATUS_PROG;
    boxes[1].prognum = 3;
    boxes[1].progmaxnum = 5;
    boxes[2].status = proto::TREASURE_STATUS_UNLOCK;
    boxes[3].status = proto::TREASURE_STATUS_OPEN;
    return m_treasure[role] = boxes;
}

void DevServer::sendTreasureList(Player& p)
{
    const int64_t now = unixNow();
    proto::PROTO_TOCLIENT_TREASURE_LIST list;
    int openable = 0;
    for (TreasureBox& box : treasureOf(p.name)) {
        const Kind& kind = kKinds[box.slot];
        if (box.status == proto::TREASURE_STATUS_LASTTIME && now >= box.startedAt + box.length)
            box.status = proto::TREASURE_STATUS_OPEN;
        auto* info = list.add_list();
        info->set_idx(box.slot);
        info->set_name(kind.name);
        info->set_icon(kind.icon);
        info->set_status(static_cast<proto::TREASURE_STATUS>(box.status));
        switch (box.status) {
        case proto::TREASURE_STATUS_LASTTIME:
            info->set_lasttime(box.length);
            info->set_needgold(box.needgold);
            if (box.stamped)
                info->set_unixtime(static_cast<int32_t>(box.startedAt));
            box.stamped = true;
            openable += box.needgold > 0 ? 1 : 0;
            break;
        case proto::TREASURE_STATUS_PROG:
            info->set_prognum(box.prognum);
            info->set_progmaxnum(box.progmaxnum);
            openable += box.prognum >= box.progmaxnum ? 1 : 0;
            break;
        case proto::TREASURE_STATUS_UNLOCK:
            info->set_lasttime(box.length);
            break;
        default:
            ++openable;
            break;
        }
    }
    list.set_canopennum(openable);
    send(p, list);
}

void DevServer::onTreasureDig(Player& p)
{
    bool changed = false;
    for (TreasureBox& box : treasureOf(p.name)) {
        if (box.status == proto::TREASURE_STATUS_PROG && box.prognum < box.progmaxnum) {
            ++box.prognum;
            changed = true;
        }
    }
    if (changed)
        sendTreasureList(p);
}

void DevServer::onTreasureUnlock(Player& p, const google::protobuf::Message& message)
{
    const int idx = static_cast<const proto::PROTO_TOSERVER_TREASURE_UNLOCK&>(message).idx();
    auto& boxes = treasureOf(p.name);
    if (idx < 0 || idx >= static_cast<int>(boxes.size()) || boxes[idx].status != proto::TREASURE_STATUS_UNLOCK) {
        sendChatLine(p, "That box is not locked", proto::CHAT_CHANNEL_TIP, "devserver", 0, p.name);
        return;
    }
    TreasureBox& box = boxes[idx];
    box.status = proto::TREASURE_STATUS_LASTTIME;
    box.startedAt = unixNow();
    box.stamped = true;
    box.needgold = kGoldPerMinute;
    m_log << "client " << p.id << ": unlocking treasure box " << idx << " for " << box.length << " s" << std::endl;
    sendTreasureList(p);
}

void DevServer::onTreasureOpen(Player& p, const google::protobuf::Message& message)
{
    const int idx = static_cast<const proto::PROTO_TOSERVER_TREASURE_OPEN&>(message).idx();
    auto& boxes = treasureOf(p.name);
    if (idx < 0 || idx >= static_cast<int>(boxes.size()))
        return;
    TreasureBox& box = boxes[idx];
    const int64_t left = box.startedAt + box.length - unixNow();
    int price = 0;
    switch (box.status) {
    case proto::TREASURE_STATUS_OPEN:
        break;
    case proto::TREASURE_STATUS_PROG:
        if (box.prognum < box.progmaxnum) {
            sendChatLine(p, "Dig some more to open that box", proto::CHAT_CHANNEL_TIP, "devserver", 0, p.name);
            return;
        }
        break;
    case proto::TREASURE_STATUS_LASTTIME:
        if (left > 0) {
            // Every started minute still to go.
            price = static_cast<int>((left + 59) / 60) * box.needgold;
            if (box.needgold <= 0 || p.status.gold < price) {
                sendChatLine(p, "Not enough gold to open that box now", proto::CHAT_CHANNEL_TIP, "devserver", 0,
                             p.name);
                return;
            }
        }
        break;
    default:
        sendChatLine(p, "Unlock that box first", proto::CHAT_CHANNEL_TIP, "devserver", 0, p.name);
        return;
    }
    if (price > 0) {
        p.status.gold -= price;
        proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
        update.set_gold(p.status.gold);
        send(p, update);
    }

    const Kind& kind = kKinds[idx];
    proto::PROTO_TOCLIENT_TREASURE_DATA data;
    data.set_name(kind.name);
    data.set_icon(kind.icon);
    data.set_openicon("treasure_box_open.png");
    std::vector<u32> slots;
    for (const Drop& d : kind.drops) {
        const ItemDefinition& def = m_items->get(d.item);
        auto* drop = data.add_list();
        drop->set_name(def.showname.empty() ? def.description.empty() ? d.item : def.description : def.showname);
        drop->set_icon(def.inventory_image);
        drop->set_num(d.count);
        putInBag(p, d.item, d.count, slots);
    }
    if (!slots.empty())
        sendInventorySlots(p, slots);
    send(p, data);
    m_log << "client " << p.id << ": opened treasure box " << idx;
    if (price > 0)
        m_log << " for " << price << " gold";
    m_log << std::endl;

    box = TreasureBox();
    box.slot = idx;
    box.length = kind.unlockSeconds;
    box.status = proto::TREASURE_STATUS_UNLOCK;
    sendTreasureList(p);
}

void DevServer::putInBag(Player& p, const std::string& item, int count, std::vector<u32>& slots)
{
    int left = std::max(0, count);
    const int most = std::max<int>(1, m_items->getStackMax(item));
    for (u32 slot = 0; slot < p.main->getSize() && left > 0; ++slot) {
        ItemStack& there = p.main->getItem(slot);
        if (!there.empty() && there.name != item)
            continue;
        const int room = most - (there.empty() ? 0 : there.count);
        if (room <= 0)
            continue;
        const int put = std::min(room, left);
        there = ItemStack(item, static_cast<u16>((there.empty() ? 0 : there.count) + put), 0, "", m_items.get());
        left -= put;
        if (std::find(slots.begin(), slots.end(), slot) == slots.end())
            slots.push_back(slot);
    }
}

} // namespace devserver
