// Outside bytes through the node metadata readers: one node's metadata (as the
// node-metadata messages carry it) and a block's metadata list. Each either reads or
// throws SerializationError; what was read writes back and reads as the same.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "NodeMetadata.h"
#include "util/serialize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    try {
        NodeMetadata meta(nullptr);
        std::istringstream is(bytes, std::ios::binary);
        meta.deSerialize(is);
        std::ostringstream os(std::ios::binary);
        meta.serialize(os);
        std::istringstream back(os.str(), std::ios::binary);
        NodeMetadata again(nullptr);
        again.deSerialize(back);
        if (again.getStrings() != meta.getStrings())
            __builtin_trap();
    } catch (const SerializationError&) {
    }

    try {
        NodeMetadataList list;
        std::istringstream is(bytes, std::ios::binary);
        list.deSerialize(is, nullptr);
        std::ostringstream os(std::ios::binary);
        list.serialize(os);
        NodeMetadataList again;
        std::istringstream back(os.str(), std::ios::binary);
        again.deSerialize(back, nullptr);
        if (again.size() != list.size())
            __builtin_trap();
    } catch (const SerializationError&) {
    }
    return 0;
}
