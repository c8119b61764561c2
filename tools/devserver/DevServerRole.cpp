// The character sheet's server side:
// - The worn items: the list "equipment" (7 slots; slot n takes an item of equipment type n,
//   slot 0 is never used), sent in every whole inventory. Moves between it and the bag are the
//   inventory's moves; one that would put an item into a slot of another type is refused.
//   After each such move the values go out again.
// - The values (PLAYER_UPDATE): ap 5, dp 3 and pk 2 with the worn items' ap, dp and dp / 2
//   added, and the player's hit points.
// - "/gear": a leather jacket, leather boots and a golden helmet into the first empty bag
//   slots (a second helmet, so that automatic equipping has a choice).
// - Titles (TITLE_ALL at the join): 2 "Wanderer" (visible, not owned), 4 "Night Owl" (hidden
//   until owned), 5 "Builder" and 9 "Stonebreaker" (owned). USE_TITLE of an owned title wears
//   it (PLAYER_UPDATE `title`).
// - Professions: "/profess 0" offers 3 "Miner" and 5 "Ranger" (SELECT_PROFESS); the choice
//   (TOSERVER_SELECT_PROFESS) gives the profession as "/profess N" does.
// - SKILL_LEARN: the planned levels, when each lies between the learned level and the
//   maximum and the points cover them all, are learned: PLAYER_UPDATE `skillpoint` and a new
//   SKILL_CD; otherwise the same two messages, unchanged.
#include "DevServerInternal.h"

#include <algorithm>
#include <sstream>

#include "CItemDefManager.h"
#include "InventoryAction.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

namespace {

constexpr int kEquipmentSlots = 7;
constexpr int kSkillMaxLevel = 3;

struct TitleDef {
    int id;
    const char* name;
    uint32_t colour; // 0xAARRGGBB
    const char* info;
    const char* desc;
    bool hide;
};
const TitleDef kTitles[] = {
    {2, "Wanderer", 0xFF9FD3FF, "Walk 1000 nodes.", "Given to those who have seen the [9FD3FF]far hills#.", false},
    {4, "Night Owl", 0xFFB58CFF, "Play at midnight.", "A title nobody sees before earning it.", true},
    {5, "Builder", 0xFF38C172, "Place 100 blocks.", "For those who [38C172]build#, block after block.", false},
    {9, "Stonebreaker", 0xFFF7C470, "Dig 500 stones.", "The quarry knows your [F7C470]pick#.", false},
};
const int kOwnedTitles[] = {5, 9};

struct ProfessDef {
    int id;
    const char* name;
    const char* icon;
    const char* desc;
};
const ProfessDef kProfessions[] = {
    {3, "Miner", "ui/hud/hud_gem.png", "Miner: digs faster and finds more ore underground."},
    {5, "Ranger", "ui/hud/hud_heart.png", "Ranger: lives off the land and heals on the way."},
};

struct GearDef {
    const char* name;
    const char* showname;
    const char* image;
    int type;
    int ap, hp, dp;
};
const GearDef kGear[] = {
    {"default:jacket_leather", "Leather Jacket", "default_jacket_leather.png", 2, 0, 10, 6},
    {"default:boots_leather", "Leather Boots", "default_boots_leather.png", 4, 0, 5, 3},
    {"default:helmet_gold", "Golden Helmet", "default_helmet_gold.png", 1, 2, 30, 12},
};

} // namespace

void DevServer::defineRoleItems()
{
    for (const GearDef& gear : kGear) {
        ItemDefinition def;
        def.type = ITEM_CRAFT;
        def.name = gear.name;
        def.showname = gear.showname;
        def.group = "armor";
        def.equipmenttype = gear.type;
        def.ap = gear.ap;
        def.hp = gear.hp;
        def.dp = gear.dp;
        def.category = 3;
        def.stack_max = 1;
        def.inventory_image = gear.image;
        def.icon = gear.image;
        def.cantoolstack = false;
        m_items->registerItem(def);
    }
}

void DevServer::registerRoleHandlers()
{
    on<proto::PROTO_TOSERVER_USE_TITLE>([this](Player& p, const google::protobuf::Message& message) {
        const int id = static_cast<const proto::PROTO_TOSERVER_USE_TITLE&>(message).titleid();
        if (std::find(std::begin(kOwnedTitles), std::end(kOwnedTitles), id) == std::end(kOwnedTitles))
            return;
        p.title = id;
        proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
        update.set_title(id);
        send(p, update);
    });
    on<proto::PROTO_TOSERVER_SELECT_PROFESS>([this](Player& p, const google::protobuf::Message& message) {
        const int id = static_cast<const proto::PROTO_TOSERVER_SELECT_PROFESS&>(message).profess();
        for (const ProfessDef& profession : kProfessions)
            if (profession.id == id) {
                m_log << "client " << p.id << ": takes the profession " << id << std::endl;
                sendProfession(p, id);
                return;
            }
    });
    on<proto::PROTO_TOSERVER_SKILL_LEARN>([this](Player& p, const google::protobuf::Message& message) {
        const auto& learn = static_cast<const proto::PROTO_TOSERVER_SKILL_LEARN&>(message);
        int cost = 0;
        bool valid = p.profess != 0;
        for (const proto::SKILL_LEARN& entry : learn.learn()) {
            auto known = p.skillLevels.find(entry.skillid());
            if (known == p.skillLevels.end() || entry.skilllev() < known->second || entry.skilllev() > kSkillMaxLevel) {
                valid = false;
                break;
            }
            cost += entry.skilllev() - known->second;
        }
        if (valid && cost <= p.skillPoints) {
            for (const proto::SKILL_LEARN& entry : learn.learn())
                p.skillLevels[entry.skillid()] = entry.skilllev();
            p.skillPoints -= cost;
        }
        proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
        update.set_skillpoint(p.skillPoints);
        send(p, update);
        sendSkillCds(p);
    });
}

