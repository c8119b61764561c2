// The listener table, the world-state handlers and the client's life: blocks through the
// local block cache, node changes, objects, events, the player's statistics, media meshes
// and what is left after the client is gone.
#include "WorldFixture.h"

#include "BlockWriter.h"
#include "ClientActiveObject.h"
#include "ClientEnvironment.h"
#include "Database_SQLite3.h"
#include "LocalPlayer.h"
#include "MS3DWriter.h"
#include "MapBlock.h"
#include "NodeMetadata.h"
#include "WorldGen.h"
#include "util/serialize.h"

#include <sstream>
#include <sys/stat.h>

using namespace vxtest;

namespace {

class WorldState : public WorldFixture {
protected:
    size_t listenerCount(int command) const
    {
        const PacketInfo* info = VxProtoMgr::getInstance()->toClient.getPacketInfo(command);
        return info ? info->listeners.size() : 0;
    }
    size_t allListeners() const
    {
        size_t n = 0;
        for (int id = 0; id < 256; ++id)
            n += listenerCount(id);
        return n;
    }
};

// An object that keeps what it was made with and what it was sent.
class RecordingObject : public ClientActiveObject {
public:
    RecordingObject(IGameDef* gamedef, ClientEnvironment* env) : ClientActiveObject(0, gamedef, env) {}
    u16 getType() const override { return ACTIVEOBJECT_TYPE_GENERIC; }
    void initialize(const std::string& data) override { initData = data; }
    void processMessage(const std::string& data) override
    {
        lastMessage = data;
        ++messageCount;
    }
    std::string initData, lastMessage;
    int messageCount = 0;
};

RecordingObject* recorded(ClientEnvironment& env, u16 id)
{
    return static_cast<RecordingObject*>(env.getActiveObject(id));
}

std::string objectAdds(const std::vector<u16>& removed, const std::vector<std::pair<u16, std::string>>& added)
{
    std::ostringstream os(std::ios::binary);
    writeU16(os, static_cast<u16>(removed.size()));
    for (u16 id : removed)
        writeU16(os, id);
    writeU16(os, static_cast<u16>(added.size()));
    for (const auto& a : added) {
        writeU16(os, a.first);
        writeU8(os, 101);
        writeU32(os, static_cast<u32>(a.second.size()));
        os << a.second;
    }
    return os.str();
}

} // namespace

TEST_F(WorldState, TheListenerTableHas143RegistrationsWithTwoForMovePlayer)
{
    makeClient();
    EXPECT_EQ(143u, allListeners());
    EXPECT_EQ(2u, listenerCount(52));
    for (int unheard : {35, 37, 38, 40, 106, 190})
        EXPECT_EQ(0u, listenerCount(unheard)) << unheard;
    EXPECT_EQ(1u, listenerCount(72));
    EXPECT_EQ(1u, listenerCount(83));
    // A second client replaces the first one's listeners instead of adding to them.
    std::unique_ptr<Client> second = parts.makeClient("other", "");
    EXPECT_EQ(143u, allListeners());
    EXPECT_EQ(second.get(), Client::s_instance);
    second.reset();
    EXPECT_EQ(nullptr, Client::s_instance);
}

TEST_F(WorldState, ACommandWithoutAListenerIsOnlyAnnounced)
{
    makeClient();
    proto::PROTO_TOCLIENT_PLAYERPOS pos;
    deliver(35, pos);
    EXPECT_EQ(nullptr, clientPacketMgr::getInstance()->findClientSavePacket(35));
    // The saved copy of a "save" handler outlives the received message.
    proto::PROTO_TOCLIENT_SHOPINFO shop;
    shop.add_catelist()->set_name("tools");
    deliver(87, shop);
    auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_SHOPINFO>(87);
    ASSERT_NE(nullptr, saved);
    EXPECT_EQ(shop.SerializeAsString(), saved->SerializeAsString());
}

