/*
 * Compares inventory addresses and converts them to and from text. The type decides whether name
 * or p counts; the setters leave the other field as it was, so comparison and output ignore it.
 */
#include "InventoryLocation.h"
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include "util/serialize.h"

bool InventoryLocation::operator==(const InventoryLocation& o) const
{
    if (type != o.type)
        return false;
    switch (type) {
    case UNDEFINED: return false;
    case CURRENT_PLAYER: return true;
    case PLAYER:
    case DETACHED: return name == o.name;
    case NODEMETA: return p == o.p;
    }
    return false;
}

void InventoryLocation::serialize(std::ostream& os) const
{
    switch (type) {
    case UNDEFINED: os << "undefined"; break;
    case CURRENT_PLAYER: os << "current_player"; break;
    case PLAYER: os << "player:" << name; break;
    case NODEMETA: os << "nodemeta:" << p.X << "," << p.Y << "," << p.Z; break;
    case DETACHED: os << "detached:" << name; break;
    }
}

std::string InventoryLocation::dump() const
{
    std::ostringstream os;
    serialize(os);
    return os.str();
}

namespace {

s16 parseCoord(const std::string& s)
{
    // strtol reads empty text as 0 without an error, so "1,,3" would pass as 1,0,3.
    if (s.empty())
        throw SerializationError("invalid node position in inventory location");
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it; a leftover error would reject a good
    // number.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v < -32768 || v > 32767)
        throw SerializationError("invalid node position in inventory location: " + s);
    return static_cast<s16>(v);
}

} // namespace

void InventoryLocation::deSerialize(const std::string& s)
{
    // Only the first colon splits: "detached:a:b" names "a:b". Without a colon kind is the whole
    // text, so the size checks below refuse "player" but let "player:" through with an empty name.
    std::string kind = s.substr(0, s.find(':'));
    std::string rest = s.find(':') == std::string::npos ? "" : s.substr(s.find(':') + 1);
    if (s == "undefined") {
        setUndefined();
    } else if (s == "current_player") {
        setCurrentPlayer();
    } else if (kind == "player" && s.size() > kind.size()) {
        setPlayer(rest);
    } else if (kind == "nodemeta" && s.size() > kind.size()) {
        size_t c1 = rest.find(',');
        size_t c2 = c1 == std::string::npos ? std::string::npos : rest.find(',', c1 + 1);
        if (c2 == std::string::npos)
            throw SerializationError("invalid node position in inventory location: " + rest);
        // Parsing comes before setNodeMeta, so a bad coordinate throws with the location
        // unchanged. In "1,2,3,4" the last part is "3,4", which parseCoord refuses.
        v3s16 pos(parseCoord(rest.substr(0, c1)), parseCoord(rest.substr(c1 + 1, c2 - c1 - 1)),
                  parseCoord(rest.substr(c2 + 1)));
        setNodeMeta(pos);
    } else if (kind == "detached" && s.size() > kind.size()) {
        setDetached(rest);
    } else {
        throw SerializationError("Unknown InventoryLocation type: " + s);
    }
}

void InventoryLocation::deSerialize(std::istream& is)
{
    std::string word;
    is >> word;
    deSerialize(word);
}