bool DevServer::onRoleCommand(Player& p, const std::string& text)
{
    if (text != "/gear")
        return false;
    if (!p.main)
        return true;
    for (const GearDef& gear : kGear)
        for (u32 i = 0; i < p.main->getSize(); ++i)
            if (p.main->getItem(i).empty()) {
                p.main->getItem(i) = ItemStack(gear.name, 1, 0, "", m_items.get());
                break;
            }
    sendWholeBag(p);
    return true;
}

void DevServer::startRole(Player& p)
{
    p.equipment = std::make_unique<InventoryList>("equipment", kEquipmentSlots, m_items.get());
}

void DevServer::addRoleLists(Player& p, proto::PROTO_TOCLIENT_INVENTORY& inventory)
{
    if (!p.equipment)
        return;
    proto::PROTO_INVENTORY_LIST* list = inventory.mutable_inventoryinfo()->add_m_lists();
    list->set_m_name(p.equipment->getName());
    list->set_m_width(static_cast<int>(p.equipment->getSize()));
    list->set_m_size(static_cast<int>(p.equipment->getSize()));
    for (u32 i = 0; i < p.equipment->getSize(); ++i) {
        const ItemStack& item = p.equipment->getItem(i);
        proto::PROTO_ITEMSTACK* stack = list->add_itemlist();
        stack->set_pos(static_cast<int>(i));
        stack->set_name(item.name);
        stack->set_count(item.count);
        stack->set_wear(item.wear);
    }
}

bool DevServer::roleMoveAllowed(Player& p, const IMoveAction& move)
{
    if (!p.equipment)
        return true;
    // What lands in a slot of "equipment": the source stack there, and the stack coming back
    // from the destination when the move swaps two stacks.
    auto fits = [this](const ItemStack& stack, s16 slot) {
        return stack.empty() || (slot > 0 && m_items->get(stack.name).equipmenttype == slot);
    };
    InventoryList* from = storageList(p, move.from_inv, move.from_list);
    InventoryList* to = storageList(p, move.to_inv, move.to_list);
    if (!from || !to)
        return true;
    const ItemStack& moving = from->getItem(static_cast<u32>(move.from_i));
    const ItemStack& there = to->getItem(static_cast<u32>(move.to_i));
    if (to == p.equipment.get() && !fits(moving, move.to_i))
        return false;
    if (from == p.equipment.get() && there.name != moving.name && !fits(there, move.from_i))
        return false;
    return true;
}

void DevServer::sendRoleValues(Player& p)
{
    int ap = 5, dp = 3, pk = 2;
    if (p.equipment)
        for (u32 i = 1; i < p.equipment->getSize(); ++i) {
            const ItemStack& worn = p.equipment->getItem(i);
            if (worn.empty())
                continue;
            const ItemDefinition& def = m_items->get(worn.name);
            ap += def.ap;
            dp += def.dp;
            pk += def.dp / 2;
        }
    proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
    update.set_ap(ap);
    update.set_dp(dp);
    update.set_pk(pk);
    update.set_hp(p.status.hp);
    send(p, update);
}

void DevServer::sendRoleJoin(Player& p)
{
    proto::PROTO_TOCLIENT_TITLE_ALL titles;
    for (const TitleDef& def : kTitles) {
        proto::PROTO_TITLE_INFO* title = titles.add_titlelist();
        title->set_id(def.id);
        title->set_name(def.name);
        title->set_color(static_cast<int32_t>(def.colour));
        title->set_info(def.info);
        title->set_desc(def.desc);
        title->set_hide(def.hide);
    }
    for (int id : kOwnedTitles)
        titles.add_mytitle(id);
    send(p, titles);
    sendRoleValues(p);
    proto::PROTO_TOCLIENT_PLAYER_UPDATE worn;
    worn.set_title(p.title);
    send(p, worn);
    sendSkillCds(p);
}

void DevServer::offerProfessions(Player& p)
{
    proto::PROTO_TOCLIENT_SELECT_PROFESS offer;
    for (const ProfessDef& def : kProfessions) {
        proto::PROFESS_INFO* profession = offer.add_allprofess();
        profession->set_id(def.id);
        profession->set_name(def.name);
        profession->set_icon(def.icon);
        profession->set_desc(def.desc);
    }
    send(p, offer);
}

} // namespace devserver