// A block that comes with its data is stored in the local cache and applied; later the
// server may send only its hash.
TEST_F(WorldState, BlocksGoThroughTheLocalBlockCache)
{
    g_settings->set("enable_local_map_saving", "true");
    makeClient();
    joinToPlaying(7);
    ASSERT_NE(nullptr, client->getLocalMapDatabase());
    struct stat st;
    EXPECT_EQ(0, ::stat(dir.file("worlds/mapcache/map.sqlite").c_str(), &st));

    ClientMap& map = client->getClientMap();
    const std::string bytes = stoneBlock();
    deliver(32, blockData(v3s16(0, 0, 0), &bytes, 77));
    MapBlock* block = map.getBlockNoCreateNoEx(v3s16(0, 0, 0));
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(WorldGen::STONE, block->getNodeNoCheck(v3s16(3, 4, 5)).getContent());
    EXPECT_EQ(MESHSTATE_NEW_DATA, block->mesh_state.load());
    ASSERT_EQ(1u, sentOf(36).size());
    EXPECT_EQ("blocks { x: 0 y: 0 z: 0 }", sentOf(36)[0].parse()->ShortDebugString());

    // Only the hash, same server and hash: taken from the cache, nothing asked.
    map.deleteBlock(v3s16(0, 0, 0));
    deliver(32, blockData(v3s16(0, 0, 0), nullptr, 77));
    block = map.getBlockNoCreateNoEx(v3s16(0, 0, 0));
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(WorldGen::STONE, block->getNodeNoCheck(v3s16(0, 0, 0)).getContent());
    EXPECT_TRUE(sentOf(128).empty());

    // Another hash: a miss, the block is asked for and the map stays as it is.
    map.deleteBlock(v3s16(0, 0, 0));
    deliver(32, blockData(v3s16(0, 0, 0), nullptr, 78));
    EXPECT_EQ(nullptr, map.getBlockNoCreateNoEx(v3s16(0, 0, 0)));
    std::vector<ReceivedFrame> asked = sentOf(128);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("p { x: 0 y: 0 z: 0 }", asked[0].parse()->ShortDebugString());

    // The record: server id and hash little-endian, then the block as sent.
    std::string record = client->getLocalMapDatabase()->loadBlock(v3s16(0, 0, 0));
    ASSERT_EQ(8 + bytes.size(), record.size());
    EXPECT_EQ(std::string("\x07\x00\x00\x00\x4d\x00\x00\x00", 8), record.substr(0, 8));
    EXPECT_EQ(bytes, record.substr(8));
}

TEST_F(WorldState, AHashOnlyBlockWithoutACacheIsAskedFor)
{
    makeClient();
    joinToPlaying();
    EXPECT_EQ(nullptr, client->getLocalMapDatabase());
    deliver(32, blockData(v3s16(1, -2, 3), nullptr, 5));
    EXPECT_EQ(0u, client->getClientMap().blockCount());
    std::vector<ReceivedFrame> asked = sentOf(128);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("p { x: 1 y: -2 z: 3 }", asked[0].parse()->ShortDebugString());
}

TEST_F(WorldState, WithTheMinimapSwitchOffBlocksChangeNothingAndSendNothing)
{
    makeClient();
    joinToPlaying();
    host.minimap = false;
    const std::string bytes = stoneBlock();
    deliver(32, blockData(v3s16(0, 0, 0), &bytes, 1));
    EXPECT_EQ(0u, client->getClientMap().blockCount());
    EXPECT_TRUE(sentOf(36).empty());
}

TEST_F(WorldState, ANewBlockQueuesItsLoadedNeighboursAndAnExistingOneOnlyGetsNewData)
{
    makeClient();
    joinToPlaying();
    ClientMap& map = client->getClientMap();
    map.createBlock(v3s16(1, 0, 0));
    map.createBlock(v3s16(0, 0, -1));
    const std::string bytes = stoneBlock();
    deliver(32, blockData(v3s16(0, 0, 0), &bytes, 1));
    std::vector<v3s16> queued(client->getBuildList().begin(), client->getBuildList().end());
    EXPECT_EQ((std::vector<v3s16>{v3s16(1, 0, 0), v3s16(0, 0, -1)}), queued);

    MapBlock* neighbour = map.getBlockNoCreateNoEx(v3s16(1, 0, 0));
    neighbour->mesh_state = MESHSTATE_BUILD_QUEUED;
    neighbour->mesh_empty = true;
    deliver(32, blockData(v3s16(1, 0, 0), &bytes, 1));
    EXPECT_EQ(MESHSTATE_NEW_DATA, neighbour->mesh_state.load());
    EXPECT_FALSE(neighbour->mesh_empty.load());
    EXPECT_EQ(2u, client->getBuildList().size());
}

