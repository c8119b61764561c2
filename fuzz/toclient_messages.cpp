// One received payload, as the world client gets it from the network layer: the command id
// (big-endian, 16 bits) and then the message's bytes.
//
// 1. The to-client command table parses the bytes into the command's message class; a
//    message that parses must serialise to bytes that parse again to the same bytes, and
//    its reported size must match what is written.
// 2. The table dispatches the message to its listeners (VxProto::processPacket, as the world
//    client's frame handling does). The listeners registered here are the readers of
//    message contents that the world client's handlers call: inventories (Inventory::from
//    and recycleFrom, the detached inventories' text form), the node and item definition
//    stores (CNodeDefManager::from and CItemDefManager::from behind their zlib streams) and
//    the map block reader behind BLOCKDATA. A reader either accepts what it is given or
//    throws SerializationError; anything else escaping it is a fault.
//
// The world client's own handlers belong in registerWorldClientHandlers below: once `Client`
// registers its listeners on the command table, construct it there over this target's
// stores, so that every server message reaches the code that handles it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <google/protobuf/message.h>

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "Inventory.h"
#include "Map.h"
#include "MapBlock.h"
#include "net/VxProtoMgr.h"
#include "packet_toclient.pb.h"
#include "util/serialize.h"

namespace {

// The stores and the map that blocks are read into. The readers build the inventories and
// definition stores they fill afresh for each message, so no input depends on an earlier one.
struct World {
    CItemDefManager idef;
    CNodeDefManager ndef;
    Map map{nullptr, &ndef, &idef};
};

World& world()
{
    static World* w = new World();
    return *w;
}

u32 totalSlots(const std::vector<InventoryList*>& lists)
{
    u32 total = 0;
    for (const InventoryList* list : lists)
        total += list->getSize();
    return total;
}

void checkInventory(const Inventory& inv)
{
    if (totalSlots(inv.getLists()) > INVENTORY_MAX_SLOTS || totalSlots(inv.getRecycleLists()) > INVENTORY_MAX_SLOTS)
        __builtin_trap();
}

// Registers a reader of one command's message: malformed contents are the reader's
// SerializationError (the handler's caller drops the message); any other exception is a
// fault in the reader.
template <typename Message>
void addReader(VxProto& table, int command, std::function<void(const Message&)> read)
{
    table.addListener(command, [read](google::protobuf::Message* message) {
        try {
            read(*static_cast<const Message*>(message));
        } catch (const SerializationError&) {
        } catch (...) {
            __builtin_trap();
        }
    });
}

void registerContentReaders(VxProto& table)
{
    addReader<proto::PROTO_TOCLIENT_INVENTORY>(table, 39, [](const proto::PROTO_TOCLIENT_INVENTORY& m) {
        Inventory inv(&world().idef);
        inv.from(&m.inventoryinfo());
        checkInventory(inv);
    });
    addReader<proto::PROTO_TOCLIENT_RECYCLE_LIST>(table, 181, [](const proto::PROTO_TOCLIENT_RECYCLE_LIST& m) {
        Inventory inv(&world().idef);
        inv.recycleFrom(&m.inventoryinfo());
        checkInventory(inv);
    });
    addReader<proto::PROTO_TOCLIENT_DETACHED_INVENTORY>(
        table, 67, [](const proto::PROTO_TOCLIENT_DETACHED_INVENTORY& m) {
            std::istringstream is(m.s(), std::ios::binary);
            const std::string name = deSerializeString(is);
            Inventory inv(&world().idef);
            inv.deSerialize(is);
            checkInventory(inv);
        });
    addReader<proto::PROTO_TOCLIENT_NODEDEF>(table, 58, [](const proto::PROTO_TOCLIENT_NODEDEF& m) {
        proto::PROTO_NODEDEF inner;
        // Whatever parses is used, as the handler does.
        inner.ParseFromString(decompressZlib(m.nodedefzip()));
        CNodeDefManager ndef;
        ndef.from(&inner);
    });
    addReader<proto::PROTO_TOCLIENT_ITEMDEF>(table, 61, [](const proto::PROTO_TOCLIENT_ITEMDEF& m) {
        proto::PROTO_ITEMDEF inner;
        inner.ParseFromString(decompressZlib(m.itemdefzip()));
        CItemDefManager idef;
        idef.from(&inner.itemdefs());
    });
    addReader<proto::PROTO_TOCLIENT_BLOCKDATA>(table, 32, [](const proto::PROTO_TOCLIENT_BLOCKDATA& m) {
        if (!m.has_s())
            return; // the block comes from the local block cache
        const v3s16 p(static_cast<s16>(m.p().x()), static_cast<s16>(m.p().y()), static_cast<s16>(m.p().z()));
        MapBlock block(&world().map, p, nullptr);
        std::istringstream is(m.s(), std::ios::binary);
        block.deSerialize(is, SER_FMT_VER_HIGHEST_READ, false);
        block.deSerializeNetworkSpecific(is);
    });
}

// The world client's handlers join the table here once they exist (see the top).
void registerWorldClientHandlers(VxProto& table)
{
    (void)table;
}

VxProto& commandTable()
{
    static VxProto* table = [] {
        VxProtoMgr* mgr = VxProtoMgr::getInstance();
        mgr->InitProtocol();
        mgr->toClient.clearListener();
        registerContentReaders(mgr->toClient);
        registerWorldClientHandlers(mgr->toClient);
        return &mgr->toClient;
    }();
    return *table;
}

void checkRoundTrip(const VxProto& table, int command, const unsigned char* body, int length)
{
    std::unique_ptr<google::protobuf::Message> message(table.getPacket(command, body, length));
    if (!message)
        return;
    std::string once;
    if (!message->SerializeToString(&once))
        std::abort();
    if (once.size() != message->ByteSizeLong())
        std::abort();
    std::unique_ptr<google::protobuf::Message> again(message->New());
    if (!again->ParseFromString(once))
        std::abort();
    std::string twice;
    if (!again->SerializeToString(&twice) || twice != once)
        std::abort();
    // The generic copy, as the saved-packet cache makes it, writes the same bytes.
    std::unique_ptr<google::protobuf::Message> copy(message->New());
    copy->CopyFrom(*again);
    if (copy->SerializeAsString() != once)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 20))
        return 0;
    VxProto& table = commandTable();
    const int command = (data[0] << 8) | data[1];
    const unsigned char* body = data + 2;
    const int length = static_cast<int>(size - 2);
    checkRoundTrip(table, command, body, length);
    table.processPacket(command, body, length, 0);
    return 0;
}
