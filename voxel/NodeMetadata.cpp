/*
 * Holds the text fields and inventory of single nodes and turns a whole block's set of them into
 * bytes and back. The list's form wraps the entry's: after its own header it writes a node index
 * and then lets the entry write itself. Stream and byte block share one template for reading the
 * list, while an entry has a reader for each, so a change of the entry format touches serialize()
 * and both of these. The list owns its entries by raw pointer and deletes them when they are
 * removed, replaced or cleared.
 */
#include "NodeMetadata.h"
#include <memory>
#include "constants.h"
#include "util/serialize.h"

NodeMetadata::NodeMetadata(IItemDefManager* itemdef) : m_inventory(new Inventory(itemdef)) {}

NodeMetadata::NodeMetadata(const NodeMetadata& other)
    : m_stringvars(other.m_stringvars), m_inventory(new Inventory(*other.m_inventory))
{
}

NodeMetadata& NodeMetadata::operator=(const NodeMetadata& other)
{
    // The contents are assigned into the existing inventory object, so a pointer got from
    // getInventory() keeps pointing to this node's inventory.
    if (this != &other) {
        m_stringvars = other.m_stringvars;
        *m_inventory = *other.m_inventory;
    }
    return *this;
}

NodeMetadata::~NodeMetadata()
{
    delete m_inventory;
}

std::string NodeMetadata::getString(const std::string& name) const
{
    auto it = m_stringvars.find(name);
    return it == m_stringvars.end() ? std::string() : it->second;
}

void NodeMetadata::setString(const std::string& name, const std::string& value)
{
    if (value.empty())
        m_stringvars.erase(name);
    else
        m_stringvars[name] = value;
}

bool NodeMetadata::empty() const
{
    return m_stringvars.empty() && m_inventory->getLists().empty();
}

void NodeMetadata::clear()
{
    m_stringvars.clear();
    m_inventory->clear();
}

bool NodeMetadata::operator==(const NodeMetadata& o) const
{
    return m_stringvars == o.m_stringvars && *m_inventory == *o.m_inventory;
}

void NodeMetadata::serialize(std::ostream& os) const
{
    writeU32(os, static_cast<u32>(m_stringvars.size()));
    for (const auto& entry : m_stringvars) {
        os << serializeString(entry.first);
        os << serializeLongString(entry.second);
    }
    m_inventory->serialize(os);
}

void NodeMetadata::deSerialize(std::istream& is)
{
    m_stringvars.clear();
    u32 count = readU32(is);
    for (u32 i = 0; i < count; ++i) {
        std::string name = deSerializeString(is);
        std::string value = deSerializeLongString(is);
        // A name that occurs twice in the data keeps the later value.
        m_stringvars[name] = value;
    }
    m_inventory->deSerialize(is);
}

void NodeMetadata::deSerialize(BufReader& reader)
{
    m_stringvars.clear();
    const u32 count = reader.getU32();
    for (u32 i = 0; i < count; ++i) {
        // Read in its own statement, because the name comes first in the data and the order in
        // which the arguments of one call are evaluated is not fixed.
        std::string name = reader.getString();
        m_stringvars.insert_or_assign(std::move(name), reader.getLongString());
    }
    m_inventory->deSerialize(reader);
}

NodeMetadataList::~NodeMetadataList()
{
    clear();
}

void NodeMetadataList::serialize(std::ostream& os) const
{
    if (m_data.empty()) {
        writeU8(os, 0);
        return;
    }
    writeU8(os, 1);
    writeU16(os, static_cast<u16>(m_data.size()));
    for (const auto& entry : m_data) {
        const v3s16& p = entry.first;
        // X runs fastest, then Y, then Z: with 16 nodes a side, (3, 1, 2) gives 2 * 256 + 1 * 16 +
        // 3 = 531.
        writeU16(os, static_cast<u16>(p.Z * MAP_BLOCKSIZE * MAP_BLOCKSIZE + p.Y * MAP_BLOCKSIZE + p.X));
        entry.second->serialize(os);
    }
}

namespace {

// Reads the list's entries through the reader's own calls: u8 version, then u16 count and
// per entry a u16 node index and the metadata.
template <class Source, class ReadU8, class ReadU16>
void readMetadataList(NodeMetadataList& list, Source& source, IItemDefManager* itemdef, ReadU8 readU8,
                      ReadU16 readU16)
{
    // Cleared before anything is read, so a later failure leaves the entries read up to then, not
    // the former ones.
    list.clear();
    const u8 version = readU8(source);
    if (version == 0)
        return;
    if (version != 1)
        throw SerializationError("unsupported node metadata list version " + std::to_string(version));
    const u16 count = readU16(source);
    for (u16 i = 0; i < count; ++i) {
        const u16 index = readU16(source);
        // With 16 nodes a side the last index is 4095; 4096 would give Z = 16, a position outside
        // the block.
        if (index >= MAP_BLOCK_NODECOUNT)
            throw SerializationError("node metadata index out of range: " + std::to_string(index));
        // Held by the unique_ptr while it is read, so a throw in deSerialize() frees it; release()
        // then hands it to the list.
        auto meta = std::make_unique<NodeMetadata>(itemdef);
        meta->deSerialize(source);
        list.set(v3s16(index % MAP_BLOCKSIZE, (index / MAP_BLOCKSIZE) % MAP_BLOCKSIZE,
                       index / (MAP_BLOCKSIZE * MAP_BLOCKSIZE)),
                 meta.release());
    }
}

} // namespace

void NodeMetadataList::deSerialize(std::istream& is, IItemDefManager* itemdef)
{
    readMetadataList(
        *this, is, itemdef, [](std::istream& s) { return readU8(s); }, [](std::istream& s) { return readU16(s); });
}

void NodeMetadataList::deSerialize(BufReader& reader, IItemDefManager* itemdef)
{
    readMetadataList(
        *this, reader, itemdef, [](BufReader& r) { return r.getU8(); }, [](BufReader& r) { return r.getU16(); });
}

NodeMetadata* NodeMetadataList::get(v3s16 p) const
{
    auto it = m_data.find(p);
    return it == m_data.end() ? nullptr : it->second;
}

void NodeMetadataList::remove(v3s16 p)
{
    auto it = m_data.find(p);
    if (it != m_data.end()) {
        delete it->second;
        m_data.erase(it);
    }
}

void NodeMetadataList::set(v3s16 p, NodeMetadata* meta)
{
    // The former entry is deleted first, so meta must not be the pointer already stored at p.
    remove(p);
    m_data[p] = meta;
}

void NodeMetadataList::clear()
{
    for (auto& entry : m_data)
        delete entry.second;
    m_data.clear();
}
