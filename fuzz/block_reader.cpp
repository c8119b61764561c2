// Outside bytes through the map block reader: the first byte picks the serialization
// version, the rest is block data with its trailer and network tail. The reader either
// accepts the data or throws SerializationError; its byte-block and stream entries agree
// on both, and on where the block data ends; accepted data written back reads as the same
// block.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "Map.h"
#include "MapBlock.h"
#include "util/serialize.h"

namespace {

struct World {
    CItemDefManager idef;
    CNodeDefManager ndef;
    Map map{nullptr, &ndef, &idef};
};

bool sameBlock(const MapBlock& a, const MapBlock& b)
{
    for (u16 i = 0; i < MAP_BLOCK_NODECOUNT; ++i)
        if (a.getNodeNoCheck(blockIndexPos(i)) != b.getNodeNoCheck(blockIndexPos(i)))
            return false;
    return a.getNodeMasks() == b.getNodeMasks() && a.m_node_metadata.size() == b.m_node_metadata.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static World* world = new World();
    const u8 version = static_cast<u8>(20 + data[0] % 8);
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    // Into a dummy block from the bytes, into a filled one from a stream.
    MapBlock fromBytes(&world->map, v3s16(0, 0, 0), nullptr, true);
    size_t used = 0;
    bool bytesAccepted = true;
    try {
        used = fromBytes.deSerialize(data + 1, size - 1, version, false);
        fromBytes.deSerializeNetworkSpecific(data + 1 + used, size - 1 - used);
    } catch (const SerializationError&) {
        bytesAccepted = false;
    }
    MapBlock block(&world->map, v3s16(0, 0, 0), nullptr);
    std::istringstream is(bytes, std::ios::binary);
    try {
        block.deSerialize(is, version, false);
    } catch (const SerializationError&) {
        if (bytesAccepted || !fromBytes.isDummy())
            __builtin_trap();
        return 0;
    }
    if (!bytesAccepted || is.tellg() != std::streampos(std::streamoff(used)) || !sameBlock(block, fromBytes))
        __builtin_trap();
    block.deSerializeNetworkSpecific(is);

    std::ostringstream os(std::ios::binary);
    block.serialize(os, version, false);
    MapBlock again(&world->map, v3s16(0, 0, 0), nullptr);
    std::istringstream back(os.str(), std::ios::binary);
    again.deSerialize(back, version, false);
    if (!sameBlock(again, block))
        __builtin_trap();
    return 0;
}