TEST_F(WorldState, NodeChangesMasksAndMetadataReachTheMap)
{
    makeClient();
    joinToPlaying();
    ClientMap& map = client->getClientMap();
    const std::string bytes = stoneBlock(CONTENT_AIR);
    deliver(32, blockData(v3s16(0, 0, 0), &bytes, 1));

    map.addRemovingNode(v3s16(2, 3, 4));
    proto::PROTO_TOCLIENT_ADDNODE add;
    add.mutable_p()->set_x(2);
    add.mutable_p()->set_y(3);
    add.mutable_p()->set_z(4);
    add.set_param0(WorldGen::DIRT);
    add.set_param1(0);
    add.set_param2(0);
    add.set_remove_metadata(1);
    deliver(33, add);
    EXPECT_EQ(WorldGen::DIRT, map.getNode(v3s16(2, 3, 4)).getContent());
    EXPECT_FALSE(map.isNodeRemoving(v3s16(2, 3, 4)));

    proto::PROTO_TOCLIENT_NODE_MASK masks;
    auto* mask = masks.add_nodemask();
    mask->mutable_pos()->set_x(2);
    mask->mutable_pos()->set_y(3);
    mask->mutable_pos()->set_z(4);
    mask->set_mask(0x102);
    deliver(148, masks);
    EXPECT_EQ(0x02, map.getNodeMask(v3s16(2, 3, 4)));

    NodeMetadata source(&itemdef);
    source.setString("infotext", "A chest");
    std::ostringstream os(std::ios::binary);
    source.serialize(os);
    proto::PROTO_TOCLIENT_POS_METADATA meta;
    meta.mutable_pos()->set_x(2);
    meta.mutable_pos()->set_y(3);
    meta.mutable_pos()->set_z(4);
    meta.set_metadata(os.str());
    deliver(158, meta);
    ASSERT_NE(nullptr, map.getNodeMetadata(v3s16(2, 3, 4)));
    EXPECT_EQ("A chest", map.getNodeMetadata(v3s16(2, 3, 4))->getString("infotext"));
    // Outside the loaded map the metadata is dropped.
    meta.mutable_pos()->set_x(100);
    deliver(158, meta);
    EXPECT_EQ(nullptr, map.getNodeMetadata(v3s16(100, 3, 4)));

    proto::PROTO_TOCLIENT_REMOVENODE remove;
    remove.mutable_p()->set_x(2);
    remove.mutable_p()->set_y(3);
    remove.mutable_p()->set_z(4);
    deliver(34, remove);
    EXPECT_EQ(CONTENT_AIR, map.getNode(v3s16(2, 3, 4)).getContent());
}

