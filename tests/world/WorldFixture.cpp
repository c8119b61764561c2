/*
 * Walks a test client through the later join stages by delivering server messages to it. Item
 * definitions go first, then node definitions, then the media announcement, and the client must
 * then reach state 3 before player info is sent. Each stage runs the one before it, so a test
 * calls only the furthest one it needs, with any hooks set beforehand.
 */
#include "WorldFixture.h"

#include "WorldGen.h"
#include "ProtoConverters.h"
#include "util/serialize.h"

namespace vxtest {

void WorldFixture::joinToState3()
{
    joinToState2();
    proto::PROTO_ITEMDEF items;
    CItemDefManager source;
    ItemDefinition stone;
    stone.type = ITEM_NODE;
    stone.name = "default:stone";
    stone.showname = "Stone";
    source.registerItem(stone);
    // Runs after stone is registered and before the manager is serialized, so the hook's items
    // travel in the same message.
    if (extraItems)
        extraItems(source);
    source.fill(items.mutable_itemdefs());
    proto::PROTO_TOCLIENT_ITEMDEF itemdefMsg;
    // Two layers: the inner message is serialized and compressed, then carried as one field of the
    // outer message.
    itemdefMsg.set_itemdefzip(compressZlib(items.SerializeAsString()));
    deliver(61, itemdefMsg);

    proto::PROTO_NODEDEF nodes;
    if (editNodes) {
        // A local copy, so a hook's edits last for this join only.
        std::vector<std::pair<content_t, ContentFeatures>> kinds = WorldGen::nodeKinds();
        editNodes(kinds);
        for (const auto& kind : kinds) {
            proto::PROTO_CONTENTFEATURES* rec = nodes.add_nodedefs();
            rec->set_i(kind.first);
            proto_util::fill(rec, &kind.second);
        }
    } else {
        WorldGen::nodeDefMessage(&nodes);
    }
    proto::PROTO_TOCLIENT_NODEDEF nodedefMsg;
    nodedefMsg.set_nodedefzip(compressZlib(nodes.SerializeAsString()));
    deliver(58, nodedefMsg);

    proto::PROTO_TOCLIENT_ANNOUNCE_MEDIA announce;
    announce.set_remote_media("");
    deliver(60, announce);
    frame(0.05f);
    // The content step below is called by hand, so no media downloader may exist and both
    // definition sets must have arrived.
    ASSERT_EQ(nullptr, client->getMediaDownloader());
    ASSERT_TRUE(client->itemdefReceived() && client->nodedefReceived());
    // The controller's content check.
    client->afterContentReceived(device);
    ASSERT_EQ(3, client->getState());
}

void WorldFixture::joinToPlaying(int serverid)
{
    joinToState3();
    proto::PROTO_TOCLIENT_PLAYERINFO info;
    info.mutable_playerinfo()->set_name("Steve");
    info.mutable_playerinfo()->set_pid(42);
    info.mutable_playerinfo()->set_sex(1);
    // Only this field varies by caller; pid stays 42 whatever the server id.
    info.mutable_playerinfo()->set_serverid(serverid);
    deliver(36, info);
    ASSERT_TRUE(client->playerInfoReceived());
}

} // namespace vxtest
