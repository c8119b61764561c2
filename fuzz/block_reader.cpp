// Outside bytes through the map block reader: the first byte picks the serialization
// version, the rest is block data with its trailer and network tail. The reader either
// accepts the data or throws SerializationError, and accepted data written back reads
// as the same block.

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static World* world = new World();
    const u8 version = static_cast<u8>(20 + data[0] % 8);
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    MapBlock block(&world->map, v3s16(0, 0, 0), nullptr);
    try {
        std::istringstream is(bytes, std::ios::binary);
        block.deSerialize(is, version, false);
        block.deSerializeNetworkSpecific(is);
    } catch (const SerializationError&) {
        return 0;
    }

    std::ostringstream os(std::ios::binary);
    block.serialize(os, version, false);
    MapBlock again(&world->map, v3s16(0, 0, 0), nullptr);
    std::istringstream is(os.str(), std::ios::binary);
    again.deSerialize(is, version, false);
    for (u16 i = 0; i < MAP_BLOCK_NODECOUNT; ++i)
        if (again.getNodeNoCheck(blockIndexPos(i)) != block.getNodeNoCheck(blockIndexPos(i)))
            __builtin_trap();
    if (again.getNodeMasks() != block.getNodeMasks() || again.m_node_metadata.size() != block.m_node_metadata.size())
        __builtin_trap();
    return 0;
}