TEST_F(WorldState, ObjectsAreAddedRemovedAndMessagedAndAnErrorKeepsWhatCameBefore)
{
    makeClient();
    joinToPlaying();
    ClientActiveObject::setFactory([](u16, IGameDef* gamedef, ClientEnvironment* env) {
        return std::make_unique<RecordingObject>(gamedef, env);
    });
    struct Reset {
        ~Reset() { ClientActiveObject::setFactory(nullptr); }
    } reset;
    proto::PROTO_TOCLIENT_ACTIVE_OBJECT_REMOVE_ADD adds;
    adds.set_datas(objectAdds({}, {{1, "player"}, {2, "pig"}}));
    deliver(49, adds);
    EXPECT_EQ(2u, client->getEnv().activeObjectCount());
    EXPECT_EQ("pig", recorded(client->getEnv(), 2)->initData);
    EXPECT_EQ((std::vector<std::string>{"initCameraMode", "setInWorld(true)"}),
              std::vector<std::string>(host.calls.end() - 2, host.calls.end()));

    std::ostringstream os(std::ios::binary);
    writeU16(os, 2);
    os << serializeString("oink");
    writeU16(os, 1); // an id with nothing after it ends the list
    proto::PROTO_TOCLIENT_ACTIVE_OBJECT_MESSAGES messages;
    messages.set_datas(os.str());
    deliver(50, messages);
    EXPECT_EQ("oink", recorded(client->getEnv(), 2)->lastMessage);
    EXPECT_EQ(0, recorded(client->getEnv(), 1)->messageCount);

    // Remove 1, add 3, then a record cut short: 1 is gone, 3 stays, the rest is dropped.
    std::string cut = objectAdds({1}, {{3, "cow"}, {4, "sheep"}});
    cut.resize(cut.size() - 3);
    adds.set_datas(cut);
    host.calls.clear();
    deliver(49, adds);
    EXPECT_EQ(nullptr, client->getEnv().getActiveObject(1));
    EXPECT_NE(nullptr, client->getEnv().getActiveObject(3));
    EXPECT_EQ(nullptr, client->getEnv().getActiveObject(4));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(WorldState, HandlersQueueTheirEventsInOrder)
{
    makeClient();
    EXPECT_EQ(CE_NONE, client->getClientEvent().type);
    proto::PROTO_TOCLIENT_DEATHSCREEN death;
    death.set_set_camera_point_target(true);
    death.mutable_camera_point_target()->set_x(1);
    death.mutable_camera_point_target()->set_y(2);
    death.mutable_camera_point_target()->set_z(3);
    deliver(55, death);
    proto::PROTO_TOCLIENT_SHOW_FORMSPEC form;
    form.set_formspec("size[8,9]");
    form.set_formname("chest");
    deliver(68, form);
    proto::PROTO_TOCLIENT_OVERRIDE_DAY_NIGHT_RATIO ratio;
    ratio.set_do_override(true);
    ratio.set_ratio(0x18000); // the low 16 bits: half
    deliver(80, ratio);

    ClientEvent e = client->getClientEvent();
    EXPECT_EQ(CE_DEATHSCREEN, e.type);
    EXPECT_TRUE(e.setCameraPointTarget);
    EXPECT_EQ(v3f(1, 2, 3), e.cameraPointTarget);
    e = client->getClientEvent();
    EXPECT_EQ(CE_SHOW_FORMSPEC, e.type);
    EXPECT_EQ("size[8,9]", e.formspec);
    EXPECT_EQ("chest", e.formname);
    e = client->getClientEvent();
    EXPECT_EQ(CE_OVERRIDE_DAY_NIGHT_RATIO, e.type);
    EXPECT_TRUE(e.doOverride);
    EXPECT_FLOAT_EQ(0.5f, e.ratio);
    EXPECT_EQ(CE_NONE, client->getClientEvent().type);
    EXPECT_NE(nullptr, clientPacketMgr::getInstance()->findClientSavePacket(68));
    EXPECT_EQ(nullptr, clientPacketMgr::getInstance()->findClientSavePacket(55));

    ChatStruct untouched;
    untouched.text = "keep";
    EXPECT_FALSE(client->getChatMessage(untouched));
    EXPECT_EQ("keep", untouched.text);
}

TEST_F(WorldState, PlayerUpdatesMergeAndFallingHitPointsAreDamage)
{
    makeClient();
    LocalPlayer* player = client->getLocalPlayer();
    proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
    update.set_hp(20);
    update.set_lv(3);
    update.set_coin(100);
    update.set_move_speed(150);
    deliver(107, update);
    EXPECT_EQ(CE_NONE, client->getClientEvent().type); // 20 -> 20
    update.Clear();
    update.set_hp(13);
    update.set_atk_speed(12000);
    update.set_back_speed(50);
    deliver(107, update);
    ClientEvent e = client->getClientEvent();
    EXPECT_EQ(CE_PLAYER_DAMAGE, e.type);
    EXPECT_EQ(7, e.damage);
    update.Clear();
    update.set_hp(18);
    deliver(107, update);
    EXPECT_EQ(CE_NONE, client->getClientEvent().type);

    EXPECT_EQ(18, client->getHP());
    EXPECT_EQ(3, player->level);
    EXPECT_EQ(12000, player->attackSpeed);
    EXPECT_FLOAT_EQ(1.5f, player->moveSpeed);
    EXPECT_FLOAT_EQ(0.5f, player->backSpeed);
    auto* merged = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>(107);
    ASSERT_NE(nullptr, merged);
    EXPECT_EQ(100, merged->coin());
    EXPECT_EQ(18, merged->hp());
    EXPECT_EQ((std::vector<int>{3, 3, 3}), host.levels);
}

TEST_F(WorldState, ItemMetadataOpensTheBlueprintPreviewOnlyOnSuccess)
{
    makeClient();
    proto::PROTO_TOCLIENT_ITEM_METADATA meta;
    meta.set_ret(1);
    meta.set_name("bp:house");
    meta.set_metadata("blueprint");
    deliver(151, meta);
    EXPECT_EQ("", client->getItemMetadata("bp:house"));
    EXPECT_TRUE(host.blueprints.empty());
    meta.set_ret(0);
    deliver(151, meta);
    EXPECT_EQ("blueprint", client->getItemMetadata("bp:house"));
    EXPECT_EQ(std::vector<std::string>{"blueprint"}, host.blueprints);
    EXPECT_EQ("blueprint_view", postsOf("game.ui.show").back().text);
}

TEST_F(WorldState, RecipesHistoryAndDetachedInventoriesAreKept)
{
    makeClient();
    proto::PROTO_TOCLIENT_ITEM_BOOK book;
    book.add_craftid(1);
    book.add_craftid(2);
    deliver(168, book);
    proto::PROTO_TOCLIENT_ITEM_BOOK_UPDATE more;
    more.add_craftid(2);
    more.add_craftid(5);
    deliver(169, more);
    EXPECT_EQ((std::set<int>{1, 2, 5}), client->getKnownRecipes());
    book.clear_craftid();
    book.add_craftid(9);
    deliver(168, book);
    EXPECT_EQ(std::set<int>{9}, client->getKnownRecipes());

    proto::PROTO_TOCLIENT_CRAFT_HISTORY history;
    history.add_logs()->set_craftid(4);
    history.add_logs()->set_craftid(6);
    deliver(163, history);
    deliver(163, history);
    EXPECT_EQ((std::vector<int>{4, 6, 4, 6}), client->getLocalPlayer()->getHistoryCraft());

    Inventory source(&itemdef);
    source.addList("main", 2)->getItem(1) = ItemStack("default:stone", 3, 0, "", &itemdef);
    std::ostringstream os(std::ios::binary);
    os << serializeString("trash");
    source.serialize(os);
    proto::PROTO_TOCLIENT_DETACHED_INVENTORY detached;
    detached.set_s(os.str());
    deliver(67, detached);
    InventoryLocation loc;
    loc.setDetached("trash");
    Inventory* held = client->getInventory(loc);
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(3, held->getList("main")->getItem(1).count);
    loc.setUndefined();
    EXPECT_EQ(nullptr, client->getInventory(loc));
    EXPECT_EQ(nullptr, client->getPlayer(loc));
    loc.setCurrentPlayer();
    EXPECT_EQ(client->getLocalPlayer(), client->getPlayer(loc));
}

// Craft definitions fill the controller's store; a guide list hands the controller its
// steps field by field, and only a non-empty one shows the main HUD alone.
TEST_F(WorldState, CraftDefinitionsAndGuideStepsGoToTheController)
{
    makeClient();
    proto::PROTO_TOCLIENT_CRAFTITEMDEF crafts;
    crafts.add_cdefs()->set_id(3);
    proto::PROTO_CRAFT_GROUP* group = crafts.add_craft_group_list();
    group->set_group(4);
    group->set_name("Anvil");
    group->add_cdefs()->set_id(40);
    deliver(59, crafts);
    ASSERT_EQ(2u, host.craftdefs.getAllCraft().size());
    EXPECT_EQ(40, host.craftdefs.get(4).at(0)->id);
    EXPECT_EQ("Anvil", host.craftdefs.getGroupName(4));

    proto::PROTO_TOCLIENT_LEAD_LIST guide;
    proto::PROTO_LEAD_INFO* step = guide.add_leadlist();
    step->set_leadid(3);
    step->set_phase(2);
    step->set_uiname("bag");
    step->set_con_name("btn_close");
    step->set_titlename("Bag");
    step->set_showlabel("Close the bag");
    step->set_showbtnlabel("OK");
    step->set_effect("fx_arrow");
    step->set_timeout(13);
    step->set_image_left("left.png");
    step->set_image_right("right.png");
    guide.add_leadlist()->set_leadid(4);
    host.calls.clear();
    deliver(112, guide);
    EXPECT_EQ((std::vector<std::string>{"setLeadList(2)", "onlyShowMainUI"}), host.calls);
    ASSERT_EQ(2u, host.leadRows.size());
    const LeadStruct& row = host.leadRows[0];
    EXPECT_EQ(3, row.leadId);
    EXPECT_EQ(2, row.section);
    EXPECT_EQ((std::vector<std::string>{"bag", "btn_close", "Bag", "Close the bag", "OK", "fx_arrow", "left.png",
                                        "right.png"}),
              (std::vector<std::string>{row.uiName, row.conName, row.titleName, row.showLabel, row.showBtnLabel,
                                        row.effect, row.imageLeft, row.imageRight}));
    EXPECT_EQ(13, row.timeout);
    EXPECT_EQ(4, host.leadRows[1].leadId);

    host.calls.clear();
    deliver(112, proto::PROTO_TOCLIENT_LEAD_LIST());
    EXPECT_EQ(std::vector<std::string>{"setLeadList(0)"}, host.calls);
}

// Each request for a media mesh gets an instance of its own, outside the mesh cache.
TEST_F(WorldState, EachMediaMeshRequestGetsAnInstanceOfItsOwnOutsideTheCache)
{
    makeClient();
    irr::scene::SMS3DModel model;
    model.addBox(0, {0, 0, 0}, {1, 1, 1}, -1);
    std::vector<irr::u8> bytes;
    ASSERT_TRUE(irr::scene::writeMS3D(model, bytes));
    ASSERT_TRUE(client->loadMedia(std::string(bytes.begin(), bytes.end()), "box.ms3d", "hash"));
    irr::scene::IAnimatedMesh* first = client->getMesh("box.ms3d");
    ASSERT_NE(nullptr, first);
    irr::scene::IAnimatedMesh* second = client->getMesh("box.ms3d");
    ASSERT_NE(nullptr, second);
    // Two objects showing one model colour and animate apart.
    EXPECT_NE(first, second);
    EXPECT_EQ(1, first->getReferenceCount());
    EXPECT_EQ(1, second->getReferenceCount());
    EXPECT_EQ(nullptr, client->getMesh("missing.ms3d"));
    first->drop();
    second->drop();
    EXPECT_EQ(0u, device->getSceneManager()->getMeshCache()->getMeshCount());
}

TEST_F(WorldState, AfterTheClientIsGoneNoFrameReachesIt)
{
    makeClient();
    EXPECT_EQ(client.get(), Client::s_instance);
    EXPECT_EQ(1u, VxNotificationCenter::getInstance()->observerCount("net.receiverdata"));
    client.reset();
    EXPECT_EQ(nullptr, Client::s_instance);
    EXPECT_EQ(0u, VxNotificationCenter::getInstance()->observerCount("net.receiverdata"));
    EXPECT_EQ(nullptr, VxFileUtils::getMediaNameSource());
}

TEST_F(WorldState, ShortFramesAreDropped)
{
    makeClient();
    for (size_t size : {0u, 4u, 5u}) {
        const std::string bytes(size, '\0');
        NetFrame frame(bytes);
        client->ProcessDataEx(&frame);
    }
    client->ProcessDataEx(nullptr);
    EXPECT_EQ(0, client->getState());
}
