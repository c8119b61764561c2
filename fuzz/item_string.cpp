// Outside text through the item-string reader: it reads a stack or throws
// SerializationError, and a stack it read writes out as a string that reads back to the
// same stack (names that spell an old item-string keyword excepted).

#include <cstddef>
#include <cstdint>
#include <string>

#include "Inventory.h"
#include "util/serialize.h"

namespace {

bool isOldKeyword(const std::string& name)
{
    for (const char* k : {"MaterialItem", "MaterialItem2", "MaterialItem3", "node", "NodeItem", "craft",
                          "CraftItem", "tool", "ToolItem", "MBOItem"})
        if (name == k)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ItemStack stack;
    try {
        stack.deSerialize(text);
    } catch (const SerializationError&) {
        return 0;
    }
    if (stack.empty() || isOldKeyword(stack.name))
        return 0;
    const std::string written = stack.getItemString();
    ItemStack back;
    try {
        back.deSerialize(written);
    } catch (const SerializationError&) {
        __builtin_trap();
    }
    if (back != stack)
        __builtin_trap();
    return 0;
}
