// The saved-packet cache holds its own deep copies.
#include "net/clientPacketMgr.h"

#include "packet_toclient.pb.h"

TEST(clientPacketMgr, StoresDeepCopiesPerIdUntilReplacedOrCleared)
{
    clientPacketMgr* cache = clientPacketMgr::getInstance();
    EXPECT_EQ(nullptr, cache->findClientSavePacket(123));

    proto::PROTO_TOCLIENT_COMMENTS_LIST comments;
    comments.set_goodnum(3);
    comments.add_alllist();
    cache->addClientSavePacket(123, &comments);
    proto::PROTO_TOCLIENT_CHAT_MESSAGE chat;
    chat.set_msg("kept");
    cache->addClientSavePacket(48, &chat);

    // Changing or freeing what was passed in leaves the saved copies alone.
    comments.set_goodnum(99);
    comments.clear_alllist();
    chat.set_msg("changed");
    auto* saved = cache->find<proto::PROTO_TOCLIENT_COMMENTS_LIST>(123);
    ASSERT_NE(nullptr, saved);
    EXPECT_EQ(3, saved->goodnum());
    EXPECT_EQ(1, saved->alllist_size());
    EXPECT_EQ(nullptr, cache->find<proto::PROTO_TOCLIENT_CHAT_MESSAGE>(123)) << "typed lookup checks the class";

    // Saving a patched copy of the saved message under its id replaces it; other ids
    // keep theirs.
    auto* savedChat = cache->findClientSavePacket(48);
    proto::PROTO_TOCLIENT_COMMENTS_LIST patched(*saved);
    patched.add_alllist();
    cache->addClientSavePacket(123, &patched);
    EXPECT_EQ(2, cache->find<proto::PROTO_TOCLIENT_COMMENTS_LIST>(123)->alllist_size());
    EXPECT_EQ(savedChat, cache->findClientSavePacket(48));
    EXPECT_EQ("kept", cache->find<proto::PROTO_TOCLIENT_CHAT_MESSAGE>(48)->msg());

    // A handler may patch the saved message itself and save that same object again: the
    // copy is taken before the old message goes.
    auto* inPlace = cache->find<proto::PROTO_TOCLIENT_COMMENTS_LIST>(123);
    inPlace->set_goodnum(7);
    cache->addClientSavePacket(123, inPlace);
    ASSERT_NE(nullptr, cache->find<proto::PROTO_TOCLIENT_COMMENTS_LIST>(123));
    EXPECT_EQ(7, cache->find<proto::PROTO_TOCLIENT_COMMENTS_LIST>(123)->goodnum());
    EXPECT_EQ(2, cache->find<proto::PROTO_TOCLIENT_COMMENTS_LIST>(123)->alllist_size());

    cache->addClientSavePacket(48, nullptr);
    EXPECT_EQ(savedChat, cache->findClientSavePacket(48)) << "a null message changes nothing";

    cache->clearPacket();
    EXPECT_EQ(nullptr, cache->findClientSavePacket(123));
    EXPECT_EQ(nullptr, cache->findClientSavePacket(48));

    cache->addClientSavePacket(48, &chat);
    clientPacketMgr::deleteself();
    EXPECT_EQ(nullptr, clientPacketMgr::getInstance()->findClientSavePacket(48));
}
