// The session: the init answer (HELLO and AUTH_ACCEPT, or INIT_LEGACY), the item and node
// definitions of INIT2, and what a ready client gets before it plays; logging out.
#include "DevServerInternal.h"

#include "CItemDefManager.h"
#include "ProtoConverters.h"
#include "constants.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "util/serialize.h"

namespace devserver {

void DevServer::defineItems()
{
    // A held node places itself; the client predicts it before the server's answer.
    for (const auto& kind : WorldGenerator::nodeKinds()) {
        ItemDefinition def;
        def.type = ITEM_NODE;
        def.name = kind.second.name;
        def.showname = kind.second.showname;
        def.inventory_image = kind.second.tiledef[0].name;
        def.icon = def.inventory_image;
        def.cantoolstack = false; // the definition's default is a stacking tool
        def.node_placement_prediction = kind.second.name;
        def.category = 1;
        // Blocks sell back for a coin each.
        def.coin = 1;
        m_items->registerItem(def);
    }
    // Seconds to dig a node of group rating 1, 2 and 3.
    auto cap = [](float one, float two, float three) {
        ToolGroupCap c;
        c.times = {{1, one}, {2, two}, {3, three}};
        c.maxlevel = 1;
        c.uses = 0;
        return c;
    };
    // The hand (the empty name) digs soil, wood and leaves; the pick digs stone too.
    ItemDefinition hand;
    hand.type = ITEM_NONE;
    hand.name = "";
    hand.range = 4;
    hand.no_tool_capabilities = false;
    hand.tool_capabilities.groupcaps = {
        {"crumbly", cap(1.5f, 0.9f, 0.5f)}, {"choppy", cap(4.0f, 3.0f, 2.0f)}, {"snappy", cap(0.6f, 0.4f, 0.3f)}};
    m_items->registerItem(hand);
    ItemDefinition pick;
    pick.type = ITEM_TOOL;
    pick.name = "default:pick_stone";
    pick.showname = "Stone Pickaxe";
    pick.inventory_image = "default_tool_stonepick.png";
    pick.stack_max = 1;
    pick.no_tool_capabilities = false;
    pick.tool_capabilities.groupcaps = {{"cracky", cap(2.0f, 1.0f, 0.5f)}};
    pick.icon = pick.inventory_image;
    pick.cantoolstack = false;
    m_items->registerItem(pick);
    // The bag's other kinds: armour (never in the hotbar), a tool kind that stacks, a bound
    // item and food that the family store takes.
    ItemDefinition helmet;
    helmet.type = ITEM_CRAFT;
    helmet.name = "default:helmet_iron";
    helmet.showname = "Iron Helmet";
    helmet.group = "armor";
    helmet.equipmenttype = 1;
    helmet.ap = 0;
    helmet.hp = 20;
    helmet.dp = 8;
    helmet.category = 3;
    helmet.stack_max = 1;
    helmet.inventory_image = "default_helmet_iron.png";
    helmet.icon = helmet.inventory_image;
    helmet.cantoolstack = false;
    m_items->registerItem(helmet);
    ItemDefinition shears;
    shears.type = ITEM_TOOL;
    shears.name = "default:shears";
    shears.showname = "Shears";
    shears.cantoolstack = true;
    shears.category = 2;
    shears.stack_max = 10;
    shears.inventory_image = "default_shears.png";
    shears.icon = shears.inventory_image;
    m_items->registerItem(shears);
    ItemDefinition gem;
    gem.type = ITEM_CRAFT;
    gem.name = "default:gem_bound";
    gem.showname = "Bound Gem";
    gem.isbind = true;
    gem.category = 2;
    gem.stack_max = 99;
    gem.inventory_image = "default_gem_bound.png";
    gem.icon = gem.inventory_image;
    gem.cantoolstack = false;
    m_items->registerItem(gem);
    ItemDefinition apple;
    apple.type = ITEM_CRAFT;
    apple.name = "default:apple";
    apple.showname = "Apple";
    apple.familyexp = 20;
    apple.category = 1;
    apple.stack_max = 99;
    apple.inventory_image = "default_apple.png";
    apple.icon = apple.inventory_image;
    apple.cantoolstack = false;
    m_items->registerItem(apple);
}

void DevServer::registerSessionHandlers()
{
    on<proto::PROTO_TOSERVER_LOGOUT>(
        [this](Player& p, const google::protobuf::Message&) { close(p, "logged out"); });
    on<proto::PROTO_TOSERVER_INIT_LEGACY>(&DevServer::onInit);
    on<proto::PROTO_TOSERVER_INIT2>(&DevServer::onInit2);
    on<proto::PROTO_TOSERVER_CLIENT_READY>(&DevServer::onClientReady);
}

void DevServer::onInit(Player& p, const google::protobuf::Message& message)
{
    const auto& init = static_cast<const proto::PROTO_TOSERVER_INIT_LEGACY&>(message);
    if (p.stage != Player::AwaitInit)
        return;
    p.name = init.accid().empty() ? "player" + std::to_string(p.id) : init.accid();
    p.accid = init.accid();
    if (m_options.accounts && !admit(p, init.token()))
        return;
    acceptInit(p);
}

void DevServer::acceptInit(Player& p)
{
    const int spawnX = 8, spawnZ = 8;
    const int ground = m_world.groundHeight(spawnX, spawnZ);
    // Feet on top of the ground node.
    p.position = v3f(spawnX * BS, ground * BS + BS / 2, spawnZ * BS);
    p.stage = Player::Accepted;
    if (m_options.legacyInit) {
        proto::PROTO_TOCLIENT_INIT_LEGACY answer;
        answer.set_deployed(m_options.serVersion);
        answer.mutable_pos()->set_x(spawnX);
        answer.mutable_pos()->set_y(ground + 1);
        answer.mutable_pos()->set_z(spawnZ);
        answer.set_mapseed(static_cast<int64_t>(m_world.seed()));
        answer.set_recommended_send_interval(kPlayerSendInterval);
        send(p, answer);
        return;
    }
    proto::PROTO_TOCLIENT_HELLO hello;
    hello.set_deployed(m_options.serVersion);
    send(p, hello);
    proto::PROTO_TOCLIENT_AUTH_ACCEPT accept;
    // The client stands half a node below the position it is given.
    accept.mutable_playerpos()->set_x(p.position.X);
    accept.mutable_playerpos()->set_y(p.position.Y + BS / 2);
    accept.mutable_playerpos()->set_z(p.position.Z);
    accept.set_map_seed(static_cast<int64_t>(m_world.seed()));
    accept.set_recommended_send_interval(kPlayerSendInterval);
    send(p, accept);
}

void DevServer::onInit2(Player& p)
{
    if (p.stage != Player::Accepted)
        return;
    p.stage = Player::Loading;

    proto::PROTO_ITEMDEF itemdefs;
    m_items->fill(itemdefs.mutable_itemdefs());
    proto::PROTO_TOCLIENT_ITEMDEF itemMsg;
    itemMsg.set_itemdefzip(compressZlib(itemdefs.SerializeAsString()));
    send(p, itemMsg);

    proto::PROTO_NODEDEF nodedefs;
    for (const auto& kind : WorldGenerator::nodeKinds()) {
        proto::PROTO_CONTENTFEATURES* rec = nodedefs.add_nodedefs();
        rec->set_i(kind.first);
        proto_util::fill(rec, &kind.second);
    }
    proto::PROTO_TOCLIENT_NODEDEF nodeMsg;
    nodeMsg.set_nodedefzip(compressZlib(nodedefs.SerializeAsString()));
    send(p, nodeMsg);

    announceMedia(p);
}

void DevServer::onClientReady(Player& p)
{
    if (p.stage != Player::Loading)
        return;
    p.stage = Player::Playing;
    ++m_playing;

    proto::PROTO_TOCLIENT_PLAYERINFO info;
    proto::PROTO_PLAYER_INFO* record = info.mutable_playerinfo();
    record->set_name(p.name);
    record->set_pid(rolePid(p.name));
    record->set_icon(std::to_string(headOf(p.name)));
    record->set_serverid(m_options.serverId);
    record->set_sex(0);
    record->set_modelid(1);
    info.set_servername("devserver");
    fillShareTexts(p, info);
    send(p, info);

    proto::PROTO_TOCLIENT_MOVEMENT movement;
    movement.set_movement_acceleration_default(3);
    movement.set_movement_acceleration_air(2);
    movement.set_movement_acceleration_fast(10);
    movement.set_movement_speed_walk(4);
    movement.set_movement_speed_crouch(1.35f);
    movement.set_movement_speed_fast(20);
    movement.set_movement_speed_climb(2);
    movement.set_movement_speed_jump(6.5f);
    movement.set_movement_liquid_fluidity(1);
    movement.set_movement_liquid_fluidity_smooth(0.5f);
    movement.set_movement_liquid_sink(10);
    movement.set_movement_gravity(9.81f);
    movement.set_block_range(m_options.radius + 1);
    WorldObjects::fillMovement(movement);
    fillItemPopupMovement(movement);
    send(p, movement);

    // Everyone may build and fly: the "interact" privilege (chat and flying), and an open region, without
    // which the client neither digs nor places.
    proto::PROTO_TOCLIENT_PRIVILEGES privileges;
    for (const char* priv : {"interact", "shout", "fly"})
        privileges.add_privs(priv);
    send(p, privileges);
    proto::PROTO_TOCLIENT_REGION region;
    region.set_regionname("");
    region.set_regionid(0);
    region.set_interact(true);
    region.set_regiontype(0);
    send(p, region);

    sendBag(p);
    sendCraftJoin(p);
    sendFastBuildJoin(p);
    sendPlayerStatus(p);
    sendShopJoin(p);
    sendControlsJoin(p);
    sendRoleJoin(p);

    sendSocialLists(p);
    sendMapsJoin(p);
    sendTasksJoin(p);
    welcomeMail(p);
    sendFeedsJoin(p);
    startSharing(p);
    sendHomesJoin(p);
    sendRanksJoin(p);
    // The player's family, when it joined or founded one earlier in the run.
    sendFamilyJoin(p);

    sendObjects(p);
    sendGuideJoin(p);

    sendBlocksAround(p);
    m_log << "client " << p.id << ": \"" << p.name << "\" is playing" << std::endl;
}

} // namespace devserver
