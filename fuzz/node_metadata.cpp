// Outside bytes through the node metadata readers: one node's metadata (as the
// node-metadata messages carry it) and a block's metadata list. Each either reads or
// throws SerializationError, from a stream and from a byte block alike, stopping at the
// same byte; what was read writes back and reads as the same.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "NodeMetadata.h"
#include "util/serialize.h"

namespace {

// Runs read on a stream and on a byte block over the same bytes; both must throw, or both
// read the same thing and stop at the same place. Returns whether they read.
template <class T, class Read, class Same>
bool readBoth(const std::string& bytes, T& fromStream, T& fromBytes, Read read, Same same)
{
    std::istringstream is(bytes, std::ios::binary);
    BufReader reader(bytes);
    bool streamRead = true;
    bool bytesRead = true;
    try {
        read(fromStream, is);
    } catch (const SerializationError&) {
        streamRead = false;
    }
    try {
        read(fromBytes, reader);
    } catch (const SerializationError&) {
        bytesRead = false;
    }
    if (streamRead != bytesRead)
        __builtin_trap();
    if (streamRead) {
        is.clear();
        const std::streampos streamPos = is.tellg();
        const size_t at = streamPos == std::streampos(-1) ? bytes.size() : static_cast<size_t>(streamPos);
        if (at != reader.pos() || !same(fromStream, fromBytes))
            __builtin_trap();
    }
    return streamRead;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    NodeMetadata meta(nullptr);
    NodeMetadata metaFromBytes(nullptr);
    if (readBoth(
            bytes, meta, metaFromBytes, [](NodeMetadata& m, auto& source) { m.deSerialize(source); },
            [](const NodeMetadata& a, const NodeMetadata& b) { return a == b; })) {
        std::ostringstream os(std::ios::binary);
        meta.serialize(os);
        std::istringstream back(os.str(), std::ios::binary);
        NodeMetadata again(nullptr);
        again.deSerialize(back);
        if (again.getStrings() != meta.getStrings())
            __builtin_trap();
    }

    NodeMetadataList list;
    NodeMetadataList listFromBytes;
    if (readBoth(
            bytes, list, listFromBytes, [](NodeMetadataList& l, auto& source) { l.deSerialize(source, nullptr); },
            [](const NodeMetadataList& a, const NodeMetadataList& b) {
                if (a.size() != b.size())
                    return false;
                auto other = b.all().begin();
                for (const auto& entry : a.all()) {
                    if (!(entry.first == other->first) || !(*entry.second == *other->second))
                        return false;
                    ++other;
                }
                return true;
            })) {
        std::ostringstream os(std::ios::binary);
        list.serialize(os);
        NodeMetadataList again;
        std::istringstream back(os.str(), std::ios::binary);
        again.deSerialize(back, nullptr);
        if (again.size() != list.size())
            __builtin_trap();
    }
    return 0;
}
