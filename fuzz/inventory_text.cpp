// Outside text through the inventory text reader (node metadata and detached
// inventories): it reads or throws SerializationError, from a stream and from a byte
// block alike, and an inventory it read writes out in a form that always reads back, with
// the same lists.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "Inventory.h"
#include "util/serialize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Inventory inv(nullptr);
    Inventory fromBytes(nullptr);
    bool read = true;
    bool bytesRead = true;
    try {
        std::istringstream is(text, std::ios::binary);
        inv.deSerialize(is);
    } catch (const SerializationError&) {
        read = false;
    }
    try {
        BufReader reader(text);
        fromBytes.deSerialize(reader);
    } catch (const SerializationError&) {
        bytesRead = false;
    }
    // Both forms read the same lists, also the ones kept from text that failed later.
    if (read != bytesRead || !(inv == fromBytes))
        __builtin_trap();
    if (!read)
        return 0;

    std::ostringstream once(std::ios::binary);
    inv.serialize(once);
    Inventory again(nullptr);
    try {
        std::istringstream is(once.str(), std::ios::binary);
        again.deSerialize(is);
    } catch (const SerializationError&) {
        // Written text must always read back.
        __builtin_trap();
    }
    if (inv.getLists().size() != again.getLists().size())
        __builtin_trap();
    return 0;
}
