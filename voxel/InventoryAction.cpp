/*
 * Turns inventory actions into a line of space-separated words and back. Each serialize writes a
 * keyword and then its fields; deSerialize picks the type by that keyword and reads the fields in
 * the same order, so both sides must change together. Locations go in through dump() and come back
 * as single words, so they and the list names must hold no whitespace.
 */
#include "InventoryAction.h"
#include <sstream>
#include "util/serialize.h"

std::string InventoryAction::toString() const
{
    std::ostringstream os;
    serialize(os);
    return os.str();
}

void IMoveAction::serialize(std::ostream& os) const
{
    os << "Move " << count << " " << from_inv.dump() << " " << from_list << " " << from_i << " " << to_inv.dump()
       << " " << to_list << " " << to_i;
}

void IDropAction::serialize(std::ostream& os) const
{
    os << "Drop " << count << " " << from_inv.dump() << " " << from_list << " " << from_i;
}

void ICraftAction::serialize(std::ostream& os) const
{
    os << "Craft " << count << " " << craft_inv.dump();
}

namespace {

// Reads into a long so that the range check sees the full value: a count of 70000 throws, where a
// bare cast to u16 would give 4464.
template <typename T> T readNumber(std::istream& is, long lo, long hi)
{
    long v = 0;
    if (!(is >> v) || v < lo || v > hi)
        throw SerializationError("invalid number in inventory action");
    return static_cast<T>(v);
}

std::string readWord(std::istream& is)
{
    std::string w;
    if (!(is >> w))
        throw SerializationError("inventory action ends early");
    return w;
}

} // namespace

// Text after the last field stays in the stream. An empty stream leaves the type empty and ends in
// the throw at the bottom.
std::unique_ptr<InventoryAction> InventoryAction::deSerialize(std::istream& is)
{
    std::string type;
    is >> type;
    if (type == "Move") {
        auto a = std::make_unique<IMoveAction>();
        a->count = readNumber<u16>(is, 0, 0xFFFF);
        a->from_inv.deSerialize(readWord(is));
        a->from_list = readWord(is);
        a->from_i = readNumber<s16>(is, -32768, 32767);
        a->to_inv.deSerialize(readWord(is));
        a->to_list = readWord(is);
        a->to_i = readNumber<s16>(is, -32768, 32767);
        return a;
    }
    if (type == "Drop") {
        auto a = std::make_unique<IDropAction>();
        a->count = readNumber<u16>(is, 0, 0xFFFF);
        a->from_inv.deSerialize(readWord(is));
        a->from_list = readWord(is);
        a->from_i = readNumber<s16>(is, -32768, 32767);
        return a;
    }
    if (type == "Craft") {
        auto a = std::make_unique<ICraftAction>();
        a->count = readNumber<u16>(is, 0, 0xFFFF);
        a->craft_inv.deSerialize(readWord(is));
        return a;
    }
    throw SerializationError("unknown inventory action: " + type);
}
